// The backup tab's plain code on a real store and archive service: the
// history rows, and the two task bodies with everything they report and hand
// to the UI thread, in order.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/paths.hpp"
#include "store/archive_fixture.hpp"
#include "store/restore_journal.hpp"
#include "store/store_fixture.hpp"
#include "ui/screens/history/backup_logic.hpp"

namespace zorvet::ui {
namespace {

namespace fs = std::filesystem;
using core::PathText;
using core::ShownPath;
using store::BackupRecord;

// Everything a task says, and the steps it hands over, in one sequence.
class Recorder final : public Messages {
 public:
  void ShowInfo(std::string_view title, std::string_view message) override {
    Add("Info[" + std::string(title) + "] " + std::string(message));
  }
  void ShowWarning(std::string_view message) override { Add("Warning " + std::string(message)); }
  void ShowError(const core::Error& error) override { Add("Error " + error.Text()); }
  void SetStatus(std::string_view text) override { Add("Status " + std::string(text)); }
  void Log(std::string_view text) override { Add("Log " + std::string(text)); }
  // The callback is dropped, so a question asked through this recorder never gets an answer. An
  // unexpected question shows up as an extra "Confirm" line in the compared sequence.
  void Confirm(std::string_view, std::string_view, std::function<void(bool)>) override { Add("Confirm"); }
  void Add(std::string line) {
    // Appends are guarded in case messages arrive from more than one thread. The tests read the
    // lines directly, without the lock, once the task call has returned.
    std::lock_guard lock(mu);
    lines.push_back(std::move(line));
  }
  std::mutex mu;
  std::vector<std::string> lines;
};

TEST(BackupRows, ShowEachBackupAsTheTableWantsIt) {
  struct Case {
    BackupRecord record;
    std::vector<std::string> cells;
  };
  // Each case pins one rule. 1536 bytes are 1536 / 1024 = 1.5, shown with a decimal comma as "1,5
  // KB", while 512 stays in bytes. A note that is empty or only spaces becomes "-", and an empty
  // date stays empty. A file directly under a root keeps the root's own separator as its folder
  // ("/" or "D:\"). An empty path gives "-" in both path columns.
  const Case cases[] = {
      {{1, "/y/ZORVET_TAM_YEDEK_1.zip", "Tam Yedek", 1536, "Ay sonu", "2026-03-01T09:05:07"},
       {"01.03.2026 09:05", "Tam Yedek", "1,5 KB", "Ay sonu", "ZORVET_TAM_YEDEK_1.zip", "/y"}},
      {{2, "C:\\Yedek\\b.zip", "Tam Yedek", 512, "", "2026-03-02T10:00:00"},
       {"02.03.2026 10:00", "Tam Yedek", "512 B", "-", "b.zip", "C:\\Yedek"}},
      {{3, "/c.zip", "Tam Yedek", 0, "   ", ""}, {"", "Tam Yedek", "0 B", "-", "c.zip", "/"}},
      {{4, "D:\\d.zip", "Tam Yedek", 0, "", ""}, {"", "Tam Yedek", "0 B", "-", "d.zip", "D:\\"}},
      {{5, "", "Tam Yedek", 0, "", ""}, {"", "Tam Yedek", "0 B", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.BackupPath);
    const auto rows = BackupTableRows({c.record});
    // This has to stop the test on failure, because the next line indexes the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], c.cells);
  }
  EXPECT_TRUE(BackupTableRows({}).empty());
}

TEST(BackupTexts, NameThePathsOnLinesOfTheirOwn) {
  EXPECT_EQ(BackupDoneText("/y/a.zip", {}), "Tam yedek oluşturuldu:\n/y/a.zip");
  // The name holds one real backslash, written escaped here. The heading and list appear only when
  // names were left out; the call above with an empty list must end right after the archive path.
  EXPECT_EQ(BackupDoneText("/y/a.zip", {"exports/x\\y.txt"}),
            "Tam yedek oluşturuldu:\n/y/a.zip\n\nAdları geri yüklemede kabul edilmeyeceği için yedeğe alınmayan "
            "dosyalar:\nexports/x\\y.txt");
  EXPECT_EQ(RestoreConfirmText(),
            "Seçilen yedek geri yüklenecek ve mevcut veriler değiştirilecek.\n"
            "Önce otomatik güvenlik yedeği alınır. Devam edilsin mi?");
  EXPECT_EQ(RestoreDoneText("/y/g.zip"),
            "Geri yükleme tamamlandı.\n\nGüvenlik yedeği:\n/y/g.zip\n\n"
            "Veritabanı yeniden yüklendiği için bu oturum kapatılmalıdır.");
  const std::string closed = StoreClosedText("engel", "/y/g.zip");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The failure text must come first, followed by a blank line.
  EXPECT_EQ(closed.rfind("engel\n\n", 0), 0u) << closed;
  EXPECT_NE(closed.find("bu oturum devam edemez"), std::string::npos);
  EXPECT_NE(closed.find("Güvenlik yedeği (geri yükleme öncesindeki veriler):\n/y/g.zip"), std::string::npos);
}

class BackupTasks : public store::ArchiveFixture {
 protected:
  // The step runs at once on the calling thread instead of being queued. "Post" is therefore
  // recorded just before whatever the step itself records, and a test can compare the whole
  // sequence as soon as the task returns.
  PostFn Post() {
    return [this](std::function<void()> step) {
      rec_.Add("Post");
      step();
    };
  }
  BackupTaskHooks BackupHooks() {
    BackupTaskHooks h;
    h.messages = &rec_;
    h.post = Post();
    h.saved = [this] { rec_.Add("Saved"); };
    return h;
  }
  RestoreTaskHooks RestoreHooks() {
    RestoreTaskHooks h;
    h.messages = &rec_;
    h.post = Post();
    h.finished = [this] { rec_.Add("Finished"); };
    h.restored = [this](fs::path safety) { rec_.Add("Restored " + PathText(safety)); };
    // Both values go into one line, split by " | ", so a test can check the start of the failure
    // text and the path after the separator separately.
    h.stranded = [this](std::string failure, fs::path safety) {
      rec_.Add("Stranded " + failure + " | " + PathText(safety));
    };
    return h;
  }
  fs::path Backup(const std::string& note) {
    auto made = service->CreateBackup(note);
    // A fatal assertion cannot be used in a function that returns a value, so a failed backup is
    // reported here and the test carries on with whatever path came back.
    EXPECT_TRUE(made.ok()) << made.status.error().Text();
    return made.path;
  }
  // The query goes to the database file by its path and not through the store, so it can also look
  // at the data after a restore has closed the store.
  std::string Companies() {
    return store::testing::Raw(db_path, "SELECT group_concat(name, ',') FROM companies")[0][0];
  }
  void AddCompany(const std::string& name) {
    Exec("INSERT INTO companies (name, created_at, updated_at) VALUES ('" + name + "', 'x', 'x')");
  }

  Recorder rec_;
};

TEST_F(BackupTasks, AFullBackupIsRecordedWithItsNoteAndReportedInOrder) {
  RunFullBackupTask(*service, "Ay sonu yedeği", BackupHooks());

  // The limit is well above the one row expected, so a second, unwanted history row would show up
  // in the size check.
  auto listed = service->ListBackups(10);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  const BackupRecord& r = listed->front();
  EXPECT_EQ(r.Notes, "Ay sonu yedeği");
  EXPECT_EQ(r.BackupType, "Tam Yedek");
  EXPECT_TRUE(fs::is_regular_file(r.BackupPath));
  EXPECT_EQ(fs::path(r.BackupPath).parent_path(), root / "backups");
  // The log line comes before anything is handed to the UI thread. The saved hook runs before the
  // message, so the screen can already be up to date when the user reads it.
  const std::vector<std::string> expected = {"Log Tam yedek oluşturuldu: " + r.BackupPath, "Post", "Saved",
                                             "Info[Zorvet] Tam yedek oluşturuldu:\n" + r.BackupPath};
  EXPECT_EQ(rec_.lines, expected);
}

TEST_F(BackupTasks, FilesLeftOutOfABackupAreNamedInItsMessage) {
  fs::create_directories(root / "exports");
  // Where a backslash is an ordinary character in file names, this makes a single file whose name
  // contains one. That is the kind of name a restore would not accept, so the backup skips it and
  // has to say so.
  std::ofstream(root / "exports" / "ters\\bölü.xlsx") << "x";
  RunFullBackupTask(*service, "", BackupHooks());
  // The order is the one of a plain success: log, post, saved, message. The message is therefore
  // at index 3, and the count must hold before it is read.
  ASSERT_EQ(rec_.lines.size(), 4u) << ::testing::PrintToString(rec_.lines);
  const std::string& info = rec_.lines[3];
  EXPECT_EQ(info.rfind("Info[Zorvet] Tam yedek oluşturuldu:\n", 0), 0u) << info;
  EXPECT_NE(info.find("yedeğe alınmayan dosyalar:\n"), std::string::npos) << info;
  EXPECT_NE(info.find("ters\\bölü.xlsx"), std::string::npos) << info;
}

TEST_F(BackupTasks, AFailedBackupShowsTheErrorAndLeavesNoArchive) {
  // With the store closed the backup cannot succeed. The two lines that follow also show that
  // neither "Post" nor "Saved" happens on this path.
  ASSERT_TRUE(store->Close().ok());
  RunFullBackupTask(*service, "not", BackupHooks());
  ASSERT_EQ(rec_.lines.size(), 2u);
  EXPECT_EQ(rec_.lines[0].rfind("Error ", 0), 0u) << rec_.lines[0];
  EXPECT_EQ(rec_.lines[1], "Status Yedekleme başarısız.");
  EXPECT_TRUE(Backups().empty());
}

TEST_F(BackupTasks, ARefusedArchiveLeavesTheDatabaseOpenAndOneMoreSafetyBackup) {
  AddCompany("Dolmira");
  const fs::path zip = root / "not_a_backup.zip";
  // The file is a readable ZIP that lacks the contents of a full backup, so it is refused for what
  // it holds and not because it is damaged or absent.
  zorvet::testing::WriteZip(zip, {{"notlar.txt", "yalnızca bir metin"}});

  RunRestoreTask(*service, *store, zip, RestoreHooks());

  // The finished step is handed over before the error is shown, so whatever the screen put up for
  // the duration can be taken down first. Neither "Restored" nor "Stranded" may appear, since the
  // store stays open.
  const std::vector<std::string> expected = {
      "Post", "Finished", "Error Seçilen ZIP geçerli bir ZORVET tam yedeği değil.", "Status Geri yükleme başarısız."};
  EXPECT_EQ(rec_.lines, expected);
  EXPECT_TRUE(StoreIsOpen(*store));
  EXPECT_EQ(Companies(), "Dolmira");
  auto listed = service->ListBackups(10);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().Notes, "Geri yükleme öncesi otomatik güvenlik yedeği");
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(BackupTasks, AMissingArchiveIsRefusedBeforeAnySafetyBackup) {
  RunRestoreTask(*service, *store, root / "yok.zip", RestoreHooks());
  const std::vector<std::string> expected = {"Post", "Finished", "Error Yedek dosyası bulunamadı.",
                                             "Status Geri yükleme başarısız."};
  EXPECT_EQ(rec_.lines, expected);
  // Unlike an archive with the wrong contents, a path that does not exist costs no safety backup.
  EXPECT_TRUE(Backups().empty());
}

TEST_F(BackupTasks, ASuccessfulRestoreHandsOverTheSafetyBackupOnAClosedStore) {
  AddCompany("Eski");
  // The archive is made between the two inserts, so it knows "Eski" but not "Yeni". Finding only
  // "Eski" at the end proves that the data was replaced.
  const fs::path archive = Backup("");
  AddCompany("Yeni");
  // The safety backup's file name comes from this clock: 5 March 2026 at 11:00:00 gives
  // "20260305_110000". Moving the clock makes the name predictable and different from that of the
  // archive being restored.
  clock.Set(core::DateTime{{2026, 3, 5}, 11, 0, 0});

  RunRestoreTask(*service, *store, archive, RestoreHooks());

  const fs::path safety = root / "backups" / "ZORVET_TAM_YEDEK_20260305_110000.zip";
  // Two separate steps are handed over, first the finish and then the result with the safety
  // backup's path. The second one is what tells the screen that the store is closed.
  const std::vector<std::string> expected = {"Post", "Finished", "Log Yedek geri yüklendi: " + ShownPath(archive),
                                             "Post", "Restored " + PathText(safety)};
  EXPECT_EQ(rec_.lines, expected);
  EXPECT_TRUE(fs::is_regular_file(safety));
  EXPECT_FALSE(StoreIsOpen(*store));
  EXPECT_EQ(Companies(), "Eski");
}

TEST_F(BackupTasks, AFailureAfterTheStoreClosedNamesTheSafetyBackupInsteadOfAnErrorDialog) {
  const fs::path archive = Backup("");
  clock.Set(core::DateTime{{2026, 3, 5}, 11, 0, 0});
  // A folder where the restore writes its journal: it fails after closing the database.
  fs::create_directories(root / store::kRestoreJournalName / "engel");

  RunRestoreTask(*service, *store, archive, RestoreHooks());

  EXPECT_FALSE(StoreIsOpen(*store));
  const fs::path safety = root / "backups" / "ZORVET_TAM_YEDEK_20260305_110000.zip";
  const std::string failure = "geri yükleme günlüğü yazılamadı: " + ShownPath(root / store::kRestoreJournalName);
  // The six lines are post, finished, log, status, post and stranded. The absence of an "Error"
  // line is the point: the failure text travels with the stranded step instead.
  ASSERT_EQ(rec_.lines.size(), 6u) << ::testing::PrintToString(rec_.lines);
  EXPECT_EQ(rec_.lines[0], "Post");
  EXPECT_EQ(rec_.lines[1], "Finished");
  // The cause's own words (the system's) follow the path.
  EXPECT_EQ(rec_.lines[2].rfind("Log Geri yükleme başarısız: " + failure, 0), 0u) << rec_.lines[2];
  EXPECT_EQ(rec_.lines[3], "Status Geri yükleme başarısız.");
  EXPECT_EQ(rec_.lines[4], "Post");
  EXPECT_EQ(rec_.lines[5].rfind("Stranded Geri yükleme başarısız: " + failure, 0), 0u) << rec_.lines[5];
  // The path is searched for and not compared at a fixed place, because system text of unknown
  // length stands between the known failure prefix and the separator.
  EXPECT_NE(rec_.lines[5].find(" | " + PathText(safety)), std::string::npos) << rec_.lines[5];
  EXPECT_TRUE(fs::is_regular_file(safety));
}

}  // namespace
}  // namespace zorvet::ui
