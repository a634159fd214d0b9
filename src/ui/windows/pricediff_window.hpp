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
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;

class PriceDifferenceWindow : public QWidget {
 public:
  PriceDifferenceWindow(PageContext& app, PriceDiffOpening opening);
  ~PriceDifferenceWindow() override;

  // Starts the work anew for the shared period and filter (the liters typed
  // so far kept by group key) and makes every widget from it.
  void Build();

  // The buttons' actions.
  void BuildGroupRows();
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
  const std::vector<QLineEdit*>& LiterEntries() const { return liters_; }
  QLabel* DiffLabel(std::size_t i) const { return i < diff_.size() ? diff_[i] : nullptr; }
  QLabel* TotalLabel() const { return total_label_; }
  QLabel* RowStatus() const { return row_status_; }
  QLabel* SaveStatus() const { return save_status_; }

 private:
  PriceDiffForm ReadForm() const;
  // The shell's selected period, read anew at every action.
  core::Period SharedPeriod() const;
  void ChangeFuel();
  // Shows what the last action left: the form's entries where they changed,
  // the rows (made anew only after a rebuild), their results and the labels.
  void ShowState(const PriceDiffForm& form);
  void RenderRows(const PriceDiffForm& form, const PriceDiffView& view);
  void ShowLabels(const PriceDiffView& view);
  // The entry of an amount the last action refused gets the focus, its text kept.
  void FocusRefused();
  // What a document needs before its save dialog, made ready off the UI
  // thread; `then` runs on it when the document may follow.
  using Prepare = bool (PriceDiffSession::*)(PriceDiffForm&, const core::Period&);
  void PrepareExport(const char* job, Prepare prepare, std::function<void()> then);
  // Computes or writes a document off the UI thread with the window's controls disabled.
  void RunTask(WindowTask task);

  PageContext& app_;
  PriceDiffSession session_;
  int shown_rows_build_ = -1;
  QPointer<QWidget> content_;
  QComboBox* fuel_ = nullptr;
  QLineEdit* company_ = nullptr;
  QLineEdit* b_ = nullptr;
  QLineEdit* a1_ = nullptr;
  QLineEdit* vat_rate_ = nullptr;
  QVBoxLayout* rows_box_ = nullptr;
  QWidget* rows_host_ = nullptr;
  std::vector<QLineEdit*> liters_;
  std::vector<QLabel*> diff_, vat_, total_;
  QLabel* row_status_ = nullptr;
  QLabel* save_status_ = nullptr;
  QLabel* total_label_ = nullptr;
};

// Opens a new window on the active work file ;
// null when the active work is not a fuel work.
PriceDifferenceWindow* OpenPriceDifferenceWindow(PageContext& app);

}  // namespace zorvet::ui
