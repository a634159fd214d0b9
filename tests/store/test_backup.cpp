// Full backups: archive names, entries, manifest, the snapshot, the history,
// and that a failing backup leaves nothing half written.
#include <gtest/gtest.h>

#include "archive_fixture.hpp"
#include "store/backup_zip.hpp"

namespace zorvet::store {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Runs the archive service over the fixture's root with a clock that stands at 2026-03-05
// 10:15:30, so names and timestamps can be compared as exact text. A test puts files, settings or
// history rows in place, calls CreateBackup or ListBackups, then looks at the zip, the returned
// rows and the folders on disk. Successful and failing runs are both checked for leftover work
// folders. The last test needs no store: it checks how FormatBytes writes sizes.
class BackupTest : public ArchiveFixture {};

// The clock does not move between the three calls, so all of them want the same name: the first
// gets it plain, and the counter then starts at _2, not _1.
TEST_F(BackupTest, SameSecondGetsNumberedNames) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    auto made = service->CreateBackup("");
    ASSERT_TRUE(made.ok()) << made.status.error().Text();
    EXPECT_EQ(made.path.parent_path(), root / "backups");
    names.push_back(PathText(made.path.filename()));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"ZORVET_TAM_YEDEK_20260305_101530.zip", "ZORVET_TAM_YEDEK_20260305_101530_2.zip",
                                      "ZORVET_TAM_YEDEK_20260305_101530_3.zip"}));
  EXPECT_EQ(Backups(), names);
  EXPECT_TRUE(WorkFolders().empty());
}

TEST_F(BackupTest, ArchiveHoldsManifestDatabaseAndUserFoldersInOrder) {
  WriteFile(root / "exports" / "b.xlsx", "b");
  WriteFile(root / "exports" / "alt" / u8"\u00f6zet.pdf", "pdf");
  // An empty folder gives no entry: folders reach the archive only through the files in them.
  fs::create_directories(root / "exports" / "bos");
  WriteFile(root / "history_reports" / "r.xlsx", "r");
  WriteFile(root / "logs" / "zorvet.log", "not in a backup");
  WriteFile(root / "data" / "other.txt", "not in a backup");

  auto made = service->CreateBackup("Dosya 2026/1 \xE2\x80\x94 <Yak\xC4\xB1t>");
  ASSERT_TRUE(made.ok()) << made.status.error().Text();

  const auto entries = testing::ReadZip(made.path);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // In byte order 'Y' (0x59) comes before 'd' (0x64), which agrees with the manifest standing
  // first. The checks on entries[0] and entries[2] below rely on this order.
  EXPECT_EQ(names, (std::vector<std::string>{"YEDEK_BILGISI.json", "data/brevol.db", "exports/alt/\xC3\xB6zet.pdf",
                                             "exports/b.xlsx", "history_reports/r.xlsx"}));
  EXPECT_EQ(entries[0].content,
            "{\n"
            "  \"created_at\": \"2026-03-05T10:15:30\",\n"
            "  \"database\": \"data/brevol.db\",\n"
            "  \"notes\": \"Dosya 2026/1 \xE2\x80\x94 \\u003cYak\xC4\xB1t\\u003e\",\n"
            "  \"product\": \"ZORVET\"\n"
            "}");
  EXPECT_EQ(entries[2].content, "pdf");
  EXPECT_TRUE(entries[2].utf8_flag);
}

TEST_F(BackupTest, EmptyNoteManifest) {
  EXPECT_EQ(BackupManifest("2026-03-05T10:15:30", "data/brevol.db", ""),
            "{\n  \"created_at\": \"2026-03-05T10:15:30\",\n  \"database\": \"data/brevol.db\",\n"
            "  \"notes\": \"\",\n  \"product\": \"ZORVET\"\n}");
}

TEST_F(BackupTest, RecordsAHistoryRow) {
  auto made = service->CreateBackup("Kapan\xC4\xB1\xC5\x9F");
  ASSERT_TRUE(made.ok());
  auto list = service->ListBackups(1);
  ASSERT_TRUE(list.ok()) << list.error().Text();
  ASSERT_EQ(list->size(), 1u);
  const BackupRecord& b = list->front();
  EXPECT_EQ(b.BackupPath, PathText(made.path));
  EXPECT_EQ(b.BackupType, "Tam Yedek");
  // The recorded size must equal that of the archive under its final name, so it has to be taken
  // once the zip is complete.
  EXPECT_EQ(b.SizeBytes, static_cast<int64_t>(fs::file_size(made.path)));
  EXPECT_EQ(b.Notes, "Kapan\xC4\xB1\xC5\x9F");
  EXPECT_EQ(b.CreatedAt, "2026-03-05T10:15:30");
}

TEST_F(BackupTest, SnapshotHoldsRowsStillInTheLogAndPassesTheCheck) {
  for (int i = 0; i < 200; ++i) SetSetting("k" + std::to_string(i), std::string(500, 'v'));
  // A precondition: with an empty write-ahead log the rows would all be in the main file, and
  // copying that file alone would pass too.
  ASSERT_GT(fs::file_size(fs::path(db_path) += "-wal"), 0u);

  auto made = service->CreateBackup("");
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(UnzipTo(made.path, sys_tmp / "x").ok());
  const fs::path copy = sys_tmp / "x" / "data" / "brevol.db";
  // Looked at before anything opens the copy, because opening a database in WAL mode can create
  // this file. Its absence means the archived database is complete in one file.
  EXPECT_FALSE(fs::exists(fs::path(copy) += "-wal"));
  ASSERT_TRUE(QuickCheckDatabase(copy).ok());
  auto reopened = Store::Open(copy, clock);
  ASSERT_TRUE(reopened.ok());
  auto n = (*reopened)->Read(
      [&](auto& db) { return QueryRow(db, "SELECT COUNT(*) FROM app_settings WHERE key LIKE 'k%'"); });
  // Two layers to check: the read may fail, or it may succeed and give no row.
  ASSERT_TRUE(n.ok() && *n);
  EXPECT_EQ((*n)->Int(0), 200);
}

TEST_F(BackupTest, HistoryIsNewestFirstAndLimitedTo100ByDefault) {
  // The days cycle through 1, 2 and 3, giving 35 rows each. The newest 100 are therefore all of
  // 03-03 and 03-02 plus 30 of 03-01, which is why the last row is from 03-01. The NULL columns
  // must read back as the default type and size 0.
  for (int i = 0; i < 105; ++i) {
    Exec("INSERT INTO backup_history(backup_path, backup_type, size_bytes, notes, created_at) VALUES('p" +
         std::to_string(i) + "', NULL, NULL, NULL, '2026-03-0" + std::to_string(1 + i % 3) + "T00:00:00')");
  }
  auto all = service->ListBackups(0);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 100u);
  EXPECT_EQ(all->front().BackupPath, "p104");  // newest day (2026-03-03), highest id
  EXPECT_EQ(all->front().BackupType, "Tam Yedek");
  EXPECT_EQ(all->front().SizeBytes, 0);
  EXPECT_EQ(all->back().CreatedAt, "2026-03-01T00:00:00");
  for (size_t i = 1; i < all->size(); ++i) {
    const auto& a = (*all)[i - 1];
    const auto& b = (*all)[i];
    // ISO timestamps compare as text in time order. The ID has to break ties, since 35 rows share
    // each timestamp.
    EXPECT_TRUE(a.CreatedAt > b.CreatedAt || (a.CreatedAt == b.CreatedAt && a.ID > b.ID));
  }
}

TEST_F(BackupTest, NeverOverwritesWhenEveryNameIsTaken) {
  const std::string base = "ZORVET_TAM_YEDEK_20260305_101530";
  WriteFile(root / "backups" / (base + ".zip"), "old 1");
  // With the plain name this fills 999 names, the last being _999. The service must then give up
  // with an Archive error instead of counting on or replacing a file.
  for (int n = 2; n <= 999; ++n) WriteFile(root / "backups" / (base + "_" + std::to_string(n) + ".zip"), "old");

  auto made = service->CreateBackup("");
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.path.empty());
  EXPECT_TRUE(made.status.error().Is(core::ErrorKind::Archive));
  EXPECT_EQ(Backups().size(), 999u);  // no temporary file left either
  EXPECT_EQ(ReadFile(root / "backups" / (base + ".zip")), "old 1");
  EXPECT_TRUE(service->ListBackups(0)->empty());
  EXPECT_TRUE(WorkFolders().empty());
}

TEST_F(BackupTest, FailingBackupLeavesNoArchiveNoRowNoWorkFolder) {
  WriteFile(root / "exports" / "a.txt", "a");
  ASSERT_TRUE(store->Close().ok());
  auto made = service->CreateBackup("");
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.path.empty());
  EXPECT_TRUE(Backups().empty());
  EXPECT_TRUE(WorkFolders().empty());
}

TEST_F(BackupTest, ServiceCannotBeBuiltWhereAFileStandsForTheBackupFolder) {
  // A regular file holds the name the service needs for its folder, so the error must come from
  // building the service, not from the first backup.
  WriteFile(root / "other" / "backups", "a file");
  EXPECT_FALSE(NewArchive(*store, root / "other").ok());
}

TEST(FormatBytes, UnitFixedBeforeTheTwoDecimalText) {
  struct Case {
    int64_t bytes;
    std::string want;
  };
  const int64_t k = 1024;
  // The unit is picked from the raw byte count: 1048575 is below 1024 * 1024, so it stays in KB
  // although 1023.999 rounds to 1.024,0. A second decimal of zero is dropped (1536 gives 1,5) but
  // one decimal stays (1,0). Values under 1024, negative ones included, are plain bytes, and TB is
  // the largest unit.
  const Case cases[] = {{0, "0 B"},
                        {512, "512 B"},
                        {1023, "1023 B"},
                        {-5, "-5 B"},
                        {1024, "1,0 KB"},
                        {1100, "1,07 KB"},
                        {1536, "1,5 KB"},
                        {1048575, "1.024,0 KB"},
                        {k * k, "1,0 MB"},
                        {52 * k * k + 300 * k, "52,29 MB"},
                        {k * k * k, "1,0 GB"},
                        {k * k * k * k, "1,0 TB"},
                        {k * k * k * k * k, "1.024,0 TB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FormatBytes(c.bytes), c.want);
  }
}

}  // namespace
}  // namespace zorvet::store
