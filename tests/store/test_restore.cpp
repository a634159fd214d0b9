// Restores: every failure before the database is replaced leaves the user's
// data exactly as it was, with a safety backup; a successful restore puts the
// archived database and files in place and leaves the store closed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <future>
#include <map>

#include "store/settings.hpp"

#include "archive_fixture.hpp"
#include "store/backup_zip.hpp"

namespace zorvet::store {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using testing::WriteZip;
using testing::ZipEntry;

// Compared exactly, to tell a closed store from one that merely refuses writes during a restore.
constexpr char kClosed[] = "Veritabanı bağlantısı kapalı; programı yeniden başlatın.";

// Every file under the user folders with its content.
std::map<std::string, std::string> UserFiles(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto folder : kUserFolders) {
    const fs::path base = root / PathFromText(folder);
    // A user folder need not exist yet, and iterating over a missing directory would throw.
    if (!fs::exists(base)) continue;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
      const std::string rel = PathText(fs::relative(e.path(), root));
      // Folders are recorded too, so an empty folder left behind by a failed restore shows up as a
      // difference.
      out[rel] = e.is_regular_file() ? ReadFile(e.path()) : "<folder>";
    }
  }
  return out;
}

// Paths under the root whose names mark a temporary copy.
std::vector<std::string> TemporaryLeftovers(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = PathText(e.path().filename());
    // Matches anywhere in the file name, so a suffix added after the mark is still found.
    if (name.find(".zorvet") != std::string::npos || name.find(".tmp") != std::string::npos) {
      out.push_back(PathText(e.path()));
    }
  }
  return out;
}

std::string ArchivedSetting(const fs::path& archive, const fs::path& scratch, const std::string& key) {
  // Starts from an empty folder so that files of an earlier archive cannot answer for this one.
  // The unpacked copy stays afterwards; the caller removes it.
  fs::remove_all(scratch);
  EXPECT_TRUE(UnzipTo(archive, scratch).ok());
  core::FixedClock clock{core::DateTime{{2026, 1, 1}, 0, 0, 0}};
  auto s = Store::Open(scratch / "data" / "brevol.db", clock);
  EXPECT_TRUE(s.ok());
  // EXPECT_TRUE does not leave the function, so this return keeps a failed open from being
  // dereferenced.
  if (!s.ok()) return {};
  auto row = (*s)->Read([&](auto& db) { return QueryRow(db, "SELECT value FROM app_settings WHERE key = ?", key); });
  return row.ok() && *row ? (*row)->Text(0) : "<none>";
}

class RestoreTest : public ArchiveFixture {
 public:
  void SetUp() override {
    ArchiveFixture::SetUp();
    // The order matters: this state goes into the archive, and everything changed after
    // CreateBackup is the live state. Comparing "archived" with "live" later tells which of the
    // two a restore left behind.
    SetSetting("marker", "archived");
    WriteFile(root / "exports" / "a.txt", "archived a");
    WriteFile(root / "exports" / "sub" / "b.txt", "archived b");
    WriteFile(root / "tickets" / "t.txt", "archived t");
    auto made = service->CreateBackup("");
    ASSERT_TRUE(made.ok());
    archive = made.path;

    // Moves the time on so that the safety backup gets a file name of its own, different from that
    // of the archive just made.
    clock.Set(core::DateTime{{2026, 3, 5}, 11, 0, 0});
    SetSetting("marker", "live");
    WriteFile(root / "exports" / "a.txt", "live a");
    // This file and h.xlsx are not in the archive, so they show what a restore does with files it
    // has no copy of.
    WriteFile(root / "exports" / "own.txt", "live own");
    WriteFile(root / "history_reports" / "h.xlsx", "live h");
    before_files = UserFiles(root);
  }

  // The live state must be untouched and the store still open.
  void ExpectUntouched() {
    EXPECT_EQ(Setting("marker"), "live");
    EXPECT_EQ(UserFiles(root), before_files);
    EXPECT_TRUE(WorkFolders().empty());
    EXPECT_EQ(TemporaryLeftovers(root), std::vector<std::string>{});
  }

  fs::path archive;
  std::map<std::string, std::string> before_files;
};

struct FailureCase {
  std::string name;
  // Gets the fixture so that it can build on the valid archive. It may also change the user's
  // files, as the last case does.
  std::function<fs::path(const RestoreTest&)> make;  // the archive to restore
  std::string message;                               // exact, or a prefix when it ends in ": "
  // False when the restore is refused before it makes a safety backup; then no path is returned
  // and no new backup may appear.
  bool safety_taken = true;
};

std::string DatabaseBytes(const RestoreTest& t, const fs::path& archive) {
  const fs::path out = t.sys_tmp / "db-bytes";
  fs::remove_all(out);
  EXPECT_TRUE(UnzipTo(archive, out).ok());
  std::string bytes = ReadFile(out / "data" / "brevol.db");
  fs::remove_all(out);
  return bytes;
}

// Runs SQL on a database file through a plain handle of the test's own.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(core::PathText(file).c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before it is freed, and the handle is closed before the last ASSERT,
  // because a failing ASSERT returns at once.
  const std::string text = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(h);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

std::string SqlText(const fs::path& file, const std::string& sql) {
  sqlite3* h = nullptr;
  EXPECT_EQ(sqlite3_open(core::PathText(file).c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  std::string out;
  // Gives the first column of the first row. A statement that fails or finds nothing gives an
  // empty string, which is why callers check the result.
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    // Copied here because SQLite's pointer is no longer valid once the statement is finalized.
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

// The archived database with one row its index does not hold: the quick
// check passes it, the full check does not.
std::string DatabaseMissingAnIndexRow(const RestoreTest& t, const fs::path& archive) {
  const fs::path file = t.sys_tmp / "index-row.db";
  fs::remove(file);
  WriteFile(file, DatabaseBytes(t, archive));
  // The root page and the SQL text are saved first because the next step deletes the schema row
  // that holds them.
  const std::string root_page =
      SqlText(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'idx_backup_history_created'");
  const std::string sql = SqlText(file, "SELECT sql FROM sqlite_schema WHERE name = 'idx_backup_history_created'");
  EXPECT_FALSE(root_page.empty());
  // Deleting the schema row hides the index but leaves its pages in the file. Each RunSql opens a
  // new connection, so the insert below reads a schema without the index and does not update it.
  RunSql(file, "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE name = 'idx_backup_history_created'");
  RunSql(file, "INSERT INTO backup_history(backup_path, created_at) VALUES('x', '2026-01-01T00:00:00')");
  // Puts the index back on its old root page. The table now has a row that the index lacks.
  RunSql(file,
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES('index', 'idx_backup_history_created', "
         "'backup_history', " +
             root_page + ", '" + sql + "')");
  // Checks the premise of the case: if quick_check also failed here, the case could not show that
  // the restore runs the fuller check.
  EXPECT_EQ(SqlText(file, "PRAGMA quick_check"), "ok");
  EXPECT_NE(SqlText(file, "PRAGMA integrity_check"), "ok");
  std::string bytes = ReadFile(file);
  fs::remove(file);
  return bytes;
}

// A sound database that holds none of the program's tables.
std::string ForeignDatabase(const RestoreTest& t) {
  const fs::path file = t.sys_tmp / "foreign.db";
  fs::remove(file);
  // A valid database with a row in it, so an integrity check passes and the refusal has to come
  // from looking at the tables.
  RunSql(file, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes(text) VALUES('a')");
  std::string bytes = ReadFile(file);
  fs::remove(file);
  return bytes;
}

// Rewrites the uncompressed size every entry declares, in its local header
// and in the central directory alike.
void DeclareSize(const fs::path& archive, uint32_t size) {
  std::string bytes = ReadFile(archive);
  const auto put = [&](size_t at) {
    // ZIP numbers are little-endian: a size of 100 is written as the bytes 64 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  const auto get = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  // Walks the central directory by its record signature, continuing after each match.
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
    // In a central directory record the uncompressed size is at offset 24, and the position of the
    // entry's local header at offset 42.
    put(at + 24);
    // The local header keeps its own copy of the size at offset 22. Both are changed so that a
    // reader of either one sees the same claim.
    put(get(at + 42) + 22);
  }
  WriteFile(archive, bytes);
}

const FailureCase kFailures[] = {
    {"missing_file", [](const RestoreTest& t) { return t.root / "yok.zip"; }, "Yedek dosyası bulunamadı.", false},
    {"not_a_zip",
     [](const RestoreTest& t) {
       // Starts like a ZIP, so a look at the first two letters is not enough to refuse it.
       WriteFile(t.root / "x.zip", "PK but not really an archive");
       return t.root / "x.zip";
     },
     "Yedek dosyası açılamadı: "},
    {"entry_climbs_out",
     [](const RestoreTest& t) {
       // Unpacked as named, the second entry would land beside the work folder; the test also
       // checks that no x.txt appears in the root.
       WriteZip(t.root / "x.zip", {{"YEDEK_BILGISI.json", "{}"}, {"../x.txt", "escaped"}});
       return t.root / "x.zip";
     },
     "Yedek arşivinde geçersiz dosya yolu bulundu."},
    {"absolute_entry",
     [](const RestoreTest& t) {
       // Points into the live exports folder, so joining the path carelessly would write straight
       // among the user's files.
       WriteZip(t.root / "x.zip", {{PathText(t.root / "exports" / "abs.txt"), "escaped"}});
       return t.root / "x.zip";
     },
     "Yedek arşivinde geçersiz dosya yolu bulundu."},
    {"no_database",
     [](const RestoreTest& t) {
       // The foreign a.txt would overwrite the live one if files were copied before the database
       // was checked.
       WriteZip(t.root / "x.zip", {{"YEDEK_BILGISI.json", "{}"}, {"exports/a.txt", "foreign"}});
       return t.root / "x.zip";
     },
     "Seçilen ZIP geçerli bir ZORVET tam yedeği değil."},
    {"database_of_another_name",
     [](const RestoreTest& t) {
       // The bytes are a good database; the entry name alone is wrong.
       WriteZip(t.root / "x.zip", {{"data/other.db", DatabaseBytes(t, t.archive)}});
       return t.root / "x.zip";
     },
     "Seçilen ZIP geçerli bir ZORVET tam yedeği değil."},
    {"database_is_a_folder",
     [](const RestoreTest& t) {
       // The database path exists here but is a folder, so an existence check would not be enough.
       WriteZip(t.root / "x.zip", {{"data/brevol.db/", ""}, {"data/brevol.db/x", "x"}});
       return t.root / "x.zip";
     },
     "Seçilen ZIP geçerli bir ZORVET tam yedeği değil."},
    {"database_not_sqlite",
     [](const RestoreTest& t) {
       WriteZip(t.root / "x.zip", {{"data/brevol.db", "this is not a database"}, {"exports/a.txt", "foreign"}});
       return t.root / "x.zip";
     },
     "Yedek veritabanı bütünlük kontrolünden geçemedi."},
    {"database_damaged",
     [](const RestoreTest& t) {
       std::string bytes = DatabaseBytes(t, t.archive);
       // Overwrites bytes 4096 to 12287 and spares the start of the file, so the SQLite header is
       // intact and the damage has to be found by the integrity check.
       for (size_t i = 4096; i < 3 * 4096 && i < bytes.size(); ++i) bytes[i] = '\x5A';
       WriteZip(t.root / "x.zip", {{"data/brevol.db", bytes}});
       return t.root / "x.zip";
     },
     "Yedek veritabanı bütünlük kontrolünden geçemedi."},
    {"database_empty",
     [](const RestoreTest& t) {
       // SQLite treats an empty file as a valid, empty database, so an integrity check would not
       // refuse it. The expected message is therefore the one for an archive that is not a full
       // backup.
       WriteZip(t.root / "x.zip", {{"data/brevol.db", ""}, {"exports/a.txt", "foreign"}});
       return t.root / "x.zip";
     },
     "Seçilen ZIP geçerli bir ZORVET tam yedeği değil."},
    {"database_of_another_program",
     [](const RestoreTest& t) {
       WriteZip(t.root / "x.zip", {{"data/brevol.db", ForeignDatabase(t)}, {"exports/a.txt", "foreign"}});
       return t.root / "x.zip";
     },
     "Seçilen ZIP geçerli bir ZORVET tam yedeği değil."},
    {"index_misses_a_row",
     [](const RestoreTest& t) {
       WriteZip(t.root / "x.zip", {{"data/brevol.db", DatabaseMissingAnIndexRow(t, t.archive)}});
       return t.root / "x.zip";
     },
     "Yedek veritabanı bütünlük kontrolünden geçemedi."},
    {"declares_more_than_the_disk_holds",
     [](const RestoreTest& t) {
       // Entries of almost 4 GiB each, declared: together more than the free space.
       const auto free = fs::space(t.root).available;
       std::vector<ZipEntry> entries;
       // Two more than the whole number of such sizes in the free space. With 100 GiB free, the
       // division gives 26, so 28 entries of 3.75 GiB declare 105 GiB, while each one really holds
       // a single byte.
       for (uintmax_t n = 0; n < free / 0xF0000000u + 2; ++n) entries.push_back({"exports/e" + std::to_string(n), "x"});
       WriteZip(t.root / "x.zip", entries);
       DeclareSize(t.root / "x.zip", 0xF0000000u);
       return t.root / "x.zip";
     },
     "Yedeği açmak için diskte yeterli boş alan yok."},
    {"entry_grows_past_its_declared_size",
     [](const RestoreTest& t) {
       WriteZip(t.root / "x.zip",
                {{"data/brevol.db", DatabaseBytes(t, t.archive)}, {"exports/a.txt", std::string(200000, 'a')}});
       // Every entry now claims 100 bytes, the database included, so the limit has to be enforced
       // while the data is being unpacked.
       DeclareSize(t.root / "x.zip", 100);
       return t.root / "x.zip";
     },
     "Yedek arşivindeki dosya bildirilen boyutundan büyük: "},
    {"file_where_a_folder_is_expected",
     [](const RestoreTest& t) {
       // The archive holds exports/sub/b.txt; the user's exports/sub is a file.
       fs::remove_all(t.root / "exports" / "sub");
       // Changes the live files, so the test must take its snapshot after make has run.
       WriteFile(t.root / "exports" / "sub", "a file, not a folder");
       return t.archive;
     },
     ""},
};

class RestoreFailure : public RestoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RestoreFailure, LeavesEverythingAsItWasWithASafetyBackup) {
  const FailureCase& c = GetParam();
  const fs::path target = c.make(*this);
  // Replaces the snapshot from SetUp, because make may have added or changed files. The backups
  // are counted at the same point.
  before_files = UserFiles(root);
  const auto backups_before = Backups();

  const PathOutcome out = service->RestoreBackup(target);

  ASSERT_FALSE(out.ok());
  const std::string text = out.status.error().Text();
  // An empty message accepts any error text, one ending in ": " is a prefix that must be followed
  // by a detail, and any other must match exactly.
  if (c.message.empty()) {
    EXPECT_FALSE(text.empty());
  } else if (c.message.size() > 2 && c.message.compare(c.message.size() - 2, 2, ": ") == 0) {
    // rfind from position 0 returns 0 exactly when the text starts with the prefix.
    EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
    EXPECT_GT(text.size(), c.message.size());
  } else {
    EXPECT_EQ(text, c.message);
  }
  ExpectUntouched();
  EXPECT_FALSE(fs::exists(root / "x.txt"));
  EXPECT_FALSE(fs::exists(root / "exports" / "abs.txt"));
  if (!c.safety_taken) {
    EXPECT_TRUE(out.path.empty());
    EXPECT_EQ(Backups(), backups_before);
    return;
  }
  ASSERT_FALSE(out.path.empty());
  EXPECT_EQ(Backups().size(), backups_before.size() + 1);
  EXPECT_TRUE(fs::exists(out.path));
  // The safety backup must hold the state from just before the restore, not that of the archive.
  EXPECT_EQ(ArchivedSetting(out.path, sys_tmp / "safety", "marker"), "live");
  fs::remove_all(sys_tmp / "safety");
}

// The case name becomes part of the test name, so it must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Paths, RestoreFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.name; });

TEST_F(RestoreTest, ASafetyBackupWhoseHistoryRowFailsStopsTheRestoreWithoutAPath) {
  // The backup can still write its archive but not its history row, so the safety step fails after
  // the file exists.
  Exec("DROP TABLE backup_history");
  const auto backups_before = Backups();

  const PathOutcome out = service->RestoreBackup(archive);

  ASSERT_FALSE(out.ok());
  // The history row was the step that failed: the safety archive itself is there.
  EXPECT_EQ(Backups().size(), backups_before.size() + 1);
  // SQLite's "no such table" goes to the log; the user reads our reason.
  EXPECT_EQ(out.status.error().Text(), "veritabanı komutu çalıştırılamadı");
  // No path is returned although the file is there, since the safety backup did not finish.
  EXPECT_TRUE(out.path.empty());
  ExpectUntouched();
}

TEST_F(RestoreTest, PutsTheArchivedDatabaseAndFilesInPlaceAndClosesTheStore) {
  // Read before the restore, to compare the database file byte for byte afterwards.
  const std::string archived_db = DatabaseBytes(*this, archive);

  const PathOutcome out = service->RestoreBackup(archive);

  ASSERT_TRUE(out.ok()) << out.status.error().Text();
  // On success the outcome carries the path of the safety backup, named after the moved clock, not
  // the path of the restored archive.
  EXPECT_EQ(PathText(out.path.filename()), "ZORVET_TAM_YEDEK_20260305_110000.zip");
  EXPECT_EQ(ReadFile(db_path), archived_db);
  // A write-ahead log left over from the old database must not stay beside the new file, where
  // SQLite could try to use it.
  EXPECT_FALSE(fs::exists(fs::path(db_path) += "-wal"));
  EXPECT_FALSE(fs::exists(fs::path(db_path) += "-shm"));
  EXPECT_EQ(ReadFile(root / "exports" / "a.txt"), "archived a");
  EXPECT_EQ(ReadFile(root / "exports" / "sub" / "b.txt"), "archived b");
  // A restore lays the archive over the folders: files with the same path are replaced, and those
  // missing from the archive stay.
  EXPECT_EQ(ReadFile(root / "exports" / "own.txt"), "live own");
  EXPECT_EQ(ReadFile(root / "history_reports" / "h.xlsx"), "live h");
  EXPECT_EQ(ReadFile(root / "tickets" / "t.txt"), "archived t");
  EXPECT_TRUE(WorkFolders().empty());
  EXPECT_EQ(TemporaryLeftovers(root), std::vector<std::string>{});

  // Every later operation of this run fails with the store's own message.
  auto listed = service->ListBackups(1);
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().Text(), kClosed);
  EXPECT_FALSE(service->CreateBackup("").ok());
  EXPECT_FALSE(service->RestoreBackup(archive).ok());
  // The counts have no error to return, so a closed store shows up as zero.
  EXPECT_EQ(service->DashboardCounts().AllFiles, 0);

  // The next start sees the archived data; the safety backup brings back the rest.
  const fs::path safety = out.path;
  // Stands for the next start of the program; until then the store stays closed.
  OpenStore();
  EXPECT_EQ(Setting("marker"), "archived");
  // The archived database was copied before that backup's history row was written, and the later
  // history went away with the replaced database.
  EXPECT_TRUE(service->ListBackups(0)->empty());
  ASSERT_TRUE(service->RestoreBackup(safety).ok());
  OpenStore();
  EXPECT_EQ(Setting("marker"), "live");
  EXPECT_EQ(ReadFile(root / "exports" / "a.txt"), "live a");
}

// A clock that, once, runs a step when asked the time: the safety backup asks
// it first thing, after the restore has taken the store.
class SteppingClock final : public core::Clock {
 public:
  core::DateTime Now() const override {
    // exchange empties step_ before the step runs, so a call to Now() made during the step cannot
    // start it again.
    if (auto step = std::exchange(step_, {})) step();
    return {{2026, 3, 5}, 12, 0, 0};
  }
  void Once(std::function<void()> step) { step_ = std::move(step); }

 private:
  // Mutable because Now() is const but has to use up the step.
  mutable std::function<void()> step_;
};

TEST(RestoreWriters, AWriteOfAnotherThreadDuringTheRestoreIsRefusedAndAfterAFailureAllowed) {
  zorvet::testing::TempDir tmp("zorvet-restore-writers");
  fs::create_directories(tmp / "data");
  SteppingClock clock;
  auto opened = Store::Open(tmp / "data" / "brevol.db", clock);
  ASSERT_TRUE(opened.ok());
  Store& s = **opened;
  auto service = NewArchive(s, tmp.path());
  ASSERT_TRUE(service.ok());
  const PathOutcome archive = (*service)->CreateBackup("");
  ASSERT_TRUE(archive.ok());

  // get() makes the restoring thread wait for the write inside its own clock call. The write must
  // therefore be refused at once; if it waited for the restore, neither could go on.
  auto write_elsewhere = [&] { return std::async(std::launch::async, [&] { return SaveAppSetting(s, "k", "v"); }).get(); };
  // A failure before the store closes gives the writes back.
  std::optional<core::Status> during;
  clock.Once([&] { during = write_elsewhere(); });
  EXPECT_FALSE((*service)->RestoreBackup(tmp / "yok.zip").ok());  // refused before the store is taken
  // The clock was never asked, so the step is still armed and runs during the next restore.
  EXPECT_FALSE(during.has_value());
  WriteZip(tmp / "x.zip", {{"data/brevol.db", "this is not a database"}});
  EXPECT_FALSE((*service)->RestoreBackup(tmp / "x.zip").ok());
  ASSERT_TRUE(during.has_value());
  ASSERT_FALSE(during->ok());
  EXPECT_EQ(during->error().Text(), kRestoreWriteRefusal);
  // The failed restore has given the store back, so the same write now succeeds.
  EXPECT_TRUE(write_elsewhere().ok());

  // Cleared so that the check below cannot pass on the result of the earlier restore.
  during.reset();
  clock.Once([&] { during = write_elsewhere(); });
  ASSERT_TRUE((*service)->RestoreBackup(archive.path).ok());
  ASSERT_TRUE(during.has_value());
  EXPECT_EQ(during->error().Text(), kRestoreWriteRefusal);
  // After success the reason changes: the write meets a closed store, no longer a restore in
  // progress.
  EXPECT_EQ(write_elsewhere().error().Text(), kClosed);
}

TEST_F(RestoreTest, SideFilesInTheArchiveAreNeitherCheckedNorPutInPlace) {
  std::vector<ZipEntry> entries;
  // Copies the valid entries unchanged, so the added side files are the sole difference from an
  // archive that restores.
  for (const auto& e : testing::ReadZip(archive)) entries.push_back({e.name, e.content});
  // Filler bytes rather than a real log. The restore must succeed with them present, which shows
  // that they play no part in checking the database.
  entries.push_back({"data/brevol.db-wal", std::string(8192, '\x01')});
  entries.push_back({"data/brevol.db-journal", std::string(8192, '\x02')});
  WriteZip(root / "with_side_files.zip", entries);

  const PathOutcome out = service->RestoreBackup(root / "with_side_files.zip");

  ASSERT_TRUE(out.ok()) << out.status.error().Text();
  EXPECT_FALSE(fs::exists(fs::path(db_path) += "-wal"));
  EXPECT_FALSE(fs::exists(fs::path(db_path) += "-journal"));
  OpenStore();
  // The reopened store reads the archived value, so the database was restored in full without its
  // side files.
  EXPECT_EQ(Setting("marker"), "archived");
}

}  // namespace
}  // namespace zorvet::store
