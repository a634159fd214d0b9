// From the start of the process to the main window's first paint
// (offscreen), on an empty store and on the ten-year store, in turn with a
// bare Qt window built beside this bench. The child runs the program's own
// start, ui::RunProgram, as main() does. Goal: the program's median at most
// 1.5 times the bare window's. What the start leaves for after the first
// paint (the archive check, the menus' items, the dashboard's figures and its
// two cards at the foot) is timed too, up to the page painted complete. ZORVET_BENCH_ROUNDS sets the rounds (7).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/store.hpp"
#include "ui/program.hpp"
#include "ui/shell/app.hpp"

#include "bench_store_fill.hpp"
#include "bench_ui_support.hpp"

extern char** environ;

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoal = 1.5;
constexpr char kChildFlag[] = "--start-child";

void Say(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      Say("painted\n");
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool painted_ = false;
};

// The program's own start (what main() runs), up to the first paint, then up
// to the page complete: queued last behind what the start deferred, the
// probe waits for the dashboard's figures read beside the UI thread, then
// lays the window out and paints it once more.
int RunChild(int argc, char** argv, const fs::path& root) {
  FirstPaint probe;
  return ui::RunProgram(argc, argv, config::InitFor(root, ""), [&probe](ui::App& app) {
    QWidget* win = app.Context().MainWindow();
    win->installEventFilter(&probe);
    app.Context().AfterFirstPaint(win, [win, &app] {
      bench::AwaitReadsBeside(app);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      win->repaint();
      Say("complete\n");
      _exit(0);
    });
  });
}

struct Times {
  double first = -1;     // ms to the first paint; negative on a failure
  double complete = -1;  // ms to the page complete (the bare window: its first paint)
};

// From the spawn to the child's "painted" and "complete" lines.
Times TimeChild(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Times t;
  if (spawned == 0) {
    std::string said;
    char chunk[64];
    pollfd p{out[0], POLLIN, 0};
    while (t.complete < 0 && poll(&p, 1, 60000) == 1) {
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0) break;  // the child left
      said.append(chunk, static_cast<std::size_t>(n));
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (t.first < 0 && said.find("painted\n") != std::string::npos) t.first = ms;
      if (said.find("complete\n") != std::string::npos) t.complete = ms;
    }
    // The bare window leaves at its first paint.
    if (t.first >= 0 && t.complete < 0 && said == "painted\n") t.complete = t.first;
    if (t.complete < 0) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0) {
    int child_argc = 1;
    return RunChild(child_argc, argv, argv[2]);
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  const fs::path base = fs::temp_directory_path() / ("zorvet-bench-start-" + std::to_string(std::random_device{}()));
  const fs::path empty = base / "empty", full = base / "full";
  const bench::FillSizes sizes;
  for (const fs::path& root : {empty, full}) fs::create_directories(root / "data");
  {
    auto s = store::Store::Open(config::InitFor(empty, "").DBPath, core::DefaultClock());
    if (!s.ok() || !(*s)->Close().ok()) return 2;
  }
  bench::Generate(config::InitFor(full, "").DBPath, sizes);

  const int rounds = bench::SizeFromEnv("ZORVET_BENCH_ROUNDS", 7);
  struct Series {
    const char* name;
    fs::path root;
    std::vector<double> app, complete, bare;
  };
  Series series[] = {{"empty store", empty, {}, {}, {}}, {"ten-year store", full, {}, {}, {}}};
  int rc = 0;
  for (int r = 0; r < rounds && rc == 0; ++r) {
    for (Series& s : series) {
      const Times bare = TimeChild({ZORVET_BARE_WINDOW});
      const Times app = TimeChild({self, kChildFlag, s.root.string()});
      if (bare.complete < 0 || app.complete < 0) {
        std::fprintf(stderr, "a start did not paint within 60 s\n");
        rc = 2;
        break;
      }
      s.bare.push_back(bare.first);
      s.app.push_back(app.first);
      s.complete.push_back(app.complete);
    }
  }
  if (rc == 0) {
    std::printf("start-up to first paint, median of %d interleaved rounds (%d contracts, %d statements, %d prices)\n",
                rounds, sizes.Contracts, sizes.Statements(), sizes.Prices);
    for (const Series& s : series) {
      const double app = Median(s.app), bare = Median(s.bare);
      const double ratio = bare > 0 ? app / bare : 0;
      std::printf("%-15s program %7.1f ms, bare Qt window %7.1f ms: %.2fx  (goal <= %.1fx)%s\n", s.name, app, bare,
                  ratio, kGoal, ratio <= kGoal ? "" : "  ** over the goal **");
      const double complete = Median(s.complete);
      std::printf("%-15s after the first paint: archive check, menu items, the dashboard's figures and foot cards; "
                  "page complete at %.1f ms (%.2fx)\n",
                  "", complete, bare > 0 ? complete / bare : 0);
    }
  }
  std::error_code ec;
  fs::remove_all(base, ec);
  return rc;
}
