#pragma once
// The contract form card of the companies and contracts page: 24 widgets in
// six sections and the buttons that save, save and activate, or clear it.
#include <functional>
#include <vector>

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
  // `later`: the card is made by Build(), and until then only takes the room
  // a made card took at that width; every call below makes it first, values
  // given before are filled in as given.
  ContractForm(const Palette& p, std::function<void(bool activate)> on_save, bool later = false,
               QWidget* parent = nullptr);

  // Whether a card made later can take its room now: one was made and laid
  // out in this theme, at this interface scale and font before.
  static bool RoomKnown();
  // Makes the card's sections now if they are not made yet; Tab reaches them
  // where they stand.
  void Build();
  bool Built() const { return built_; }

  ContractFormValues Values();
  void SetValues(const ContractFormValues& v);
  // Loads a stored contract; every select follows that contract.
  void Fill(const store::Contract& contract) { SetValues(ContractFormFrom(contract)); }
  void Clear() { SetValues(ClearedContractForm(Values())); }
  // Runs after "Yeni İş" emptied the form.
  std::function<void()> on_cleared;
  // The "Yüklenici Firma" entry, which a company save fills when blank.
  QLineEdit* ContractorEntry();
  // The "Sözleşme Bedeli" entry, focused when its amount was refused.
  QLineEdit* AmountEntry();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void MakeSections();

  Palette palette_;
  std::function<void(bool)> on_save_;
  bool built_ = false;
  std::vector<ContractFormValues> given_;  // before the card was made, in order
  QLineEdit *company_ = nullptr, *work_ = nullptr, *number_ = nullptr, *idare_ = nullptr, *department_ = nullptr,
            *year_ = nullptr, *project_ = nullptr;
  QLineEdit *contract_date_ = nullptr, *tender_date_ = nullptr, *decision_date_ = nullptr, *decision_no_ = nullptr;
  QLineEdit *delivery_ = nullptr, *duration_ = nullptr, *finish_ = nullptr, *revised_finish_ = nullptr;
  QLineEdit *amount_ = nullptr, *vat_rate_ = nullptr, *income_tax_ = nullptr, *stamp_tax_ = nullptr,
            *withholding_ = nullptr;
  QComboBox *type_ = nullptr, *vat_mode_ = nullptr, *status_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
};

}  // namespace zorvet::ui
