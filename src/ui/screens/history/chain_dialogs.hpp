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
// Checks the chain and shows "Hakediş Zinciri Tutarlılık Denetimi".
void ShowChainReportDialog(PageContext& app);
// Plans the repair and shows "Hakediş Zinciri Onarımı", or says why not.
// `check_content` (may be null) is the check dialog's content, closed after a repair.
void ShowChainRepairDialog(PageContext& app, QWidget* check_content = nullptr);
// The two dialogs' contents (scrolled boxes of labels). The report's repair
// button opens the repair dialog; `check_content` as above.
QWidget* BuildChainReportContent(PageContext& app, const store::ChainReport& report);
QWidget* BuildChainRepairContent(PageContext& app, const store::RepairPlan& plan);
// Safety backup, then the plan, in the long-job slot; on success the history
// centre is shown again on its first tab. Gives true when the plan was applied.
bool ApplyChainRepair(PageContext& app, const store::RepairPlan& plan);

}  // namespace zorvet::ui
