#pragma once
// Repair of a contract's statement chain: one statement kept per period,
// the kept ones renumbered 1..n in period order with recomputed cumulatives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct RepairAction {
  int64_t RecordID = 0;
  std::string Period;
  bool Delete = false;
  std::string Reason;
  std::string OldHakedisNo;
  std::string NewHakedisNo;
  std::string OldCumulativeNet;
  std::string NewCumulativeNet;
  std::string NetTotal;
  std::string ContractTotal;
  std::string PriceDiffTotal;

  // True for a deletion, a changed number or a changed cumulative net
  // (amounts compared at 2 places, so 1.500,00 equals 1500).
  bool Changed() const;
};

struct RepairPlan {
  int64_t ContractID = 0;
  std::vector<RepairAction> Actions;  // deletions first, then the kept records in period order

  int Deletions() const;
  int Renumbers() const;
  int Recalculations() const;
  // True when no action changes anything.
  bool Empty() const;
  std::string Summary() const;
};

// The plan for records listed in the store's order (number as integer, id).
RepairPlan planChainRepair(int64_t contract_id, const std::vector<HakedisRecordRow>& records);

// Plans the repair of the contract's chain (0 or less: the active contract),
// drafts included. Fails with the listing's error, or when no contract is known.
core::Result<RepairPlan> PlanHakedisChainRepair(Store& store, int64_t contract_id);

// Receives one line for each thing the repair did that the user is told of.
using RepairLog = std::function<void(const std::string& line)>;

// Writes the plan in one transaction under the store's lock; an empty plan
// writes nothing. Drafts meeting on one key keep the newest (by their last
// change), each removed one gets a line in `log` once the repair holds. Any
// failure rolls the whole repair back and is returned.
core::Status ApplyHakedisChainRepair(Store& store, const RepairPlan& plan, const RepairLog& log = {});

}  // namespace zorvet::store
