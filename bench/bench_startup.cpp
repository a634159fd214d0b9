// From the start of the process to the main window's first paint
// (offscreen), on an empty store and on the ten-year store, in turn with a
// bare Qt window built beside this bench. The child runs the program's own
// start, ui::RunProgram, as main() does. Goal: the program's median at most
// 1.5 times the bare window's. ZORVET_BENCH_ROUNDS sets the rounds (7).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace fs = std::filesystem;
using namespace zorvet;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoal = 1.5;
constexpr char kChildFlag[] = "--start-child";

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::fputs("painted\n", stdout);
      std::fflush(stdout);
      _exit(0);
    }
    return QObject::eventFilter(watched, event);
  }
};

// The program's own start (what main() runs), up to the first paint.
int RunChild(int argc, char** argv, const fs::path& root) {
  FirstPaint probe;
  return ui::RunProgram(argc, argv, config::InitFor(root, ""),
                        [&probe](ui::App& app) { app.Context().MainWindow()->installEventFilter(&probe); });
}

// Milliseconds from the spawn to the child's "painted" line; negative on a failure.
double TimeChild(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return -1;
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
  double ms = -1;
  if (spawned == 0) {
    pollfd p{out[0], POLLIN, 0};
    char line[16] = {};
    if (poll(&p, 1, 60000) == 1 && read(out[0], line, sizeof line - 1) > 0 && std::strncmp(line, "painted", 7) == 0)
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms < 0) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return ms;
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
    std::vector<double> app, bare;
  };
  Series series[] = {{"empty store", empty, {}, {}}, {"ten-year store", full, {}, {}}};
  int rc = 0;
  for (int r = 0; r < rounds && rc == 0; ++r) {
    for (Series& s : series) {
      const double bare = TimeChild({ZORVET_BARE_WINDOW});
      const double app = TimeChild({self, kChildFlag, s.root.string()});
      if (bare < 0 || app < 0) {
        std::fprintf(stderr, "a start did not paint within 60 s\n");
        rc = 2;
        break;
      }
      s.bare.push_back(bare);
      s.app.push_back(app);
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
    }
  }
  std::error_code ec;
  fs::remove_all(base, ec);
  return rc;
}
