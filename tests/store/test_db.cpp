// The row getters of the sqlite layer: integers read from every column kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/db.hpp"
#include "support/temp_dir.hpp"

namespace zs = zorvet::store;

namespace {

// One value, the integer it must read as, and a name that goes into the failure trace. Both tests
// below run the same table, so the two getters are held to the same answers.
struct IntCase {
  const char* name;
  zs::SqlValue value;
  int64_t want;  // with the fallback -7
};

// Around 2^63 neighbouring doubles lie 1024 apart, so 9223372036854774784, which is 2^63 - 1024,
// is the largest real that still fits. -2^63 fits exactly, but 2^63 is one past the largest
// integer and gives the fallback.
const IntCase kIntCases[] = {
    {"integer", zs::SqlValue(int64_t{42}), 42},
    {"largest integer", zs::SqlValue(std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max()},
    {"real keeps its whole part", zs::SqlValue(3.75), 3},
    {"negative real", zs::SqlValue(-3.75), -3},
    {"real -2^63", zs::SqlValue(-9223372036854775808.0), std::numeric_limits<int64_t>::min()},
    {"real just below 2^63", zs::SqlValue(9223372036854774784.0), 9223372036854774784},
    {"real 2^63", zs::SqlValue(9223372036854775808.0), -7},
    {"real 1e300", zs::SqlValue(1e300), -7},
    {"real -1e300", zs::SqlValue(-1e300), -7},
    {"integer text", zs::SqlValue("-12"), -12},
    {"text too large", zs::SqlValue("9223372036854775808"), -7},
    {"other text", zs::SqlValue("12a"), -7},
    {"null", zs::SqlValue(), -7},
};

TEST(SqlValueInt, ReadsEveryKindAndRefusesRealsOutOfRange) {
  for (const auto& c : kIntCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.Int(-7), c.want);
    EXPECT_EQ(zs::SqlRow({c.value}).Int(0, -7), c.want);
  }
  EXPECT_EQ(zs::SqlValue(1e300).Int(), 0);  // the default fallback
}

TEST(RowViewInt, ReadsColumnsLikeSqlValue) {
  zorvet::testing::TempDir dir("zorvet-db");
  auto db = zs::Db::Open(dir / "t.db");
  ASSERT_TRUE(db.ok()) << db.error().Text();
  for (const auto& c : kIntCases) {
    SCOPED_TRACE(c.name);
    // No case expects 0, so a callback that never ran cannot pass for a right answer.
    int64_t got = 0;
    auto status = zs::QueryEachV(**db, "SELECT ?", {c.value}, [&](const zs::RowView& row) { got = row.Int(0, -7); });
    ASSERT_TRUE(status.ok()) << status.error().Text();
    EXPECT_EQ(got, c.want);
  }
  // Reals that come out of SQL itself rather than a bound value.
  for (const char* sql : {"SELECT 1e300", "SELECT -1e300", "SELECT 9e18 * 10"}) {
    // In the last query SQLite multiplies reals: 9e18 fits an int64_t, but the product 9e19 does
    // not.
    SCOPED_TRACE(sql);
    int64_t got = 0;
    ASSERT_TRUE(zs::QueryEachV(**db, sql, {}, [&](const zs::RowView& row) { got = row.Int(0, -7); }).ok());
    EXPECT_EQ(got, -7);
  }
}

}  // namespace
