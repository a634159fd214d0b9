// A backup or a restore killed at any moment: no archive under a final name is
// ever half written, and the live database and files stay whole.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <functional>
#include <thread>

#include "archive_fixture.hpp"
#include "store/backup_zip.hpp"

namespace zorvet::store {
namespace {

#ifdef _WIN32
TEST(KillTest, NeedsForkedChildren) {
  GTEST_SKIP() << "the runs are killed in children made with fork(), which Windows lacks";
}
#else

using testing::ReadFile;
using testing::WriteFile;
using Clock = std::chrono::steady_clock;

// About 2 MB of data: a run lasts long enough for every moment below to fall
// inside it; a larger store only lengthens every run.
constexpr int kRows = 2000;
constexpr int kFiles = 6;
// Moments of the kill, as parts of an undisturbed run's duration.
constexpr double kMoments[] = {0.05, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9};

class KillTest : public ArchiveFixture {
 public:
  void SetUp() override {
    ArchiveFixture::SetUp();
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) +
         ") INSERT INTO operations(operation_type, title, notes, created_at) "
         "SELECT 'price_query', 'sorgu ' || i, hex(randomblob(300)), '2026-03-05T10:00:00' FROM n");
    SetSetting("marker", "live");
    for (int i = 0; i < kFiles; ++i) WriteFile(root / "exports" / ("f" + std::to_string(i) + ".bin"), FileBytes(i));
    // The children open their own store; none may be inherited across fork().
    service.reset();
    store.reset();
  }

  static std::string FileBytes(int i) {
    std::string s(100000, '\0');
    uint32_t x = 2463534242u + static_cast<uint32_t>(i);
    for (auto& c : s) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      c = static_cast<char>(x);
    }
    return s;
  }

  // Runs `body` in a child process; gives its pid.
  pid_t Spawn(const std::function<bool(Archive&)>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      auto s = Store::Open(db_path, clock);
      if (!s) ::_exit(2);
      auto svc = NewArchive(**s, root);
      ::_exit(svc && body(**svc) ? 0 : 1);
    }
    return pid;
  }

  // Duration of an undisturbed run of `body`, which must succeed.
  Clock::duration TimeRun(const std::function<bool(Archive&)>& body) {
    const auto start = Clock::now();
    const pid_t pid = Spawn(body);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return Clock::now() - start;
  }

  // Kills a run of `body` at the given part of `full`; true when the kill came first.
  bool KillDuring(const std::function<bool(Archive&)>& body, Clock::duration full, double part) {
    const pid_t pid = Spawn(body);
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(full * part));
    ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFSIGNALED(status);
  }

  // Every archive under a final name opens, reads back whole and carries a
  // database that passes the check.
  void ExpectFinalArchivesComplete() {
    for (const auto& name : Backups()) {
      if (name.rfind("ZORVET_TAM_YEDEK_", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".zip")
        continue;
      SCOPED_TRACE(name);
      const fs::path scratch = sys_tmp / "check";
      fs::remove_all(scratch);
      ASSERT_TRUE(UnzipTo(root / "backups" / name, scratch).ok());
      EXPECT_TRUE(fs::exists(scratch / "YEDEK_BILGISI.json"));
      EXPECT_TRUE(QuickCheckDatabase(scratch / "data" / "brevol.db").ok());
      fs::remove_all(scratch);
    }
  }

  // The live database passes the full check and holds every row; returns its marker.
  std::string ExpectLiveIntact() {
    OpenStore();
    auto check = store->Read([&](auto& db) { return QueryRow(db, "PRAGMA integrity_check"); });
    EXPECT_TRUE(check.ok() && *check && (*check)->Text(0) == "ok");
    auto n = store->Read([&](auto& db) { return QueryRow(db, "SELECT COUNT(*) FROM operations"); });
    EXPECT_TRUE(n.ok() && *n);
    if (n.ok() && *n) {
      EXPECT_EQ((*n)->Int(0), kRows);
    }
    const std::string marker = Setting("marker");
    service.reset();
    store.reset();
    return marker;
  }
};

TEST_F(KillTest, KilledBackupNeverLeavesAHalfWrittenArchive) {
  const auto backup = [](Archive& s) { return s.CreateBackup("").ok(); };
  const auto full = TimeRun(backup);
  ASSERT_EQ(Backups().size(), 1u);
  int killed = 0;
  for (const double part : kMoments) {
    SCOPED_TRACE(part);
    clock.Set(core::DateTime{{2026, 3, 5}, 11, 0, static_cast<int>(part * 50)});
    killed += KillDuring(backup, full, part);
    ExpectFinalArchivesComplete();
    EXPECT_EQ(ExpectLiveIntact(), "live");
  }
  EXPECT_GT(killed, 0);
  for (int i = 0; i < kFiles; ++i)
    EXPECT_EQ(ReadFile(root / "exports" / ("f" + std::to_string(i) + ".bin")), FileBytes(i));
}

TEST_F(KillTest, KilledRestoreLeavesEitherTheOldOrTheArchivedData) {
  // The archived state has the marker "archived" and the generated export
  // files; the live state "live" in both, so each file tells which it holds.
  {
    OpenStore();
    SetSetting("marker", "archived");
    ASSERT_TRUE(service->CreateBackup("").ok());
    service.reset();
    store.reset();
  }
  ASSERT_EQ(Backups().size(), 1u);
  const fs::path archive = root / "backups" / Backups().front();
  const auto restore = [archive](Archive& s) { return s.RestoreBackup(archive).ok(); };
  const auto make_live = [&] {
    OpenStore();
    SetSetting("marker", "live");
    service.reset();
    store.reset();
    for (int i = 0; i < kFiles; ++i) WriteFile(root / "exports" / ("f" + std::to_string(i) + ".bin"), "live");
  };
  make_live();
  const auto full = TimeRun(restore);
  EXPECT_EQ(ExpectLiveIntact(), "archived");

  int killed = 0;
  for (const double part : kMoments) {
    SCOPED_TRACE(part);
    make_live();
    clock.Set(core::DateTime{{2026, 3, 5}, 12, 0, static_cast<int>(part * 50)});
    killed += KillDuring(restore, full, part);
    const std::string marker = ExpectLiveIntact();
    EXPECT_TRUE(marker == "live" || marker == "archived") << marker;
    for (int i = 0; i < kFiles; ++i) {
      const std::string content = ReadFile(root / "exports" / ("f" + std::to_string(i) + ".bin"));
      EXPECT_TRUE(content == "live" || content == FileBytes(i)) << "f" << i << " holds " << content.size() << " bytes";
    }
    ExpectFinalArchivesComplete();
  }
  EXPECT_GT(killed, 0);
}

#endif

}  // namespace
}  // namespace zorvet::store
