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
  void refreshRegistry();
  // A row picked in the table: loads its company (and contract) into the forms.
  void selectRegistryRow(int row);
  void activateSelected();
  void saveCompany();
  void clearCompanyForm();
  void fillCompanyForm(const store::Company& company);
  CompanyFormValues companyFormValues() const;
  void saveContract(bool activate);
  // Keeps and marks the row of what the forms show (loaded by the caller).
  void markLoaded(const RegistryKey& key);

  DataTable* registryTable() const { return table_; }
  // The registry's rows as keys; their cells are read as they are shown.
  const std::vector<RegistryKey>& registry() const { return keys_; }
  ContractForm* contractForm() const { return contract_form_; }
  FuelPricesCard* fuelCard() const { return fuel_card_; }
  WorkItemsCard* workItemsCard() const { return work_items_card_; }
  // Whether this build shows the fuel prices card (else the work items card).
  bool showsFuelCard() const { return shows_fuel_card_; }

 private:
  QWidget* buildRegistryCard(const RegistryKeysRead& read);
  // The table's pager: the cells of `count` rows from `first`.
  std::vector<TableRow> rowsOf(int first, int count);
  QWidget* buildCompanyCard();
  std::optional<RegistryKey> selected() const;
  void setSelected(const std::optional<RegistryKey>& key);
  // Marks the kept selection in the table without loading the forms again.
  void showSelection();

  PageContext& app_;
  std::vector<RegistryKey> keys_;
  DataTable* table_ = nullptr;
  QLineEdit *name_ = nullptr, *tax_no_ = nullptr, *phone_ = nullptr, *email_ = nullptr, *contact_ = nullptr;
  QPlainTextEdit* address_ = nullptr;
  ContractForm* contract_form_ = nullptr;
  FuelPricesCard* fuel_card_ = nullptr;
  WorkItemsCard* work_items_card_ = nullptr;
  bool shows_fuel_card_ = true;
};

// Builds the page and shows it as its destination; gives the new page.
ContractsScreen* ShowContractsScreen(PageContext& app);

}  // namespace zorvet::ui
