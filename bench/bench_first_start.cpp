// The first start on the benches' ten-year store whose 20,000 statements
// (payloads of about 2.9 KB) have no archived version yet, beside an
// ordinary start on the same store with its versions, interleaved, each in a
// fresh process: from opening the store to the main window's first paint
// (offscreen). Also the first versions themselves, written by the store alone.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/icons.hpp"

#include "bench_store_fill.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kChildFlag[] = "--start-child";
// Odd, so that Median returns a true middle value.
constexpr int kRounds = 3;

// Works on the closed file through plain sqlite3. The truncating checkpoint matters because
// TimedStart and FirstVersionsMs copy only the main file, and deletions left in the log would be
// lost.
void DropVersions(const fs::path& db_path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.string().c_str(), &db) != SQLITE_OK) std::exit(2);
  bench::Exec(db, "DELETE FROM hakedis_versions");
  bench::Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  sqlite3_close(db);
}

// Notes the time of the first paint only, then asks the loop to quit through a zero timer, so the
// paint event is still delivered to the window before the loop ends.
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

// One start in this process: prints the milliseconds to the first paint.
int StartChild(int argc, char** argv, const fs::path& root) {
  // Taken before the paths and the store are opened, so their cost counts; process start and
  // library loading do not.
  const Clock::time_point start = Clock::now();
  const config::Paths paths = config::InitFor(root, "");
  auto opened = store::Store::Open(paths.DBPath, core::DefaultClock());
  if (!opened.ok()) return 2;
  auto store = std::move(opened.value());
  double paint_ms = 0;
  {
    // The inner block destroys the window, the app and the Qt application before the store they
    // use is closed.
    auto qapp = ui::NewToolkitApplication(argc, argv);
    ui::LoadIconFont();
    ui::AppDeps deps;
    deps.register_actions = ui::RegisterAllPages;
    auto app = ui::App::NewAppWith(*qapp, *store, paths, std::move(deps));
    FirstPaint probe;
    app->Context().MainWindow()->installEventFilter(&probe);
    // A limit of one minute: a window that never paints ends the loop, and the child then exits
    // with 3 instead of hanging the bench.
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    app->Run();  // a first-version job still running is stopped between two batches
    if (!probe.painted) return 3;
    paint_ms = std::chrono::duration<double, std::milli>(probe.at - start).count();
  }
  (void)store->Close();
  // The parent parses the child's standard output as this number, so nothing else may be printed
  // there ahead of it.
  std::printf("%.3f\n", paint_ms);
  return 0;
}

// Runs one start of a copy of `source` in a fresh process; its milliseconds.
double TimedStart(const fs::path& self, const fs::path& source, const fs::path& scratch) {
  std::error_code ec;
  // Every run gets a new copy, because a start may write first versions and would leave the next
  // one less to do.
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch / "data");
  fs::copy_file(source, scratch / "data" / "brevol.db");
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    const std::string root = scratch.string();
    ::execl(self.c_str(), "bench_first_start", kChildFlag, root.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[256];
  // Reads until the child closes its end, which works only because the parent has closed its own
  // copy of the write end. Reading before waiting also keeps a child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a start failed (status %d)\n", status);
    std::exit(2);
  }
  return std::strtod(text.c_str(), nullptr);
}

// Takes a copy to sort, so the caller's order stays. The list must not be empty; 5, 3, 9 gives 5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The store alone: all `statements` first versions of a copy, timed.
double FirstVersionsMs(const fs::path& source, const fs::path& scratch, int statements) {
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch / "data");
  fs::copy_file(source, scratch / "data" / "brevol.db");
  auto s = store::Store::Open(scratch / "data" / "brevol.db", core::DefaultClock());
  if (!s.ok()) std::exit(2);
  // Later leaves the versions to the explicit call below, so they can be timed without opening the
  // store and the archive.
  auto archive = store::NewArchive(**s, scratch, store::FirstVersions::Later);
  if (!archive.ok()) std::exit(2);
  const Clock::time_point start = Clock::now();
  auto made = (*archive)->EnsureInitialVersions();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The count must match exactly: fewer would mean that some versions existed already or were not
  // written, and the time would not be for the full job.
  if (!made.ok() || *made != statements) {
    std::fprintf(stderr, "first versions failed\n");
    std::exit(2);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the child branch and inherited through exec, so parent and children use the same
  // platform; a value already in the environment wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 3 && std::string(argv[1]) == kChildFlag) return StartChild(argc, argv, argv[2]);

  const fs::path base =
      fs::temp_directory_path() / ("zorvet-bench-first-" + std::to_string(std::random_device{}()));
  fs::create_directories(base);
  const fs::path with_versions = base / "with_versions.db";
  const fs::path without_versions = base / "without_versions.db";
  const bench::FillSizes sizes;
  const int statements = sizes.Statements();
  bench::Generate(with_versions, sizes);
  // Both stores come from one generated file, so they hold the same data and differ in their
  // versions.
  fs::copy_file(with_versions, without_versions);
  DropVersions(without_versions);

  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::vector<double> first, ordinary, versions;
  // Each round runs all three measurements in turn, so a slow spell of the machine falls on each
  // of them. They share one scratch folder, which each run wipes first.
  for (int round = 0; round < kRounds; ++round) {
    first.push_back(TimedStart(self, without_versions, base / "run"));
    ordinary.push_back(TimedStart(self, with_versions, base / "run"));
    versions.push_back(FirstVersionsMs(without_versions, base / "run", statements));
  }
  std::error_code ec;
  fs::remove_all(base, ec);

  const double f = Median(first), o = Median(ordinary), v = Median(versions);
  std::printf("first start with %d statements unarchived: first paint %.0f ms, ordinary start %.0f ms: %.2fx "
              "(goal: about 1x, the first versions after the window)\n",
              statements, f, o, f / o);
  std::printf("first versions of %d statements: %.0f ms (goal: about 2000 ms)\n", statements, v);
  return 0;
}
