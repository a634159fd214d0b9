#pragma once
// Unit-price work items of a contract (contract_work_items).
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.hpp"

namespace zorvet::store {

class Store;

struct ContractWorkItem {
  int64_t ID = 0;
  int64_t ContractID = 0;
  std::string PozNo, ItemName, Unit, UnitPrice, ContractQuantity;
  int64_t RowNo = 0;
  bool IsActive = true;
  std::string Notes;
};

// Creates or updates the contract's item of the trimmed name; gives its id.
// UserInputError "İş kalemi adı boş olamaz." for a blank name.
core::Result<int64_t> UpsertContractWorkItem(Store& s, const ContractWorkItem& item);
// Makes the list the contract's work items, in one transaction: entries with
// a blank name are skipped, the others take their 1-based position as row
// number and are active. A failure keeps the old items. UserInputError
// "İş kalemlerini kaydetmek için önce sözleşmeyi kaydedin." for an id below 1.
core::Status ReplaceContractWorkItems(Store& s, int64_t contract_id, const std::vector<ContractWorkItem>& items);
// The contract's items by row number, then id; only active ones when asked.
core::Result<std::vector<ContractWorkItem>> ListContractWorkItems(Store& s, int64_t contract_id, bool active_only);
// The number of active items; 0 for an id of 0 or less.
core::Result<int64_t> ContractWorkItemCount(Store& s, int64_t contract_id);

}  // namespace zorvet::store
