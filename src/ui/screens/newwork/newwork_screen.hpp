#pragma once
// The page "Yeni İş Oluştur": contractor, work and contract, and the work
// file number, created and made active in one action that ends on the work's
// workflow page.
#include <vector>

#include <QWidget>

#include "store/contracts.hpp"
#include "ui/screens/newwork/newwork_flow.hpp"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zorvet::ui {

class PageContext;

class NewWorkScreen : public QWidget {
 public:
  explicit NewWorkScreen(PageContext& app, QWidget* parent = nullptr);

  NewWorkInput Input() const;
  void CreateFromForm();
  QLabel* FileNoLabel() const { return file_no_label_; }
  QLabel* TypeHint() const { return type_hint_; }

 private:
  // Each card goes into the column before its body is filled.
  void BuildCompanyCard(QBoxLayout* column, const NewWorkStart& start);
  void BuildWorkCard(QBoxLayout* column, const NewWorkStart& start);
  void BuildFileCard(QBoxLayout* column, const NewWorkStart& start);
  void CompanyChosen(int index);
  void UpdateFileNo();

  PageContext& app_;
  std::vector<store::Company> companies_;
  QComboBox *company_select_ = nullptr, *type_ = nullptr;
  QLineEdit *company_name_ = nullptr, *tax_no_ = nullptr, *phone_ = nullptr;
  QLineEdit *work_name_ = nullptr, *contract_no_ = nullptr, *idare_ = nullptr, *department_ = nullptr;
  QLineEdit *contract_date_ = nullptr, *amount_ = nullptr, *vat_rate_ = nullptr;
  QLineEdit *year_ = nullptr, *code_ = nullptr, *file_name_ = nullptr;
  QLabel *file_no_label_ = nullptr, *type_hint_ = nullptr;
};

// Builds the page and shows it as its destination; gives the new page.
NewWorkScreen* ShowNewWorkScreen(PageContext& app);

}  // namespace zorvet::ui
