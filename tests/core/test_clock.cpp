/*
 * Checks calendar dates as day counts from 1970-01-01, their text forms, and the two clocks: one
 * that returns a set moment and one that reads the system time.
 */
#include <gtest/gtest.h>

#include "core/clock.hpp"

using namespace zorvet::core;

namespace {

TEST(Date, DayNumbersRoundTripAcrossLeapYears) {
  EXPECT_EQ((Date{1970, 1, 1}.DaysSinceEpoch()), 0);
  EXPECT_EQ((Date{1969, 12, 31}.DaysSinceEpoch()), -1);
  // 2024 has a 29 February, so 1 March is two days after the 28th; 2100 is divisible by 100 but
  // not 400, so there it is one.
  EXPECT_EQ((Date{2024, 3, 1}.DaysSinceEpoch() - Date{2024, 2, 28}.DaysSinceEpoch()), 2);
  EXPECT_EQ((Date{2100, 3, 1}.DaysSinceEpoch() - Date{2100, 2, 28}.DaysSinceEpoch()), 1);
  // The odd step of 997 days lands on shifting days of the year, from year 1 to beyond year 9900.
  for (int64_t d = -719000; d < 2900000; d += 997) {
    Date date = Date::FromDaysSinceEpoch(d);
    ASSERT_TRUE(date.Valid()) << d;
    ASSERT_EQ(date.DaysSinceEpoch(), d);
  }
  EXPECT_EQ((Date{2026, 12, 31}.AddDays(1)), (Date{2027, 1, 1}));
  EXPECT_EQ((Date{2028, 3, 1}.AddDays(-1)), (Date{2028, 2, 29}));
}

TEST(Date, ValidOnlyForRealCalendarDays) {
  EXPECT_TRUE((Date{2028, 2, 29}.Valid()));
  EXPECT_FALSE((Date{2026, 2, 29}.Valid()));
  EXPECT_FALSE((Date{2026, 4, 31}.Valid()));
  EXPECT_FALSE((Date{2026, 13, 1}.Valid()));
  EXPECT_FALSE((Date{2026, 0, 1}.Valid()));
  EXPECT_FALSE(Date{}.Valid());
}

TEST(Date, TextForms) {
  Date d{2026, 5, 1};
  EXPECT_EQ(d.ISO(), "2026-05-01");
  EXPECT_EQ(d.TR(), "01.05.2026");
  DateTime t{d, 9, 5, 7, 42};
  EXPECT_EQ(t.Timestamp(), "2026-05-01T09:05:07");
  EXPECT_EQ(t.TimestampMicro(), "2026-05-01T09:05:07.000042");
}

TEST(Clock, FixedClockIsFixedAndSystemClockIsSane) {
  FixedClock fixed(DateTime{{2026, 5, 1}, 10, 30, 0, 0});
  EXPECT_EQ(fixed.Today(), (Date{2026, 5, 1}));
  fixed.Set(DateTime{{2027, 1, 2}, 0, 0, 0, 0});
  EXPECT_EQ(fixed.Now().Timestamp(), "2027-01-02T00:00:00");
  DateTime now = DefaultClock().Now();
  EXPECT_TRUE(now.date.Valid());
  // Needs a machine whose date is set to 2024 or later.
  EXPECT_GE(now.date.year, 2024);
  EXPECT_LT(now.micro, 1000000);
}

}  // namespace
