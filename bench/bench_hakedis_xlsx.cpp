// The hakediş workbook of a statement with 60 fuel rows whose contract has
// 120 earlier statements (target: at most 150 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/clock.hpp"
#include "core/hakedis.hpp"
#include "report/hakedis_xlsx.hpp"

namespace {

using zorvet::core::Decimal;
using zorvet::core::HakedisRecord;
using zorvet::core::HakedisSummary;
using zorvet::core::Row;
using zorvet::core::ValueMap;

// Turns a running number into an ISO date, with 28 days to each month so that every result exists
// in the calendar: 0 gives 2026-01-01, 28 gives 2026-02-01 and 122, the highest used here,
// 2026-05-11. From 336 on the dates would repeat, as the year stays fixed.
std::string day(int n) {
  int d = 1 + n % 28, m = 1 + (n / 28) % 12;
  return "2026-" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "-" + (d < 10 ? "0" : "") + std::to_string(d);
}

// The two fuels alternate, 30 rows each. Only the dates, fuel and litres vary; the amounts are
// fixed texts that fit the first row (100 * 45.12345 = 4512.35 rounded) and are not worked out for
// the others.
std::vector<Row> rows() {
  std::vector<Row> out;
  for (int i = 0; i < 60; ++i) {
    out.push_back(Row{{"start_date", day(i)},
                      {"end_date", day(i + 1)},
                      {"yakit_tipi", i % 2 ? "Motorin" : "Kurşunsuz Benzin 95 Oktan"},
                      {"liters", std::to_string(100 + i)},
                      {"contract_price", "45.12345"},
                      {"contract_amount", "4512.35"},
                      {"a1_net", "38.5"},
                      {"epdk_gross", "48.5"},
                      {"price_diff", "224.63"},
                      {"vat", "44.93"},
                      {"ratio", "0.0497835497835497835497835498"}});
  }
  return out;
}

HakedisSummary summary() {
  HakedisSummary s;
  s.KDVRate = Decimal::Parse("0.2").value();
  for (int i = 0; i < 121; ++i) {
    HakedisRecord r;
    r.HakedisNo = std::to_string(i + 1);
    r.StartDate = day(i);
    r.EndDate = day(i + 1);
    r.ReportDate = day(i + 2);
    r.ContractTotal = Decimal(1000 + i);
    r.PriceDiffTotal = Decimal(50);
    r.CurrentNetTotal = Decimal(1050 + i);
    // The running totals go up in even steps and are not summed from the records: the last one has
    // 121000 and 127050.
    r.CumulativeContractTotal = Decimal((i + 1) * 1000);
    r.CumulativeNetTotal = Decimal((i + 1) * 1050);
    for (const char* fuel : {"Motorin", "Kurşunsuz Benzin 95 Oktan"})
      r.Items.push_back(ValueMap{{"yakit_tipi", fuel}, {"quantity", "250"}, {"contract_price", "44"}});
    s.AllHakedisRows.push_back(r);
  }
  // The last of the 121 records is the current statement and the 120 before it the history, so
  // this split has to come after the loop. Its number, 121, is also the one in the benchmark's
  // meta.
  s.HistoryRows.assign(s.AllHakedisRows.begin(), s.AllHakedisRows.end() - 1);
  s.CurrentRecord = s.AllHakedisRows.back();
  s.DeductionItems = {{"previous_deduction", "Önceki kesinti", Decimal(400)}, {"stamp_tax", "Damga", Decimal(90)}};
  // The sum of the two items above, 400 + 90, written by hand: change it along with them.
  s.DeductionAmount = Decimal(490);
  return s;
}

void BM_HakedisWorkbook(benchmark::State& state) {
  namespace fs = std::filesystem;
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("zorvet-bench-hakedis-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto input = rows();
  const auto sum = summary();
  zorvet::core::Meta meta{{"hakedis_no", "121"}, {"work_name", "Akaryakıt Alımı"}, {"end_date", "31.03.2026"}};
  zorvet::core::FixedClock clock(zorvet::core::DateTime{zorvet::core::Date{2026, 4, 1}});
  const fs::path path = dir / "hakedis.xlsx";
  // Each pass writes to the same path, so from the second on the file is already there.
  for (auto _ : state) {
    auto st = zorvet::report::ExportHakedisWorkbook(input, path, meta, sum, clock, {dir});
    if (!st.ok()) state.SkipWithError(st.error().Text().c_str());
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_HakedisWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
