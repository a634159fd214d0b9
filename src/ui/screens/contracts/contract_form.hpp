#pragma once
// The contract form card of the companies and contracts page: 24 widgets in
// six sections and the buttons that save, save and activate, or clear it.
#include <functional>

#include <QWidget>

#include "ui/screens/contracts/contract_form_logic.hpp"
#include "ui/shell/theme.hpp"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zorvet::ui {

class ContractForm : public QWidget {
 public:
  // on_save(activate) runs for both save buttons; the page does the saving.
  ContractForm(const Palette& p, std::function<void(bool activate)> on_save, QWidget* parent = nullptr);

  ContractFormValues Values() const;
  void SetValues(const ContractFormValues& v);
  // Loads a stored contract; every select follows that contract.
  void Fill(const store::Contract& contract) { SetValues(ContractFormFrom(contract)); }
  void Clear() { SetValues(ClearedContractForm(Values())); }
  // Runs after "Yeni İş" emptied the form.
  std::function<void()> on_cleared;
  // The "Yüklenici Firma" entry, which a company save fills when blank.
  QLineEdit* ContractorEntry() const { return company_; }

 private:
  QLineEdit *company_, *work_, *number_, *idare_, *department_, *year_, *project_;
  QLineEdit *contract_date_, *tender_date_, *decision_date_, *decision_no_;
  QLineEdit *delivery_, *duration_, *finish_, *revised_finish_;
  QLineEdit *amount_, *vat_rate_, *income_tax_, *stamp_tax_, *withholding_;
  QComboBox *type_, *vat_mode_, *status_;
  QPlainTextEdit* notes_;
};

}  // namespace zorvet::ui
