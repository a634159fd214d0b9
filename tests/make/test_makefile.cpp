// The Makefile as a newcomer meets it, run by the real make on a copy of the
// tree whose cmake, ctest and install-deps are stand-ins: the stand-in
// program finds its data folder beside its own resolved path, as the real one
// does, and counts its starts in data/brevol.db.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

using zorvet::testing::ReadFile;

// Searched for byte for byte in make's output, so a change to the wording in the Makefile has to
// be made here too.
constexpr const char* kNoDisplay =
    "Zorvet: grafik ekran bulunamadı (DISPLAY ve WAYLAND_DISPLAY boş); ekransız bir makinede "
    "`xvfb-run -a make run` ile başlatın";

// Configuring writes build.ninja; building writes the program.
constexpr const char* kCmake = R"sh(#!/bin/sh
echo "$*" >> "$(dirname "$0")/cmake.log"
if [ "$1" = "--build" ]; then
  printf '%s\n' '#!/bin/sh' 'd=$(dirname "$(readlink -f "$0")")' 'mkdir -p "$d/data"' \
    'echo started >> "$d/data/brevol.db"' > "$2/zorvet"
  chmod +x "$2/zorvet"
  exit 0
fi
while [ "$#" -gt 0 ] && [ "$1" != "-B" ]; do shift; done
mkdir -p "$2" && : > "$2/build.ninja"
)sh";

// Replaces a file that exists and creates missing parent folders. The stream is a temporary, so
// the text is written and the file closed before the permissions change or anything runs it.
void WriteText(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1.
std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

struct Outcome {
  // Stays -1 when the shell could not be started, and becomes -2 when it did not exit normally.
  int status = -1;
  std::string output;  // stdout and stderr together
};

class MakefileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tree);
    fs::copy_file(fs::path(ZORVET_SOURCE_DIR) / "Makefile", tree / "Makefile");
    fs::copy(fs::path(ZORVET_SOURCE_DIR) / "scripts", tree / "scripts", fs::copy_options::recursive);
    // Has to follow the copy of scripts: fs::copy without an overwrite option fails on a file that
    // is already there.
    WriteText(tree / "scripts" / "install-deps", "#!/bin/sh\nexit 0\n", true);
    WriteText(bin / "cmake", kCmake, true);
    WriteText(bin / "ctest", "#!/bin/sh\nexit 0\n", true);
  }

  // `make <goals>` in the tree, with only PATH and the given variables set.
  Outcome Make(const std::string& goals, const std::vector<std::string>& env = {"DISPLAY=:7"}) {
    std::string cmd = "cd '" + tree.string() + "' && env -i PATH='" + bin.string() + ":/usr/bin:/bin'";
    // Each entry is put in single quotes, so it must not contain one itself.
    for (const auto& e : env) cmd += " '" + e + "'";
    cmd += " make --no-print-directory " + goals + " 2>&1";
    Outcome o;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return o;
    char buf[4096];
    // Reads to the end of the output before pclose, so make is never stopped by a full pipe or a
    // closed one.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) o.output.append(buf, n);
    const int raw = ::pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -2;
    return o;
  }

  std::string Starts() const { return ReadFile(tree / "run" / "data" / "brevol.db"); }
  std::string CmakeLog() const { return ReadFile(bin / "cmake.log"); }

  // Must stay ahead of tree and bin, whose initializers use it: members are initialized in the
  // order of declaration.
  zorvet::testing::TempDir scratch{"zorvet-make"};
  fs::path tree = scratch / "tree";
  fs::path bin = scratch / "bin";
};

TEST_F(MakefileTest, CleanLeavesTheDataOfEarlierRuns) {
  ASSERT_EQ(Make("run").status, 0);
  EXPECT_EQ(Starts(), "started\n");
  EXPECT_FALSE(fs::exists(tree / "build" / "data"));

  const Outcome cleaned = Make("clean");
  ASSERT_EQ(cleaned.status, 0) << cleaned.output;
  EXPECT_FALSE(fs::exists(tree / "build"));
  EXPECT_EQ(Starts(), "started\n");

  const Outcome again = Make("run");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(Starts(), "started\nstarted\n");
}

TEST_F(MakefileTest, WithoutADisplayOneLineSaysHowToStartAndNothingIsBuilt) {
  struct Case {
    std::vector<std::string> env;
    bool starts;
  };
  // An empty variable counts as no display, and xcb or wayland as the Qt platform still needs one.
  // Only offscreen starts without either variable.
  const Case cases[] = {
      {{}, false},
      {{"DISPLAY=", "WAYLAND_DISPLAY="}, false},
      {{"QT_QPA_PLATFORM=xcb"}, false},
      {{"QT_QPA_PLATFORM=wayland"}, false},
      {{"DISPLAY=:7"}, true},
      {{"WAYLAND_DISPLAY=wayland-0"}, true},
      {{"QT_QPA_PLATFORM=offscreen"}, true},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& e : c.env) label += e + " ";
    SCOPED_TRACE(label);
    // Clears what an earlier case left behind: after two starting cases the second would otherwise
    // find "started" twice, and an old cmake log would look like a build.
    fs::remove_all(tree / "run");
    fs::remove_all(tree / "build");
    fs::remove(bin / "cmake.log");
    const Outcome o = Make("run", c.env);
    if (c.starts) {
      EXPECT_EQ(o.status, 0) << o.output;
      EXPECT_EQ(Starts(), "started\n");
      continue;
    }
    // GNU make exits with 2 on an error, whatever status the failing command had.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(Lines(o.output), 1u) << o.output;
    EXPECT_NE(o.output.find(kNoDisplay), std::string::npos) << o.output;
    // Make's own report of a failed recipe contains this word and would bury the message for the
    // newcomer.
    EXPECT_EQ(o.output.find("Error"), std::string::npos) << o.output;
    EXPECT_EQ(CmakeLog(), "");
    EXPECT_FALSE(fs::exists(tree / "run"));
  }
}

TEST_F(MakefileTest, DataLeftInTheBuildFolderIsCopiedOnce) {
  WriteText(tree / "build" / "data" / "brevol.db", "old\n");
  WriteText(tree / "build" / "backups" / "ZORVET_TAM_YEDEK_1.zip", "zip");
  WriteText(tree / "build" / "exports" / "a.xlsx", "xlsx");
  WriteText(tree / "build" / "CMakeFiles" / "x", "build state");

  const Outcome first = Make("run");
  ASSERT_EQ(first.status, 0) << first.output;
  // The old line comes first, so the copy was made before the program started and the start was
  // added to it.
  EXPECT_EQ(Starts(), "old\nstarted\n");
  EXPECT_EQ(ReadFile(tree / "run" / "backups" / "ZORVET_TAM_YEDEK_1.zip"), "zip");
  EXPECT_EQ(ReadFile(tree / "run" / "exports" / "a.xlsx"), "xlsx");
  EXPECT_FALSE(fs::exists(tree / "run" / "CMakeFiles"));

  // Run data exists by now, so this change must not reach it; a second copy would give "changed"
  // and a single start.
  WriteText(tree / "build" / "data" / "brevol.db", "changed\n");
  ASSERT_EQ(Make("run").status, 0);
  EXPECT_EQ(Starts(), "old\nstarted\nstarted\n");
}

TEST_F(MakefileTest, OnlyAFolderNotYetConfiguredIsConfigured) {
  struct Case {
    const char* goal;
    const char* folder;
  };
  for (const Case c : {Case{"run", "build"}, Case{"test", "build-test"}, Case{"bench", "build-bench"}}) {
    SCOPED_TRACE(c.goal);
    fs::remove(bin / "cmake.log");
    const auto configures = [&] {
      const std::string log = CmakeLog();
      std::size_t n = 0;
      // The space after the folder keeps "-B build " from also matching build-test or build-bench.
      // It also means that the folder must not be the last argument in the logged command.
      for (std::size_t at = 0; (at = log.find(std::string("-B ") + c.folder + " ", at)) != std::string::npos; ++at) ++n;
      return n;
    };
    ASSERT_EQ(Make(c.goal).status, 0);
    ASSERT_EQ(Make(c.goal).status, 0);
    EXPECT_EQ(configures(), 1u) << CmakeLog();
    // The folder itself stays; build.ninja alone marks it as configured, so the next make has to
    // configure again.
    fs::remove(tree / c.folder / "build.ninja");
    ASSERT_EQ(Make(c.goal).status, 0);
    EXPECT_EQ(configures(), 2u) << CmakeLog();
  }
}

}  // namespace
