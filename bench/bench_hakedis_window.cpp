// "Hesapla" of the hakediş window on a fuel contract: 60 rows against 120
// earlier statements, the summary read from the store and the draft saved.
// Target: <= 20 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/model.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/priceflow.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/windows/hakedis_edit_flow.hpp"
#include "ui/windows/hakedis_flow.hpp"

namespace {

using namespace zorvet;
using namespace zorvet::ui::hakedis;
using zorvet::ui::PeriodSelection;

// A host for Session with no user interface behind it: messages and logs are dropped, and there is
// no archive. It keeps only references to the store and the clock, so both must outlive it.
class QuietHost : public Host {
 public:
  QuietHost(store::Store& s, const core::Clock& c) : store_(s), clock_(c) {
    // 1 January to 1 March 2026 is 31 + 28 + 1 = 60 days with both ends counted, the same days the
    // Fixture stores prices for. Change one and the other must follow.
    selection_.SetPeriod({{2026, 1, 1}, {2026, 3, 1}});
  }
  store::Store& Store() override { return store_; }
  store::Archive* Archive() override { return nullptr; }
  const core::Clock& Clock() override { return clock_; }
  std::filesystem::path HistoryReportDir() override { return {}; }
  std::filesystem::path WorkbookTempDir() override { return std::filesystem::temp_directory_path(); }
  PeriodSelection& Selection() override { return selection_; }
  // A failed read comes back as an empty list, so the caller cannot tell it from a period without
  // prices.
  std::vector<core::FuelPrice> LoadPeriodPricesOffline(const core::Period& period, std::string_view fuel) override {
    auto p = store::LoadPricesBetween(store_, period.Start.TR(), period.End.TR(), fuel);
    return p.ok() ? *p : std::vector<core::FuelPrice>{};
  }
  void ShowInfo(std::string_view, std::string_view) override {}
  void ShowWarning(std::string_view) override {}
  void ShowError(const core::Error&) override {}
  void Log(std::string_view) override {}
  void StoreChanged() override {}

 private:
  store::Store& store_;
  const core::Clock& clock_;
  PeriodSelection selection_{core::Date{2026, 1, 1}};
};

// A fresh folder under the temporary folder, removed at the end.
struct BenchDir {
  std::filesystem::path path;
  BenchDir() {
    // mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a mutable
    // string and is read back as the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvet-bench-hakedis-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The order of the members matters, as they are destroyed in reverse: the session goes before the
// host it uses, the host before the store, the store before the clock, and the folder last, once
// the database in it is closed.
struct Fixture {
  BenchDir dir;
  core::FixedClock clock{core::DateTime{{2026, 3, 14}, 9, 0, 0}};
  std::unique_ptr<store::Store> store;
  std::unique_ptr<QuietHost> host;
  std::unique_ptr<Session> session;
  Form form;
  std::vector<std::string> entries;

  Fixture() {
    auto opened_store = store::Store::Open(dir.path / "bench.db", clock);
    store = std::move(opened_store.value());
    store::Contract c;
    c.CompanyName = "Firma";
    c.ContractNo = "S-1";
    c.WorkName = "Yakıt";
    int64_t id = *store::UpsertContract(*store, c);
    // 60 days of Motorin, the price changing every day: 60 rows.
    std::vector<core::FuelPrice> prices;
    for (int d = 0; d < 60; ++d) {
      core::FuelPrice p;
      p.Tarih = core::Date{2026, 1, 1}.AddDays(d);
      p.YakitTipi = "Motorin";
      p.Birim = "TL/LT";
      // Runs from 60 on the first day to 60 + 59 * 0.013 = 60.767 on the last, so no two days
      // share a price.
      p.Fiyat = core::Decimal(60) + core::Decimal(d) * *core::Decimal::Parse("0.013");
      prices.push_back(p);
    }
    (void)store::UpsertMany(*store, prices);
    store::ContractFuelItem item;
    item.ContractID = id;
    item.FuelName = "Motorin";
    item.ContractPrice = "48,00000";
    item.A1Net = "50,00000";
    (void)store::UpsertContractFuelItem(*store, item);
    // One row serves all the earlier statements, twice in each: 1000 litres at 48 make the 48000
    // of its amount.
    core::Row row;
    row.Set("liters", "1000");
    row.Set("contract_price", "48");
    row.Set("contract_amount", "48000");
    row.Set("price_diff", "120.5");
    // The numbers 1 to 120 are taken here so that the new statement gets 121, which
    // BM_HesaplaWithDraft checks. All of them cover January 2016, well before the period being
    // calculated.
    for (int n = 1; n <= 120; ++n) {
      core::Meta h;
      h.Set("start_date", "01.01.2016");
      h.Set("end_date", "31.01.2016");
      (void)store::CalculateAndSaveHakedisRecord(*store, id, std::to_string(n), h, {row, row}, "Onaylandı", "");
    }
    host = std::make_unique<QuietHost>(*store, clock);
    auto contract = store::GetContract(*store, id);
    auto file = store::EnsureFileForContract(*store, id, 2026);
    Opened opened = OpenNewStatement(*host, **contract, *file);
    form = opened.form;
    session = std::make_unique<Session>(*host, opened.ctx);
    // BuildRows decides how many entries there are; the loop below only replaces their texts, with
    // 1000, 1007 and so on up to 1413 for the sixtieth row.
    entries = session->BuildRows(form).entries;
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = std::to_string(1000 + 7 * i);
  }
};

void BM_HesaplaWithDraft(benchmark::State& state) {
  // Built before the loop, so filling the store is not part of the timing.
  Fixture f;
  // Guards the size of the work: with fewer rows or a shorter history the figure would look good
  // for the wrong reason. An error set before the loop keeps its body from running.
  if (f.entries.size() != 60 || f.form[Field::HakedisNo] != "121") state.SkipWithError("fixture");
  for (auto _ : state) {
    auto summary = f.session->Calculate(f.form, f.entries, true);
    if (!summary) state.SkipWithError("calculation failed");
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(BM_HesaplaWithDraft)->Unit(benchmark::kMillisecond);

// The same without the draft: the calculation's share.
void BM_HesaplaOnly(benchmark::State& state) {
  // A fixture of its own, so the drafts saved by the other benchmark are not in this store.
  Fixture f;
  for (auto _ : state) {
    auto summary = f.session->Calculate(f.form, f.entries, false);
    if (!summary) state.SkipWithError("calculation failed");
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(BM_HesaplaOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
