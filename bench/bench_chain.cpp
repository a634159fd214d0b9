// The chain check and the repair plan over a contract of 500 statements,
// with a duplicated period and a cumulative break every fifty.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.hpp"
#include "store/db.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_repair.hpp"
#include "store/store.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

// Every fiftieth is a bad one, so the chain holds ten of them, from 50 to 500.
constexpr int kStatements = 500;

struct ChainDb {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zorvet-bench-chain-" + std::to_string(::getpid()));
  // Declared before the store, so it is destroyed after it.
  zc::FixedClock clock{zc::DateTime{{2026, 3, 14}, 9, 0, 0}};
  std::unique_ptr<zs::Store> store;
  int64_t contract = 0;

  ~ChainDb() {
    // The database is closed before its folder is deleted; the error code keeps the destructor
    // from throwing.
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  ChainDb() {
    std::filesystem::create_directories(dir);
    auto opened = zs::Store::Open(dir / "brevol.db", clock);
    if (!opened.ok()) {
      std::fprintf(stderr, "%s\n", opened.error().Text().c_str());
      std::abort();
    }
    store = std::move(*opened);
    // One transaction for the whole chain.
    (void)store->Write([&](zs::Db& db) -> zs::Status {
      contract =
          zs::Exec(db, "INSERT INTO contracts (work_name, created_at, updated_at) VALUES ('Akaryakıt', 'x', 'x')")
              ->last_insert_id;
      zc::Date month{2000, 1, 1};
      for (int i = 1; i <= kStatements; ++i) {
        // Every fiftieth statement repeats the previous month and breaks the chain.
        if (i % 50 != 0) month = month.AddDays(31);
        zc::Date start{month.year, month.month, 1};
        // Each statement nets 100, so an unbroken sum is 100 * i: statement 49 has 4900, statement
        // 50 has 0 and statement 51 has 5100.
        std::string cumulative = std::to_string(i % 50 == 0 ? 0 : 100 * i);
        (void)zs::Exec(db,
                       "INSERT INTO hakedis_records (contract_id, hakedis_no, period_start, period_end, status, "
                       "net_total, cumulative_net_total, contract_total, price_diff_total, created_at, updated_at) "
                       "VALUES (?, ?, ?, ?, 'Kesinleşti', '100', ?, '90', '10', 'x', '2026-03-01T10:00:00')",
                       contract, std::to_string(i), start.TR(), start.AddDays(27).TR(), cumulative);
      }
      return zs::Status();
    });
  }
};

// The framework calls a benchmark several times while it settles the iteration count; the static
// fills the database once, ahead of the timed loops.
ChainDb& Chain() {
  static ChainDb db;
  return db;
}

void BM_CheckHakedisChain(benchmark::State& state) {
  ChainDb& db = Chain();
  size_t findings = 0;
  for (auto _ : state) {
    auto report = zs::CheckHakedisChain(*db.store, db.contract);
    // A failed check also counts as 0, so a zero counter over this data points to an error, not to
    // a good chain.
    findings = report.ok() ? report->Findings.size() : 0;
    benchmark::DoNotOptimize(report);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckHakedisChain)->Unit(benchmark::kMillisecond);

void BM_PlanHakedisChainRepair(benchmark::State& state) {
  ChainDb& db = Chain();
  size_t changed = 0;
  for (auto _ : state) {
    auto plan = zs::PlanHakedisChainRepair(*db.store, db.contract);
    // Counts the last plan's deletions and renumberings together; as above, 0 also stands for a
    // plan that failed.
    changed = plan.ok() ? static_cast<size_t>(plan->Deletions() + plan->Renumbers()) : 0;
    benchmark::DoNotOptimize(plan);
  }
  state.counters["deleted_or_renumbered"] = static_cast<double>(changed);
}
BENCHMARK(BM_PlanHakedisChainRepair)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
