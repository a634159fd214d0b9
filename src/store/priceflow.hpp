#pragma once
// Official prices: the local price table, the query snapshots kept for a work
// file, and the operations log (price queries and price-difference reports;
// the hakediş report entry is written elsewhere).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "core/pricediff.hpp"

namespace zorvet::store {

class Store;

struct Operation {
  int64_t ID = 0;
  std::string OperationType, Title, StartDate, EndDate, FuelFilter, Firma, ContractPrice, A1Net, KDVRate, TotalLiters,
      PriceDiffTotal, VATTotal, GrandTotal;
  int64_t RecordCount = 0, ErrorCount = 0;
  std::string FilePath, Notes, CreatedAt;
  int64_t FileID = 0;  // 0 when the entry has no work file
};

struct EpdkSnapshotRow {
  int64_t RowNo = 0;
  std::string PriceDate, FuelName, Unit, GrossPrice, Source;
  int64_t QueryNo = 0;
  std::string RawHash;
};

struct EpdkSnapshot {
  int64_t ID = 0, FileID = 0;
  std::string StartDate, EndDate, FuelFilter;
  int64_t RecordCount = 0, ErrorCount = 0;
  std::string CreatedAt, UpdatedAt;
  std::vector<EpdkSnapshotRow> Rows;
  // The rows as prices in row order; rows whose day does not read are skipped.
  std::vector<core::FuelPrice> ToFuelPrices() const;
};

// ---- the price table ----
// Writes every price in one transaction (the later of two equal keys wins);
// the first failure stores nothing. An empty list writes nothing.
core::Status UpsertMany(Store& s, const std::vector<core::FuelPrice>& prices);
// Prices of the days between the bounds (any typed form), by day then
// product, only those the filter matches when it is not blank. A blank bound
// gives an empty list.
core::Result<std::vector<core::FuelPrice>> LoadPricesBetween(Store& s, std::string_view start, std::string_view end,
                                                             std::string_view fuel_filter);
// The prices of LoadPricesBetween(.., "") that core::MergePeriodPrices keeps
// under the filter, in the same order; the table's other products are never
// read.
core::Result<std::vector<core::FuelPrice>> LoadKnownFuelPricesBetween(Store& s, std::string_view start,
                                                                      std::string_view end,
                                                                      std::string_view fuel_filter);
// Its queries: every product name of the table, one index step each; the
// period's prices of that many names, then the two bounds.
inline constexpr std::string_view kPriceProductsQuery =
    "WITH RECURSIVE n(name) AS (SELECT min(yakit_tipi) FROM prices UNION ALL "
    "SELECT (SELECT min(yakit_tipi) FROM prices WHERE yakit_tipi > n.name) FROM n "
    "WHERE n.name IS NOT NULL) SELECT name FROM n WHERE name IS NOT NULL";
std::string KnownFuelPricesQuery(size_t products);

// ---- the operations log ----
// Logs a price query ("price_query"); gives the new entry's id.
core::Result<int64_t> SavePriceQuery(Store& s, const core::Date& first, const core::Date& last,
                                     std::string_view fuel_filter, int64_t record_count, int64_t error_count,
                                     int64_t file_id);
// Logs a price-difference report with one row per calculated row, in one
// transaction; gives the entry's id.
core::Result<int64_t> SavePriceDiffReport(Store& s, std::string_view start, std::string_view end,
                                          std::string_view fuel_filter, std::string_view firma,
                                          const core::Decimal& contract_price, const core::Decimal& a1_net,
                                          const core::Decimal& vat_rate, const std::vector<core::PriceDiffRow>& rows,
                                          std::string_view file_path, int64_t file_id);
// The newest entries first (200 when the limit is 0 or less).
core::Result<std::vector<Operation>> ListOperations(Store& s, int64_t limit);
// The ids of ListOperations(s, limit), in its order: a long list reads them
// first and then only the rows it shows (GetOperations).
core::Result<std::vector<int64_t>> ListOperationIds(Store& s, int64_t limit);
// The operations of `ids` in that order; an id no longer stored is left out.
core::Result<std::vector<Operation>> GetOperations(Store& s, const std::vector<int64_t>& ids);

// ---- query snapshots ----
// Saves (or replaces) the file's snapshot of this period and filter with all
// its rows in one transaction; gives its id. PriceWorkflowError
// "EPDK verisini kaydetmek için aktif dosya gerekir." for a file id <= 0.
core::Result<int64_t> SaveEpdkSnapshot(Store& s, int64_t file_id, std::string_view start, std::string_view end,
                                       std::string_view fuel_filter, int64_t error_count,
                                       const std::vector<core::FuelPrice>& prices);
// The file's most recently updated snapshot with its rows, or absent.
core::Result<std::optional<EpdkSnapshot>> LoadLatestEpdkSnapshot(Store& s, int64_t file_id);
// The snapshot that stands for the period: of exactly this period the one
// with most records, else the file's widest one whatever its period.
core::Result<std::optional<EpdkSnapshot>> LoadBestEpdkSnapshot(Store& s, int64_t file_id, std::string_view start,
                                                               std::string_view end);

}  // namespace zorvet::store
