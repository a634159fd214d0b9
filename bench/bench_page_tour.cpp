// Page switches as a user makes them, on the ten-year store, measured from
// outside by a 2 ms heartbeat on the UI thread (a stall is the longest gap
// between its beats, the switch, the teardown of the page left and what it
// posts included):
// - a tour switching page every 300 ms through the event loop, each switch
//   after another full page, without and with a backup running;
// - the first open of each page after a start;
// - the history centre's "Sürüm Arşivi" tab opened, until its first rows show;
// - the resident memory over twelve rounds of every page and both windows.
// Goals: 50 ms a switch, a frame (16.7 ms) for the versions tab, +2 MB over
// visits 3-12. Offscreen, 1366 x 768.
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/table.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_window.hpp"

#include "bench_heartbeat.hpp"
#include "bench_store_fill.hpp"
#include "bench_ui_support.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kSwitchGoalMs = 50.0;
constexpr double kFrameMs = 16.7;
constexpr double kMemoryGoalMb = 2.0;
constexpr int kSwitchEveryMs = 300;
constexpr int kTourRounds = 3;
constexpr int kMemoryRounds = 12;

const char* const kPageKeys[] = {"dashboard", "workflow", "newwork",  "files",    "contracts", "epdk",
                                 "history",   "drafts",   "reports",  "calendar", "settings",  "backup"};

std::vector<std::string> g_parts;  // none: all

bool Wanted(const char* part) {
  return g_parts.empty() || std::find(g_parts.begin(), g_parts.end(), part) != g_parts.end();
}

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// With TOUR_PERF_FIFO naming the control fifo of `perf record -D -1
// --control=fifo:...`, only the first open of the page TOUR_PERF_KEY ("all":
// of every page), or the versions tab's ("versions"), is profiled.
void PerfControl(const char* what) {
  if (const char* fifo = std::getenv("TOUR_PERF_FIFO")) {
    std::ofstream(fifo) << what << "\n" << std::flush;
  }
}

// An App as the program starts it, on the store, its window shown and settled.
struct Started {
  std::unique_ptr<ui::App> app;
  ui::ScriptedDialogs* dialogs = nullptr;
};

Started Start(QApplication& qapp, store::Store& store, const config::Paths& paths, bool show_dashboard = true) {
  ui::AppDeps deps;
  deps.register_actions = ui::RegisterAllPages;
  deps.after_first_paint = true;
  deps.show_dashboard = show_dashboard;
  auto scripted = std::make_unique<ui::ScriptedDialogs>();
  Started s;
  s.dialogs = scripted.get();
  deps.dialogs = std::move(scripted);
  s.app = ui::App::NewAppWith(qapp, store, paths, std::move(deps));
  s.app->Context().MainWindow()->resize(1366, 768);
  s.app->Context().MainWindow()->show();
  // The first paint and what waits for it.
  bench::RunLoopFor(400);
  return s;
}

struct Spread {
  std::vector<double> ms;
  double Min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
  double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double Median() const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
  }
};

const char* Over(double ms, double goal) { return ms <= goal ? "" : "  ** over the goal **"; }

// Every page key in turn, `rounds` times, one every 300 ms through the event
// loop; each switch's stall is the longest gap from it to the next. `between`
// runs before each switch (outside the figures).
std::map<std::string, Spread> Tour(ui::App& app, int rounds, const std::function<void()>& between = {}) {
  std::map<std::string, Spread> stalls;
  bench::Heartbeat beat;
  const int total = rounds * static_cast<int>(std::size(kPageKeys));
  int next = 0;
  const char* shown = nullptr;
  QTimer switcher;
  QObject::connect(&switcher, &QTimer::timeout, [&] {
    const double ms = beat.Take();
    if (shown) stalls[shown].ms.push_back(ms);
    if (next >= total) {
      shown = nullptr;
      ++next;
      return;
    }
    if (between) between();
    shown = kPageKeys[static_cast<size_t>(next++) % std::size(kPageKeys)];
    beat.Take();  // what `between` did is not the switch's
    bench::OpenByKey(app, shown);
  });
  switcher.start(kSwitchEveryMs);
  bench::RunLoopUntil([&] { return next > total; }, (total + 2) * kSwitchEveryMs + 5000.0);
  return stalls;
}

void PrintTour(const char* title, const std::map<std::string, Spread>& stalls) {
  std::printf("\n%s (ms: min / median / max, goal <= %.0f ms)\n", title, kSwitchGoalMs);
  for (const char* key : kPageKeys) {
    auto it = stalls.find(key);
    if (it == stalls.end()) continue;
    const Spread& s = it->second;
    std::printf("  %-10s %7.1f %7.1f %7.1f%s\n", key, s.Min(), s.Median(), s.Max(), Over(s.Max(), kSwitchGoalMs));
  }
}

// A backup runs all along: one is started whenever none runs.
void KeepBackupRunning(ui::App& app) {
  ui::PageContext& c = app.Context();
  if (!c.RunningLongJob().empty() || !c.VersionArchive()) return;
  ui::ArchiveService* archive = c.VersionArchive();
  c.StartLongJob("Tam yedek", [archive](std::stop_token) { (void)archive->CreateBackup("bench"); });
}

// The first switch to each page after a start (the dashboard as the start
// shows it: from an empty frame).
void FirstOpens(QApplication& qapp, store::Store& store, const config::Paths& paths) {
  std::printf("\nfirst open of each page after a start (longest gap, goal <= %.0f ms)\n", kSwitchGoalMs);
  for (const char* key : kPageKeys) {
    const bool dashboard = std::string_view(key) == "dashboard";
    Started s = Start(qapp, store, paths, !dashboard);
    double ms = 0;
    {
      bench::Heartbeat beat;
      bench::RunLoopFor(20);
      beat.Take();
      const char* perf_key = std::getenv("TOUR_PERF_KEY");
      const bool profiled = perf_key && (std::string_view(perf_key) == key || std::string_view(perf_key) == "all");
      if (profiled) PerfControl("enable");
      bench::InLoop(
          [&] { bench::OpenByKey(*s.app, key); },
          kSwitchEveryMs);
      if (profiled) PerfControl("disable");
      ms = beat.Take();
    }
    std::printf("  %-10s %7.1f%s\n", key, ms, Over(ms, kSwitchGoalMs));
    s.app.reset();
    bench::RunLoopFor(20);
  }
}

// The versions tab chosen on a history page already shown: the longest gap
// until its first rows show, and the time they took.
void VersionsTab(ui::App& app) {
  Spread gaps, shown;
  for (int i = 0; i < 5; ++i) {
    bench::InLoop([&] { bench::OpenByKey(app, "dashboard"); }, 150);
    bench::InLoop([&] { bench::OpenByKey(app, "history"); }, 300);
    auto* tabs = app.Context().MainWindow()->findChild<QTabWidget*>(QStringLiteral("historyTabs"));
    if (!tabs) return (void)std::printf("versions tab: no history tabs\n");
    int index = -1;
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->tabText(t) == QStringLiteral("Sürüm Arşivi")) index = t;
    if (index < 0) return (void)std::printf("versions tab: none (no archive service)\n");
    bench::Heartbeat beat;
    bench::RunLoopFor(20);
    beat.Take();
    const char* perf_key = std::getenv("TOUR_PERF_KEY");
    const bool profiled = perf_key && std::string_view(perf_key) == "versions";
    if (profiled) PerfControl("enable");
    const Clock::time_point t0 = Clock::now();
    QTimer::singleShot(0, tabs, [tabs, index] { tabs->setCurrentIndex(index); });
    ui::DataTable* table = nullptr;
    bench::RunLoopUntil(
        [&] {
          if (!table) table = tabs->findChild<ui::DataTable*>(QStringLiteral("versionsTable"));
          return table && table->RowCount() > 0;
        },
        3000);
    shown.ms.push_back(MsSince(t0));
    bench::RunLoopFor(50);
    if (profiled) PerfControl("disable");
    gaps.ms.push_back(beat.Take());
  }
  std::printf("\nversions tab chosen: longest gap %.1f / %.1f / %.1f ms (goal <= %.1f ms)%s\n", gaps.Min(),
              gaps.Median(), gaps.Max(), kFrameMs, Over(gaps.Max(), kFrameMs));
  std::printf("versions tab chosen: first rows shown after %.1f / %.1f / %.1f ms (goal <= %.1f ms)%s\n", shown.Min(),
              shown.Median(), shown.Max(), kFrameMs, Over(shown.Max(), kFrameMs));
}

// One visit of every page and both windows, through the event loop.
void VisitRound(ui::App& app, ui::ScriptedDialogs& dialogs) {
  for (const char* key : kPageKeys) {
    bench::InLoop([&] { bench::OpenByKey(app, key); }, 0);
    bench::RunLoopUntil([&] { return app.ReadsBesideRunning() == 0; }, 3000);
    bench::RunLoopFor(30);
  }
  for (bool hakedis : {true, false}) {
    QPointer<QWidget> w;
    bench::InLoop(
        [&] {
          w = hakedis ? static_cast<QWidget*>(ui::OpenHakedisWindow(app))
                      : static_cast<QWidget*>(ui::OpenPriceDifferenceWindow(app));
        },
        100);
    bench::InLoop(
        [&] {
          if (w) w->close();
        },
        50);
    if (w) std::printf("  the %s window stayed after its close\n", hakedis ? "hakediş" : "price-difference");
  }
  dialogs.Clear();
}

void Memory(ui::App& app, ui::ScriptedDialogs& dialogs) {
  std::printf("\nresident memory after each round of every page and both windows\n");
  std::vector<long> kb;
  for (int round = 1; round <= kMemoryRounds; ++round) {
    VisitRound(app, dialogs);
    kb.push_back(bench::ResidentKb());
    // What is alive beside the figure: widgets, and the heap in use (not
    // what the allocator keeps).
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  visit %2d: %6.1f MB  (widgets %lld, heap in use %.1f MB)\n", round, kb.back() / 1024.0,
                static_cast<long long>(QApplication::allWidgets().size()), heap.uordblks / 1048576.0);
  }
  const double grown = (kb.back() - kb[1]) / 1024.0;
  std::printf("visits 3-%d grew the resident memory by %.1f MB  (goal <= +%.1f MB)%s\n", kMemoryRounds, grown,
              kMemoryGoalMb, Over(grown, kMemoryGoalMb));
}

}  // namespace

int main(int argc, char** argv) {
  // A part's name as the argument runs that part only: first, tour, versions, memory.
  for (int i = 1; i < argc; ++i) g_parts.push_back(argv[i]);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bench::FillSizes sizes;
  const config::Paths paths = bench::FilledRoot("zorvet-bench-tour", sizes);
  const fs::path root = paths.DataDir.parent_path();
  qInstallMessageHandler(bench::QuietMessages);
  int rc = 0;
  {
    auto opened = store::Store::Open(paths.DBPath, core::DefaultClock());
    if (!opened.ok()) return 2;
    auto store = std::move(opened.value());
    auto qapp = ui::NewToolkitApplication(argc, argv);
    ui::LoadIconFont();
    std::printf("%d contracts, %d statements, %d prices\n", sizes.Contracts, sizes.Statements(), sizes.Prices);

    if (Wanted("first")) FirstOpens(*qapp, *store, paths);
    {
      Started s = Start(*qapp, *store, paths);
      if (Wanted("tour")) {
        // Every page once, so the tour measures switches and not first opens.
        Tour(*s.app, 1);
        PrintTour("page tour, a switch every 300 ms", Tour(*s.app, kTourRounds));
        PrintTour("page tour while a backup runs", Tour(*s.app, kTourRounds, [&] { KeepBackupRunning(*s.app); }));
        bench::RunLoopUntil([&] { return s.app->Context().RunningLongJob().empty(); }, 120000);
      }
      if (Wanted("versions")) VersionsTab(*s.app);
      if (Wanted("memory")) Memory(*s.app, *s.dialogs);
      s.app.reset();
    }
    rc = store->Close().ok() ? 0 : 2;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
