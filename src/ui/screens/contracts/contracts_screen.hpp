#pragma once
// The page "Firma ve Sözleşmeler": the registry of companies and their works,
// the company form, the contract form and, by the active work's kind, the fuel
// prices card or the work items card. Built anew from the store every time it
// is shown; the selected registry row survives builds by its ids.
#include <optional>
#include <vector>

#include <QWidget>

#include "ui/screens/contracts/contracts_logic.hpp"
#include "ui/shell/table_row.hpp"

class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;
class ContractForm;
class DataTable;
class FuelPricesCard;
class WorkItemsCard;

class ContractsScreen : public QWidget {
 public:
  explicit ContractsScreen(PageContext& app, QWidget* parent = nullptr);

  // Re-reads companies and contracts into the table; a failed read keeps it.
  void RefreshRegistry();
  // A row picked in the table: loads its company (and contract) into the forms.
  void SelectRegistryRow(int row);
  void ActivateSelectedRow();
  void SaveCompanyForm();
  void ClearCompanyForm();
  void FillCompanyForm(const store::Company& company);
  CompanyFormValues ReadCompanyForm() const;
  void SaveContractForm(bool activate);
  // Keeps and marks the row of what the forms show (loaded by the caller).
  void MarkLoaded(const RegistryKey& key);

  DataTable* RegistryTable() const { return table_; }
  // The registry's rows as keys; their cells are read as they are shown.
  const std::vector<RegistryKey>& Registry() const { return keys_; }
  ContractForm* ContractFormWidget() const { return contract_form_; }
  FuelPricesCard* FuelCard() const { return fuel_card_; }
  WorkItemsCard* WorkItems() const { return work_items_card_; }
  // Whether this build shows the fuel prices card (else the work items card).
  bool ShowsFuelCard() const { return shows_fuel_card_; }

 protected:
  // The first paint: the contract form, below the first screenful, is made next.
  void paintEvent(QPaintEvent* e) override;

 private:
  void BuildRegistryCard(QVBoxLayout* column, const RegistryKeysRead& read);
  // The table's pager: the cells of `count` rows from `first`.
  std::vector<TableRow> RowsFrom(int first, int count);
  // The rows of the keys, read now; the first tells what the read said.
  std::vector<TableRow> ReadRows(const std::vector<RegistryKey>& wanted);
  std::vector<TableRow> ReadRows(const std::vector<RegistryKey>& wanted, Feedbacks& messages);
  void BuildCompanyCard(QVBoxLayout* column);
  std::optional<RegistryKey> Selected() const;
  void SetSelected(const std::optional<RegistryKey>& key);
  // Marks the kept selection in the table without loading the forms again.
  void ShowSelection();

  PageContext& app_;
  std::vector<RegistryKey> keys_;
  DataTable* table_ = nullptr;
  QLineEdit *name_ = nullptr, *tax_no_ = nullptr, *phone_ = nullptr, *email_ = nullptr, *contact_ = nullptr;
  QPlainTextEdit* address_ = nullptr;
  ContractForm* contract_form_ = nullptr;
  FuelPricesCard* fuel_card_ = nullptr;
  WorkItemsCard* work_items_card_ = nullptr;
  bool shows_fuel_card_ = true;
  bool painted_ = false;
};

// Builds the page and shows it as its destination; gives the new page.
ContractsScreen* ShowContractsScreen(PageContext& app);

}  // namespace zorvet::ui
