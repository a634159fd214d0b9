// Display formatters: stored dates, periods and amounts as the pages show them.
#include <gtest/gtest.h>

#include "ui/shell/format.hpp"

namespace zorvet::ui {
namespace {

// Tables of stored text and expected display text are run through the formatters, with the input
// as the trace of a failing case. The date formatters trim what they can convert, but hand
// anything else back untouched, outer spaces included. Money instead answers "0,00" for text it
// cannot read.
TEST(FormatISODate, ConvertsOnlyValidYearMonthDay) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2026-03-05", "05.03.2026"},
      {"  2026-03-05  ", "05.03.2026"},
      {"2028-02-29", "29.02.2028"},
      {"2026-3-5", "2026-3-5"},
      {"05.03.2026", "05.03.2026"},
      {"2026-02-30", "2026-02-30"},
      {" 2026-13-01 ", " 2026-13-01 "},
      {"2026-03-05T10:00:00", "2026-03-05T10:00:00"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FormatISODate(c.in), c.out);
  }
}

// Seconds are cut, not rounded, and a lone date gets no time. A bad hour, minute or separator
// returns the whole text, date part included.
TEST(StampTR, DayMonthYearAndHoursMinutes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2026-12-17T18:00:18", "17.12.2026 18:00"},
      {"2026-12-17 18:22:27.446560", "17.12.2026 18:22"},
      {" 2026-01-02T09:05 ", "02.01.2026 09:05"},
      {"2026-12-17", "17.12.2026"},
      {"2026-12-17T24:00:00", "2026-12-17T24:00:00"},
      {"2026-12-17T18:61:00", "2026-12-17T18:61:00"},
      {"2026-12-17X18:00:00", "2026-12-17X18:00:00"},
      {"2026-12-17T1800", "2026-12-17T1800"},
      {"2026-02-30T10:00:00", "2026-02-30T10:00:00"},
      {"17.12.2026", "17.12.2026"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StampTR(c.in), c.out);
  }
}

// One side with text is enough to join both exactly as given, spaces included.
TEST(FmtPeriod, DashOnlyWhenBothBlank) {
  EXPECT_EQ(FmtPeriod("", ""), "-");
  EXPECT_EQ(FmtPeriod("  ", "\t"), "-");
  EXPECT_EQ(FmtPeriod("01.03.2026", ""), "01.03.2026 - ");
  EXPECT_EQ(FmtPeriod("", "31.03.2026"), " - 31.03.2026");
  EXPECT_EQ(FmtPeriod(" 01.03.2026", "31.03.2026 "), " 01.03.2026 - 31.03.2026 ");
}

// With a comma present the points group thousands: "1.234,5" is 1234.5, while "1234.567" has a
// decimal point. A negative amount that rounds to zero loses its sign.
TEST(Money, TurkishTwoDecimalsHalfAwayFromZero) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "0,00"},
      {"   ", "0,00"},
      {"abc", "0,00"},
      {"1234.567", "1.234,57"},
      {"1.234,5", "1.234,50"},
      {"-12", "-12,00"},
      {"0.005", "0,01"},
      {"-0.005", "-0,01"},
      {"1234567.891", "1.234.567,89"},
      {" 42 ", "42,00"},
      {"1.234,565", "1.234,57"},
      {"-0.001", "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Money(c.in), c.out);
  }
}

}  // namespace
}  // namespace zorvet::ui
