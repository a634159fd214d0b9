#pragma once
// The price-difference window "Fiyat Farkı Hesabı - Zorvet": the period
// groups of the shared period, liters per group, B, A1 and VAT, the
// calculation, the saved work, the two documents and the history.
#include <vector>

#include <QPointer>
#include <QWidget>

#include "store/pricediff_history.hpp"
#include "ui/windows/pricediff_flow.hpp"

#include "ui/shell/window_task.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvet::ui {

class PageContext;
class PriceDiffRowsView;

class PriceDifferenceWindow : public QWidget {
 public:
  PriceDifferenceWindow(PageContext& app, PriceDiffOpening opening);
  ~PriceDifferenceWindow() override;

  // Starts the work anew for the shared period and filter (the liters typed
  // so far kept by group key) and makes every widget from it.
  void Build();

  // The buttons' actions.
  void BuildGroupRows();
  // "Hesapla" runs on the window's task; false when it did not start.
  bool Calculate();
  void SaveWork();
  void ExportExcel();
  void ExportPDF();
  void GoToHakedis();
  void ShowHistory();
  void LoadHistoryItem(const store::PriceDiffHistoryItem& item);

  PriceDiffSession& Calculation() { return session_; }
  QComboBox* FuelSelect() const { return fuel_; }
  QLineEdit* CompanyEntry() const { return company_; }
  QLineEdit* BEntry() const { return b_; }
  QLineEdit* A1Entry() const { return a1_; }
  QLineEdit* VATEntry() const { return vat_rate_; }
  PriceDiffRowsView* RowsTable() const { return rows_; }
  QLabel* TotalLabel() const { return total_label_; }
  QLabel* RowStatus() const { return row_status_; }
  QLabel* SaveStatus() const { return save_status_; }

 private:
  // The entries as they are, a liters figure still being typed included.
  PriceDiffForm ReadForm() const;
  // The shell's selected period, read anew at every action.
  core::Period SharedPeriod() const;
  void ChangeFuel();
  // Shows what the last action left: the form's entries where they changed,
  // the rows (reset only after a rebuild, else changed in place), their
  // results and the labels. After a task, `read` is the form it was given:
  // only the liters the action itself changed are shown, so what the user
  // typed meanwhile stays.
  void ShowState(const PriceDiffForm& form, const PriceDiffForm* read = nullptr);
  void ShowLabels(const PriceDiffView& view);
  // The entry of an amount the last action refused gets the focus, its text kept.
  void FocusRefused();
  // What a document needs before its save dialog, made ready off the UI
  // thread; `then` runs on it when the document may follow.
  using Prepare = bool (PriceDiffSession::*)(PriceDiffForm&, const core::Period&);
  void PrepareExport(const char* job, Prepare prepare, std::function<void()> then);
  // Computes or writes a document off the UI thread with the window's controls disabled.
  bool RunTask(WindowTask task);

  PageContext& app_;
  PriceDiffSession session_;
  int shown_rows_build_ = -1;
  QPointer<QWidget> content_;
  QComboBox* fuel_ = nullptr;
  QLineEdit* company_ = nullptr;
  QLineEdit* b_ = nullptr;
  QLineEdit* a1_ = nullptr;
  QLineEdit* vat_rate_ = nullptr;
  PriceDiffRowsView* rows_ = nullptr;
  QLabel* rows_empty_ = nullptr;
  QLabel* row_status_ = nullptr;
  QLabel* save_status_ = nullptr;
  QLabel* total_label_ = nullptr;
};

// Opens a new window on the active work file ;
// null when the active work is not a fuel work.
PriceDifferenceWindow* OpenPriceDifferenceWindow(PageContext& app);

}  // namespace zorvet::ui
