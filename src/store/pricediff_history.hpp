#pragma once
// The price-difference history: the drafts of a work file (or of all files)
// as lines of the window's history dialog.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct PriceDiffHistoryItem {
  int64_t DraftID = 0;
  int64_t FileID = 0;
  std::string FileNo;     // empty when the work file no longer exists
  std::string StartDate;  // day.month.year
  std::string EndDate;
  std::string FuelFilter;
  std::string Firma;
  std::string Status;
  std::string TotalLiters;
  std::string PriceDiffTotal;
  std::string VATTotal;
  std::string GrandTotal;
  std::string ReportPath;
  bool ReportFound = false;
  std::string UpdatedAt;

  // "start - end", or "-" when both are blank.
  std::string PeriodLabel() const;
};

// Newest first by update time, then id; file_id <= 0 lists every file and
// limit <= 0 means 200.
core::Result<std::vector<PriceDiffHistoryItem>> ListPriceDifferenceHistory(Store& store, int64_t file_id, int limit);

}  // namespace zorvet::store
