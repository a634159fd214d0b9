// The store's two entry points to its connection: a Write keeps all of its
// statements or none, and a Write started inside another can never wait on
// itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "store/db.hpp"
#include "store/settings.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"

namespace zs = zorvet::store;
using zs::testing::StoreTest;

namespace {

class WriteTest : public StoreTest {
 protected:
  // Two inserts, then the body's verdict.
  zs::Status TwoInserts(zs::Db& db, bool succeed) {
    for (const char* key : {"w1", "w2"}) {
      auto r = zs::Exec(db, "INSERT INTO app_settings(key, value, updated_at) VALUES(?, 'v', 't')", key);
      if (!r) return r.error();
    }
    if (!succeed) return zorvet::core::NewUserInputError("vazgeçildi");
    return zorvet::core::Ok();
  }
  std::string Count() { return SqlOne("SELECT COUNT(*) FROM app_settings WHERE key IN ('w1', 'w2')"); }
};

TEST_F(WriteTest, KeepsEveryStatementOrNone) {
  struct Case {
    bool succeed;
    const char* count;
  };
  for (const Case c : {Case{false, "0"}, Case{true, "2"}}) {
    SCOPED_TRACE(c.succeed);
    auto done = store().Write([&](zs::Db& db) { return TwoInserts(db, c.succeed); });
    EXPECT_EQ(done.ok(), c.succeed);
    if (!c.succeed) {
      EXPECT_EQ(done.error().Text(), "vazgeçildi");  // the body's own failure, unchanged
    }
    EXPECT_EQ(Count(), c.count);
  }
}

TEST_F(WriteTest, LockedKeepsTheStatementsBeforeAFailure) {
  auto done = store().Locked([&](zs::Db& db) { return TwoInserts(db, false); });
  EXPECT_FALSE(done.ok());
  EXPECT_EQ(Count(), "2");
}

TEST_F(WriteTest, GivesTheBodysValueAndReadsSeeTheOpenTransaction) {
  auto id = store().Write([&](zs::Db& db) -> zs::Result<std::string> {
    if (auto r = zs::Exec(db, "INSERT INTO app_settings(key, value, updated_at) VALUES('w1', 'içeride', 't')"); !r) {
      return r.error();
    }
    // A store operation that only reads may run inside the body.
    return zs::GetAppSetting(store(), "w1", "yok");
  });
  ASSERT_TRUE(id.ok()) << id.error().Text();
  EXPECT_EQ(*id, "içeride");
}

TEST_F(WriteTest, AnotherThreadWaitsForTheWriteToEnd) {
  std::atomic<bool> finished{false};
  std::thread other;
  auto done = store().Write([&](zs::Db& db) -> zs::Status {
    other = std::thread([&] {
      EXPECT_TRUE(zs::SaveAppSetting(store(), "w2", "sonra").ok());
      finished = true;
    });
    auto r = zs::Exec(db, "INSERT INTO app_settings(key, value, updated_at) VALUES('w1', 'v', 't')");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The other writer cannot have finished: it waits for this body.
    EXPECT_FALSE(finished);
    return zs::StatusOf(r);
  });
  other.join();
  ASSERT_TRUE(done.ok()) << done.error().Text();
  EXPECT_EQ(Count(), "2");
}

// While one thread holds the writes (a restore), every other thread's write is
// refused with the restore's text, before its body runs; a write under way is
// waited for first, and once released everyone writes again.
TEST_F(WriteTest, HeldWritesRefuseEveryOtherThreadUntilReleased) {
  std::promise<void> inside, go_on;
  std::thread before([&] {
    auto done = store().Write([&](zs::Db& db) -> zs::Status {
      inside.set_value();
      go_on.get_future().wait();
      return zs::StatusOf(zs::Exec(db, "INSERT INTO app_settings(key, value, updated_at) VALUES('w1', 'önce', 't')"));
    });
    EXPECT_TRUE(done.ok());
  });
  inside.get_future().wait();
  auto reserved = std::async(std::launch::async, [&] {
    store().ReserveWrites();
    // The holder writes; it was let in only after the write under way.
    EXPECT_EQ(Count(), "1");
    EXPECT_TRUE(zs::SaveAppSetting(store(), "w2", "geri yükleme").ok());
    std::thread([&] {
      bool ran = false;
      for (auto attempt : {std::function<zs::Status()>([&] { return zs::SaveAppSetting(store(), "w3", "x"); }),
                           std::function<zs::Status()>([&] {
                             return store().Locked([&](zs::Db&) {
                               ran = true;
                               return zorvet::core::Ok();
                             });
                           })}) {
        const zs::Status refused = attempt();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().Text(), zs::kRestoreWriteRefusal);
        EXPECT_TRUE(refused.error().Is(zorvet::core::ErrorKind::UserInput));
      }
      EXPECT_FALSE(ran);
      EXPECT_TRUE(store().WritesReservedElsewhere());
    }).join();
    EXPECT_FALSE(store().WritesReservedElsewhere());
    store().ReleaseWrites();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  go_on.set_value();
  before.join();
  reserved.get();
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM app_settings WHERE key = 'w3'"), "0");
  EXPECT_TRUE(zs::SaveAppSetting(store(), "w3", "sonra").ok());
}

// Taking the write lock again from inside a body would hang the program;
// instead it stops a debug build at once and fails otherwise.
TEST_F(WriteTest, ANestedWriteNeverWaitsOnItself) {
  auto nested = [&] { return store().Write([&](zs::Db&) { return zs::SaveAppSetting(store(), "w1", "iç içe"); }); };
#ifndef NDEBUG
  EXPECT_DEATH((void)nested(), "called from inside another");
#else
  auto done = nested();
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().Text(), "veritabanı yazma işlemi başka bir yazma işleminin içinden başlatılamaz");
#endif
  EXPECT_EQ(Count(), "0");
}

// A cache of a read is kept while the generation stays: every body moves it
// once it is over, whether it kept its statements or not, and reads never do.
TEST_F(WriteTest, TheGenerationMovesAfterEveryBodyAndNeverWithinOneOrForAReadAlone) {
  const uint64_t start = store().Generation();
  (void)zs::GetAppSetting(store(), "w1", "yok");
  EXPECT_EQ(store().Generation(), start);
  uint64_t inside = 0;
  (void)store().Write([&](zs::Db& db) {
    inside = store().Generation();
    return TwoInserts(db, true);
  });
  EXPECT_EQ(inside, start);  // not before the commit
  EXPECT_GT(store().Generation(), start);
  struct Case {
    const char* name;
    std::function<zs::Status()> run;
  };
  const Case cases[] = {
      {"a failed write", [&] { return store().Write([&](zs::Db& db) { return TwoInserts(db, false); }); }},
      {"a locked body", [&] { return store().Locked([&](zs::Db& db) { return TwoInserts(db, false); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = store().Generation();
    (void)c.run();
    EXPECT_GT(store().Generation(), before);
  }
}

}  // namespace
