// A backup the program wrote and called good always restores: user file
// names the restore would refuse are left out and named, long names and a
// user folder that is a link to another folder go both ways.
#include <gtest/gtest.h>
#include <unistd.h>

#include "archive_fixture.hpp"
#include "store/backup_zip.hpp"
#include "support/windows_skips.hpp"

namespace zorvet::store {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Takes a backup, changes the live state and restores the archive into the same root, then checks
// which state each part holds. The setting "marker" tells the databases apart: "archived" is
// written before the backup and "live" after it, so reading "archived" afterwards proves the
// database was replaced. File contents do the same job for user folders in several tests. After a
// successful restore the store is opened again before settings are read. The cases cover refused
// names, very long names, and links at or inside a user folder.
class RoundTrip : public ArchiveFixture {
 public:
  // Backs up, changes the marker, restores the backup and reopens the store.
  PathOutcome BackUpAndRestore() {
    SetSetting("marker", "archived");
    PathOutcome made = service->CreateBackup("");
    EXPECT_TRUE(made.ok()) << made.status.error().Text();
    SetSetting("marker", "live");
    const PathOutcome restored = service->RestoreBackup(made.path);
    EXPECT_TRUE(restored.ok()) << restored.status.error().Text();
    OpenStore();
    EXPECT_EQ(Setting("marker"), "archived");
    return made;
  }

  std::vector<std::string> EntryNames(const fs::path& archive) {
    std::vector<std::string> names;
    for (const auto& e : testing::ReadZip(archive)) names.push_back(e.name);
    return names;
  }
};

TEST_F(RoundTrip, NamesTheRestoreWouldRefuseAreLeftOutAndNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "such names (a backslash inside a name, bytes that are not UTF-8) cannot be made on Windows";
#endif
  // The two differ when a name is not valid UTF-8: the file is made from the raw bytes, but the
  // outcome and the JSON manifest can only carry readable text.
  struct Case {
    std::string path;    // under the root, raw bytes
    std::string listed;  // as the outcome and the manifest name it
  };
  // Each byte that is not UTF-8 is listed as U+FFFD (EF BF BD), so FE FD gives two of them. The
  // literals are split because the 'f' and 'a' of "fatura" are hex digits and would be read as
  // part of the escape. In the third case the backslash is in a folder's name, which rules out the
  // file below it.
  const Case refused[] = {
      {"exports/a\\b.txt", "exports/a\\b.txt"},
      {"exports/eski/\xFE\xFD"
       "fatura.txt",
       "exports/eski/\xEF\xBF\xBD\xEF\xBF\xBD"
       "fatura.txt"},  // Windows-1254 "şı"
      {"tickets/kl\\asor/icinde.txt", "tickets/kl\\asor/icinde.txt"},
  };
  for (const auto& c : refused) WriteFile(root / fs::path(c.path), "refused");
  WriteFile(root / "exports" / "kept.txt", "kept");

  SetSetting("marker", "archived");
  const PathOutcome made = service->CreateBackup("Ay sonu");
  ASSERT_TRUE(made.ok()) << made.status.error().Text();
  std::vector<std::string> expected;
  for (const auto& c : refused) expected.push_back(c.listed);
  // Both lists are sorted, so the test fixes which names are reported but not the order in which
  // the outcome gives them.
  std::sort(expected.begin(), expected.end());
  auto listed = made.left_out;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);

  const auto entries = testing::ReadZip(made.path);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // The tickets folder is missing altogether because its only file was refused.
  EXPECT_EQ(names, (std::vector<std::string>{"YEDEK_BILGISI.json", "data/brevol.db", "exports/kept.txt"}));
  // The key left_out_files falls between database and notes, keeping the alphabetical order, and
  // JSON doubles each backslash. The notes value is the user's text alone.
  EXPECT_EQ(entries[0].content,
            "{\n"
            "  \"created_at\": \"2026-03-05T10:15:30\",\n"
            "  \"database\": \"data/brevol.db\",\n"
            "  \"left_out_files\": [\n"
            "    \"exports/a\\\\b.txt\",\n"
            "    \"exports/eski/\xEF\xBF\xBD\xEF\xBF\xBD"
            "fatura.txt\",\n"
            "    \"tickets/kl\\\\asor/icinde.txt\"\n"
            "  ],\n"
            "  \"notes\": \"Ay sonu\",\n"
            "  \"product\": \"ZORVET\"\n"
            "}");
  auto history = service->ListBackups(1);
  ASSERT_TRUE(history.ok() && history->size() == 1u);
  // Unlike the manifest, the history row joins a sentence with the number of skipped files to the
  // user's note, so the list of backups shows that this one is incomplete.
  EXPECT_EQ(history->front().Notes, "Ay sonu — Adı geri yüklenemeyecek 3 dosya yedeğe alınmadı.");

  // The archive restores, and the user's refused files are left as they are.
  SetSetting("marker", "live");
  WriteFile(root / "exports" / "kept.txt", "changed");
  const PathOutcome restored = service->RestoreBackup(made.path);
  ASSERT_TRUE(restored.ok()) << restored.status.error().Text();
  OpenStore();
  EXPECT_EQ(Setting("marker"), "archived");
  EXPECT_EQ(ReadFile(root / "exports" / "kept.txt"), "kept");
  // These files are in no archive, so a restore that emptied the user folders first would lose
  // them for good.
  for (const auto& c : refused) EXPECT_EQ(ReadFile(root / fs::path(c.path)), "refused");
}

TEST_F(RoundTrip, BackupWithNothingLeftOutKeepsTheManifestAndNoteAsTheyWere) {
  WriteFile(root / "exports" / "a.txt", "a");
  const PathOutcome made = service->CreateBackup("not");
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.left_out.empty());
  // Entry 0 is the manifest. The key must be absent, not an empty list, when nothing was skipped.
  EXPECT_EQ(testing::ReadZip(made.path)[0].content.find("left_out"), std::string::npos);
  EXPECT_EQ(service->ListBackups(1)->front().Notes, "not");
}

TEST_F(RoundTrip, LongestNamesTheFileSystemTakesGoBothWays) {
#ifdef _WIN32
  const long max_name = 255;  // one name's limit on NTFS (and under Wine, the host's)
#else
  // pathconf gives -1 on an error or when there is no fixed limit, and the assertion below then
  // stops the test.
  const long max_name = ::pathconf(root.c_str(), _PC_NAME_MAX);
#endif
  ASSERT_GE(max_name, 255);
  // The last length fills the whole limit of 255, so any suffix added to the name for a temporary
  // file would make it too long. The shorter ones leave room for 27 and 15 more bytes.
  const size_t lengths[] = {228, 240, 255};
  for (const size_t n : lengths) {
    // The name is exactly n bytes, ".pdf" included. The letter depends on n (228 gives 'u', 240
    // 'g', 255 'v'), so the three names do not share a prefix.
    const std::string name = std::string(n - 4, static_cast<char>('a' + n % 26)) + ".pdf";
    WriteFile(root / "history_reports" / name, "archived " + std::to_string(n));
  }
  const PathOutcome made = BackUpAndRestore();
  // The two extra entries are the manifest and the database.
  EXPECT_EQ(EntryNames(made.path).size(), 2 + std::size(lengths));
  for (const size_t n : lengths) {
    const std::string name = std::string(n - 4, static_cast<char>('a' + n % 26)) + ".pdf";
    EXPECT_EQ(ReadFile(root / "history_reports" / name), "archived " + std::to_string(n));
  }
}

TEST_F(RoundTrip, AUserFolderThatIsALinkIsRestoredIntoTheFolderItLeadsTo) {
#ifdef _WIN32
  GTEST_SKIP() << zorvet::testing::kNoLinksOnWindows;
#endif
  const fs::path elsewhere = root / "elsewhere_exports";
  WriteFile(elsewhere / "a.txt", "archived a");
  WriteFile(elsewhere / "alt" / "b.txt", "archived b");
  fs::create_directory_symlink(elsewhere, root / "exports");
  SetSetting("marker", "archived");
  const PathOutcome made = service->CreateBackup("");
  ASSERT_TRUE(made.ok());
  WriteFile(elsewhere / "a.txt", "live a");
  // Removing the subfolder makes the restore create it again on the far side of the link.
  fs::remove_all(elsewhere / "alt");

  SetSetting("marker", "live");
  const PathOutcome restored = service->RestoreBackup(made.path);
  ASSERT_TRUE(restored.ok()) << restored.status.error().Text();
  OpenStore();
  EXPECT_EQ(Setting("marker"), "archived");
  // The restore must write through the link; putting a real folder in its place would leave the
  // user's data split between two locations.
  EXPECT_TRUE(fs::is_symlink(root / "exports"));
  EXPECT_EQ(ReadFile(elsewhere / "a.txt"), "archived a");
  EXPECT_EQ(ReadFile(elsewhere / "alt" / "b.txt"), "archived b");
}

TEST_F(RoundTrip, ALinkInsideAUserFolderIsNeverFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << zorvet::testing::kNoLinksOnWindows;
#endif
  WriteFile(root / "exports" / "alt" / "b.txt", "archived b");
  const PathOutcome made = service->CreateBackup("");
  ASSERT_TRUE(made.ok());
  // The same name now leads out of the data root.
  const fs::path outside = root_dir.path().parent_path() / (root_dir.path().filename().string() + "_outside");
  WriteFile(outside / "b.txt", "outside");
  // The real folder has to go first, since a link cannot be created under a name that exists.
  fs::remove_all(root / "exports" / "alt");
  fs::create_directory_symlink(outside, root / "exports" / "alt");

  const PathOutcome restored = service->RestoreBackup(made.path);
  // The whole restore is refused, in contrast to a link that is the user folder itself, which is
  // followed.
  EXPECT_FALSE(restored.ok());
  EXPECT_EQ(ReadFile(outside / "b.txt"), "outside");
  // Nothing may be added beside b.txt either, such as a temporary file.
  EXPECT_EQ(ArchiveFixture::Names(outside), std::vector<std::string>{"b.txt"});
  // This folder lies next to the fixture's root folder, not in it, so the test has to remove it
  // itself.
  fs::remove_all(outside);
}

}  // namespace
}  // namespace zorvet::store
