/*
 * Checks how decimals become Turkish text and how typed text becomes decimals, with the point
 * grouping thousands and the comma marking decimals. The table tests run each row under
 * SCOPED_TRACE, so a failure names its input. Amounts reach Dec as text, so a half such as 999.995
 * is not first bent by a binary double. The readers return a Result holding a value or a message
 * for the user, and ExpectReads checks both outcomes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.hpp"
#include "support/decimals.hpp"

using namespace zorvet::core;

namespace {

using zorvet::testing::Dec;

struct MoneyCase {
  const char* value;
  const char* text;
};

TEST(MoneyTR, RoundsAndGroups) {
  // The half in 999.995 rounds up and carries into a new group, giving 1.000,00. A negative that
  // rounds to zero loses its sign, so -0.004 gives 0,00.
  const MoneyCase cases[] = {
      {"1234.5", "1.234,50"},
      {"1234567.891", "1.234.567,89"},
      {"-1234.567", "-1.234,57"},
      {"-0.004", "0,00"},
      {"999.995", "1.000,00"},
      {"-1000", "-1.000,00"},
      {"0", "0,00"},
      {"100", "100,00"},
      {"1313779.42", "1.313.779,42"},
      {"123456", "123.456,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(MoneyTR(Dec(c.value), 2), c.text);
  }
}

struct DecimalTRCase {
  const char* value;
  int max_places, min_places;
  const char* text;
};

TEST(DecimalTR, DropsTrailingZerosDownToTheMinimum) {
  // The value is rounded to max_places, then trailing zeros go until min_places are left:
  // 47.123456 at 5 places gives 47,12346, while 48.1 with a minimum of 2 gives 48,10.
  const DecimalTRCase cases[] = {
      {"48.123", 5, 0, "48,123"},
      {"48", 5, 0, "48"},
      {"48.1", 5, 2, "48,10"},
      {"1234.5", 2, 0, "1.234,5"},
      {"0.2", 2, 2, "0,20"},
      {"0.000004", 5, 0, "0"},
      {"12345.6", 5, 2, "12.345,60"},
      {"47.123456", 5, 0, "47,12346"},
      {"-0.000004", 5, 0, "0"},
      {"-1234.5", 5, 0, "-1.234,5"},
      {"1.5", 0, 0, "2"},
      {"40.4166666666666666666666666667", 5, 5, "40,41667"},
      {"3", 3, 2, "3,00"},
      {"0.1234", 9, 2, "0,1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " (" + std::to_string(c.max_places) + "," + std::to_string(c.min_places) + ")");
    EXPECT_EQ(DecimalTR(Dec(c.value), c.max_places, c.min_places), c.text);
  }
}

// Works on text and does not round, so both zeros of 1000.00 survive. The minus sign does not
// count as a digit.
TEST(GroupThousands, InsertsPointsEveryThreeIntegerDigits) {
  EXPECT_EQ(GroupThousands("1234567.5"), "1.234.567,5");
  EXPECT_EQ(GroupThousands("-123456"), "-123.456");
  EXPECT_EQ(GroupThousands("999"), "999");
  EXPECT_EQ(GroupThousands("1000.00"), "1.000,00");
  EXPECT_EQ(GroupThousands("12."), "12");
  EXPECT_EQ(GroupThousands(""), "");
}

struct FromTextCase {
  const char* text;
  const char* value;  // nullptr: fails with `message`
  const char* message;
};

// ASSERT_* needs a void function. A failed one leaves this helper before r is read in the wrong
// state, and the caller's loop goes on.
void ExpectReads(const Result<Decimal>& r, const FromTextCase& c) {
  if (c.value) {
    ASSERT_TRUE(r.ok()) << r.error().Text();
    EXPECT_EQ(r->PlainText(), c.value);
  } else {
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().Is(ErrorKind::UserInput));
    EXPECT_EQ(r.error().Text(), c.message);
  }
}

TEST(DecimalFromText, EveryPointIsAThousandsMark) {
  // Points are dropped before reading, so 1.5 becomes 15 and a lone point counts as blank.
  // Messages quote the text as typed, outer spaces included.
  const FromTextCase cases[] = {
      {"1.234,56", "1234.56", nullptr},
      {"48,12345", "48.12345", nullptr},
      {"1.5", "15", nullptr},
      {" 12,5 ", "12.5", nullptr},
      {"1.250,50", "1250.5", nullptr},
      {"49,90000", "49.9", nullptr},
      {"\u00A012,5\u00A0", "12.5", nullptr},
      {"-3", "-3", nullptr},
      {"", nullptr, "Sayısal alan boş bırakılamaz."},
      {"   ", nullptr, "Sayısal alan boş bırakılamaz."},
      {".", nullptr, "Sayısal alan boş bırakılamaz."},
      {"12a", nullptr, "Geçersiz sayı: 12a"},
      {" 1 234 ", nullptr, "Geçersiz sayı:  1 234 "},
      {"₺5", nullptr, "Geçersiz sayı: ₺5"},
      {"1,2,3", nullptr, "Geçersiz sayı: 1,2,3"},
      {"1e2000000000", nullptr, "Geçersiz sayı: 1e2000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectReads(DecimalFromText(c.text), c);
  }
}

TEST(DecimalFromText, BlankWithDefaultGivesTheDefaultButGarbageStillFails) {
  Result<Decimal> blank = DecimalFromText("  ", Dec("7.5"));
  ASSERT_TRUE(blank.ok());
  EXPECT_EQ(*blank, Dec("7.5"));
  EXPECT_FALSE(DecimalFromText("abc", Dec("7.5")).ok());
}

TEST(DecimalFromText, InvalidUtf8NeverCrashesAndTheMessageStaysValid) {
  Result<Decimal> r = DecimalFromText("1\xff\xfe");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "Geçersiz sayı: 1\uFFFD\uFFFD");
}

TEST(MustDecimalFromText, GivesTheDefaultForBlankAndUnreadable) {
  EXPECT_EQ(MustDecimalFromText("1.250,5"), Dec("1250.5"));
  EXPECT_TRUE(MustDecimalFromText("").IsZero());
  EXPECT_TRUE(MustDecimalFromText("xyz").IsZero());
  EXPECT_EQ(MustDecimalFromText("xyz", Dec("3")), Dec("3"));
  EXPECT_EQ(MustDecimalFromText(" ", Dec("3")), Dec("3"));
}

TEST(PercentRateFromText, ReadsTypedVatRates) {
  // A percentage goes in and a fraction comes out, with 0 and 100 both accepted. Unlike in
  // DecimalFromText, the point in 1.000 is a decimal one, so it means 1 percent and gives 0.01.
  const FromTextCase cases[] = {
      {"", "0.2", nullptr},
      {"18", "0.18", nullptr},
      {"%20", "0.2", nullptr},
      {" 20 % ", "0.2", nullptr},
      {"20,5", "0.205", nullptr},
      {"100", "1", nullptr},
      {"0", "0", nullptr},
      {"1.000", "0.01", nullptr},
      {"100,01", nullptr, "KDV oranı 0 ile 100 arasında olmalıdır."},
      {"-1", nullptr, "KDV oranı 0 ile 100 arasında olmalıdır."},
      {"1.000,5", nullptr, "Geçersiz yüzde değeri: 1.000,5"},
      {" abc ", nullptr, "Geçersiz yüzde değeri:  abc "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectReads(PercentRateFromText(c.text, Decimal(20)), c);
  }
}

// The default passes the same range check as typed text.
TEST(PercentRateFromText, DefaultOutsideTheRangeFails) { EXPECT_FALSE(PercentRateFromText("", Decimal(150)).ok()); }

TEST(NetPriceFromGross, DividesByOnePlusRate) {
  EXPECT_EQ(NetPriceFromGross(Dec("48.50"), Dec("0.20")).PlainText(), "40.4166666666666666666666666667");
  EXPECT_EQ(NetPriceFromGross(Dec("60"), Dec("0.2")).PlainText(), "50");
  EXPECT_EQ(NetPriceFromGross(Dec("60"), Dec("0")).PlainText(), "60");
  // The divisor 1 + rate is 0 here and -1.5 below; both give zero instead of a quotient.
  EXPECT_TRUE(NetPriceFromGross(Dec("60"), Dec("-1")).IsZero());
  EXPECT_TRUE(NetPriceFromGross(Dec("60"), Dec("-2.5")).IsZero());
}

}  // namespace
