// Building the dashboard and the files page (with the main window's repaint)
// on a store of 2,000 contracts and 20,000 statements, 300 open drafts and
// 1,000 logged operations. Aim: at most 100 ms each. Offscreen, 1366 x 768.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/icons.hpp"

#include "bench_store_fill.hpp"

namespace fs = std::filesystem;
using namespace zorvet;

namespace {

// Drafts and operations on top of the shared store, in one transaction.
void AddDraftsAndOperations(const fs::path& db_path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.string().c_str(), &db) != SQLITE_OK) std::exit(2);
  bench::Exec(db, "BEGIN");
  bench::Exec(db,
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO hakedis_drafts (draft_key, contract_id, hakedis_no, status, payload, created_at, "
              "updated_at) SELECT 'ID' || i || '::11', i, '11', CASE i % 2 WHEN 0 THEN 'Taslak' ELSE 'Hesaplandı' "
              "END, '{}', '2026-03-01T10:00:00', printf('2026-03-%02dT10:00:00', 1 + i % 28) FROM n");
  bench::Exec(db,
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO operations (operation_type, title, created_at) "
              "SELECT 'price_query', 'EPDK sorgusu ' || i, '2026-03-01T09:00:00' FROM n");
  bench::Exec(db, "COMMIT");
  sqlite3_close(db);
}

ui::App* g_app = nullptr;

// Shows the page and paints the window; the pages it replaced are deleted
// outside the timing.
void BM_Page(benchmark::State& state, ui::Destination where) {
  for (auto _ : state) {
    g_app->Open(where);
    g_app->mainWindow()->repaint();
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_Page, dashboard, ui::Destination::Dashboard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Page, files, ui::Destination::Files)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path root = fs::temp_directory_path() / ("zorvet-bench-pages-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "data");
  const config::Paths paths = config::InitFor(root, "");
  bench::Generate(paths.DBPath);
  AddDraftsAndOperations(paths.DBPath);
  int rc = 0;
  {
    auto opened = store::Store::Open(paths.DBPath, core::DefaultClock());
    if (!opened.ok()) return 2;
    auto store = std::move(opened.value());
    auto qapp = ui::NewToolkitApplication(argc, argv);
    ui::LoadIconFont();
    ui::AppDeps deps;
    deps.register_actions = ui::RegisterAllPages;
    auto app = ui::App::NewAppWith(*qapp, *store, paths, std::move(deps));
    app->mainWindow()->resize(1366, 768);
    app->mainWindow()->show();
    g_app = app.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_app = nullptr;
    app.reset();
    rc = store->Close().ok() ? 0 : 2;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
