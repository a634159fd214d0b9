/*
 * Turns the stored maps of earlier statements into records with running cumulative totals.
 * NormalizeHistory sorts by statement number, then passes one RunningTotals through HistoryRecord
 * for each map in that order. The sort has to come first, because each record's cumulative totals
 * build on those of the record before it.
 */
#include <algorithm>
#include <numeric>

#include "core/hakedis.hpp"
#include "core/hakedis_maps.hpp"
#include "core/keys.hpp"

namespace zorvet::core {

namespace {

// D of the first key that has a value, else of the second.
Decimal FirstOf(const ValueMap& m, const std::string& key, const std::string& fallback_key) {
  // A stored "0" is a value, so it keeps the second key from being read.
  return MapDecimal(MapFind(m, MapHasValue(m, key) ? key : fallback_key));
}

// The map's own cumulative total when it records one, else the running sum.
Decimal Carry(const ValueMap& m, const std::string& key, const Decimal& running, const Decimal& own) {
  // A recorded total also resets the run for later records: own amounts of 100, 200 and 50, where
  // the second map records 350, give 100, 350 and 400.
  return MapHasValue(m, key) ? MapDecimal(MapFind(m, key)) : running + own;
}

// The cumulative totals up to the last record handled; HistoryRecord updates them in place.
struct RunningTotals {
  Decimal contract, price_diff, net;
};

HakedisRecord HistoryRecord(const ValueMap& m, RunningTotals& run) {
  HakedisRecord r;
  r.HakedisNo = MapText(m, keys::header::kHakedisNo);
  r.StartDate = MapText(m, keys::header::kStartDate);
  r.EndDate = MapText(m, keys::header::kEndDate);
  r.ReportDate = MapText(m, keys::header::kReportDate);
  r.InvoiceNo = MapText(m, keys::header::kInvoiceNo);
  r.ContractTotal = FirstOf(m, keys::header::kContractTotal, keys::header::kCurrentContractTotal);
  r.PriceDiffTotal = FirstOf(m, keys::header::kPriceDiffTotal, keys::header::kCurrentPriceDiffTotal);
  // A recorded net wins over the sum of the parts, so the two may differ. CalculateHakedisSummary
  // carries such a gap into the current period.
  if (MapHasValue(m, keys::header::kCurrentNetTotal)) {
    r.CurrentNetTotal = MapDecimal(MapFind(m, keys::header::kCurrentNetTotal));
  } else if (MapHasValue(m, keys::header::kNetTotal)) {
    r.CurrentNetTotal = MapDecimal(MapFind(m, keys::header::kNetTotal));
  } else {
    r.CurrentNetTotal = r.ContractTotal + r.PriceDiffTotal;
  }
  // The record's own three amounts must be set before this point, as Carry adds them to the run.
  run.contract = Carry(m, keys::header::kCumulativeContractTotal, run.contract, r.ContractTotal);
  run.price_diff = Carry(m, keys::header::kCumulativePriceDiffTotal, run.price_diff, r.PriceDiffTotal);
  run.net = Carry(m, keys::header::kCumulativeNetTotal, run.net, r.CurrentNetTotal);
  r.CumulativeContractTotal = run.contract;
  r.CumulativePriceDiffTotal = run.price_diff;
  r.CumulativeNetTotal = run.net;
  r.CurrentVATTotal = MapDecimal(MapFind(m, keys::header::kCurrentVATTotal));
  r.CurrentGrossTotal = MapDecimal(MapFind(m, keys::header::kCurrentGrossTotal));
  r.DeductionAmount = MapDecimal(MapFind(m, keys::header::kDeductionAmount));
  r.PayableTotal = MapDecimal(MapFind(m, keys::header::kPayableTotal));
  r.Items = HistoryItems(MapFind(m, keys::header::kItems));
  return r;
}

}  // namespace

std::vector<HakedisRecord> NormalizeHistory(const std::vector<ValueMap>& history) {
  // Order by number without copying the maps; equal numbers keep input order.
  std::vector<int64_t> numbers;
  numbers.reserve(history.size());
  // Comparing as integers puts 9 before 10, which text order would not. A number that cannot be
  // read counts as 0 and sorts ahead of 1.
  for (const ValueMap& m : history) numbers.push_back(HakedisNoValue(MapText(m, keys::header::kHakedisNo)));
  std::vector<size_t> order(history.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Only indexes are sorted: numbers 3, 1, 3 give the order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });

  std::vector<HakedisRecord> records;
  records.reserve(history.size());
  RunningTotals run;
  for (size_t i : order) records.push_back(HistoryRecord(history[i], run));
  return records;
}

}  // namespace zorvet::core
