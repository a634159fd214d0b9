#pragma once
// The chain of a contract's statements: numbered 1..n in period order, one
// statement per period, each cumulative adding its own net to the previous.
// The check reports where a chain breaks those rules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct ChainFinding {
  std::string Severity;  // "hata" or "uyarı"
  std::string HakedisNo;
  std::string Title;
  std::string Detail;
  std::vector<int64_t> RecordIDs;
  std::string Suggestion;
  std::string PeriodLabel;
};

struct ChainReport {
  int64_t ContractID = 0;
  int RecordCount = 0;
  std::vector<ChainFinding> Findings;

  // One line for the warning strip above the statements.
  std::string Summary() const;
  // True when some finding's severity is exactly "hata".
  bool HasErrors() const;
};

// Order value of a statement number: the number itself when the trimmed text
// is an integer, else its ASCII digits read as one ("3A" -> 3), else 2^30.
int64_t hakedisNoOrder(std::string_view number);

// The contract a chain operation works on: the given one, or the active
// contract when it is not positive. With neither, a UserInputError carrying
// `refusal`: the records of several contracts never form one chain.
core::Result<int64_t> resolveChainContract(Store& store, int64_t contract_id, const char* refusal);

// Sorts stably by hakedisNoOrder of the numbers (the chain order).
void sortChain(std::vector<HakedisRecordRow>& records);

// The findings of the four rules over records already in chain order.
std::vector<ChainFinding> chainFindings(const std::vector<HakedisRecordRow>& chain);

// Checks the chain of the contract (0 or less: the active contract), drafts
// included. Fails with the listing's error, or when no contract is known.
core::Result<ChainReport> CheckHakedisChain(Store& store, int64_t contract_id);

struct PeriodMatch {
  bool Found = false;
  std::string HakedisNo;  // the number of the record holding the period
};

// Whether another statement (number differing from `hakedis_no`) of the
// contract already covers exactly this period. Never fails: a failed listing
// answers "not found".
PeriodMatch HakedisPeriodExists(Store& store, int64_t contract_id, std::string_view start, std::string_view end,
                                std::string_view hakedis_no);

}  // namespace zorvet::store
