#pragma once
// The file lookup card: a work file found by its number, with its contract,
// company, statements, price-difference drafts, items and last event.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.hpp"
#include "store/contracts.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"

namespace zorvet::store {

struct FileSummary {
  WorkFile File;
  std::optional<zorvet::store::Contract> Contract;
  std::optional<zorvet::store::Company> Company;
  int HakedisCount = 0;
  std::string LastHakedisNo;
  std::string LastHakedisPeriod;
  std::string LastHakedisStatus;
  std::string NextHakedisNo;
  std::string CumulativeNet;
  std::string PayableTotal;
  int PriceDiffCount = 0;
  std::string PriceDiffLiters;
  std::string PriceDiffTotal;
  int WorkItemCount = 0;
  int FuelItemCount = 0;
  std::string LastEventAction;
  std::string LastEventAt;

  // "Kilitli" for a locked file, else "Düzenlemeye açık".
  std::string LockText() const;
  // Whether the file's type of work uses official fuel prices.
  bool UsesFuelPricing() const;
};

// The summary of the file with the typed number (digits alone: a sequence of
// default_year). FileNumberError for a malformed number; absent when no file
// has it. Only the number and the file's loading can fail.
core::Result<std::optional<FileSummary>> LookupFileSummary(Store& store, std::string_view typed, int default_year);

}  // namespace zorvet::store
