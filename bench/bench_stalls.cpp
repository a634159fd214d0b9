// The UI thread's longest silence on the ten-year store, measured by a 2 ms
// heartbeat timer: while a full backup runs and the user switches pages;
// while the price-difference window over 1,000 days of one fuel opens,
// calculates and closes, and the hakediş window over the same days opens;
// while the hakediş window calculates, saves its draft, writes its workbook
// and its PDF, rebuilds its rows, and closes; while the price list is written
// as CSV; while the chain check of the active contract runs; and over a round
// of every page key. Goal: no gap over 50 ms. Offscreen, 1366 x 768.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/contracts.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/screens/history/chain_dialogs.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/icons.hpp"
#include "ui/windows/hakedis_rows_model.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_rows_model.hpp"
#include "ui/windows/pricediff_window.hpp"

#include "bench_store_fill.hpp"
#include "bench_ui_support.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {


constexpr double kGoalMs = 50.0;

// What ran last before the longest gap, for the printout.
const char* g_step = "";

struct Gap {
  double ms = 0;
  std::string after;  // the step that ran last before it
};

// Runs the event loop with a 2 ms heartbeat until `done` holds (or 120 s);
// `step` runs every `every_ms` meanwhile. Gives the longest gap between beats.
Gap LongestGap(const std::function<bool()>& done, const std::function<void()>& step = {}, int every_ms = 100) {
  Gap longest;
  Clock::time_point last = Clock::now();
  auto beat_now = [&] {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last).count();
    if (ms > longest.ms) longest = {ms, g_step};
    last = now;
  };
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&beat, &QTimer::timeout, beat_now);
  QTimer stepper;
  if (step) QObject::connect(&stepper, &QTimer::timeout, step);
  beat.start(2);
  if (step) stepper.start(every_ms);
  const Clock::time_point until = Clock::now() + std::chrono::seconds(120);
  while (!done() && Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The last stretch counts too.
  beat_now();
  return longest;
}

// Runs `start` (its own part counts as a gap too), then the event loop until
// `done`.
Gap GapOf(const std::function<void()>& start, const std::function<bool()>& done) {
  const Clock::time_point t0 = Clock::now();
  start();
  const double before = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  Gap after = LongestGap(done);
  return before > after.ms ? Gap{before, "its start"} : after;
}

// The heartbeat runs from before `start`, which the event loop runs as the
// user's click would; then the loop runs until `done`.
Gap GapAround(const std::function<void()>& start, const std::function<bool()>& done) {
  bool started = false;
  QTimer::singleShot(0, [&] {
    start();
    started = true;
  });
  return LongestGap([&] { return started && done(); });
}

// Holds once `ms` have passed since it was first asked: what a step posts,
// lays out and paints after it returned counts too.
std::function<bool()> After(int ms) {
  return [ms, until = std::optional<Clock::time_point>()]() mutable {
    if (!until) until = Clock::now() + std::chrono::milliseconds(ms);
    return Clock::now() >= *until;
  };
}

void Print(const char* what, const Gap& gap, bool name_step = false) {
  std::printf("%-44s longest UI-thread gap %7.1f ms  (goal <= %.0f ms)%s", what, gap.ms, kGoalMs,
              gap.ms <= kGoalMs ? "" : "  ** over the goal **");
  if (name_step && !gap.after.empty()) std::printf("  [after %s]", gap.after.c_str());
  std::printf("\n");
}

// The dialogs of a flow that are not the expected save dialog and final note.
void PrintSaid(const ui::ScriptedDialogs& dialogs) {
  for (const auto& r : dialogs.records)
    if (r.kind == ui::ScriptedDialogs::Kind::Information)
      std::printf("  (%s)\n", r.text.left(120).toLocal8Bit().constData());
    else if (r.kind != ui::ScriptedDialogs::Kind::SaveFile && r.kind != ui::ScriptedDialogs::Kind::Custom)
      std::printf("  %s\n", r.text.toLocal8Bit().constData());
}

bool Said(const ui::ScriptedDialogs& dialogs) {
  for (const auto& r : dialogs.records)
    if (r.kind == ui::ScriptedDialogs::Kind::Information || r.kind == ui::ScriptedDialogs::Kind::Error ||
        r.kind == ui::ScriptedDialogs::Kind::Custom)
      return true;
  return false;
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
    app->Context().MainWindow()->resize(1366, 768);
    app->Context().MainWindow()->show();
    QCoreApplication::processEvents();
    auto idle = [&] { return app->Context().RunningLongJob().empty(); };

    // A flow has ended when no job runs and it has said its last word.
    auto finished = [&] { return idle() && Said(*dialogs); };

    std::printf("%d contracts, %d statements, %d prices\n", sizes.Contracts, sizes.Statements(), sizes.Prices);
    if (app->Context().VersionArchive()) {
      ui::ArchiveService* archive = app->Context().VersionArchive();
      app->Context().StartLongJob("Tam yedek", [archive](std::stop_token) { (void)archive->CreateBackup("bench"); });
      int turn = 0;
      const Gap gap = LongestGap(idle, [&] {
        g_step = ++turn % 2 ? "history" : "dashboard";
        bench::OpenByKey(*app, g_step);
      });
      Print("backup, switching pages meanwhile", gap, true);
    } else {
      std::printf("backup: no archive service\n");
    }

    // About 1,000 days of Motorin, whose price changes every day: a row per day.
    bench::OpenByKey(*app, "epdk");
    app->Context().Selection().SetFuel("Motorin");
    app->Context().Selection().SetPeriod({{2016, 3, 1}, core::Date{2016, 3, 1}.AddDays(999)});
    QCoreApplication::processEvents();
    {
      ui::PriceDifferenceWindow* pw = nullptr;
      Print("opening the price-difference window",
            GapAround([&] { pw = ui::OpenPriceDifferenceWindow(*app); }, After(400)));
      if (pw) {
        ui::PriceDiffRowsModel* rows = pw->RowsTable()->Rows();
        std::printf("price-difference window: %d periods\n", rows->rowCount());
        for (int r = 0; r < rows->rowCount(); ++r)
          rows->setData(rows->index(r, rows->kLitersColumn), QStringLiteral("1.000"), Qt::EditRole);
        dialogs->Clear();
        Print("price-difference \"Hesapla\" (and its draft)", GapAround([&] { pw->Calculate(); },
                                                                          [&, settled = After(300)] {
                                                                            return idle() && settled();
                                                                          }));
        std::printf("  %s\n", pw->TotalLabel()->text().toLocal8Bit().constData());
        PrintSaid(*dialogs);
        QPointer<QWidget> gone(pw);
        Print("closing the price-difference window", GapAround([&] { pw->close(); }, [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return gone.isNull();
              }));
      } else {
        std::printf("the price-difference window did not open\n");
      }
      ui::HakedisWindow* hw = nullptr;
      Print("hakediş window opened over the same days",
            GapAround([&] { hw = ui::OpenHakedisWindow(*app); }, [&, settled = After(400)] {
              return idle() && settled();
            }));
      if (hw) {
        std::printf("hakediş window: %d rows\n", hw->RowsTable()->Rows()->rowCount());
        QPointer<QWidget> gone(hw);
        hw->close();
        while (gone) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }

    app->Context().Selection().SetPeriod({{2024, 1, 1}, {2025, 12, 31}});
    if (ui::HakedisWindow* w = ui::OpenHakedisWindow(*app)) {
      QCoreApplication::processEvents();
      ui::HakedisRowsModel* rows = w->RowsTable()->Rows();
      for (int r = 0; r < rows->rowCount(); ++r)
        rows->setData(rows->index(r, rows->EntryColumn()), QStringLiteral("1000"), Qt::EditRole);
      std::printf("hakediş window: %d rows\n", rows->rowCount());
      auto flow = [&](const char* what, const std::function<void()>& start, const std::function<bool()>& done) {
        dialogs->Clear();
        Print(what, GapOf(start, done));
        QCoreApplication::processEvents();
        PrintSaid(*dialogs);
      };
      // Each button's own part and what it leaves to the event loop.
      flow(
          "hakediş \"Hesapla\" (calculation and draft)", [&] { w->Calculate(); }, idle);
      flow(
          "hakediş \"Taslağı Kaydet\"", [&] { w->SaveDraft(); }, idle);
      dialogs->answers.push_back(true);
      dialogs->files.push_back(QString::fromStdString((root / "bench.xlsx").string()));
      flow(
          "hakediş workbook export", [&] { w->ExportExcel(); }, finished);
      dialogs->files.push_back(QString::fromStdString((root / "bench.pdf").string()));
      flow(
          "hakediş PDF export", [&] { w->ExportPDF(); }, finished);
      // The rows are read on the task's thread; then shown, laid out and painted.
      int turns = 0;
      flow(
          "hakediş rows rebuilt (\"Yenile\")", [&] { w->RefreshGroupRows(); },
          [&] { return idle() && ++turns > 5; });
      QPointer<QWidget> gone(w);
      flow(
          "closing the hakediş window", [&] { w->close(); },
          [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return gone.isNull();
          });
    } else {
      std::printf("export: the hakediş window did not open\n");
    }

    // The prices of the two years on the official-price page, written as CSV.
    bench::OpenByKey(*app, "epdk");
    app->Context().SetPrices(app->Context().LoadPeriodPricesOffline("01.01.2024", "31.12.2025", ""));
    dialogs->Clear();
    dialogs->files.push_back(QString::fromStdString((root / "bench.csv").string()));
    Print("price list CSV export", GapOf([&] { ui::ExportPricesCSV(*app); }, finished));
    PrintSaid(*dialogs);

    // "Tutarlılık Denetimi" on the active contract's statements.
    bench::OpenByKey(*app, "history");
    QCoreApplication::processEvents();
    dialogs->Clear();
    Print("chain check of the active contract", GapOf([&] { ui::ShowChainReportDialog(*app); }, finished));

    static const char* const kKeys[] = {"dashboard", "workflow", "newwork", "files", "contracts", "epdk",
                                        "history",   "drafts",   "reports", "calendar", "settings", "backup"};
    size_t next = 0;
    const Gap gap = LongestGap([&] { return next >= std::size(kKeys); },
                               [&] {
                                 if (next >= std::size(kKeys)) return;
                                 g_step = kKeys[next++];
                                 bench::OpenByKey(*app, g_step);
                               },
                               60);
    Print("a round of every page key", gap, true);
    app.reset();
    rc = store->Close().ok() ? 0 : 2;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return rc;
}
