// The UI thread's longest silence on the ten-year store, measured by a 2 ms
// heartbeat timer: while a full backup runs and the user switches pages,
// while the hakediş window writes its workbook and its PDF, and over a round
// of every page key. Goal: no gap over 50 ms. Offscreen, 1366 x 768.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/contracts.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/icons.hpp"
#include "ui/windows/hakedis_window.hpp"

#include "bench_store_fill.hpp"
#include "bench_ui_support.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {


constexpr double kGoalMs = 50.0;

// Runs the event loop with a 2 ms heartbeat until `done` holds (or 120 s);
// `step` runs every `every_ms` meanwhile. Gives the longest gap between beats.
double LongestGap(const std::function<bool()>& done, const std::function<void()>& step = {}, int every_ms = 100) {
  double longest = 0;
  Clock::time_point last = Clock::now();
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  });
  QTimer stepper;
  if (step) QObject::connect(&stepper, &QTimer::timeout, step);
  beat.start(2);
  if (step) stepper.start(every_ms);
  const Clock::time_point until = Clock::now() + std::chrono::seconds(120);
  while (!done() && Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The last stretch counts too.
  longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - last).count());
  return longest;
}

void Print(const char* what, double ms) {
  std::printf("%-44s longest UI-thread gap %7.1f ms  (goal <= %.0f ms)%s\n", what, ms, kGoalMs,
              ms <= kGoalMs ? "" : "  ** over the goal **");
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const bench::FillSizes sizes;
  const config::Paths paths = bench::FilledRoot("zorvet-bench-stalls", sizes);
  const fs::path root = paths.DataDir.parent_path();
  qInstallMessageHandler(bench::QuietMessages);
  int rc = 0;
  {
    auto opened = store::Store::Open(paths.DBPath, core::DefaultClock());
    if (!opened.ok()) return 2;
    auto store = std::move(opened.value());
    // The active contract buys Motorin: two years of daily prices make a statement of about 700 rows.
    store::ContractFuelItem item;
    item.ContractID = 7;
    item.FuelName = "Motorin";
    item.Unit = "Litre";
    item.ContractPrice = "48,00000";
    item.A1Net = "50,00000";
    item.RowNo = 1;
    if (!store::UpsertContractFuelItem(*store, item).ok()) return 2;
    auto qapp = ui::NewToolkitApplication(argc, argv);
    ui::LoadIconFont();
    ui::AppDeps deps;
    deps.register_actions = ui::RegisterAllPages;
    auto scripted = std::make_unique<ui::ScriptedDialogs>();
    ui::ScriptedDialogs* dialogs = scripted.get();
    deps.dialogs = std::move(scripted);
    auto app = ui::App::NewAppWith(*qapp, *store, paths, std::move(deps));
    app->context().mainWindow()->resize(1366, 768);
    app->context().mainWindow()->show();
    QCoreApplication::processEvents();
    auto idle = [&] { return app->context().RunningLongJob().empty(); };

    std::printf("%d contracts, %d statements, %d prices\n", sizes.Contracts, sizes.Statements(), sizes.Prices);
    if (app->context().archive()) {
      ui::ArchiveService* archive = app->context().archive();
      app->context().StartLongJob("Tam yedek", [archive](std::stop_token) { (void)archive->CreateBackup("bench"); });
      int turn = 0;
      const double gap = LongestGap(idle, [&] { bench::OpenByKey(*app, ++turn % 2 ? "history" : "dashboard"); });
      Print("backup, switching pages meanwhile", gap);
    } else {
      std::printf("backup: no archive service\n");
    }

    bench::OpenByKey(*app, "epdk");
    ui::SetSharedPeriod(*app, "01.01.2024", "31.12.2025");
    if (ui::HakedisWindow* w = ui::OpenHakedisWindow(*app)) {
      QCoreApplication::processEvents();
      for (QLineEdit* e : w->literEntries()) e->setText(QStringLiteral("1000"));
      std::printf("hakediş window: %zu rows\n", w->literEntries().size());
      dialogs->answers.push_back(true);
      dialogs->files.push_back(QString::fromStdString((root / "bench.xlsx").string()));
      // The export's own part before its task starts counts too.
      auto export_gap = [&](const char* what, const std::function<void()>& start) {
        dialogs->Clear();
        const Clock::time_point t0 = Clock::now();
        start();
        const double before = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        Print(what, std::max(before, LongestGap(idle)));
        QCoreApplication::processEvents();
        for (const auto& r : dialogs->records)
          if (r.kind != ui::ScriptedDialogs::Kind::SaveFile && r.kind != ui::ScriptedDialogs::Kind::Information)
            std::printf("  %s\n", r.text.toLocal8Bit().constData());
          else if (r.kind == ui::ScriptedDialogs::Kind::Information)
            std::printf("  (%s)\n", r.text.left(120).toLocal8Bit().constData());
      };
      export_gap("hakediş workbook export", [&] { w->exportExcel(); });
      dialogs->files.push_back(QString::fromStdString((root / "bench.pdf").string()));
      export_gap("hakediş PDF export", [&] { w->exportPDF(); });
      w->close();
    } else {
      std::printf("export: the hakediş window did not open\n");
    }

    static const char* const kKeys[] = {"dashboard", "workflow", "newwork", "files", "contracts", "epdk",
                                        "history",   "drafts",   "reports", "calendar", "settings", "backup"};
    size_t next = 0;
    const double gap = LongestGap([&] { return next >= std::size(kKeys); },
                                  [&] {
                                    if (next < std::size(kKeys)) bench::OpenByKey(*app, kKeys[next++]);
                                  },
                                  60);
    Print("a round of every page key", gap);
    app.reset();
    rc = store->Close().ok() ? 0 : 2;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
