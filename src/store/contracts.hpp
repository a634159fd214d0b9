#pragma once
// Companies, contracts and their fuel items, the active contract, and the
// fuel prices a calculation uses (the contract's own item first, the global
// setting second). Work items are in work_items.hpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "store/settings.hpp"

namespace zorvet::store {

class Store;

struct Company {
  int64_t ID = 0;
  std::string Name, TaxNo, Address, Phone, Email, ContactPerson, Notes;
};

struct Contract {
  int64_t ID = 0;
  int64_t CompanyID = 0;
  std::string CompanyName;  // joined; the name by which a save finds the company
  std::string ContractNo, WorkName, HakedisType, ContractDate, TenderDate, TenderDecisionDate, DeliveryDate,
      DurationText, FinishDate, ContractAmount, KDVRate, Status, Notes, ApplicationYear, IdareName, DepartmentName,
      ProjectNo, TenderDecisionNo, ContractAmountVATMode, AdvanceGivenTotal, AdvanceDeductedTotal, ContractIncreaseDate,
      ContractIncreaseNo, ContractIncreaseAmount, AdditionalContractDate, AdditionalContractNo,
      AdditionalContractAmount, ExtensionDate, ExtensionNo, ExtensionDays, RevisedFinishDate, IncomeTaxRate,
      StampTaxRate, VATWithholdingRate;
  // The VAT rate as a fraction: blank, unreadable or zero gives 0.20; above 1
  // is a percentage (18 -> 0.18); anything else unchanged.
  core::Decimal KDVRateDecimal() const;
};

struct ContractFuelItem {
  int64_t ID = 0;
  int64_t ContractID = 0;
  std::string FuelName, Unit, ContractPrice, A1Net, EpdkProductName;
  int64_t RowNo = 0;
  bool IsActive = true;
  std::string Notes;
};

// ---- companies ----
// Creates the company of the trimmed name or rewrites its six details.
// UserInputError "Firma adı boş olamaz." for a blank name.
core::Result<int64_t> UpsertCompany(Store& s, const Company& c);
// Every company by name in byte order.
core::Result<std::vector<Company>> ListCompanies(Store& s);
// The company, absent when no row has the id.
core::Result<std::optional<Company>> GetCompany(Store& s, int64_t id);
// ListCompanies' ids alone, in its order.
core::Result<std::vector<int64_t>> ListCompanyIds(Store& s);
// The companies of the ids, in the order given; ids without a row are left out.
core::Result<std::vector<Company>> GetCompanies(Store& s, const std::vector<int64_t>& ids);

// ---- contracts ----
// Finds or creates the company by name ("Tanımsız Firma" when blank), then
// creates or updates the contract of (number, work name, company); its ID and
// CompanyID are not consulted. Gives the contract's id.
core::Result<int64_t> UpsertContract(Store& s, const Contract& c);
// Contracts of the company (> 0) and status (non-empty), most recently saved first.
core::Result<std::vector<Contract>> ListContracts(Store& s, int64_t company_id, std::string_view status);
// Every contract in ListContracts' order with only ID, CompanyID, CompanyName,
// ContractNo and WorkName read: what a choice list shows.
core::Result<std::vector<Contract>> ListContractChoices(Store& s);
// A contract's id and its company's (0 for none).
struct ContractOwner {
  int64_t ID = 0;
  int64_t CompanyID = 0;
};
// Every contract in ListContracts' order, the two ids alone.
core::Result<std::vector<ContractOwner>> ListContractOwners(Store& s);
// The contracts of the ids with their company names, in the order given;
// ids without a row are left out.
core::Result<std::vector<Contract>> GetContracts(Store& s, const std::vector<int64_t>& ids);
// The contract with its company name; absent for an id <= 0 or no row.
core::Result<std::optional<Contract>> GetContract(Store& s, int64_t id);
core::Status SetActiveContract(Store& s, int64_t id);
// The id in active_contract_id; 0 when unset or not an integer. Never fails.
int64_t GetActiveContractID(Store& s);
core::Result<std::optional<Contract>> GetActiveContract(Store& s);

// ---- fuel items and prices ----
// Creates or updates the contract's line of the trimmed fuel name.
// UserInputError "Yakıt adı boş olamaz." for a blank name.
core::Result<int64_t> UpsertContractFuelItem(Store& s, const ContractFuelItem& item);
core::Result<std::vector<ContractFuelItem>> ListContractFuelItems(Store& s, int64_t contract_id, bool active_only);
// The setting from the contract's first matching active item; absent when
// there is none or it lacks a price.
core::Result<std::optional<FuelSetting>> GetContractFuelSetting(Store& s, int64_t contract_id,
                                                                std::string_view fuel_name);
// The contract's setting, else the global one; failures only from the latter.
core::Result<std::optional<FuelSetting>> ResolveFuelSetting(Store& s, int64_t contract_id, std::string_view fuel_name);

}  // namespace zorvet::store
