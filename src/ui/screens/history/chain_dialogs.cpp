/*
 * Checks the hakediş chain, shows what was found and leads from there to a repair.
 * ChainWarningStrip gives a short warning, while ShowChainReportDialog runs the check as a window
 * task and lists each finding. From that list ShowChainRepairDialog computes a plan, asks for
 * consent and passes the very same plan to ApplyChainRepair. In each task the first function works
 * on the store and leaves its result in a shared object, and the second reads it and touches the
 * widgets. The report's content widget is handed along as a guarded pointer, so that its dialog
 * can be closed after a repair.
 */
#include "ui/screens/history/chain_dialogs.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "store/hakedis_chain.hpp"
#include "store/hakedis_repair.hpp"
#include "ui/screens/history/chain_logic.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/history_screen.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/theme.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_task.hpp"

namespace zorvet::ui {

namespace {

// Made without a parent; adding it to a layout installed on a widget gives it its owner. Plain
// text keeps findings and plan lines from being read as markup.
QLabel* PlainLabel(const std::string& text, bool bold = false, bool wrap = false) {
  auto* label = new QLabel(Q(text));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

// The dialog body scrolled vertically, never smaller than the given size.
QScrollArea* Scrolled(QWidget* body, int min_width, int min_height, const char* name) {
  // The scroll area takes ownership of `body`. Since it also resizes it, wrapped lines follow the
  // available width, which matters because there is no horizontal scroll bar.
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QString::fromLatin1(name));
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumSize(min_width, min_height);
  scroll->setWidget(body);
  return scroll;
}

// The dialog around a content widget, when the real dialogs show it.
void CloseDialogOf(QWidget* content) {
  if (!content) return;
  // window() gives the topmost widget around the content; if that is not a QDialog, the cast
  // yields null and nothing is closed.
  if (auto* dialog = qobject_cast<QDialog*>(content->window())) dialog->reject();
}

}  // namespace

// Runs the check directly on the calling thread, unlike the report dialog. Null means either no
// findings or a failed check, so callers must expect it and cannot tell the two apart. The strip
// has no parent, and the caller has to place it.
QWidget* ChainWarningStrip(PageContext& app) {
  auto report = store::CheckHakedisChain(app.RecordStore(), 0);
  if (!report.ok() || report->Findings.empty()) return nullptr;
  const Palette p = app.Palette();
  Rgba tone = report->HasErrors() ? p.attention : p.warning;
  auto* strip = new Surface;
  strip->setObjectName(QStringLiteral("chainStrip"));
  strip->SetFill(ToQColor(BlendColors(tone, p.card_bg, 0.85f)));
  strip->SetRadius(8);
  strip->setMinimumSize(0, 40);
  auto* box = new QVBoxLayout(strip);
  box->setContentsMargins(Pad() * 2, Pad(), Pad() * 2, Pad());
  QLabel* text = TextLabel(Q(chain::StripText(*report)), tone, 12, true);
  text->setObjectName(QStringLiteral("chainStripText"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  box->addWidget(text);
  return strip;
}

QWidget* BuildChainReportContent(PageContext& app, const store::ChainReport& report) {
  const Palette p = app.Palette();
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->addWidget(PlainLabel(report.Summary()));
  if (report.Findings.empty()) box->addWidget(PlainLabel(chain::kNoFindings));
  int number = 0;
  // The number is raised before use, so the first finding is headed 1.
  for (const auto& finding : report.Findings) {
    box->addWidget(DividerLine(p));
    box->addWidget(PlainLabel(chain::FindingHeading(++number, finding), true));
    box->addWidget(PlainLabel(finding.Detail, false, true));
    box->addWidget(PlainLabel("Öneri: " + finding.Suggestion, false, true));
  }
  // Wrapped before the body is complete, because the repair button below has to carry the widget
  // this function returns; the rows added later still land in the same body layout.
  QScrollArea* content = Scrolled(body, 720, 420, "chainReport");
  if (!report.Findings.empty()) {
    box->addWidget(DividerLine(p));
    auto* row = new QHBoxLayout;
    // The button lives inside this content, so a strong reference is not needed; the guarded
    // pointer is what ApplyChainRepair later uses to find the dialog to close.
    QPointer<QWidget> self = content;
    row->addWidget(
        PrimaryButton(QStringLiteral("Zinciri Onar…"), "", [&app, self] { ShowChainRepairDialog(app, self.data()); }));
    row->addStretch(1);
    box->addLayout(row);
  }
  box->addStretch(1);
  return content;
}

void ShowChainReportDialog(PageContext& app, QWidget* button) {
  // Shared, because both functions of the task outlive this call. The outer optional tells whether
  // the check ran at all, the Result inside whether it succeeded; the two are tested separately
  // below.
  auto report = std::make_shared<std::optional<core::Result<store::ChainReport>>>();
  store::Store& store = app.RecordStore();
  RunWindowTask(app, nullptr, {button},
                {chain::kCheckJobName, chain::kCheckStatus,
                 [&store, report](std::stop_token) { report->emplace(store::CheckHakedisChain(store, 0)); },
                 [&app, report] {
                   if (!report->has_value()) return;
                   const core::Result<store::ChainReport>& checked = **report;
                   if (!checked.ok()) {
                     app.ShowError(checked.error());
                     return;
                   }
                   app.DialogService().ShowCustom(app.MainWindow(),
                                                  QStringLiteral("Hakediş Zinciri Tutarlılık Denetimi"),
                                                  BuildChainReportContent(app, *checked), QStringLiteral("Kapat"), {});
                 }});
}

QWidget* BuildChainRepairContent(PageContext& app, const store::RepairPlan& plan) {
  const Palette p = app.Palette();
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->addWidget(PlainLabel(plan.Summary(), true));
  box->addWidget(PlainLabel("Aşağıdaki değişiklikler uygulanacak. Uygulamadan önce tam yedek alınır."));
  box->addWidget(DividerLine(p));
  for (const std::string& line : chain::ActionLabels(plan)) box->addWidget(PlainLabel(line, false, true));
  box->addStretch(1);
  return Scrolled(body, 760, 420, "chainRepair");
}

void ShowChainRepairDialog(PageContext& app, QWidget* check_content) {
  if (!app.ActiveContract()) {
    app.ShowWarning("Önce bir iş / sözleşme seçin.");
    return;
  }
  auto plan = std::make_shared<std::optional<core::Result<store::RepairPlan>>>();
  store::Store& store = app.RecordStore();
  // The report dialog may be closed while the plan is computed or the question is open, hence a
  // guarded pointer all the way.
  QPointer<QWidget> check = check_content;
  RunWindowTask(app, nullptr, {check},
                {chain::kJobName, chain::kPlanStatus,
                 [&store, plan](std::stop_token) { plan->emplace(store::PlanHakedisChainRepair(store, 0)); },
                 [&app, plan, check] {
                   if (!plan->has_value()) return;
                   core::Result<store::RepairPlan>& planned = **plan;
                   if (!planned.ok()) {
                     app.ShowError(planned.error());
                     return;
                   }
                   // An empty plan ends with a notice, so nobody is asked to approve a backup and
                   // a repair that would change nothing.
                   if (planned->Empty()) {
                     app.ShowInfo(kProductName, chain::kAlreadyConsistent);
                     return;
                   }
                   // Built before the callback below moves the plan out of `planned`; afterwards
                   // the lines would be read from a moved-from object. The moved plan is the one
                   // listed here, so what is confirmed is what gets applied, without planning
                   // again.
                   QWidget* content = BuildChainRepairContent(app, *planned);
                   app.DialogService().ConfirmCustom(app.MainWindow(), QStringLiteral("Hakediş Zinciri Onarımı"),
                                                     QString(), content, QStringLiteral("Yedek Al ve Uygula"),
                                                     QStringLiteral("Vazgeç"),
                                                     [&app, chosen = std::move(*planned), check](bool yes) {
                                                       if (yes) ApplyChainRepair(app, chosen, check.data());
                                                     });
                 }});
}

// The result is that of RunWindowTask and does not say whether the repair was applied; that is
// known only in the second function, through Outcome. `applied` starts as false, so a repair that
// never ran counts as not applied.
bool ApplyChainRepair(PageContext& app, const store::RepairPlan& plan, QWidget* check_content) {
  struct Outcome {
    Feedbacks out;
    bool applied = false;
  };
  auto outcome = std::make_shared<Outcome>();
  store::Store& store = app.RecordStore();
  store::Archive* archive = app.VersionArchive();
  QPointer<QWidget> check = check_content;
  return RunWindowTask(
      app, nullptr, {check},
      {chain::kJobName, chain::kRepairStatus,
       [&store, archive, plan, outcome](std::stop_token) {
         outcome->applied = chain::ApplyWithBackup(store, archive, plan, outcome->out);
       },
       [&app, outcome, check] {
         // Shown before the test, so the messages of a failed repair appear too. In that case the
         // report dialog stays open and the page is not reopened.
         Replay(app, outcome->out);
         if (!outcome->applied) return;
         // The check dialog shows the chain as it was: it closes after a repair.
         CloseDialogOf(check.data());
         app.Open(Destination::History);
       }});
}

}  // namespace zorvet::ui
