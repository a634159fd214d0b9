// A full backup and a restore of a 50 MB database with 200 files in the user
// folders. The backup runs interleaved with `sqlite3 .backup` plus `zip -r`
// of the same data, so both see the same machine; the summary gives the
// backup's share of that pair, and the longest page read made while backups
// run. The restore of a 200 MB database runs in a child process of its own,
// whose peak resident memory the summary gives too.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/file_steps.hpp"
#include "store/store.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zorvet;

constexpr int64_t kDatabaseBytes = 50 * 1024 * 1024;
constexpr int kFiles = 200;

constexpr int64_t kLargeDatabaseBytes = 200 * 1024 * 1024;
constexpr char kChildFlag[] = "--restore-child";

// Mean seconds per iteration of each benchmark, for the summary.
double g_backup = 0, g_pair = 0, g_restore = 0, g_longest_read = 0;
// A zero time means that the benchmark did not run, for instance under a filter, and main then
// leaves its line out. The time is in seconds, the peak in megabytes.
double g_large_restore = 0, g_peak_mb = 0;

// The content depends on i alone, so every run backs up the same files. The text repeats one line
// from a start shifted by i; the other kind is pseudo-random bytes, which zip cannot shrink.
std::string Bytes(int i, bool compressible) {
  std::string s(compressible ? 60000 : 120000, '\0');
  if (compressible) {
    static const std::string line = "Hakediş no 3 — Motorin 1.234,56 L × 48,00000 TL = 59.258,88 TL\n";
    for (size_t k = 0; k < s.size(); ++k) s[k] = line[(k + i) % line.size()];
    return s;
  }
  // Adding i gives each file its own stream. An xorshift state must not be zero, because zero maps
  // to itself; the seeds for i up to 199 neither wrap nor reach it.
  uint32_t x = 2463534242u + static_cast<uint32_t>(i);
  for (auto& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

// An ofstream does not make missing folders, so they come first. The stream is a temporary, so the
// file is closed when the statement ends.
void Write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The user-data root: the database of about 50 MB (text that compresses as
// real records do) and 200 files, a third already compressed like workbooks.
struct Data {
  // Members are initialised in this order: root is read from dir and db is built on root, so the
  // three must not be reordered.
  store::WorkDir dir = std::move(store::WorkDir::Create("zorvet_bench_backup_")).value();
  fs::path root = dir.path();
  fs::path db = root / "data" / "brevol.db";

  explicit Data(int64_t database_bytes = kDatabaseBytes, bool files = true) {
    fs::create_directories(db.parent_path());
    {
      auto s = store::Store::Open(db, core::DefaultClock());
      if (!s) std::abort();
      // Fresh pages may still sit in the write-ahead log, so both files count towards the size.
      // file_size throws on a missing file, so the loop relies on the open store keeping its -wal
      // file.
      while (fs::file_size(db) + fs::file_size(fs::path(db) += "-wal") < database_bytes) {
        auto r = (*s)->Write([&](auto& db) {
          // Each batch adds 5000 rows with 1500 characters of notes, about 7.5 MB. The 1000 hex
          // digits carry 500 random bytes and pack to about half; the run of x packs to almost
          // nothing.
          return store::Exec(db,
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                             "INSERT INTO operations(operation_type, title, notes, created_at) "
                             "SELECT 'price_query', 'EPDK sorgusu ' || i, hex(randomblob(500)) || "
                             "printf('%.*c', 500, 'x'), '2026-03-05T10:00:00' FROM n");
        });
        if (!r) std::abort();
      }
      (void)(*s)->Locked([&](auto& db) { return store::QueryRows(db, "PRAGMA wal_checkpoint(TRUNCATE)"); });
    }
    const char* folders[] = {"exports", "history_reports", "tickets"};
    for (int i = 0; files && i < kFiles; ++i) {
      // i % 3 picks both the folder and the kind, so the 67 .xlsx files all land in exports. File
      // 10 becomes history_reports/klasor3/belge_10.txt.
      const fs::path folder = root / folders[i % 3] / ("klasor" + std::to_string(i % 7));
      Write(folder / ("belge_" + std::to_string(i) + (i % 3 == 0 ? ".xlsx" : ".txt")), Bytes(i, i % 3 != 0));
    }
  }
};

// Built on first use and shared by the benchmarks on the 50 MB data, so they must leave the
// database and the user folders usable for the next one.
Data& Shared() {
  static Data data;
  return data;
}

// With the error code a missing folder gives an empty loop instead of an exception. Callers run
// this outside their own clocks, so archives do not pile up over the iterations.
void RemoveArchives(const fs::path& backups) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(backups, ec)) fs::remove(e.path(), ec);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The program's backup and the sqlite3 + zip pair in turns, the order
// swapped every iteration; the iteration's time is the backup's.
void BM_BackupBesideSqlite3AndZip(benchmark::State& state) {
  Data& d = Shared();
  auto s = store::Store::Open(d.db, core::DefaultClock());
  auto svc = store::NewArchive(**s, d.root);
  if (!svc) std::abort();
  // sqlite3 writes its copy here, under the root, so that one zip run can take it together with
  // the user folders.
  const fs::path stage = d.root / "stage";
  const std::string q = "'";
  // The shell strips the double quotes and hands sqlite3 one argument, .backup '<path>', whose
  // inner single quotes sqlite3 reads itself.
  const std::string backup_cmd = "sqlite3 " + q + store::PathText(d.db) + q + " \".backup '" +
                                 store::PathText(stage / "data" / "brevol.db") + "'\"";
  const std::string zip_cmd =
      "cd " + q + store::PathText(d.root) + q + " && zip -r -q pair.zip stage/data exports history_reports tickets";
  double backup = 0, pair = 0, backup_mb = 0, pair_mb = 0;
  // Only CreateBackup is between the two clock reads; measuring the archive and deleting it are
  // not counted.
  auto run_backup = [&] {
    const auto start = std::chrono::steady_clock::now();
    auto made = (*svc)->CreateBackup("bench");
    backup += Seconds(start);
    if (!made.ok()) state.SkipWithError(made.status.error().Text().c_str());
    backup_mb = static_cast<double>(fs::file_size(made.path)) / (1024 * 1024);
    RemoveArchives(d.root / "backups");
  };
  auto run_pair = [&] {
    // Made before the clock starts, because sqlite3 does not create the folder of its target file.
    fs::create_directories(stage / "data");
    const auto start = std::chrono::steady_clock::now();
    if (std::system(backup_cmd.c_str()) != 0 || std::system(zip_cmd.c_str()) != 0) {
      state.SkipWithError("sqlite3 or zip failed");
    }
    pair += Seconds(start);
    pair_mb = static_cast<double>(fs::file_size(d.root / "pair.zip")) / (1024 * 1024);
    // Both must go before the next turn: zip updates an archive that already exists, which is
    // different work from writing a new one.
    fs::remove_all(stage);
    fs::remove(d.root / "pair.zip");
  };
  int i = 0;
  for (auto _ : state) {
    const double before = backup;
    if (i++ % 2 == 0) {
      run_backup();
      run_pair();
    } else {
      run_pair();
      run_backup();
    }
    // backup is a running sum, so the difference is this iteration's share, whichever side went
    // first.
    state.SetIterationTime(backup - before);
  }
  const auto n = static_cast<double>(state.iterations());
  g_backup = backup / n;
  g_pair = pair / n;
  state.counters["archive_MB"] = backup_mb;
  state.counters["pair_archive_MB"] = pair_mb;
  state.counters["ratio"] = g_backup / g_pair;
}

// Page-sized reads on this thread, one after another, while another thread
// makes backups: the longest read.
void BM_PageReadsDuringBackup(benchmark::State& state) {
  Data& d = Shared();
  auto s = store::Store::Open(d.db, core::DefaultClock());
  auto svc = store::NewArchive(**s, d.root);
  if (!svc) std::abort();
  double longest = 0;
  for (auto _ : state) {
    // Atomic because the backup thread sets it while this thread polls it. A read begun before the
    // flag is set still counts, even if it ends after the backup.
    std::atomic<bool> done{false};
    std::thread backup([&] {
      auto made = (*svc)->CreateBackup("bench");
      if (!made.ok()) std::abort();
      done = true;
    });
    while (!done) {
      const auto start = std::chrono::steady_clock::now();
      // Reads through the same store object the backup uses, so any wait the backup causes there
      // shows up in the read's time.
      auto rows = (*s)->Read([&](auto& db) {
        return store::QueryRows(db, "SELECT id, title, created_at FROM operations ORDER BY id DESC LIMIT 50");
      });
      longest = std::max(longest, Seconds(start));
      if (!rows) state.SkipWithError(rows.error().Text().c_str());
    }
    // Needed before the next iteration: destroying a thread that is still joinable ends the
    // program, and the lambda refers to done.
    backup.join();
    state.PauseTiming();
    RemoveArchives(d.root / "backups");
    state.ResumeTiming();
  }
  state.counters["longest_read_ms"] = longest * 1000;
  // This is the largest single read over all iterations, not a mean.
  g_longest_read = longest;
}

void BM_RestoreBackup(benchmark::State& state) {
  Data& d = Shared();
  fs::path archive;
  {
    // The block closes this store before the timed loop opens its own on the same database.
    auto s = store::Store::Open(d.db, core::DefaultClock());
    auto svc = store::NewArchive(**s, d.root);
    auto made = (*svc)->CreateBackup("bench");
    if (!made.ok()) std::abort();
    archive = d.root / "restore_source.zip";
    // Moved out of backups, because RemoveArchives empties that folder after each iteration and
    // would take the source with it.
    fs::rename(made.path, archive);
  }
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = store::Store::Open(d.db, core::DefaultClock());
    auto svc = store::NewArchive(**s, d.root);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    auto restored = (*svc)->RestoreBackup(archive);  // its safety backup included
    // Summed by hand around RestoreBackup alone. The framework's own timer also sees the store and
    // the service being destroyed at the end of the loop body.
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!restored.ok()) state.SkipWithError(restored.status.error().Text().c_str());
    state.PauseTiming();
    RemoveArchives(d.root / "backups");
    state.ResumeTiming();
  }
  g_restore = total / static_cast<double>(state.iterations());
}

// The child's side: one restore, nothing else, so its peak memory is the restore's.
int RestoreChild(const fs::path& db, const fs::path& root, const fs::path& archive) {
  // Each failure has its own exit code: 2 for the store, 3 for the service, 1 for the restore
  // itself. The parent treats any code but 0 as a failed run.
  auto s = store::Store::Open(db, core::DefaultClock());
  if (!s) return 2;
  auto svc = store::NewArchive(**s, root);
  if (!svc) return 3;
  auto restored = (*svc)->RestoreBackup(archive);
  if (!restored.ok()) {
    std::fprintf(stderr, "%s\n", restored.status.error().Text().c_str());
    return 1;
  }
  return 0;
}

void BM_RestoreLargePeakMemory(benchmark::State& state) {
  // No user files here, so the archive's bulk is the database.
  static Data large(kLargeDatabaseBytes, false);
  fs::path archive = large.root / "large_source.zip";
  // The framework may call this function more than once; the static data and this check keep the
  // costly set-up to the first call.
  if (!fs::exists(archive)) {
    auto s = store::Store::Open(large.db, core::DefaultClock());
    auto svc = store::NewArchive(**s, large.root);
    auto made = (*svc)->CreateBackup("bench");
    if (!made.ok()) std::abort();
    fs::rename(made.path, archive);
  }
  double total = 0, peak = 0;
  for (auto _ : state) {
    // The clock covers the child's whole life: fork, exec, opening the store, the restore and the
    // exit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      // A fresh image: the child's peak must not include the parent's pages.
      const std::string db = store::PathText(large.db), root = store::PathText(large.root),
                        zip = store::PathText(archive);
      ::execl("/proc/self/exe", "bench_backup", kChildFlag, db.c_str(), root.c_str(), zip.c_str(), nullptr);
      ::_exit(127);
    }
    int status = 0;
    // wait4 fills in the usage of this one child. RUSAGE_CHILDREN would give the largest of all
    // children so far, including the sqlite3 and zip runs.
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the restore child failed");
    peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);  // kilobytes on Linux
    state.PauseTiming();
    RemoveArchives(large.root / "backups");
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  g_large_restore = total / static_cast<double>(state.iterations());
  g_peak_mb = peak;
}

// The count is even, so each order runs three times. Manual time makes the framework report what
// SetIterationTime was given.
BENCHMARK(BM_BackupBesideSqlite3AndZip)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();
BENCHMARK(BM_PageReadsDuringBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestoreBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestoreLargePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Comes before the framework sees the arguments, so a child only restores and never runs
  // benchmarks. The five are the program name, the flag and three paths.
  if (argc == 5 && std::string(argv[1]) == kChildFlag) return RestoreChild(argv[2], argv[3], argv[4]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_backup > 0 && g_pair > 0) {
    std::printf("backup %.0f ms, sqlite3 .backup + zip -r %.0f ms (interleaved): %.2fx (goal <= 1.2x); restore %.0f ms\n",
                g_backup * 1000, g_pair * 1000, g_backup / g_pair, g_restore * 1000);
  }
  if (g_longest_read > 0) {
    std::printf("longest page read while a backup runs: %.1f ms (goal <= 50 ms, no UI-thread stall)\n",
                g_longest_read * 1000);
  }
  if (g_large_restore > 0) {
    std::printf("restore of a 200 MB database %.0f ms, peak memory %.1f MB (target < 64 MB)\n", g_large_restore * 1000,
                g_peak_mb);
  }
  return 0;
}
