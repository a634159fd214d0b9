// CalculateHakedisSummary over a large statement: 60 engine rows against 120
// earlier statements as the store lists them. Target: <= 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/hakedis.hpp"
#include "core/pricediff.hpp"
#include "support/decimals.hpp"

namespace {

using namespace zorvet::core;

using zorvet::testing::Dec;

// Each row is a group of one day, with the two fuels alternating. Price and quantity rise with i,
// so no two rows are equal: row 0 has 48.5 and 1000, row 59 has 49.267 and 1413.
std::vector<Row> EngineRows(int n) {
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) {
    PriceGroup g{Date{2026, 1, 1}.AddDays(i), Date{2026, 1, 1}.AddDays(i),
                 i % 2 ? "Motorin" : "Kurşunsuz Benzin 95 Oktan", "TL/LT", Dec("48.5") + Decimal(i) * Dec("0.013")};
    rows.push_back(
        CalculateHakedisRow(g, Decimal(1000 + 7 * i), Dec("45.12345"), Dec("38.5"), Dec("0.2")).ToEngineRow());
  }
  return rows;
}

// Item maps per earlier statement, as the store attaches them.
int kItems = 2;

// The amounts agree with each other: 1000 at 45 is 45000, plus 2240.26 is 47240.26; 20 % of that
// is 9448.05, and the sum is 56688.31.
ValueMap Item(int row_no) {
  ValueMap item{{"fuel_name", "Motorin"},     {"yakit_tipi", "Motorin"},   {"unit", "Litre"},
                {"quantity", "1000"},         {"liters", "1000"},          {"contract_price", "45"},
                {"contract_amount", "45000"}, {"price_diff", "2240.26"},   {"net_amount", "47240.26"},
                {"vat_amount", "9448.05"},    {"gross_amount", "56688.31"}};
  // Set apart from the list above because it is an integer, while the other values are text.
  item["row_no"] = Value(int64_t{row_no});
  return item;
}

// The totals are those of two items, such as 2 * 45000 = 90000 and 2 * 2240.26 = 4480.52. They
// stay the same when kItems is 0, so only the attached list changes.
ValueMap Earlier(int i) {
  std::string no = std::to_string(i);
  ValueMap m{{"hakedis_no", no},
             {"start_date", "01.01.2026"},
             {"end_date", "31.01.2026"},
             {"report_date", "05.02.2026"},
             {"invoice_no", "F-" + no},
             {"contract_total", "90000"},
             {"price_diff_total", "4480.52"},
             {"current_net_total", "94480.52"},
             {"current_vat_total", "18896.1"},
             {"current_gross_total", "113376.62"},
             {"payable_total", "108000.5"},
             {"cumulative_contract_total", ""},
             {"cumulative_price_diff_total", ""},
             {"cumulative_net_total", ""}};
  m["record_id"] = Value(int64_t{i});
  ValueList items(static_cast<size_t>(kItems));
  for (int k = 0; k < kItems; ++k) items[k] = Item(k + 1);
  m["items"] = std::move(items);
  return m;
}

// Numbers run from 1 to n, so with 120 of them the statement being calculated is 121, as its meta
// says.
std::vector<ValueMap> History(int n) {
  std::vector<ValueMap> history;
  for (int i = 1; i <= n; ++i) history.push_back(Earlier(i));
  return history;
}

void BM_CalculateHakedisSummary(benchmark::State& state) {
  // Must be set before History is called, since Earlier reads it while building the maps.
  kItems = static_cast<int>(state.range(0));
  const std::vector<Row> rows = EngineRows(60);
  const std::vector<ValueMap> history = History(120);
  // Mixes number styles on purpose of the input: decimal points, decimal commas and a grouped
  // amount, so the cost of reading them is in the measured call.
  const Meta meta{{"kdv_rate", "0.2"},          {"stamp_tax_rate", "0,00948"}, {"vat_withholding_rate", "20"},
                  {"income_tax_rate", "3"},     {"sgk_deduction", "1.250,00"}, {"hakedis_no", "121"},
                  {"start_date", "01.05.2026"}, {"end_date", "31.05.2026"}};
  for (auto _ : state) {
    HakedisSummary s = CalculateHakedisSummary(rows, &meta, history);
    benchmark::DoNotOptimize(s);
  }
}
// Runs once without items and once with two per earlier statement; the gap between the two shows
// what the items cost.
BENCHMARK(BM_CalculateHakedisSummary)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
