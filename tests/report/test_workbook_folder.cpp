// Where the workbook writer puts its output and its temporary parts: a folder
// of the program's own that the library's narrow file calls can open, then the
// user's folder reached with the wide calls.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/paths.hpp"
#include "report/detail/xlsx_check.hpp"
#include "report/detail/xlsx_workbook.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::report {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(core::PathText(e.path().filename()));
  return names;
}

// Writes a two-sheet workbook with a text in each sheet.
core::Status WriteBook(const fs::path& path, const WorkbookOptions& options) {
  XlsxWorkbook wb(path, options);
  for (const char* name : {"Dizi Pusulası", "Özet"}) {
    auto sheet = wb.addSheet(name);
    if (!sheet.ok()) return sheet.error();
    (*sheet)->setValue(1, 1, std::string("Hakediş ") + name);
    (*sheet)->setValue(2, 2, 1234.5);
  }
  return wb.save();
}

std::optional<std::string> Refuse(const fs::path&) { return std::nullopt; }
std::optional<std::string> RefuseOwn(const fs::path& folder) {
  if (folder.filename() == "temp") return std::nullopt;
  return core::PathText(folder);
}
std::optional<std::string> Accept(const fs::path& folder) { return core::PathText(folder); }

TEST(WorkFolder, TheOwnFolderFirstThenTheSystemsElseATurkishReason) {
  TempDir root("zorvet-workfolder");
  const fs::path own = root / "temp", system = root / "sistem";
  fs::create_directories(system);
  { std::ofstream(root / "dosya") << "x"; }
  const fs::path under_file = root / "dosya" / "temp";
  struct Case {
    const char* name;
    fs::path own;
    FolderSpeller spell;
    fs::path chosen;  // empty: none
  };
  const Case cases[] = {
      {"own folder made and spelled", own, Accept, own},
      {"own folder cannot be made", under_file, Accept, system},
      {"own folder not spelled", own, RefuseOwn, system},
      {"no own folder given", fs::path(), Accept, system},
      {"nothing spelled", own, Refuse, fs::path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Result<WorkFolder> got = ChooseWorkFolder({c.own, system}, c.spell);
    if (c.chosen.empty()) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Text(),
                "geçici dosyalar için kullanılabilir bir klasör yok; şu klasörler oluşturulamadı ya da adları "
                "sistemin kod sayfasıyla yazılamıyor: " +
                    core::PathText(own) + ", " + core::PathText(system));
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error().Text();
    EXPECT_EQ(got->Path, c.chosen);
    EXPECT_EQ(got->Narrow, core::PathText(c.chosen));
    EXPECT_TRUE(fs::is_directory(c.chosen));
  }
}

#ifdef _WIN32
// True when the ANSI code page of this process can spell the text.
bool AnsiSpells(const std::wstring& text) {
  BOOL lossy = FALSE;
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                        nullptr, &lossy);
  return !lossy;
}
#endif

// A Turkish letter and a Cyrillic one: no single ANSI code page spells both.
TEST(WorkFolder, AWorkbookReachesAFolderTheCodePageCannotSpellAndReadsBackWhole) {
  TempDir root("zorvet-workfolder");
  const fs::path target_dir = root / "Hakediş Çıktıları Ж";
  fs::create_directories(target_dir);
#ifdef _WIN32
  ASSERT_FALSE(AnsiSpells(target_dir.filename().wstring())) << "code page " << ::GetACP();
#endif
  const fs::path path = target_dir / core::PathFromText("hakediş_1.xlsx");
  { std::ofstream(path, std::ios::binary) << "eski"; }
  const fs::path own = root / "temp";
  core::Status saved = WriteBook(path, WorkbookOptions{own});
  ASSERT_TRUE(saved.ok()) << saved.error().Text();

  EXPECT_EQ(WorkbookFault(path, 2), "");
  std::string error;
  auto book = testing::ReadXlsx(path, &error);
  ASSERT_TRUE(book.has_value()) << error;
  ASSERT_EQ(book->sheetNames(), (std::vector<std::string>{"Dizi Pusulası", "Özet"}));
  EXPECT_EQ(book->sheets.at(0).text("A1"), "Hakediş Dizi Pusulası");
  EXPECT_EQ(book->sheets.at(1).text("A1"), "Hakediş Özet");
  EXPECT_EQ(NamesIn(target_dir), std::vector<std::string>{"hakediş_1.xlsx"});
  EXPECT_TRUE(NamesIn(own).empty());
}

TEST(WorkFolder, AFailedMoveLeavesThePathAsItWasAndNothingBehind) {
  TempDir root("zorvet-workfolder");
  const fs::path own = root / "temp";
  // A folder where the file should be: the rename over it fails.
  const fs::path path = root / "hedef.xlsx";
  fs::create_directories(path / core::PathFromText("içerik"));
  core::Status saved = WriteBook(path, WorkbookOptions{own});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().Text().rfind("Excel dosyası yazılamadı: " + core::PathText(path) + ": ", 0), 0u)
      << saved.error().Text();
  EXPECT_TRUE(fs::is_directory(path / core::PathFromText("içerik")));
  EXPECT_TRUE(NamesIn(own).empty());
  std::vector<std::string> left = NamesIn(root.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"hedef.xlsx", "temp"}));
}

#ifndef _WIN32

// Every name created in the watched folders while `write` runs, per folder.
class CreationWatch {
 public:
  explicit CreationWatch(const std::vector<fs::path>& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const fs::path& f : folders) {
      const int wd = inotify_add_watch(fd_, f.c_str(), IN_CREATE | IN_MOVED_TO);
      if (wd >= 0) folders_[wd] = f;
    }
  }
  ~CreationWatch() { close(fd_); }
  bool ok() const { return fd_ >= 0 && !folders_.empty(); }
  std::map<fs::path, std::set<std::string>> Drain() {
    std::map<fs::path, std::set<std::string>> out;
    alignas(inotify_event) char buf[64 * 1024];
    for (;;) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (char* p = buf; p < buf + n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(p);
        if (ev->len > 0) out[folders_[ev->wd]].insert(ev->name);
        p += sizeof(inotify_event) + ev->len;
      }
    }
    return out;
  }

 private:
  int fd_;
  std::map<int, fs::path> folders_;
};

// The system's temporary folder is pointed at a watched folder of its own, so
// a part written there instead would be seen.
TEST(WorkFolder, TheLibrarysTemporaryPartsAreMadeInTempDirAndNowhereElse) {
  TempDir root("zorvet-workfolder");
  const fs::path own = root / "temp", target_dir = root / "çıktılar", system = root / "sistem";
  for (const fs::path& d : {own, target_dir, system}) fs::create_directories(d);
  const char* old_tmpdir = std::getenv("TMPDIR");
  const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", system.c_str(), 1);
  ASSERT_EQ(fs::temp_directory_path(), system);

  CreationWatch watch({own, target_dir, system, root.path()});
  ASSERT_TRUE(watch.ok());
  const fs::path path = target_dir / "fiyat_farki.xlsx";
  core::Status saved = WriteBook(path, WorkbookOptions{own});
  auto created = watch.Drain();
  if (old_tmpdir) {
    setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(saved.ok()) << saved.error().Text();

  // The workbook under a temporary name of ours and the library's own parts
  // (at least one per sheet).
  const std::set<std::string>& in_own = created[own];
  int ours = 0;
  for (const std::string& name : in_own) ours += name.rfind(".zorvet-tmp-", 0) == 0;
  EXPECT_EQ(ours, 1);
  EXPECT_GE(in_own.size(), 3u);
  EXPECT_TRUE(created[system].empty());
  EXPECT_TRUE(created[root.path()].empty());
  // In the user's folder: the finished file under a temporary name, then its own.
  for (const std::string& name : created[target_dir])
    EXPECT_TRUE(name == "fiyat_farki.xlsx" || name.rfind(".zorvet-tmp-", 0) == 0) << name;
  EXPECT_TRUE(NamesIn(own).empty());
  EXPECT_EQ(NamesIn(target_dir), std::vector<std::string>{"fiyat_farki.xlsx"});
  EXPECT_EQ(WorkbookFault(path, 2), "");
}

#else

TEST(WorkFolder, TheLibrarysTemporaryPartsAreMadeInTempDirAndNowhereElse) {
  GTEST_SKIP() << "the files a process creates are watched with inotify, which only Linux has";
}

#endif

}  // namespace
}  // namespace zorvet::report
