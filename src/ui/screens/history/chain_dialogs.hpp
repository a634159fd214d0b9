#pragma once
// The active contract's statement chain seen by the user: the warning strip
// above the statements, the check dialog and the repair dialog.
class QWidget;

namespace zorvet::store {
struct ChainReport;
struct RepairPlan;
}  // namespace zorvet::store

namespace zorvet::ui {

class PageContext;

// The strip naming the check's findings; null when the check fails or finds nothing.
QWidget* ChainWarningStrip(PageContext& app);
// Checks the chain in the long-job slot (`button`, may be null, waits
// meanwhile) and then shows "Hakediş Zinciri Tutarlılık Denetimi".
void ShowChainReportDialog(PageContext& app, QWidget* button = nullptr);
// Plans the repair in the long-job slot and shows "Hakediş Zinciri Onarımı",
// or says why not. `check_content` (may be null) is the check dialog's
// content: it waits while the slot works and closes after a repair.
void ShowChainRepairDialog(PageContext& app, QWidget* check_content = nullptr);
// The two dialogs' contents (scrolled boxes of labels). The report's repair
// button opens the repair dialog; `check_content` as above.
QWidget* BuildChainReportContent(PageContext& app, const store::ChainReport& report);
QWidget* BuildChainRepairContent(PageContext& app, const store::RepairPlan& plan);
// Safety backup, then the plan, in the long-job slot; on success the check
// dialog closes and the history centre is shown again on its first tab.
// False when the slot was taken (after the App's warning).
bool ApplyChainRepair(PageContext& app, const store::RepairPlan& plan, QWidget* check_content = nullptr);

}  // namespace zorvet::ui
