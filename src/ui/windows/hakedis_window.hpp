#pragma once
// "Hakediş / Ödeme İcmali": the secondary window in which one progress-payment
// statement of a contract is prepared. The statement itself is the plain
// code of hakedis_flow.hpp; this window reads its entries, calls it and
// shows what it gives.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ui/windows/hakedis_edit_flow.hpp"
#include "ui/windows/hakedis_flow.hpp"
#include "ui/windows/hakedis_header.hpp"

#include "ui/shell/window_task.hpp"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;
class CollapsibleSection;
class HakedisRowsView;

// The statement's surroundings as the shell gives them.
std::unique_ptr<hakedis::Host> MakeAppHost(PageContext& app);

class HakedisWindow : public QWidget {
 public:
  HakedisWindow(PageContext& app, std::unique_ptr<hakedis::Host> host, hakedis::Opened opened);
  ~HakedisWindow() override;

  hakedis::Session& Calculation() { return *session_; }
  QLineEdit* Entry(hakedis::Field f) const { return entries_[static_cast<size_t>(f)]; }
  // The rows card: a row per fuel period or work item, its entry last; rows
  // the open left for later are built first.
  HakedisRowsView* RowsTable() {
    EnsureRows();
    return rows_;
  }
  CollapsibleSection* Accordion() const { return accordion_; }

  // The rows read and shown at once.
  void BuildGroupRows();
  // At the open: a fuel period's rows (a row a day over a long period) are
  // built on the event loop's next turn, after the window's first paint, or
  // at once when anything reads them or an action starts first.
  void BuildGroupRowsSoon();
  // The buttons' actions. The rows read again on the task's thread: a
  // statement of two years of daily prices takes longer than a frame.
  void RefreshGroupRows();
  void Calculate();
  void SaveDraft();
  void ExportExcel();
  void ExportPDF();

 protected:
  // Nothing new starts in a closed window: it is deleted on the next turn.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build(const hakedis::Form& form, const std::optional<std::string>& autosave);
  QWidget* BuildForm(const hakedis::Form& form);
  QWidget* BuildButtons();
  // Each card placed in `column` before it is filled.
  void BuildRowsCard(QVBoxLayout* column);
  void BuildSummaryCard(QVBoxLayout* column);
  void RenderRows(hakedis::RowsView view);
  void RenderSummary();
  hakedis::Form ReadForm() const;
  std::vector<std::string> ReadEntries();
  // Builds the rows the open left for later, if they still are.
  void EnsureRows();
  // Shows what the last action left: the invoice amount, the total, the draft label.
  void ShowState(const hakedis::Form& form);
  // The entry of an amount the last action refused gets the focus, its text kept.
  void FocusRefused();
  void ChooseWorkbookPath(std::shared_ptr<hakedis::WorkbookPlan> plan);
  // Computes or writes a document off the UI thread with the window's buttons disabled.
  void RunTask(WindowTask task);

  PageContext& app_;
  std::unique_ptr<hakedis::Host> host_;
  std::unique_ptr<hakedis::Session> session_;
  std::array<QLineEdit*, hakedis::kFieldCount> entries_{};
  CollapsibleSection* accordion_ = nullptr;
  HakedisRowsView* rows_ = nullptr;
  QLabel* rows_empty_ = nullptr;  // under the header while there is no row
  QLabel* liter_source_ = nullptr;
  QLabel* total_label_ = nullptr;
  QLabel* autosave_info_ = nullptr;
  QVBoxLayout* summary_box_ = nullptr;
  std::vector<QPushButton*> action_buttons_;    // disabled in a locked file
  bool closing_ = false;                        // closed, about to be deleted: nothing new starts
  std::optional<core::Period> pending_period_;  // rows left by the open for the next turn, of this period
};

// Titles, sizes (1320 x 880 cut to the screen) and shows a built window.
void ShowHakedisWindow(HakedisWindow* w, PageContext& app, const std::string& title);

// Opens a window for a new statement of the active contract; nullptr when
// there is no active contract (after its warning and the contracts page).
HakedisWindow* OpenHakedisWindow(PageContext& app);

// Opens a window that edits the saved statement; nullptr after a message.
HakedisWindow* OpenHakedisRecord(PageContext& app, int64_t record_id);

}  // namespace zorvet::ui
