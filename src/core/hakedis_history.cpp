#include <algorithm>
#include <numeric>

#include "core/hakedis.hpp"
#include "core/hakedis_maps.hpp"

namespace zorvet::core {

namespace {

// D of the first key that has a value, else of the second.
Decimal FirstOf(const ValueMap& m, const std::string& key, const std::string& fallback_key) {
  return MapDecimal(MapFind(m, MapHasValue(m, key) ? key : fallback_key));
}

// The map's own cumulative total when it records one, else the running sum.
Decimal Carry(const ValueMap& m, const std::string& key, const Decimal& running, const Decimal& own) {
  return MapHasValue(m, key) ? MapDecimal(MapFind(m, key)) : running + own;
}

struct RunningTotals {
  Decimal contract, price_diff, net;
};

HakedisRecord HistoryRecord(const ValueMap& m, RunningTotals& run) {
  HakedisRecord r;
  r.HakedisNo = MapText(m, "hakedis_no");
  r.StartDate = MapText(m, "start_date");
  r.EndDate = MapText(m, "end_date");
  r.ReportDate = MapText(m, "report_date");
  r.InvoiceNo = MapText(m, "invoice_no");
  r.ContractTotal = FirstOf(m, "contract_total", "current_contract_total");
  r.PriceDiffTotal = FirstOf(m, "price_diff_total", "current_price_diff_total");
  if (MapHasValue(m, "current_net_total")) {
    r.CurrentNetTotal = MapDecimal(MapFind(m, "current_net_total"));
  } else if (MapHasValue(m, "net_total")) {
    r.CurrentNetTotal = MapDecimal(MapFind(m, "net_total"));
  } else {
    r.CurrentNetTotal = r.ContractTotal + r.PriceDiffTotal;
  }
  run.contract = Carry(m, "cumulative_contract_total", run.contract, r.ContractTotal);
  run.price_diff = Carry(m, "cumulative_price_diff_total", run.price_diff, r.PriceDiffTotal);
  run.net = Carry(m, "cumulative_net_total", run.net, r.CurrentNetTotal);
  r.CumulativeContractTotal = run.contract;
  r.CumulativePriceDiffTotal = run.price_diff;
  r.CumulativeNetTotal = run.net;
  r.CurrentVATTotal = MapDecimal(MapFind(m, "current_vat_total"));
  r.CurrentGrossTotal = MapDecimal(MapFind(m, "current_gross_total"));
  r.DeductionAmount = MapDecimal(MapFind(m, "deduction_amount"));
  r.PayableTotal = MapDecimal(MapFind(m, "payable_total"));
  r.Items = HistoryItems(MapFind(m, "items"));
  return r;
}

}  // namespace

std::vector<HakedisRecord> NormalizeHistory(const std::vector<ValueMap>& history) {
  // Order by number without copying the maps; equal numbers keep input order.
  std::vector<int64_t> numbers;
  numbers.reserve(history.size());
  for (const ValueMap& m : history) numbers.push_back(HakedisNoValue(MapText(m, "hakedis_no")));
  std::vector<size_t> order(history.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });

  std::vector<HakedisRecord> records;
  records.reserve(history.size());
  RunningTotals run;
  for (size_t i : order) records.push_back(HistoryRecord(history[i], run));
  return records;
}

}  // namespace zorvet::core
