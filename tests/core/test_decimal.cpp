#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "core/decimal.hpp"
#include "support/decimals.hpp"

using zorvet::core::Decimal;
using zorvet::core::QuantizeHalfUp;

namespace {

using zorvet::testing::Dec;

struct ParseCase {
  const char* text;
  const char* plain;  // nullptr: must fail
};

// Digits on one side of the point are enough, but a lone point, a comma or an exponent without
// digits is refused. Blanks are not trimmed here, so callers must do that first.
TEST(DecimalParse, AcceptsTheSyntaxAndRefusesEverythingElse) {
  const ParseCase cases[] = {
      {"1e3", "1000"}, {".5", "0.5"},    {"5.", "5"},        {"+12.50", "12.5"}, {"-0.125", "-0.125"},
      {"3.000", "3"},  {"-0", "0"},      {"1E-2", "0.01"},   {"1e+2", "100"},    {"007", "7"},
      {"", nullptr},   {".", nullptr},   {"1.2.3", nullptr}, {"1,5", nullptr},   {" 1", nullptr},
      {"1 ", nullptr}, {"12a", nullptr}, {"e5", nullptr},    {"1e", nullptr},    {"1e+", nullptr},
      {"+", nullptr},  {"--1", nullptr}, {"1e2.5", nullptr}, {"0x10", nullptr},  {"inf", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = Decimal::Parse(c.text);
    if (c.plain == nullptr) {
      EXPECT_FALSE(d.has_value());
    } else {
      ASSERT_TRUE(d.has_value());
      EXPECT_EQ(d->PlainText(), c.plain);
    }
  }
}

// A short text can ask for billions of digits, so size has to be judged from the exponent before
// any expansion. Even 0e100000 is refused, although its value is zero. The digit limit itself is
// inclusive: kMaxDigits sevens parse, one more does not.
TEST(DecimalParse, RefusesHugeValuesQuickly) {
  auto start = std::chrono::steady_clock::now();
  for (const char* text : {"1e2000000000", "1e-2000000000", "1e99999999999999999999999", "0e100000", "1e10000"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Decimal::Parse(text).has_value());
  }
  EXPECT_FALSE(Decimal::Parse(std::string(Decimal::kMaxDigits + 1, '7')).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Within the limit is fine.
  EXPECT_TRUE(Decimal::Parse("1e9000").has_value());
  EXPECT_TRUE(Decimal::Parse(std::string(Decimal::kMaxDigits, '7')).has_value());
}

TEST(DecimalArithmetic, AddSubtractMultiplyAreExact) {
  EXPECT_EQ((Dec("0.1") + Dec("0.2")).PlainText(), "0.3");
  EXPECT_EQ((Dec("1") - Dec("0.0000000000000000000000000000001")).PlainText(), "0.9999999999999999999999999999999");
  // Well beyond 128 bits: no silent overflow.
  Decimal big = Dec("123456789012345678901234567890.123456789");
  EXPECT_EQ((big * big).PlainText(), "15241578753238836750495351562566681945005334557625361987875.019051998750190521");
  EXPECT_EQ((Dec("-2.5") * Dec("4")).PlainText(), "-10");
  EXPECT_EQ((Dec("12.50") - Dec("12.5")).PlainText(), "0");
}

struct DivCase {
  const char* a;
  const char* b;
  const char* quotient;
};

// Division is the one operation that rounds, at 28 places. 5e-29 is exactly half of the last place
// and moves up to 1e-28, while 1e-30 falls below half and becomes 0. Dividing by zero gives 0
// instead of failing, so callers that must tell the two apart have to test the divisor.
TEST(DecimalArithmetic, DivisionRoundsHalfAwayFromZeroAtTwentyEightPlaces) {
  const DivCase cases[] = {
      {"48.50", "1.2", "40.4166666666666666666666666667"},
      {"-48.50", "1.2", "-40.4166666666666666666666666667"},
      {"2", "3", "0.6666666666666666666666666667"},
      {"1", "3", "0.3333333333333333333333333333"},
      {"10", "4", "2.5"},
      {"1", "-8", "-0.125"},
      {"1e-30", "1", "0"},
      {"5e-29", "1", "0.0000000000000000000000000001"},
      {"-5e-29", "1", "-0.0000000000000000000000000001"},
      {"1e20", "1e-10", "1000000000000000000000000000000"},
      {"7", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ((Dec(c.a) / Dec(c.b)).PlainText(), c.quotient);
  }
}

// Scale plays no part in equality, so 1.5 equals 1.50. The last pair lies about 18000 powers of
// ten apart and must still compare.
TEST(DecimalCompare, ByValue) {
  EXPECT_EQ(Dec("1.5"), Dec("1.50"));
  EXPECT_EQ(Dec("100"), Dec("1e2"));
  EXPECT_LT(Dec("-2"), Dec("-1.99"));
  EXPECT_GT(Dec("0.001"), Dec("0"));
  EXPECT_LT(Dec("-0.001"), Dec("0"));
  EXPECT_EQ(Dec("0.000"), Decimal());
  EXPECT_LT(Dec("1e-9000"), Dec("1e9000"));
}

struct QuantizeCase {
  const char* value;
  int places;
  const char* result;
};

// Rounding happens in one step from the full value: 2.34499 gives 2.34, whereas going through
// 2.345 would give 2.35. Negative places count as 0, and extra places add nothing to the value.
TEST(DecimalRounding, QuantizeHalfUpLooksAtEveryDroppedDigit) {
  const QuantizeCase cases[] = {
      {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"},
      {"2.34499", 2, "2.34"}, {"2.5", 0, "3"},
      {"-2.5", 0, "-3"},      {"2.5", -1, "3"},
      {"1.2", 5, "1.2"},      {"999.995", 2, "1000"},
      {"-0.004", 2, "0"},     {"0.0049999999999999999999999", 2, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " @" + std::to_string(c.places));
    EXPECT_EQ(QuantizeHalfUp(Dec(c.value), c.places).PlainText(), c.result);
  }
}

// The sign is decided after rounding: -0.004 becomes 0.00, but -0.005 rounds away from zero to
// -0.01. Missing places are filled with zeros.
TEST(DecimalText, FixedTextHasExactlyThePlacesAndNoNegativeZero) {
  EXPECT_EQ(Dec("1234.5").FixedText(2), "1234.50");
  EXPECT_EQ(Dec("-0.004").FixedText(2), "0.00");
  EXPECT_EQ(Dec("-0.005").FixedText(2), "-0.01");
  EXPECT_EQ(Dec("0.5").FixedText(0), "1");
  EXPECT_EQ(Dec("1e3").FixedText(1), "1000.0");
  EXPECT_EQ(Dec("0.0001").FixedText(5), "0.00010");
  EXPECT_EQ(Dec("7").FixedText(-3), "7");
}

TEST(DecimalText, PlainTextDropsTrailingZeros) {
  EXPECT_EQ(Dec("100.00").PlainText(), "100");
  EXPECT_EQ(Dec("12.50").PlainText(), "12.5");
  EXPECT_EQ(Dec("-0.00").PlainText(), "0");
  EXPECT_EQ(Decimal(-42).PlainText(), "-42");
  // The magnitude of INT64_MIN does not fit in int64_t, so negating it in that type would
  // overflow.
  EXPECT_EQ(Decimal(INT64_MIN).PlainText(), "-9223372036854775808");
  EXPECT_EQ(Decimal(INT64_MAX).PlainText(), "9223372036854775807");
}

// A double turns into the fewest digits that read back as the same double, so 0.1 stays 0.1. NaN
// and infinity become zero. In the other direction, a value too large for a double gives infinity
// and one too small gives zero.
TEST(DecimalConvert, FromDoubleIsShortestAndToDoubleIsNearest) {
  EXPECT_EQ(Decimal::FromDouble(0.1).PlainText(), "0.1");
  EXPECT_EQ(Decimal::FromDouble(0.2).PlainText(), "0.2");
  EXPECT_EQ(Decimal::FromDouble(1e21).PlainText(), "1000000000000000000000");
  EXPECT_EQ(Decimal::FromDouble(-48.5).PlainText(), "-48.5");
  EXPECT_EQ(Decimal::FromDouble(5e-324).exponent(), -324);
  EXPECT_TRUE(Decimal::FromDouble(std::nan("")).IsZero());
  EXPECT_TRUE(Decimal::FromDouble(HUGE_VAL).IsZero());
  EXPECT_DOUBLE_EQ(Dec("40.4166666666666666666666666667").ToDouble(), 40.416666666666664);
  EXPECT_EQ(Dec("1e400").ToDouble(), HUGE_VAL);
  EXPECT_EQ(Dec("-1e-400").ToDouble(), 0.0);
}

// The exact integer value of a large double has more digits than are needed to identify it. 2^60
// is 1152921504606846976, but 1152921504606847 followed by three zeros already reads back as the
// same double, so that is the expected text.
TEST(DecimalConvert, FromDoubleOfLargeWholeDoublesIsTheShortestText) {
  const struct {
    double value;
    const char* plain;
  } cases[] = {
      {1152921504606846976.0, "1152921504606847000"},  // 2^60
      {-1152921504606846976.0, "-1152921504606847000"},
      {1e23, "100000000000000000000000"},
      {9007199254740993.0, "9007199254740992"},  // 2^53 + 1 rounds to 2^53
      {123456789012345678.0, "123456789012345680"},
      {1e15, "1000000000000000"},
      {0.0, "0"},
      {-0.0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    const Decimal d = Decimal::FromDouble(c.value);
    EXPECT_EQ(d.PlainText(), c.plain);
    EXPECT_EQ(d.ToDouble(), c.value);  // still the same double
  }
}

TEST(DecimalConstants, AreTheFixedValues) {
  EXPECT_EQ(zorvet::core::Zero().PlainText(), "0");
  EXPECT_EQ(zorvet::core::One().PlainText(), "1");
  EXPECT_EQ(zorvet::core::Hundred().PlainText(), "100");
  EXPECT_EQ(zorvet::core::DefaultKDVRate().PlainText(), "0.2");
}

}  // namespace
