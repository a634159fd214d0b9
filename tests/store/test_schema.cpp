#include <gtest/gtest.h>

#include <set>
#include <string>

#include "store/db.hpp"
#include "store/schema.hpp"
#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

const zc::FixedClock kClock(zc::DateTime{{2026, 3, 14}, 9, 5, 7});

std::set<std::string> Names(zs::Db& db, const char* type) {
  auto rows = zs::QueryRows(db, "SELECT name FROM sqlite_master WHERE type=? AND name NOT LIKE 'sqlite_%'", type);
  EXPECT_TRUE(rows.ok());
  std::set<std::string> out;
  for (const auto& r : *rows) out.insert(r.Text(0));
  return out;
}

}  // namespace

TEST(Schema, NewFileHoldsEveryTableIndexAndUpgradeColumn) {
  zorvet::testing::TempDir dir;
  auto store = zs::Store::Open(dir / "brevol.db", kClock);
  ASSERT_TRUE(store.ok()) << store.error().Text();
  zs::Db& db = (*store)->db();
  EXPECT_EQ(Names(db, "table").size(), 20u);
  EXPECT_EQ(Names(db, "index").size(), 11u);
  for (const auto& e : zs::kUpgradeColumns) {
    SCOPED_TRACE(std::string(e.table) + "." + std::string(e.column));
    auto has = zs::ColumnExists(db, e);
    ASSERT_TRUE(has.ok());
    EXPECT_TRUE(*has);
  }
  auto mode = zs::QueryRow(db, "PRAGMA journal_mode");
  ASSERT_TRUE(mode.ok() && *mode);
  EXPECT_EQ((*mode)->Text(0), "wal");
  auto fk = zs::QueryRow(db, "PRAGMA foreign_keys");
  EXPECT_EQ((*fk)->Int(0), 1);
}
