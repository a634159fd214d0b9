// The store's three hot paths on a real WAL file: saving a 60-row statement,
// the history of 500 statements and a year of prices for ten products.
#include <benchmark/benchmark.h>

#include "core/clock.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/priceflow.hpp"
#include "store/store.hpp"
#include <filesystem>
#include <random>

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

// A fresh folder of its own, removed afterwards (the benchmarks build
// without the test-support library).
struct BenchDir {
  std::filesystem::path path;
  BenchDir() {
    path = std::filesystem::temp_directory_path() / ("zorvet-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~BenchDir() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Member order matters: members are destroyed in reverse, so the store goes before the clock it
// was opened with and before the folder that holds its file.
struct Bench {
  BenchDir dir;
  zc::FixedClock clock{zc::DateTime{{2026, 3, 14}, 9, 5, 7}};
  std::unique_ptr<zs::Store> store;
  int64_t contract = 0;

  Bench() {
    auto s = zs::Store::Open(dir.path / "brevol.db", clock);
    // A constructor has no benchmark state to mark as failed, so a store that does not open ends
    // the whole run.
    if (!s.ok()) std::abort();
    store = std::move(*s);
    zs::Contract c;
    c.CompanyName = "Akın Petrol";
    c.ContractNo = "K-45";
    c.WorkName = "Akaryakıt Alımı";
    contract = zs::UpsertContract(*store, c).value_or(0);
  }
};

// The amounts are worked out for the first row: 100 x 40.12345 = 4012.345, plus 12.5 is 4024.845,
// 20 % of that is 804.969, together 4829.814. Later rows change only the litres and keep these
// amounts.
std::vector<zc::Row> Rows(int n) {
  std::vector<zc::Row> rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back(zc::Row{{"fuel_name", zc::Value("Motorin")},
                           {"start_date", zc::Value("2026-01-01")},
                           {"end_date", zc::Value("2026-01-03")},
                           {"liters", zc::Value(std::to_string(100 + i))},
                           {"contract_price", zc::Value("40.12345")},
                           {"contract_amount", zc::Value("4012.345")},
                           {"price_diff", zc::Value("12.5")},
                           {"net_amount", zc::Value("4024.845")},
                           {"vat_amount", zc::Value("804.969")},
                           {"gross_amount", zc::Value("4829.814")}});
  }
  return rows;
}

// The totals are those of a single 100-litre row rounded to two places, whatever number of rows is
// saved with them. Only the statement number varies.
zc::Meta Header(const std::string& no) {
  return zc::Meta{{"hakedis_no", zc::Value(no)},           {"start_date", zc::Value("01.01.2026")},
                  {"end_date", zc::Value("31.01.2026")},   {"contract_total", zc::Value("4012.35")},
                  {"net_total", zc::Value("4024.85")},     {"vat_total", zc::Value("804.97")},
                  {"cumulative_net_total", zc::Value("")}, {"report_date", zc::Value("05.02.2026")}};
}

// Every pass saves number "1" for the same contract, so after the first one the statement is
// already on file.
void BM_SaveStatementOf60Rows(benchmark::State& state) {
  Bench b;
  std::vector<zc::Row> rows = Rows(60);
  zc::Meta header = Header("1");
  for (auto _ : state) {
    auto id = zs::SaveHakedisRecordHeader(*b.store, b.contract, "1", header, rows, "Kesinleşti");
    if (!id.ok()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveStatementOf60Rows)->Unit(benchmark::kMillisecond);

void BM_EngineHistoryOf500Statements(benchmark::State& state) {
  Bench b;
  std::vector<zc::Row> rows = Rows(10);
  // Filling the store happens before the timed loop. The numbers run from 1 to 500, so the query
  // below asks as statement 501 would, with all of them behind it.
  for (int i = 1; i <= 500; ++i) {
    std::string no = std::to_string(i);
    if (!zs::SaveHakedisRecordHeader(*b.store, b.contract, no, Header(no), rows, "Kesinleşti").ok()) std::abort();
  }
  for (auto _ : state) {
    auto history = zs::ListHakedisEngineHistory(*b.store, b.contract, "K-45", "501");
    // The size check keeps a short history from passing as a fast one; ok() comes first because
    // size() needs a value.
    if (!history.ok() || history->size() != 500) state.SkipWithError("history failed");
    benchmark::DoNotOptimize(history);
  }
}
BENCHMARK(BM_EngineHistoryOf500Statements)->Unit(benchmark::kMillisecond);

// Builds 366 x 10 = 3,660 prices once, outside the timing. 2025 has 365 days, so the last ten fall
// on 1 January 2026.
void BM_UpsertManyOfAYearOfTenProducts(benchmark::State& state) {
  Bench b;
  std::vector<zc::FuelPrice> prices;
  zc::Date first{2025, 1, 1};
  for (int d = 0; d < 366; ++d) {
    for (int p = 0; p < 10; ++p) {
      zc::FuelPrice price;
      price.Tarih = first.AddDays(d);
      price.YakitTipi = "Ürün " + std::to_string(p);
      price.Birim = "TL/LT";
      price.Fiyat = *zc::Decimal::Parse("47.12345");
      price.Kaynak = "EPDK";
      price.RawHash = "0123456789abcdef0123456789abcdef";
      prices.push_back(price);
    }
  }
  // The same batch goes in on each pass: only the first can find these days and products new, the
  // later ones meet rows already stored.
  for (auto _ : state) {
    if (!zs::UpsertMany(*b.store, prices).ok()) state.SkipWithError("upsert failed");
  }
}
BENCHMARK(BM_UpsertManyOfAYearOfTenProducts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
