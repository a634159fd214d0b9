#include "ui/screens/history/chain_dialogs.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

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

namespace zorvet::ui {

namespace {

QLabel* plainLabel(const std::string& text, bool bold = false, bool wrap = false) {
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
QScrollArea* scrolled(QWidget* body, int min_width, int min_height, const char* name) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QString::fromLatin1(name));
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumSize(min_width, min_height);
  scroll->setWidget(body);
  return scroll;
}

// The dialog around a content widget, when the real dialogs show it.
void closeDialogOf(QWidget* content) {
  if (!content) return;
  if (auto* dialog = qobject_cast<QDialog*>(content->window())) dialog->reject();
}

}  // namespace

QWidget* ChainWarningStrip(PageContext& app) {
  auto report = store::CheckHakedisChain(app.store(), 0);
  if (!report.ok() || report->Findings.empty()) return nullptr;
  const Palette p = app.Palette();
  Rgba tone = report->HasErrors() ? p.Attention : p.Warning;
  auto* strip = new Surface;
  strip->setObjectName(QStringLiteral("chainStrip"));
  strip->setFill(ToQColor(blendColors(tone, p.CardBG, 0.85f)));
  strip->setRadius(8);
  strip->setMinimumSize(0, 40);
  auto* box = new QVBoxLayout(strip);
  box->setContentsMargins(Pad() * 2, Pad(), Pad() * 2, Pad());
  QLabel* text = textLabel(Q(chain::StripText(*report)), tone, 12, true);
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
  box->addWidget(plainLabel(report.Summary()));
  if (report.Findings.empty()) box->addWidget(plainLabel(chain::kNoFindings));
  int number = 0;
  for (const auto& finding : report.Findings) {
    box->addWidget(dividerLine(p));
    box->addWidget(plainLabel(chain::FindingHeading(++number, finding), true));
    box->addWidget(plainLabel(finding.Detail, false, true));
    box->addWidget(plainLabel("Öneri: " + finding.Suggestion, false, true));
  }
  QScrollArea* content = scrolled(body, 720, 420, "chainReport");
  if (!report.Findings.empty()) {
    box->addWidget(dividerLine(p));
    auto* row = new QHBoxLayout;
    QPointer<QWidget> self = content;
    row->addWidget(
        primaryButton(QStringLiteral("Zinciri Onar…"), "", [&app, self] { ShowChainRepairDialog(app, self.data()); }));
    row->addStretch(1);
    box->addLayout(row);
  }
  box->addStretch(1);
  return content;
}

void ShowChainReportDialog(PageContext& app) {
  auto report = store::CheckHakedisChain(app.store(), 0);
  if (!report.ok()) {
    app.ShowError(report.error());
    return;
  }
  app.dialogs().ShowCustom(app.mainWindow(), QStringLiteral("Hakediş Zinciri Tutarlılık Denetimi"),
                           BuildChainReportContent(app, *report), QStringLiteral("Kapat"), {});
}

QWidget* BuildChainRepairContent(PageContext& app, const store::RepairPlan& plan) {
  const Palette p = app.Palette();
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->addWidget(plainLabel(plan.Summary(), true));
  box->addWidget(plainLabel("Aşağıdaki değişiklikler uygulanacak. Uygulamadan önce tam yedek alınır."));
  box->addWidget(dividerLine(p));
  for (const std::string& line : chain::ActionLabels(plan)) box->addWidget(plainLabel(line, false, true));
  box->addStretch(1);
  return scrolled(body, 760, 420, "chainRepair");
}

void ShowChainRepairDialog(PageContext& app, QWidget* check_content) {
  if (!app.ActiveContract()) {
    app.ShowWarning("Önce bir iş / sözleşme seçin.");
    return;
  }
  auto plan = store::PlanHakedisChainRepair(app.store(), 0);
  if (!plan.ok()) {
    app.ShowError(plan.error());
    return;
  }
  if (plan->Empty()) {
    app.ShowInfo(kProductName, chain::kAlreadyConsistent);
    return;
  }
  QWidget* content = BuildChainRepairContent(app, *plan);
  QPointer<QWidget> check = check_content;
  app.dialogs().ConfirmCustom(app.mainWindow(), QStringLiteral("Hakediş Zinciri Onarımı"), QString(), content,
                              QStringLiteral("Yedek Al ve Uygula"), QStringLiteral("Vazgeç"),
                              [&app, plan = std::move(*plan), check](bool yes) {
                                if (!yes) return;
                                // The check dialog shows the chain as it was: it closes after a repair.
                                if (ApplyChainRepair(app, plan)) closeDialogOf(check.data());
                              });
}

bool ApplyChainRepair(PageContext& app, const store::RepairPlan& plan) {
  auto job = app.TryBeginLongJob(chain::kJobName);
  if (!job.ok()) {
    app.ShowWarning(job.error().Text());
    return false;
  }
  Feedbacks out;
  bool applied = chain::ApplyWithBackup(app.store(), app.archive(), plan, out);
  job->Release();
  Replay(app, out);
  if (applied) app.Open(Destination::History);
  return applied;
}

}  // namespace zorvet::ui
