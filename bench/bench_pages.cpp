// Every page key and both calculation windows, built, laid out and painted,
// on the ten-year store (bench_store_fill.hpp). Goal: one frame, 16 ms each.
// Before the timings, every page is visited twice: the resident memory after
// the second round is to stay within 10 % of the first. Offscreen, 1366 x 768.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/icons.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_window.hpp"

#include "bench_store_fill.hpp"
#include "bench_ui_support.hpp"

namespace fs = std::filesystem;
using namespace zorvet;

namespace {


constexpr double kGoalMs = 16.0;
constexpr double kMemoryGoal = 1.10;

const char* const kPageKeys[] = {"dashboard", "workflow", "newwork",  "files",    "contracts", "epdk",
                                 "history",   "drafts",   "reports",  "calendar", "settings",  "backup"};

ui::App* g_app = nullptr;

// What the event loop would have done between two user actions.
void DrainDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Built, its reads beside the UI thread shown, laid out (the posted layout
// requests) and painted.
void ShowPage(const char* key) {
  bench::OpenByKey(*g_app, key);
  bench::AwaitReadsBeside(*g_app);
  QCoreApplication::sendPostedEvents();
  g_app->Context().MainWindow()->repaint();
}

// Opens the window, lays it out and paints it; closed and deleted by the caller.
QWidget* OpenWindow(const std::string& key) {
  ui::HakedisWindow* hakedis = key == "hakedis" ? ui::OpenHakedisWindow(*g_app) : nullptr;
  // Its rows, otherwise built on the next turn, count too.
  if (hakedis) hakedis->RowsTable();
  QWidget* w = key == "hakedis" ? static_cast<QWidget*>(hakedis)
                                : static_cast<QWidget*>(ui::OpenPriceDifferenceWindow(*g_app));
  if (w) {
    QCoreApplication::sendPostedEvents();
    w->repaint();
  }
  return w;
}

void CloseWindow(QWidget* w) {
  if (!w) return;
  w->close();
  w->deleteLater();
  DrainDeletes();
}

// Shows the page by its key and paints the window; the pages it replaced are
// deleted outside the timing.
void BM_Page(benchmark::State& state, const char* key) {
  for (auto _ : state) {
    ShowPage(key);
    state.PauseTiming();
    DrainDeletes();
    bench::OpenByKey(*g_app, std::string_view(key) == "settings" ? "workflow" : "settings");
    DrainDeletes();
    state.ResumeTiming();
  }
}

void BM_Window(benchmark::State& state, const char* key) {
  for (auto _ : state) {
    QWidget* w = OpenWindow(key);
    state.PauseTiming();
    if (!w) state.SkipWithError("the window did not open");
    CloseWindow(w);
    state.ResumeTiming();
  }
}

void VisitAll() {
  for (const char* key : kPageKeys) {
    ShowPage(key);
    DrainDeletes();
  }
  for (const char* key : {"hakedis", "pricediff"}) CloseWindow(OpenWindow(key));
  ShowPage("dashboard");
  DrainDeletes();
}

// The timings by benchmark name, printed again beside the goal at the end.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.iterations > 0) ms[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bench::FillSizes sizes;
  const config::Paths paths = bench::FilledRoot("zorvet-bench-pages", sizes);
  const fs::path root = paths.DataDir.parent_path();
  qInstallMessageHandler(bench::QuietMessages);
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
    app->Context().MainWindow()->resize(1366, 768);
    app->Context().MainWindow()->show();
    g_app = app.get();

    VisitAll();
    const long first = bench::ResidentKb();
    VisitAll();
    const long second = bench::ResidentKb();

    for (const char* key : kPageKeys) {
      benchmark::RegisterBenchmark((std::string("BM_Page/") + key).c_str(), BM_Page, key)
          ->Unit(benchmark::kMillisecond);
    }
    for (const char* key : {"hakedis", "pricediff"}) {
      benchmark::RegisterBenchmark((std::string("BM_Window/") + key).c_str(), BM_Window, key)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%d contracts, %d statements, %d prices\n", sizes.Contracts, sizes.Statements(), sizes.Prices);
    for (const auto& [name, ms] : reporter.ms) {
      std::printf("%-22s %8.1f ms  (goal <= %.0f ms)%s\n", name.c_str(), ms, kGoalMs,
                  ms <= kGoalMs ? "" : "  ** over the goal **");
    }
    const double ratio = first > 0 ? static_cast<double>(second) / static_cast<double>(first) : 0;
    std::printf("memory: %.1f MB after one visit of every page, %.1f MB after two: %.2fx  (goal <= %.2fx)%s\n",
                first / 1024.0, second / 1024.0, ratio, kMemoryGoal, ratio <= kMemoryGoal ? "" : "  ** over **");
    g_app = nullptr;
    app.reset();
    rc = store->Close().ok() ? 0 : 2;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
