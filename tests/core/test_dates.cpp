/*
 * Checks how typed and stored date text is read, rewritten and expanded into day lists. Strict
 * parsing returns a Result holding a date or a user-input error, while the text converters hand
 * back text even when the input is no date. DateRange counts both ends and caps the list at 366
 * days.
 */
#include <gtest/gtest.h>

#include "core/model.hpp"

using namespace zorvet::core;

namespace {

constexpr char kBadDate[] = "Tarih formatı hatalı. Örnek: 01.05.2026";

TEST(ParseTRDate, AcceptsTheThreeLayouts) {
  // Surrounding blanks are trimmed before parsing, including the two-byte no-break space that
  // pasted text often carries.
  for (const char* text : {" 01.05.2026 ", "01/05/2026", "2026-05-01", "\u00A001.05.2026\t"}) {
    SCOPED_TRACE(text);
    Result<Date> d = ParseTRDate(text);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(*d, (Date{2026, 5, 1}));
  }
  EXPECT_EQ(*ParseTRDate("29.02.2028"), (Date{2028, 2, 29}));
}

TEST(ParseTRDate, IsStrict) {
  // Each separator belongs to one field order, so 2026/05/01 and 01-05-2026 fail. Digits must be
  // ASCII and fully padded, and a time part, year 0000 or a stray byte after the date also fails.
  for (const char* text : {"1.5.2026", "01.05.26", "31.04.2026", "01.05.2026 10:00", "29.02.2026", "2026/05/01",
                           "01-05-2026", "2026.05.01", "00.05.2026", "01.13.2026", "+1.05.2026", "0a.05.2026", "",
                           "01.05.0000", "٠١.٠٥.٢٠٢٦", "01.05.2026\xff"}) {
    SCOPED_TRACE(text);
    Result<Date> d = ParseTRDate(text);
    ASSERT_FALSE(d.ok());
    EXPECT_TRUE(d.error().Is(ErrorKind::UserInput));
    EXPECT_EQ(d.error().Text(), kBadDate);
  }
}

struct TextCase {
  const char* in;
  const char* out;
};

// The time part is cut at a space or a T even when the date is impossible, as with month 13. Text
// with no date in it comes back trimmed.
TEST(ISODateText, KeepsTheDatePartAsYearMonthDay) {
  const TextCase cases[] = {
      {"01/05/2026", "2026-05-01"},
      {"2026-05-01T00:00:00+03:00", "2026-05-01"},
      {"01.05.2026 10:30", "2026-05-01"},
      {" 2026-05-01 ", "2026-05-01"},
      {"Mayıs", "Mayıs"},
      {"2026-13-01", "2026-13-01"},
      {"2026-13-01 10:00", "2026-13-01"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ISODateText(c.in), c.out);
  }
}

// Only a complete year-first date is rewritten; other text is just trimmed, so " 01/05/2026 "
// keeps its slashes.
TEST(FormatISOToTR, ConvertsWholeDatesOnly) {
  const TextCase cases[] = {
      {"2026-05-01", "01.05.2026"},
      {"01.05.2026", "01.05.2026"},
      {"2026-05-01 10:00", "2026-05-01 10:00"},
      {" 01/05/2026 ", "01/05/2026"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FormatISOToTR(c.in), c.out);
  }
}

// Input may use any of the three layouts, but the answer is always dotted.
TEST(NextDayTR, GivesTheCalendarDayAfterOrTheFallback) {
  const TextCase cases[] = {
      {"28.02.2028", "29.02.2028"},
      {"31.12.2026", "01.01.2027"},
      {"2026-02-28", "01.03.2026"},
      {"30/04/2026", "01.05.2026"},
      {"", "FALLBACK"},
      {"31.04.2026", "FALLBACK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NextDayTR(c.in, "FALLBACK"), c.out);
  }
}

TEST(FormatTRDate, PadsDayAndMonth) {
  EXPECT_EQ(FormatTRDate(Date{2026, 1, 2}), "02.01.2026");
  EXPECT_TRUE(SameDay(Date{2026, 1, 2}, Date{2026, 1, 2}));
  EXPECT_FALSE(SameDay(Date{2026, 1, 2}, Date{2027, 1, 2}));
}

TEST(DateRange, ListsCalendarDays) {
  auto year = DateRange(Date{2024, 1, 1}, Date{2024, 12, 31});
  ASSERT_TRUE(year.ok());
  ASSERT_EQ(year->size(), 366u);
  EXPECT_EQ(year->front(), (Date{2024, 1, 1}));
  // January's 31 days and 28 days of February come first, so index 59 is 29 February.
  EXPECT_EQ((*year)[59], (Date{2024, 2, 29}));
  EXPECT_EQ(year->back(), (Date{2024, 12, 31}));

  auto one = DateRange(Date{2026, 5, 1}, Date{2026, 5, 1});
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(*one, (std::vector<Date>{{2026, 5, 1}}));

  // Across the last daylight-saving change: every day, none lost.
  auto dst = DateRange(Date{2016, 3, 26}, Date{2016, 3, 29});
  ASSERT_TRUE(dst.ok());
  EXPECT_EQ(*dst, (std::vector<Date>{{2016, 3, 26}, {2016, 3, 27}, {2016, 3, 28}, {2016, 3, 29}}));
}

TEST(DateRange, RefusesReversedAndTooLongRanges) {
  // Both ends count, so this leap year plus one day makes 367 days, one over the limit.
  auto too_long = DateRange(Date{2024, 1, 1}, Date{2025, 1, 1});
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error().Text(), "Tek seferde en fazla 366 günlük veri çekilebilir.");
  EXPECT_TRUE(too_long.error().Is(ErrorKind::UserInput));
  auto reversed = DateRange(Date{2026, 5, 2}, Date{2026, 5, 1});
  ASSERT_FALSE(reversed.ok());
  EXPECT_EQ(reversed.error().Text(), "Bitiş tarihi başlangıç tarihinden küçük olamaz.");
  EXPECT_TRUE(DateRange(Date{2025, 1, 1}, Date{2026, 1, 1}).ok());  // 366 days, no leap day
}

}  // namespace
