// The start-up repair: a restore killed between its final renames is
// finished from its journal before the store opens, and the temporary files
// and folders of killed runs are removed and never packed.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "archive_fixture.hpp"
#include "store/backup_zip.hpp"
#include "store/restore_journal.hpp"

namespace zorvet::store {
namespace {

using testing::ReadFile;
using testing::WriteFile;

constexpr int kFiles = 12;

// Zero-padded, so the staging order (byte order of names) is the number order.
std::string Name(int i) { return (i < 10 ? "f0" : "f") + std::to_string(i) + ".txt"; }

// Paths under the root whose names have the temporary form, and the journal.
std::vector<std::string> Leftovers(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = PathText(e.path().filename());
    if (IsTempName(name) || name == kRestoreJournalName) out.push_back(PathText(e.path()));
  }
  return out;
}

class StartupRepair : public ArchiveFixture {
 public:
  void SetUp() override {
    ArchiveFixture::SetUp();
    SetSetting("marker", "archived");
    for (int i = 0; i < kFiles; ++i) WriteFile(root / "exports" / Name(i), "archived " + std::to_string(i));
    auto made = service->CreateBackup("");
    ASSERT_TRUE(made.ok());
    archive = made.path;
    SetSetting("marker", "live");
    for (int i = 0; i < kFiles; ++i) WriteFile(root / "exports" / Name(i), "live");
    service.reset();
    store.reset();
  }

#ifndef _WIN32
  // Restores in a child process killed just before its rename number `at`
  // (the database is the first, then the files in order).
  void KillRestoreAt(size_t at) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      SetCommitRenameHook([at](size_t done) {
        if (done == at) ::raise(SIGKILL);
      });
      auto s = Store::Open(db_path, clock);
      if (!s) ::_exit(2);
      auto svc = NewArchive(**s, root);
      ::_exit(svc && (*svc)->RestoreBackup(archive).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
#endif

  fs::path archive;
};

#ifdef _WIN32
TEST_F(StartupRepair, ARestoreKilledAtAnyRenameIsFinishedBeforeTheStoreOpens) {
  GTEST_SKIP() << "the restore is killed in a child made with fork(), which Windows lacks";
}
#else
TEST_F(StartupRepair, ARestoreKilledAtAnyRenameIsFinishedBeforeTheStoreOpens) {
  const size_t renames = 1 + kFiles;
  for (const size_t at : {size_t{0}, renames / 2, renames - 1}) {
    SCOPED_TRACE(at);
    KillRestoreAt(at);
    ASSERT_TRUE(fs::exists(root / kRestoreJournalName));
    // Killed mid-way the data is mixed: what is renamed is archived, the rest live.
    for (int i = 0; i < kFiles; ++i) {
      const bool renamed = static_cast<size_t>(i) + 1 < at;
      EXPECT_EQ(ReadFile(root / "exports" / Name(i)), renamed ? "archived " + std::to_string(i) : "live");
    }

    std::vector<std::string> log;
    auto repaired = FinishInterruptedRestore(root, [&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(repaired.ok()) << repaired.error().Text();
    EXPECT_TRUE(repaired->journal_found);
    EXPECT_EQ(static_cast<size_t>(repaired->renamed), renames - at);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Yarım kalan geri yükleme tamamlandı: " + std::to_string(renames - at) +
                               " dosya yerine kondu, günlük silindi.");
    EXPECT_EQ(Leftovers(root), std::vector<std::string>{});

    OpenStore();
    EXPECT_EQ(Setting("marker"), "archived");
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(ReadFile(root / "exports" / Name(i)), "archived " + std::to_string(i));
    // Back to the live state for the next kill.
    SetSetting("marker", "live");
    service.reset();
    store.reset();
    for (int i = 0; i < kFiles; ++i) WriteFile(root / "exports" / Name(i), "live");
  }
}
#endif

TEST_F(StartupRepair, NothingToDoWithoutJournalOrLeftovers) {
  std::vector<std::string> log;
  auto repaired = FinishInterruptedRestore(root, [&](const std::string& line) { log.push_back(line); });
  ASSERT_TRUE(repaired.ok());
  EXPECT_FALSE(repaired->journal_found);
  EXPECT_EQ(repaired->removed, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(StartupRepair, AJournalThatDoesNotReadStopsTheStartWithoutRenamingOrRemovingAnything) {
  const std::string staged = PathText(root / "exports" / ".zorvet-tmp-0123456789abcdef");
  const std::string elsewhere = PathText(root / "tickets" / "x.txt");
  const std::string journals[] = {
      "{\"moves\": [",
      "{\"database\": \"\", \"moves\": [[\"" + staged + "\"]]}",
      // A rename that is not of a staged copy beside its own target.
      "{\"database\": \"\", \"moves\": [[\"" + staged + "\", \"" + elsewhere + "\"]]}",
      "{\"database\": \"\", \"moves\": [[\"" + PathText(root / "exports" / "f00.txt") + "\", \"" +
          PathText(root / "exports" / "f01.txt") + "\"]]}",
  };
  WriteFile(root / "exports" / ".zorvet-tmp-0123456789abcdef", "staged");
  for (const auto& text : journals) {
    SCOPED_TRACE(text);
    WriteFile(root / kRestoreJournalName, text);
    auto repaired = FinishInterruptedRestore(root, {});
    ASSERT_FALSE(repaired.ok());
    EXPECT_EQ(ReadFile(root / "exports" / ".zorvet-tmp-0123456789abcdef"), "staged");
    EXPECT_FALSE(fs::exists(root / "tickets" / "x.txt"));
    EXPECT_EQ(ReadFile(root / "exports" / "f00.txt"), "live");
    EXPECT_EQ(ReadFile(root / "exports" / "f01.txt"), "live");
  }
}

TEST_F(StartupRepair, LeftoversOfKilledRunsAreRemovedAndNeverPacked) {
  const std::vector<fs::path> leftovers = {
      root / "backups" / ".zorvet-tmp-00000000000000aa.zip",         // an archive being written
      root / "backups" / ".zorvet-tmp-00000000000000ab.zip.Xy12Ab",  // the ZIP writer's own temporary
      root / "exports" / "alt" / ".zorvet-tmp-00000000000000ac",     // a staged copy beside a user file
      root / "data" / ".zorvet-tmp-00000000000000ad",                // a staged database
      root / ".zorvet-tmp-00000000000000ae",                         // a journal being written
  };
  for (const auto& p : leftovers) WriteFile(p, "left over");
  WriteFile(root / "exports" / "alt" / "kept.txt", "kept");
  WriteFile(sys_tmp / "zorvet_restore_00000000000000af" / "data" / "brevol.db", "left over");

  // The backup passes over them.
  {
    OpenStore();
    auto made = service->CreateBackup("");
    ASSERT_TRUE(made.ok());
    std::vector<std::string> names;
    for (const auto& e : testing::ReadZip(made.path)) {
      if (e.name.find("/f") == std::string::npos) names.push_back(e.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"YEDEK_BILGISI.json", "data/brevol.db", "exports/alt/kept.txt"}));
    service.reset();
    store.reset();
  }

  // A working folder in use by a living run stays.
  auto busy = WorkDir::Create("zorvet_backup_");
  ASSERT_TRUE(busy.ok());
  std::vector<std::string> log;
  auto repaired = FinishInterruptedRestore(root, [&](const std::string& line) { log.push_back(line); });
  ASSERT_TRUE(repaired.ok()) << repaired.error().Text();
  EXPECT_FALSE(repaired->journal_found);
  EXPECT_EQ(repaired->removed, static_cast<int>(leftovers.size()) + 1);
  EXPECT_EQ(log, std::vector<std::string>{"Yarıda kesilmiş işlemlerden kalan 6 geçici dosya ve klasör silindi."});
  for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_FALSE(fs::exists(sys_tmp / "zorvet_restore_00000000000000af"));
  EXPECT_TRUE(fs::is_directory(busy->path()));
  EXPECT_EQ(ReadFile(root / "exports" / "alt" / "kept.txt"), "kept");
  EXPECT_EQ(Backups().size(), 2u);
}

}  // namespace
}  // namespace zorvet::store
