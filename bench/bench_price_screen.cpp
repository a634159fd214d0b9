// The official-price screen's flow: a year fetched from a loopback service
// that answers at once, stored, merged, snapshotted and recorded (what the
// program itself costs per day), and the table texts of a year of two fuels
// in both views (what switching the view costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "epdk/fake_soap_server.hpp"
#include "store/priceflow.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace {

using namespace zorvet;

// Answers each request with two fuels. The Motorin price takes its units digit from the second
// character of the day, so "17" gives 47,12345 and "20" gives 40,12345, while the petrol stays at
// 45,5.
void TwoFuels(const testing::Received& r, httplib::Response& res) {
  const std::string day = testing::DayOf(r.body).substr(0, 2);
  res.set_content(testing::SoapAnswer(testing::RecordsXml({{"Motorin", "TL/lt", "4" + day.substr(1) + ",12345"},
                                                           {"Kurşunsuz Benzin 95 Oktan", "TL/lt", "45,5"}})),
                  "text/xml; charset=utf-8");
}

// A store in a folder of its own. If it does not open, `opened` stays null, and the user of this
// struct has to test it.
struct BenchStore {
  BenchStore() {
    dir = std::filesystem::temp_directory_path() / ("zorvet-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto s = store::Store::Open(dir / "bench.db", clock);
    if (s.ok()) opened = std::move(*s);
  }
  ~BenchStore() {
    // The store is closed before its folder is removed; left to the member's own destruction, that
    // would come after.
    opened.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Declared before `opened`, so that it outlives the store opened with it.
  core::FixedClock clock{core::DateTime{{2025, 1, 10}, 9, 0, 0}};
  std::filesystem::path dir;
  std::unique_ptr<store::Store> opened;
};

void BM_FetchAndStore366Days(benchmark::State& state) {
  BenchStore bs;
  if (!bs.opened) {
    state.SkipWithError("store did not open");
    return;
  }
  store::Store& s = *bs.opened;
  testing::FakeSoapServer server(TwoFuels);
  auto client = testing::ClientFor({server.Url()});
  // 2024 is a leap year, hence the 366 days that the check and the counter below count on.
  auto range = ui::ReadFetchRange("01.01.2024", "31.12.2024");
  std::vector<core::FuelPrice> cache;
  ui::PriceFlowEnv env;
  env.store = &s;
  env.log = [](const std::string&) {};
  env.load_offline = [&](std::string_view a, std::string_view b, std::string_view f) {
    auto table = store::LoadPricesBetween(s, a, b, "");
    return core::MergePeriodPrices({table.ok() ? *table : std::vector<core::FuelPrice>{}, cache}, *core::ParseTRDate(a),
                                   *core::ParseTRDate(b), f);
  };
  // The cache and the store both live across iterations, so from the second pass on the fetch
  // meets a year that is already stored.
  env.set_prices = [&](std::vector<core::FuelPrice> p) { cache = std::move(p); };

  double total_ms = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    // Declared before the fetch and so destroyed after it, since the fetch's callback sets it.
    // Waiting on its future holds the loop until the outcome is in.
    std::promise<ui::FetchOutcome> done;
    ui::PriceFetch fetch(*client, env, *range, "Benzin & Motorin",
                         {{}, [&](const ui::FetchOutcome& out) { done.set_value(out); }});
    const ui::FetchOutcome out = done.get_future().get();
    // Taken before `fetch` is destroyed, so its teardown is not in the per-day figure.
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // 366 days of two fuels make 732 prices; a lost day would make the run look faster than it is.
    if (out.merged.size() != 732) {
      state.SkipWithError("the range did not fetch every day");
      return;
    }
  }
  state.counters["ms_per_day"] = total_ms / (static_cast<double>(state.iterations()) * 366.0);
}
// Real time, because this thread mostly waits on the future and its CPU time would leave out work
// done elsewhere.
BENCHMARK(BM_FetchAndStore366Days)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SwitchView366x2(benchmark::State& state) {
  std::vector<core::FuelPrice> prices;
  for (int i = 0; i < 366; ++i) {
    for (const char* fuel : {"Motorin", "Kurşunsuz Benzin 95 Oktan"}) {
      core::FuelPrice p;
      p.Tarih = core::Date{2024, 1, 1}.AddDays(i);
      p.YakitTipi = fuel;
      p.Birim = "TL/lt";
      // The price holds for seven days and moves through 40 to 44 before starting over: days 0-6
      // have 40.12345, days 7-13 have 41.12345, and day 35 is back at 40.12345.
      p.Fiyat = *core::Decimal::Parse(std::to_string(40 + (i / 7) % 5) + ".12345");
      prices.push_back(p);
    }
  }
  const core::Decimal rate = core::DefaultKDVRate();
  bool daily = false;
  for (auto _ : state) {
    // The view flips on each pass, starting with the daily one, so the reported time is an average
    // over both.
    daily = !daily;
    auto table = ui::PriceTableTexts(prices, "Benzin & Motorin", rate, daily ? ui::kViewDaily : ui::kViewGrouped);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_SwitchView366x2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
