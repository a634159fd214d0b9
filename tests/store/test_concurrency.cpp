/*
 * Works one store from two threads at once and counts the rows afterwards, so that a lost write or
 * a half-written statement shows up as a wrong number. Both tests start their threads on the
 * fixture's store, join them, and only then query the tables from the main thread. In the first
 * test the threads gather surprises in atomics, which are judged after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store/priceflow.hpp"
#include "store/hakedis_records.hpp"
#include "store/settings.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

class ConcurrencyTest : public zs::testing::StoreTest {};

std::vector<zc::Row> Rows(int n, bool fail_last) {
  std::vector<zc::Row> rows;
  for (int i = 0; i < n; ++i) {
    // The marked row goes last so that, with 20 rows, 19 good ones stand before the one the
    // trigger refuses, and the rollback has something to undo.
    bool fail = fail_last && i == n - 1;
    rows.push_back(zc::Row{{"fuel_name", zc::Value("Motorin")}, {"liters", zc::Value(fail ? "FAIL" : "1")}});
  }
  return rows;
}

}  // namespace

// One thread saves statements in transactions, some of which roll back at
// their last row; another writes settings and reads the items meanwhile. No
// write of the second thread may be lost with a rolled-back transaction, and
// no read may see a statement half written.
TEST_F(ConcurrencyTest, WritesFromTwoThreadsAreNeitherLostNorInterleaved) {
  int64_t contract = ContractBuilder().Work("İş").Add(store());
  ASSERT_GT(contract, 0);
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON hakedis_record_items WHEN NEW.quantity='FAIL' "
      "BEGIN SELECT RAISE(ABORT, 'reddedildi'); END");
  constexpr int kStatements = 30, kRows = 20, kSettings = 200;
  std::atomic<bool> done{false};
  std::atomic<int> partial_reads{0}, failed_writes{0};

  std::thread statements([&] {
    for (int i = 1; i <= kStatements; ++i) {
      bool fail = i % 3 == 0;
      auto id = zs::SaveHakedisRecordHeader(store(), contract, std::to_string(i), {}, Rows(kRows, fail), "Kesinleşti");
      // Counts both surprises: a good save that failed, and a save with a refused row that
      // succeeded.
      if (id.ok() == fail) failed_writes++;
    }
    done = true;
  });
  std::thread settings([&] {
    for (int i = 0; i < kSettings; ++i) {
      if (!zs::SaveAppSetting(store(), "k" + std::to_string(i), std::to_string(i)).ok()) failed_writes++;
      auto counts = store().Read([&](auto& db) {
        // A statement seen whole has 20 items, so a group comes back only for a record caught with
        // some other number of them.
        return zs::QueryRows(db, "SELECT COUNT(*) FROM hakedis_record_items GROUP BY record_id HAVING COUNT(*)<>?",
                             kRows);
      });
      if (!counts.ok() || !counts->empty()) partial_reads++;
    }
  });
  statements.join();
  settings.join();
  ASSERT_TRUE(done);

  EXPECT_EQ(failed_writes, 0);
  EXPECT_EQ(partial_reads, 0);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM app_settings WHERE key LIKE 'k%'"), std::to_string(kSettings));
  // Statements 3, 6 and so on up to 30 fail, 10 of the 30. That leaves 20 records, and 20 x 20 =
  // 400 items.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_records"), std::to_string(kStatements - kStatements / 3));
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_record_items"),
            std::to_string((kStatements - kStatements / 3) * kRows));
}

TEST_F(ConcurrencyTest, PriceWritesOfTwoThreadsAllArrive) {
  auto write = [&](const char* product) {
    // Days 1 to 28 all exist in February 2026. Two products on 28 days give the 56 prices and 56
    // operations expected below.
    for (int day = 1; day <= 28; ++day) {
      zc::FuelPrice p;
      p.Tarih = zc::Date{2026, 2, day};
      p.YakitTipi = product;
      p.Birim = "TL/LT";
      p.Fiyat = zc::Decimal(day);
      ASSERT_TRUE(zs::UpsertMany(store(), {p}).ok());
      ASSERT_TRUE(zs::SavePriceQuery(store(), p.Tarih, p.Tarih, product, 1, 0, 0).ok());
    }
  };
  std::thread a(write, "Motorin"), b(write, "Kurşunsuz Benzin 95 Oktan");
  a.join();
  b.join();
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "56");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM operations"), "56");
}
