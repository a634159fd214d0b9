/*
 * Checks the variant value type, the key-value store built on it, and the lenient conversions to
 * decimals, rates and text. Conversions give a default or zero for what they cannot read, instead
 * of an error. Numbers, stored texts and typed texts pass through the same readers, so the tables
 * fix how each form is understood. Equality is stricter than text: values that print alike can
 * still differ in kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/value.hpp"
#include "support/decimals.hpp"

using namespace zorvet::core;

namespace {

using zorvet::testing::Dec;

// The expected text is 99 where the value cannot be read, since the test passes that as the
// default.
struct DDefaultCase {
  const char* name;
  Value value;
  const char* expected;  // plain text of the result; default is 99
};

// A comma decides the reading: once present, dots are dropped and the comma becomes the decimal
// point, so 1,234.56 gives 1.23456. Without a comma one dot is decimal, and two dots make the text
// unreadable. A double is read by its short decimal form, 0.1 and not its long binary expansion.
TEST(DDefault, ReadsEveryStoredAndTypedForm) {
  const DDefaultCase cases[] = {
      {"grouped with TL", Value("1.234,56 TL"), "1234.56"},
      {"lira sign", Value("₺ 48,5"), "48.5"},
      {"point without comma", Value("1.5"), "1.5"},
      {"one point is decimal", Value("1.234"), "1.234"},
      {"dots go once a comma is present", Value("1,234.56"), "1.23456"},
      {"two points", Value("1.234.567"), "99"},
      {"percent sign", Value("12 %"), "99"},
      {"empty", Value(""), "99"},
      {"spaces", Value("   "), "99"},
      {"no-break spaces", Value("\u00A01\u00A0234,5\u00A0"), "1234.5"},
      {"stored plain text", Value("1313779.42"), "1313779.42"},
      {"stored Turkish text", Value("1.313.779,42"), "1313779.42"},
      {"five decimals", Value("48,00000"), "48"},
      {"whole number", Value(7), "7"},
      {"negative whole", Value(int64_t{-12}), "-12"},
      {"double 0.1", Value(0.1), "0.1"},
      {"double 0.2", Value(0.2), "0.2"},
      {"decimal", Value(Dec("12.50")), "12.5"},
      {"null", Value(), "99"},
      {"bool", Value(true), "99"},
      {"list", Value(ValueList{Value(1)}), "99"},
      {"huge exponent", Value("1e2000000000"), "99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DDefault(c.value, Decimal(99)).PlainText(), c.expected);
  }
}

// Find gives a null pointer for an absent key, and both readers accept it: DDefault returns the
// default, D returns zero.
TEST(DDefault, MissingValueGivesTheDefault) {
  Meta m;
  EXPECT_EQ(DDefault(m.Find("nope"), Decimal(5)), Decimal(5));
  EXPECT_TRUE(D(m.Find("nope")).IsZero());
}

// A half moves away from zero, 2.345 to 2.35 and -2.345 to -2.35; rounding half to even would give
// 2.34. Unreadable text counts as 0.
TEST(Q2, RoundsToTwoPlaces) {
  EXPECT_EQ(Q2(Value("2,345")).PlainText(), "2.35");
  EXPECT_EQ(Q2(Value(-2.345)).PlainText(), "-2.35");
  EXPECT_EQ(Q2(Value("abc")).PlainText(), "0");
}

struct RateCase {
  Value value;
  const char* fraction;
};

// The limit itself is not a percentage: 1 stays 1, which is 100 %, while 1.01 becomes 0.0101. One
// percent must therefore be given as 0.01. Negative values are not scaled, so -5 stays -5.
TEST(RateValue, ValuesAboveOneArePercentages) {
  const RateCase cases[] = {
      {Value("18"), "0.18"}, {Value("0,18"), "0.18"}, {Value("1"), "1"},  {Value("1,5"), "0.015"},
      {Value(), "0"},        {Value(1.01), "0.0101"}, {Value(20), "0.2"}, {Value("-5"), "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.Text());
    EXPECT_EQ(RateValue(c.value).PlainText(), c.fraction);
  }
  EXPECT_TRUE(RateValue(nullptr).IsZero());
}

struct TextCase {
  Value value;
  const char* text;
};

// Doubles switch to exponent form at a million and below 0.0001: 999999 is plain, 1000000 is
// 1e+06. A null value is empty on its own but shows as <nil> inside a list or map. Map entries
// print in key order, not in the order given.
TEST(ValueText, GoStyleTextForms) {
  const TextCase cases[] = {
      {Value(0.2), "0.2"},
      {Value(12.0), "12"},
      {Value(1000000.0), "1e+06"},
      {Value(999999.0), "999999"},
      {Value(123456.7), "123456.7"},
      {Value(1234567.5), "1.2345675e+06"},
      {Value(0.0001), "0.0001"},
      {Value(0.00001), "1e-05"},
      {Value(-2.5e-7), "-2.5e-07"},
      {Value(1e100), "1e+100"},
      {Value(0.0), "0"},
      {Value(int64_t{-42}), "-42"},
      {Value(Dec("12.50")), "12.5"},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value(), ""},
      {Value("  as is  "), "  as is  "},
      {Value(ValueList{Value(1), Value("a"), Value()}), "[1 a <nil>]"},
      {Value(ValueMap{{"b", Value(2)}, {"a", Value(1.5)}}), "map[a:1.5 b:2]"},
      {Value(std::vector<DeductionItem>{{"stamp", "Damga Vergisi", Dec("12.50")}}), "[{stamp Damga Vergisi 12.5}]"},
      {Value(MapList{ValueMap{{"a", Value(1)}}, ValueMap{{"b", Value("x")}, {"c", Value()}}}),
       "[map[a:1] map[b:x c:<nil>]]"},
      {Value(MapList{}), "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.Text(), c.text);
  }
}

// Get returns the same empty text for an absent key and a stored null. Setting an existing key
// again replaces its value.
TEST(MetaGet, GivesTrimmedTextOrEmpty) {
  Meta m;
  m.Set("null", Value());
  m.Set("amount", Dec("12.50"));
  m.Set("name", "  Ahmet Yılmaz\u00A0");
  m.Set("million", 1000000.0);
  m.Set("count", 3);
  EXPECT_EQ(m.Get("missing"), "");
  EXPECT_EQ(m.Get("null"), "");
  EXPECT_EQ(m.Get("amount"), "12.5");
  EXPECT_EQ(m.Get("name"), "Ahmet Yılmaz");
  EXPECT_EQ(m.Get("million"), "1e+06");
  EXPECT_EQ(m.Get("count"), "3");
  m.Set("count", "4");
  EXPECT_EQ(m.Get("count"), "4");
  ASSERT_NE(m.Find("amount"), nullptr);
  EXPECT_EQ(m.Find("missing"), nullptr);
}

// The first number is 2 to the power of 60, whose exact digits are longer than the shortest text
// that reads back as the same double. Get and D agree only if both take their digits from the same
// form.
TEST(MetaGet, ReadsBackAsTheSameDecimalAsD) {
  for (double d : {1152921504606846976.0, 1e23, 123456789012345678.0, 0.1, 1313779.42, 1e-7, -2.5e30}) {
    SCOPED_TRACE(d);
    Meta m;
    m.Set("x", d);
    const auto from_text = Decimal::Parse(m.Get("x"));
    ASSERT_TRUE(from_text.has_value()) << m.Get("x");
    EXPECT_EQ(D(m.Find("x")).PlainText(), from_text->PlainText());
  }
}

// Decimals compare by number, so 1.5 equals 1.50. A whole number, a text and a double are
// different kinds, and 1, "1" and 1.0 stay unequal even where they print the same.
TEST(ValueEquality, KeepsKindsApart) {
  EXPECT_EQ(Value(Dec("1.5")), Value(Dec("1.50")));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_EQ(Value(ValueList{Value("a")}), Value(ValueList{Value("a")}));
  // A list of maps built in memory is not the list that stored JSON reads back.
  EXPECT_EQ(Value(MapList{ValueMap{{"a", Value(1)}}}), Value(MapList{ValueMap{{"a", Value(1)}}}));
  EXPECT_NE(Value(MapList{ValueMap{{"a", Value(1)}}}), Value(ValueList{Value(ValueMap{{"a", Value(1)}})}));
  // An empty list has no elements to show its kind, so the kind must come from the type it was
  // built with.
  EXPECT_TRUE(Value(MapList{}).Is<MapList>());
}

}  // namespace
