/*
 * Shows the active work file as a page of cards and runs the actions behind its buttons.
 * ShowWorkflowScreen finds the file, puts up a reading card, loads the WorkflowState beside the UI
 * thread and then replaces the card with a WorkflowScreen built from that state. A button calls
 * one of the helpers here, which takes the backup slot where needed, runs the matching function of
 * the workflow logic and ends in AfterAction. A changed store leads back to ShowWorkflowScreen, so
 * the page is replaced rather than updated in place.
 */
#include "ui/screens/workflow/workflow_screen.hpp"

#include <functional>
#include <memory>

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/workfiles.hpp"
#include "ui/screens/history/chain_dialogs.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/files/file_lookup.hpp"
#include "ui/screens/history/history_screen.hpp"
#include "ui/screens/workflow/workflow_logic.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

QLabel* Named(QLabel* label, const char* name) {
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The card shown while no work is open.
QWidget* NoWorkCard(PageContext& app) {
  // The action captures the context, which outlives this card; opening the new-work page may
  // replace the card during the click.
  const Palette p = app.Palette();
  auto* body = new QWidget;
  QVBoxLayout* box = Column(body, 0);
  box->addWidget(NewFileLookupCard(app));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar(
      {PrimaryButton(QStringLiteral("Yeni İş Oluştur"), "contentAdd", [&app] { app.Open(Destination::NewWork); })}));
  QWidget* card = PanelCard(
      p, QStringLiteral("Açık İş Yok"),
      QStringLiteral("Bir işe başlamak için yeni iş oluşturun veya dosya numarasıyla mevcut bir işi çağırın."), body);
  card->setObjectName(QStringLiteral("noWorkCard"));
  return card;
}

// Messages are handed on whether or not the action worked. The store listeners run before the page
// is built again, and an outcome without show_again leaves the present page as it is.
void AfterAction(PageContext& app, const WorkflowOutcome& out) {
  Replay(app, out.messages);
  if (!out.show_again) return;
  app.StoreChanged();
  ShowWorkflowScreen(app);
}

// An empty question means there is nothing to confirm: its messages are replayed and `act` never
// runs. A "no" drops `act` silently.
void AskAndRun(PageContext& app, const WorkflowQuestion& q, std::function<WorkflowOutcome()> act) {
  if (q.text.empty()) {
    Replay(app, q.messages);
    return;
  }
  // Only the context and values are captured: the page is replaced when it runs.
  app.Confirm(kProductName, q.text, [&app, act = std::move(act)](bool yes) {
    if (yes) AfterAction(app, act());
  });
}

// A backup runs on the UI thread, but never beside a backup or restore of the
// backup page: it holds the long-job slot meanwhile. Gives "" once it holds
// the slot, else why it cannot.
std::string TakeBackupSlot(PageContext& app, LongJob& job) {
  // The slot is moved into the caller's variable, so it stays taken after this returns. On failure
  // `job` is left untouched and the error text becomes the caller's `busy` reason.
  auto slot = app.TryBeginLongJob("Yedekleme");
  if (!slot.ok()) return slot.error().Text();
  job = std::move(*slot);
  return {};
}

void CloseFile(PageContext& app, int64_t file_id) {
  AskAndRun(app, CloseFileQuestion(app.RecordStore(), file_id), [&app, file_id] {
    // Declared before the call so that it still holds the slot while the closing backup runs. The
    // slot is taken only after the user said yes, not while the question is open. Without an
    // archive no backup follows and no slot is needed.
    LongJob job;
    const std::string busy = app.VersionArchive() ? TakeBackupSlot(app, job) : std::string();
    return CloseWorkflowFile(app.RecordStore(), app.VersionArchive(), file_id, busy);
  });
}

void BackupNow(PageContext& app, const store::WorkflowState& state) {
  LongJob job;
  // With no archive the reason stays empty, and CreateWorkflowBackup gives its own warning.
  const std::string busy = app.VersionArchive() ? TakeBackupSlot(app, job) : std::string();
  WorkflowOutcome out = CreateWorkflowBackup(app.VersionArchive(), state, busy);
  // Freed before AfterAction, so the slot is not held while messages are replayed and the page is
  // built again.
  job.Release();
  AfterAction(app, out);
}

void ReopenFile(PageContext& app, int64_t file_id) {
  // No slot is taken, since reopening makes no backup.
  AskAndRun(app, ReopenFileQuestion(app.RecordStore(), file_id),
            [&app, file_id] { return ReopenWorkflowFile(app.RecordStore(), file_id); });
}

}  // namespace

// The file's state counts its statements and checks their chain: a file of
// long statements takes that longer than a frame, so it is read beside the UI
// thread while the page says so.
void ShowWorkflowScreen(PageContext& app) {
  // May create and activate a file for the active contract, so an empty result means that there is
  // no contract or that a step failed and was logged.
  std::optional<store::WorkFile> file = app.EnsureActiveFile();
  if (!file) {
    app.SetContent(Destination::Workflow, NoWorkCard(app));
    return;
  }
  // This card serves three ends: it tells the user to wait, is the context whose end cancels the
  // hand-over, and marks the page the result belongs to.
  QWidget* reading = PanelCard(app.Palette(), QStringLiteral("AÇIK İŞ"), QString(),
                               MutedNote(app.Palette(), QStringLiteral("İş akışı okunuyor...")));
  reading->setObjectName(QStringLiteral("workflowReading"));
  app.SetContent(Destination::Workflow, reading);
  store::Store& store = app.RecordStore();
  // The outer function runs off the UI thread and may touch only the store and the copied id;
  // `reading` is just carried along. The function it returns runs on the UI thread, where widgets
  // may be made.
  app.ReadBeside(reading, [&app, &store, reading, file_id = file->ID]() -> std::function<void()> {
    auto state = store::GetWorkflowState(store, file_id);
    // Mutable, because the state is moved out of the closure into the page.
    return [&app, reading, state = std::move(state)]() mutable {
      // Compares the page itself, not its destination: if the workflow page was opened twice, the
      // first result finds another reading card and is dropped.
      if (app.CurrentPage() != reading) return;  // another page was opened meanwhile
      if (!state.ok()) {
        app.ShowError(state.error());
        return;
      }
      // The read worked but gave no state for this id, so the page falls back to the card for no
      // open work.
      if (!state->has_value()) {
        app.SetContent(Destination::Workflow, NoWorkCard(app));
        return;
      }
      app.SetContent(Destination::Workflow, new WorkflowScreen(app, std::move(**state), app.PageParent(false)));
    };
  });
}

// The state is moved in before the body runs, since the cards below read state_. It is a snapshot:
// the page never reads it again.
WorkflowScreen::WorkflowScreen(PageContext& app, store::WorkflowState state, QWidget* parent)
    : QWidget(parent), app_(app), state_(std::move(state)) {
  setObjectName(QStringLiteral("workflowScreen"));
  // The cards in place before they are filled: each level a filled widget
  // is added to walks all of it again.
  QVBoxLayout* box = Column(this, 12);
  HeaderCard(box);
  box->addWidget(NewFileLookupCard(app_, {}, this));
  StepsCard(box);
  BackupCard(box);
}

void WorkflowScreen::HeaderCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("AÇIK İŞ"), QString());
  box->setSpacing(4);
  QWidget* body = box->parentWidget();
  box->addWidget(Named(StrongText(p, Q("Dosya No: " + state_.FileNo), 14), "workflowFileNo"));
  const std::vector<std::string> lines = WorkflowHeaderLines(state_);
  // The lines are named workflowLine0, workflowLine1 and so on, in the order WorkflowHeaderLines
  // gives them. A file without statements has no workflowLine3.
  for (size_t i = 0; i < lines.size(); ++i) {
    QLabel* line = MutedText(p, Q(lines[i]), i == 0 ? 12 : 11);
    line->setObjectName(QStringLiteral("workflowLine%1").arg(i));
    line->setWordWrap(true);
    box->addWidget(line);
  }
  // The note is empty when the chain has no findings, and then the report button is left out too.
  if (const std::string note = WorkflowChainNote(state_); !note.empty()) {
    box->addWidget(TransparentSpacer(8));
    FlexText* warning = WarningNote(p, Q(note));
    warning->setObjectName(QStringLiteral("workflowChainNote"));
    box->addWidget(warning);
    box->addWidget(TransparentSpacer(4));
    PageContext& app = app_;
    // The dialog needs the button, but the button does not exist until NewButton returns. The
    // callback therefore shares a pointer that is filled just after, and the QPointer turns null
    // when the button is destroyed.
    auto self = std::make_shared<QPointer<QWidget>>();
    QPushButton* report = NewButton(QStringLiteral("Zincir Raporu"), "warning",
                                    [&app, self] { ShowChainReportDialog(app, self->data()); });
    *self = report;
    box->addWidget(ActionBar({report}, body));
  }
}

void WorkflowScreen::StepsCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("İŞ ADIMLARI"), Q(WorkflowStepsSubtitle(state_)));
  box->setSpacing(0);
  for (size_t i = 0; i < state_.Steps.size(); ++i) {
    // Dividers go between the steps only, so none stands before the first or after the last.
    if (i > 0) {
      box->addWidget(TransparentSpacer(4));
      box->addWidget(DividerLine(p));
      box->addWidget(TransparentSpacer(4));
    }
    box->addWidget(StepRow(state_.Steps[i]));
  }
}

QWidget* WorkflowScreen::StepRow(const store::WorkflowStep& step) {
  const Palette p = app_.Palette();
  auto* centre = new QWidget;
  QVBoxLayout* box = Column(centre, 4);
  box->addWidget(StrongText(p, Q(std::to_string(step.Order) + ". " + step.Title), 12));
  box->addWidget(MutedNote(p, Q(step.Detail)));
  QWidget* pill = StatusPill(p, Q(step.State), WorkflowStepTone(step));
  pill->setObjectName(Q("stepState_" + step.Key));
  // The stretch takes up the rest of the row, so the pill keeps its own width at the left instead
  // of filling the column.
  auto* pills = new QWidget;
  auto* row = new QHBoxLayout(pills);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(pill);
  row->addStretch(1);
  box->addWidget(pills);
  QWidget* line = SplitActionBar(centre, StepButton(step));
  line->setObjectName(Q("step_" + step.Key));
  return line;
}

QWidget* WorkflowScreen::StepButton(const store::WorkflowStep& step) {
  const StepButtonSpec spec = WorkflowStepButton(state_, step);
  // The callbacks capture the context and the id, never `this`: the page can be gone by the time a
  // confirmation is answered.
  PageContext& app = app_;
  const int64_t file_id = state_.FileID;
  // Stays in place for a step with neither an action nor a page, so its button does nothing when
  // pressed.
  std::function<void()> act = [] {};
  if (spec.action == "close") {
    act = [&app, file_id] { CloseFile(app, file_id); };
  } else if (spec.action == "reopen") {
    act = [&app, file_id] { ReopenFile(app, file_id); };
  } else if (spec.opens) {
    act = [&app, where = *spec.opens] { app.Open(where); };
  }
  QPushButton* b = spec.high ? PrimaryButton(Q(spec.label), spec.icon, act) : NewButton(Q(spec.label), spec.icon, act);
  b->setObjectName(Q("stepButton_" + step.Key));
  return b;
}

void WorkflowScreen::BackupCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box =
      PlacedCard(column, p, QStringLiteral("VERİ YEDEKLEME"),
                 QStringLiteral("Hakediş verileri otomatik kaydedilir; buradan ayrıca yedek alabilirsiniz."));
  box->setSpacing(0);
  QWidget* body = box->parentWidget();
  // The archive is asked here, during the build, so a new backup appears only once the page is
  // shown again.
  auto* label = new FlexText(Q(WorkflowBackupLabel(app_.VersionArchive())), body);
  label->setObjectName(QStringLiteral("workflowBackupLabel"));
  box->addWidget(label);
  box->addWidget(TransparentSpacer(8));
  PageContext& app = app_;
  // The backup button owns a copy of the state, so its note names the file this page was built
  // for, even if another has become active.
  box->addWidget(ActionBar(
      {
          NewButton(QStringLiteral("Şimdi Yedek Al"), "download", [&app, state = state_] { BackupNow(app, state); }),
          NewButton(QStringLiteral("Yedekleme Ekranı"), "folderOpen", [&app] { app.Open(Destination::Backup); }),
      },
      body));
}

}  // namespace zorvet::ui
