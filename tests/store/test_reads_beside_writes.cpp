// Reads and the backup's copy beside a running write: neither waits for the
// write lock, and neither sees what the write has not committed.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "archive_fixture.hpp"
#include "store/backup_zip.hpp"

namespace zorvet::store {
namespace {

using namespace std::chrono_literals;

// A write transaction held open on a thread of its own until Finish (or a
// minute, so a read that waits for it ends the test instead of hanging it).
class HeldWrite {
 public:
  HeldWrite(Store& store, std::string key) {
    thread_ = std::thread([this, &store, key = std::move(key)] {
      (void)store.Write([&](Db& db) -> core::Status {
        auto done = StatusOf(store::Exec(db, "INSERT OR REPLACE INTO app_settings(key, value, updated_at) VALUES(?, 'yeni', 'x')",
                                  key));
        std::unique_lock lock(mu_);
        started_ = true;
        cv_.notify_all();
        cv_.wait_for(lock, 60s, [this] { return finish_; });
        return done;
      });
    });
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return started_; });
  }
  ~HeldWrite() { Finish(); }
  void Finish() {
    {
      std::lock_guard lock(mu_);
      finish_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool started_ = false, finish_ = false;
  std::thread thread_;
};

class ReadsBesideWrites : public ArchiveFixture {};

TEST_F(ReadsBesideWrites, AReadSeesTheLastCommitWhileAWriteIsOpen) {
  SetSetting("eski", "var");
  HeldWrite write(*store, "bekleyen");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Setting("eski"), "var");
  EXPECT_EQ(Setting("bekleyen"), "<none>");  // a read that waited would see it committed
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  write.Finish();
  EXPECT_EQ(Setting("bekleyen"), "yeni");
}

TEST_F(ReadsBesideWrites, AReadInsideAWriteSeesItsOpenTransaction) {
  auto seen = store->Write([&](Db& db) -> core::Result<std::string> {
    if (auto put = store::Exec(db, "INSERT INTO app_settings(key, value, updated_at) VALUES('icerde', 'v', 'x')"); !put)
      return put.error();
    auto row = store->Read([&](Db& rdb) { return QueryRow(rdb, "SELECT value FROM app_settings WHERE key='icerde'"); });
    if (!row) return row.error();
    return *row ? (*row)->Text(0) : std::string("<none>");
  });
  ASSERT_TRUE(seen.ok()) << seen.error().Text();
  EXPECT_EQ(*seen, "v");
}

TEST_F(ReadsBesideWrites, TheBackupCopiesTheDatabaseWhileAWriteIsOpen) {
  SetSetting("eski", "var");
  HeldWrite write(*store, "bekleyen");
  // The archive is in place before the history row, which alone needs the write lock.
  auto backup = std::async(std::launch::async, [&] { return service->CreateBackup(""); });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (Backups().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  const std::vector<std::string> during = Backups();
  write.Finish();
  const PathOutcome made = backup.get();
  ASSERT_TRUE(made.ok()) << made.status.error().Text();
  ASSERT_EQ(during.size(), 1u) << "the copy waited for the write";

  ASSERT_TRUE(UnzipTo(made.path, sys_tmp / "x").ok());
  auto copy = Store::Open(sys_tmp / "x" / "data" / "brevol.db", clock);
  ASSERT_TRUE(copy.ok());
  auto keys = (*copy)->Read([&](Db& db) {
    return QueryRows(db, "SELECT key FROM app_settings WHERE key IN ('eski', 'bekleyen') ORDER BY key");
  });
  ASSERT_TRUE(keys.ok());
  ASSERT_EQ(keys->size(), 1u);
  EXPECT_EQ(keys->front().Text(0), "eski");
}

TEST_F(ReadsBesideWrites, ReadsOfAClosedStoreFail) {
  EXPECT_EQ(Setting("eski"), "<none>");  // a reader is open now
  ASSERT_TRUE(store->Close().ok());
  auto row = store->Read([&](Db& db) { return QueryRow(db, "SELECT 1"); });
  ASSERT_FALSE(row.ok());
  EXPECT_EQ(row.error().Text(), "Veritabanı bağlantısı kapalı; programı yeniden başlatın.");
  EXPECT_FALSE(store->OpenSeparateConnection().ok());
}

}  // namespace
}  // namespace zorvet::store
