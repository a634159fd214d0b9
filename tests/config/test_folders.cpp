// Where an installation keeps its data, and the one-time copy of the older
// per-user folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/folders.hpp"
#include "config/paths.hpp"
#include "core/paths.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "support/windows_skips.hpp"

namespace fs = std::filesystem;
using namespace zorvet::config;
using zorvet::testing::TempDir;

namespace {

// Creates the parent folders first, because an ofstream does not make them and would write
// nothing. Binary mode keeps "\n" as one byte on every platform, so the text reads back exactly as
// given.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Returns the file's bytes untranslated. A missing file gives an empty string instead of an error,
// so a comparison with a non-empty expected text fails plainly.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}


}  // namespace

// The check works on the text alone: none of these folders has to exist, and both separators count
// on every platform. Case is ignored, as the PROGRAMDATA row shows. The protected name must be
// followed by a separator, so "C:\Windows\System32" matches and "C:\Windows" does not.
TEST(Folders, ProtectedFolderTexts) {
  struct Case {
    const char* dir;
    bool protected_;
  } cases[] = {
      {"C:\\Program Files\\Zorvet", true},
      {"C:\\Program Files (x86)\\Zorvet", true},
      {"C:\\PROGRAMDATA\\Zorvet", true},
      {"C:\\Windows\\System32", true},
      {"C:\\Windows", false},  // the Windows folder itself, no trailing separator
      {"D:\\Zorvet", false},
      {"/opt/program files/zorvet", true},
      {"/home/user/zorvet", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProtectedDir(c.dir), c.protected_) << c.dir;
}

// The protected name is found in the middle of the path, below the temporary folder, not just at
// the start of a drive. That is what lets this test run without touching a real system folder.
TEST(Folders, RootUnderProtectedFolderWithAppdataMovesToAppdata) {
  TempDir tmp;
  const fs::path app = tmp / "Program Files" / "Zorvet";
  const fs::path appdata = tmp / "appdata";
  fs::create_directories(app);
  Paths p = InitFor(app, appdata.string());
  EXPECT_EQ(p.AppDir, app);
  EXPECT_EQ(p.UserDataRoot, appdata / "Zorvet");
  EXPECT_EQ(p.DBPath, appdata / "Zorvet" / "data" / "brevol.db");
  for (const char* name : {"data", "exports", "logs", "updates", "history_reports", "tickets"})
    EXPECT_TRUE(fs::is_directory(appdata / "Zorvet" / name)) << name;
  // Nothing may be made beside the executable once the root has moved, since a protected folder
  // may refuse the write.
  EXPECT_FALSE(fs::exists(app / "data"));
  EXPECT_FALSE(fs::exists(appdata / "Zorvet" / "backups"));  // made by the archive service
}

// The root moves only when both conditions hold, and each row lacks one: the first is protected
// but has no appdata path, the second has an appdata path but is not protected.
TEST(Folders, RootStaysBesideExecutableWithoutAppdataOrOutsideProtectedFolders) {
  TempDir tmp;
  struct Case {
    fs::path app;
    std::string appdata;
  } cases[] = {
      {tmp / "Program Files" / "Zorvet", ""},
      {tmp / "tools" / "Zorvet", (tmp / "appdata").string()},
  };
  for (const auto& c : cases) {
    fs::create_directories(c.app);
    Paths p = InitFor(c.app, c.appdata);
    EXPECT_EQ(p.UserDataRoot, c.app);
    EXPECT_EQ(p.DataDir, c.app / "data");
    EXPECT_EQ(p.HistoryReportDir, c.app / "history_reports");
    EXPECT_TRUE(fs::is_directory(c.app / "tickets"));
  }
  // The second row passed this path, so its absence shows that an unused appdata folder is not
  // even created.
  EXPECT_FALSE(fs::exists(tmp / "appdata"));
}

TEST(Folders, ExecutableDirIsTheRunningProgramsFolder) {
  auto exe = ExecutablePath();
  ASSERT_TRUE(exe.has_value());
  // The expected side is made canonical too, otherwise a test program started through a link would
  // compare two spellings of the same folder.
  EXPECT_EQ(ExecutableDir(), fs::canonical(*exe).parent_path());
}

TEST(Folders, ExecutableDirResolvesLinks) {
#ifdef _WIN32
  GTEST_SKIP() << zorvet::testing::kNoLinksOnWindows;
#endif
  TempDir tmp;
  fs::create_directories(tmp / "real");
  WriteText(tmp / "real" / "zorvet", "x");
  fs::create_directories(tmp / "bin");
  fs::create_symlink(tmp / "real" / "zorvet", tmp / "bin" / "zorvet");
  // The data must sit beside the real program, not beside the link in "bin". The expected path is
  // resolved as well because the temporary folder may itself be reached through a link.
  EXPECT_EQ(DirOfExecutable(tmp / "bin" / "zorvet"), fs::canonical(tmp / "real"));
  // A path that does not resolve is taken as given.
  EXPECT_EQ(DirOfExecutable(tmp / "gone" / "zorvet"), tmp / "gone");
}

// Places the old and new folders side by side under one appdata folder. The members are
// initialised in declaration order and each path is built from an earlier one, so tmp has to stay
// first. The fixture only names the paths; each test creates what it needs.
class Migration : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path appdata = tmp / "appdata";
  fs::path legacy = appdata / "Brevol";
  fs::path root = appdata / "Zorvet";
  fs::path note = root / "ZORVET_MIGRASYON_NOTU.txt";
};

// The root is created even when there is nothing to copy. An empty root rules out the note and any
// temporary entry in one check.
TEST_F(Migration, AbsentLegacyFolderCopiesNothingAndWritesNoNote) {
  MigrateLegacyUserData(appdata, root);
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(Migration, CopiesOnlyMissingEntriesAndWritesTheNoteOnce) {
  WriteText(legacy / "data" / "brevol.db", "legacy-db");
  WriteText(legacy / "exports" / "a" / "liste.csv", "a;b\n");
  WriteText(legacy / "exports" / "b.xlsx", "xlsx");
  // The new root already has "data" but no "exports", so one entry must be left alone and the
  // other copied as a whole tree.
  WriteText(root / "data" / "brevol.db", "current-db");

  MigrateLegacyUserData(appdata, root);

  EXPECT_EQ(ReadText(root / "data" / "brevol.db"), "current-db");
  EXPECT_EQ(ReadText(root / "exports" / "a" / "liste.csv"), "a;b\n");
  EXPECT_EQ(ReadText(root / "exports" / "b.xlsx"), "xlsx");
  // The wording is spelled out here to pin the text itself; later tests compare with MigrationNote
  // and would not notice a change in it.
  const std::string expected = "Eski kullanıcı verileri Zorvet klasörüne otomatik taşındı.\nKaynak:\n- " +
                               legacy.string() + "\nEski klasörler güvenlik amacıyla silinmedi.\n";
  EXPECT_EQ(ReadText(note), expected);
#ifndef _WIN32  // no Unix permission bits on Windows
  EXPECT_EQ(fs::status(note).permissions() & fs::perms::all, fs::perms(0644));
#endif
  // The legacy folder is never changed.
  EXPECT_EQ(ReadText(legacy / "data" / "brevol.db"), "legacy-db");
  EXPECT_TRUE(fs::exists(legacy / "exports" / "b.xlsx"));
  // No temporary entry is left beside the copies.
  int entries = 0;
  // A copy in progress has a name that begins with a dot, such as ".exports.zorvet-tasiniyor", so
  // a leading dot here means a leftover.
  for (const auto& e : fs::directory_iterator(root)) {
    ++entries;
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
  EXPECT_EQ(entries, 3);  // data, exports, the note

  // A second start finds everything present: nothing copied, note untouched.
  WriteText(note, "edited by the user");
  // Removes a subfolder but leaves "exports" itself with b.xlsx in it. The entry therefore still
  // counts as present, and the next run does not refill it.
  fs::remove_all(root / "exports" / "a");
  MigrateLegacyUserData(appdata, root);
  EXPECT_EQ(ReadText(note), "edited by the user");
  EXPECT_FALSE(fs::exists(root / "exports" / "a"));  // only top-level entries are compared
}

// The note follows the copying: the first run copies "exports" and writes it, the second copies
// nothing and leaves it deleted, the third copies "tickets" and writes it again.
TEST_F(Migration, DeletedNoteIsWrittenAgainWhenANewEntryIsMoved) {
  WriteText(legacy / "exports" / "x.csv", "x");
  MigrateLegacyUserData(appdata, root);
  ASSERT_TRUE(fs::exists(note));
  fs::remove(note);

  MigrateLegacyUserData(appdata, root);  // nothing new: no note
  EXPECT_FALSE(fs::exists(note));

  WriteText(legacy / "tickets" / "t.txt", "t");
  MigrateLegacyUserData(appdata, root);
  EXPECT_EQ(ReadText(root / "tickets" / "t.txt"), "t");
  // The note names the source folder and not the entries, so its text is the same whichever entry
  // was copied.
  EXPECT_EQ(ReadText(note), MigrationNote(legacy));
}

// The temporary name is the entry's name between a dot and ".zorvet-tasiniyor". A leftover under
// that name must neither count as "exports" nor be merged into the new copy, so half.csv may not
// turn up beside full.csv.
TEST_F(Migration, LeftoverOfACutOffCopyIsNotTakenForTheEntry) {
  WriteText(legacy / "exports" / "full.csv", "complete");
  // What an interrupted earlier copy leaves behind: only the temporary name.
  WriteText(root / ".exports.zorvet-tasiniyor" / "half.csv", "ha");
  MigrateLegacyUserData(appdata, root);
  EXPECT_EQ(ReadText(root / "exports" / "full.csv"), "complete");
  EXPECT_FALSE(fs::exists(root / "exports" / "half.csv"));
  EXPECT_FALSE(fs::exists(root / ".exports.zorvet-tasiniyor"));
}

// Covers four links: a file and a folder link leading outside, a file link that stays inside, and
// a top-level entry that is itself a link to the outside.
TEST_F(Migration, LinksAreNotFollowedOutOfTheLegacyFolder) {
#ifdef _WIN32
  GTEST_SKIP() << zorvet::testing::kNoLinksOnWindows;
#endif
  WriteText(tmp / "outside" / "secret.txt", "secret");
  WriteText(legacy / "data" / "brevol.db", "db");
  WriteText(legacy / "data" / "notes.txt", "inside");
  fs::create_symlink(tmp / "outside" / "secret.txt", legacy / "data" / "leak.txt");
  fs::create_directory_symlink(tmp / "outside", legacy / "data" / "leakdir");
  fs::create_symlink(legacy / "data" / "notes.txt", legacy / "data" / "same.txt");
  // Here the entry itself is the link, so a check made only on what lies inside an entry would
  // miss it.
  fs::create_directory_symlink(tmp / "outside", legacy / "exports");

  MigrateLegacyUserData(appdata, root);

  EXPECT_EQ(ReadText(root / "data" / "brevol.db"), "db");
  EXPECT_EQ(ReadText(root / "data" / "same.txt"), "inside");  // a file link inside the folder is copied
  EXPECT_FALSE(fs::exists(root / "data" / "leak.txt"));
  EXPECT_FALSE(fs::exists(root / "data" / "leakdir"));
  EXPECT_FALSE(fs::exists(root / "exports"));
  // The copy has to be a plain file with its own bytes; a copied link would still depend on the
  // legacy folder.
  EXPECT_FALSE(fs::is_symlink(root / "data" / "same.txt"));
}

// The order matters because an existing top-level folder counts as already copied: an empty "data"
// made first would keep the old database out for good.
TEST_F(Migration, ProtectedInstallMigratesBeforeCreatingFolders) {
  WriteText(legacy / "data" / "brevol.db", "legacy-db");
  const fs::path app = tmp / "Program Files" / "Zorvet";
  fs::create_directories(app);
  Paths p = InitFor(app, appdata.string());
  // "data" was copied (not created empty first), so the old database is kept.
  EXPECT_EQ(ReadText(p.DBPath), "legacy-db");
  EXPECT_TRUE(fs::exists(note));
}

// One entry that cannot be read must not stop the others, and the start has to stay repeatable:
// whatever failed is left absent so that the next start sees it as missing.
TEST_F(Migration, AFailedCopyIsToldCreatesNoEmptyStoreAndIsTriedAgain) {
#ifdef _WIN32
  GTEST_SKIP() << "no file here that cannot be read";
#else
  WriteText(legacy / "data" / "notlar.txt", "eski");
  ASSERT_TRUE(zorvet::testing::MakeUnreadableFile(legacy / "data" / "kilit"));
  WriteText(legacy / "exports" / "x.csv", "x");
  const fs::path app = tmp / "Program Files" / "Zorvet";
  fs::create_directories(app);

  StartFolders first = StartFoldersFor(app, appdata.string());
  // Two entries were tried and one failure is listed, so "exports" was still copied although
  // "data" failed.
  ASSERT_EQ(first.legacy.failures.size(), 1u);
  EXPECT_EQ(first.legacy.failures[0].entry, "data");
  const std::string& reason = first.legacy.failures[0].reason;
  // A result of 0 from rfind with start 0 means the text begins with the prefix. The file that
  // blocked the copy is looked for separately, anywhere in the reason.
  EXPECT_EQ(reason.rfind("\"data\" kopyalanamadı: ", 0), 0u) << reason;
  EXPECT_NE(reason.find("kilit"), std::string::npos) << reason;
  // The entry copied whole stays; no empty data folder, no half copy; only the log folder is made.
  EXPECT_EQ(ReadText(root / "exports" / "x.csv"), "x");
  EXPECT_FALSE(fs::exists(root / "data"));
  EXPECT_FALSE(fs::exists(root / ".data.zorvet-tasiniyor"));
  EXPECT_TRUE(fs::is_directory(root / "logs"));
  EXPECT_FALSE(fs::exists(root / "tickets"));
  EXPECT_TRUE(fs::exists(legacy / "data" / "kilit"));

  const std::string question = LegacyCopyQuestion(first.legacy);
  for (const std::string& part : {legacy.string(), reason, std::string("\"Kapat, Sonra Yeniden Dene\""),
                                  std::string("\"Boş Başlat\"")})
    EXPECT_NE(question.find(part), std::string::npos) << part << "\n" << question;

  // Once the file reads, the next start copies it.
  fs::remove(legacy / "data" / "kilit");
  // By now "exports" is present and "data" is not, so this start copies just the missing entry and
  // then makes the remaining folders.
  StartFolders second = StartFoldersFor(app, appdata.string());
  EXPECT_FALSE(second.legacy.Failed());
  EXPECT_EQ(ReadText(second.paths.DataDir / "notlar.txt"), "eski");
  EXPECT_TRUE(fs::is_directory(root / "tickets"));
  EXPECT_EQ(ReadText(note), MigrationNote(legacy));
#endif
}

// Starting empty keeps the entries already copied: the question says so
// unless the database is the one left behind.
TEST(LegacyQuestion, SaysWhatTheProgramOpensWith) {
  struct Case {
    const char* failed;
    const char* opens;
  } cases[] = {
      {"data", "program boş bir veritabanıyla açılır"},
      {"", "program boş bir veritabanıyla açılır"},
      {"exports", "program kopyalanabilen verilerle açılır"},
  };
  // The struct is filled by hand and no file is touched, so the wording depends on nothing but the
  // name of the failed entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failed);
    LegacyCopy copy;
    copy.legacy = "eski";
    copy.failures.push_back({c.failed, "neden"});
    const std::string question = LegacyCopyQuestion(copy);
    // The button's name and the closing "; " are part of the search, which ties the phrase to this
    // choice and not to some other sentence of the question.
    EXPECT_NE(question.find(std::string("\"Boş Başlat\": ") + c.opens + "; "), std::string::npos) << question;
  }
}

TEST_F(Migration, StartingEmptyIsRememberedAndLeavesTheLegacyFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "no file here that cannot be read";
#else
  ASSERT_TRUE(zorvet::testing::MakeUnreadableFile(legacy / "data" / "kilit"));
  const fs::path app = tmp / "Program Files" / "Zorvet";
  fs::create_directories(app);
  StartFolders first = StartFoldersFor(app, appdata.string());
  ASSERT_TRUE(first.legacy.Failed());
  // Records the choice inside the new root, where the next start finds it.
  ASSERT_TRUE(ForgoLegacyData(root, first.legacy.legacy));

  // With the unreadable file gone and a readable one added, a repeated copy would now succeed. The
  // missing notlar.txt below therefore proves that the copy was skipped, not that it failed again.
  fs::remove(legacy / "data" / "kilit");
  WriteText(legacy / "data" / "notlar.txt", "eski");
  StartFolders later = StartFoldersFor(app, appdata.string());
  EXPECT_FALSE(later.legacy.Failed());
  // The folder held back after the failed copy is now created, empty, so the program can start.
  EXPECT_TRUE(fs::is_directory(root / "data"));
  EXPECT_FALSE(fs::exists(root / "data" / "notlar.txt"));  // never tried again
  EXPECT_EQ(ReadText(legacy / "data" / "notlar.txt"), "eski");
  EXPECT_NE(ReadText(root / "ZORVET_ESKI_VERI_KULLANILMADI.txt").find(legacy.string()), std::string::npos);
#endif
}

TEST(CopyPath, CopiesTreesAndReportsTheFirstFailure) {
  TempDir tmp;
  WriteText(tmp / "src" / "a" / "b.txt", "b");
  WriteText(tmp / "src" / "c.txt", "c");
  // Neither "deep" nor "er" exists yet, so CopyPath has to make the target's parent folders
  // itself.
  ASSERT_TRUE(CopyPath(tmp / "src", tmp / "deep" / "er" / "dst"));
  EXPECT_EQ(ReadText(tmp / "deep" / "er" / "dst" / "a" / "b.txt"), "b");
  EXPECT_EQ(ReadText(tmp / "deep" / "er" / "dst" / "c.txt"), "c");
#ifndef _WIN32  // no Unix permission bits on Windows
  EXPECT_EQ(fs::status(tmp / "deep" / "er" / "dst" / "a").permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(fs::status(tmp / "deep" / "er" / "dst" / "c.txt").permissions() & fs::perms::all, fs::perms(0644));
#endif

  // A missing source is returned as an error value, not thrown, and its message names the path
  // that failed.
  auto missing = CopyPath(tmp / "nothing", tmp / "x");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("nothing"), std::string::npos);
  // The reason is ours, not the system's English.
  EXPECT_EQ(missing.error().Text(), zorvet::core::ShownPath(tmp / "nothing") + ": dosya ya da klasör bulunamadı");
}
