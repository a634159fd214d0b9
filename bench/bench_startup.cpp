// From the start of main() to the main window's first paint (offscreen), on
// a store of 2,000 contracts and 20,000 statements. Aim: at most 1 s.
#include <sqlite3.h>

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "config/paths.hpp"
#include "config/process_log.hpp"
#include "core/clock.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/icons.hpp"

#include "bench_store_fill.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {

using bench::Generate;
using bench::kContracts;
using bench::kStatementsPerContract;

class FirstPaint : public QObject {
 public:
  bool painted = false;
  Clock::time_point at;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      at = Clock::now();
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path root = fs::temp_directory_path() / ("zorvet-bench-start-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "data");
  Generate(root / "data" / "brevol.db");

  // What main() does, timed from its first step.
  const Clock::time_point start = Clock::now();
  const config::Paths paths = config::InitFor(root, "");
  config::ProcessLog log(core::DefaultClock());
  log.SetupLogFile(paths.LogDir);
  auto opened = store::Store::Open(paths.DBPath, core::DefaultClock());
  if (!opened.ok()) return 2;
  auto store = std::move(opened.value());
  double paint_ms = 0, built_ms = 0;
  {
    auto qapp = ui::NewToolkitApplication(argc, argv);
    QTranslator qt_turkish;
    if (qt_turkish.load(QLocale(QLocale::Turkish, QLocale::Turkey), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      qapp->installTranslator(&qt_turkish);
    ui::LoadIconFont();
    ui::AppDeps deps;
    deps.register_actions = ui::RegisterAllPages;
    auto app = ui::App::NewAppWith(*qapp, *store, paths, std::move(deps));
    built_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    FirstPaint probe;
    app->mainWindow()->installEventFilter(&probe);
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    app->Run();
    if (!probe.painted) {
      std::fprintf(stderr, "no paint within 10 s\n");
      return 2;
    }
    paint_ms = std::chrono::duration<double, std::milli>(probe.at - start).count();
  }
  (void)store->Close();
  std::error_code ec;
  fs::remove_all(root, ec);
  std::printf("startup on %d contracts / %d statements: App built %.1f ms, first paint %.1f ms (aim <= 1000 ms)%s\n",
              kContracts, kContracts * kStatementsPerContract, built_ms, paint_ms,
              paint_ms <= 1000 ? "" : "  ** over the aim **");
  return 0;
}
