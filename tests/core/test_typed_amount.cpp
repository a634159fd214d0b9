/*
 * Checks the strict reader for amounts typed by a user and the writer whose texts it must read
 * back. In typed text a dot groups thousands and a comma starts the decimals; doubtful writing is
 * refused with a message instead of being guessed. A read has three outcomes: a value, no value
 * for blank input, or an error. The looser readers take a lone dot as a decimal point, so the last
 * tests make sure that the written texts mean the same to both kinds.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "core/value.hpp"
#include "support/decimals.hpp"

using namespace zorvet::core;

namespace {

using zorvet::testing::Dec;

// The fields are the name used in a refusal, the row number, and whether a minus is allowed.
const AmountEntry kLiters{"litresi", 2, false};

struct ReadCase {
  const char* typed;
  const char* value;  // nullptr: refused
};

// A dot counts only between full groups: 12.500 is 12500, while 12,500 is 12.5 and 49.90 is
// refused. The first group has one to three digits and no leading zero, so 1250.500, 0.948 and
// 012.500 fail, although 012 without a dot reads as 12. Spaces, including no-break spaces, are
// dropped at the ends but refused inside.
TEST(ReadTypedAmount, ReadsTurkishWritingAndRefusesTheRest) {
  const ReadCase cases[] = {
      {"12.500", "12500"},
      {"5.000", "5000"},
      {"1.250.000", "1250000"},
      {"1.250.500", "1250500"},
      {"22.279,29", "22279.29"},
      {"1250,5", "1250.5"},
      {"49,90000", "49.9"},
      {"12,500", "12.5"},
      {"12500", "12500"},
      {" 12.500 ", "12500"},
      {"\xC2\xA0" "12.500\xC2\xA0", "12500"},
      {"0", "0"},
      {"0,5", "0.5"},
      {"0,948", "0.948"},
      {"012", "12"},
      {"1.5", nullptr},
      {"49.90", nullptr},
      {"22279.29", nullptr},
      {"1.2345", nullptr},
      {"1.25.000", nullptr},
      {"1.", nullptr},
      {".500", nullptr},
      {"0.948", nullptr},
      {"0.500", nullptr},
      {"012.500", nullptr},
      {"1250.500", nullptr},
      {"12500.000,5", nullptr},
      {"1,234.56", nullptr},
      {"1.234,5.6", nullptr},
      {"1,2,3", nullptr},
      {"1 250", nullptr},
      {"1\xC2\xA0" "250", nullptr},
      {"12,5O", nullptr},
      {"\xE2\x82\xBA" "12", nullptr},
      {"abc", nullptr},
      {"12,", nullptr},
      {",5", nullptr},
      {"-12", nullptr},
      {"+12", nullptr},
      {"1e3", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Result<std::optional<Decimal>> read = ReadTypedAmount(c.typed, kLiters);
    if (c.value == nullptr) {
      ASSERT_FALSE(read.ok());
      // A refusal has to be marked as the user's input error, not merely as a failure.
      EXPECT_TRUE(read.error().Is(ErrorKind::UserInput));
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.error().Text();
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, Dec(c.value));
  }
}

// Blank input is a success with an empty optional, so callers must check both levels before using
// a number. ReadTypedAmountOr fills that gap with its fallback, here 7.
TEST(ReadTypedAmount, BlankIsNoValue) {
  for (const char* typed : {"", "   ", "\xC2\xA0", " \t\xC2\xA0 "}) {
    SCOPED_TRACE(typed);
    Result<std::optional<Decimal>> read = ReadTypedAmount(typed, kLiters);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read->has_value());
  }
  Result<Decimal> blank = ReadTypedAmountOr(" ", kLiters, Dec("7"));
  ASSERT_TRUE(blank.ok());
  EXPECT_EQ(*blank, Dec("7"));
}

// The sign must stand directly before the digits, and what follows obeys the same grouping rules:
// -12.500 is -12500, but -.500 is refused.
TEST(ReadTypedAmount, MinusOnlyWhereTheEntryAllowsIt) {
  const AmountEntry signed_entry{"Kesinti", 0, true};
  const ReadCase cases[] = {
      {"-12.500", "-12500"}, {"-1250,5", "-1250.5"}, {"-0", "0"},
      {"--1", nullptr},      {"-", nullptr},         {"1-", nullptr},
      {"- 12", nullptr},     {"-.500", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Result<std::optional<Decimal>> read = ReadTypedAmount(c.typed, signed_entry);
    if (c.value == nullptr) {
      EXPECT_FALSE(read.ok());
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.error().Text();
    EXPECT_EQ(read->value(), Dec(c.value));
  }
}

// Row number 0 leaves out the row prefix. The quoted text is trimmed at the ends, so " 49.90 " is
// shown as "49.90", while a no-break space inside stays visible as typed.
TEST(ReadTypedAmount, RefusalNamesTheEntryTheRowAndWhatWasTyped) {
  struct Case {
    const char* typed;
    AmountEntry entry;
    const char* message;
  };
  const Case cases[] = {
      {"12,5O", {"litresi", 2, false},
       "2. satırın litresi okunamadı: \"12,5O\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
      {" 49.90 ", {"Sözleşme fiyatı (B)", 0, false},
       "Sözleşme fiyatı (B) okunamadı: \"49.90\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
      {"1\xC2\xA0" "250", {"miktarı", 11, false},
       "11. satırın miktarı okunamadı: \"1\xC2\xA0" "250\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Result<std::optional<Decimal>> read = ReadTypedAmount(c.typed, c.entry);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().Text(), c.message);
  }
}

// Five digits beyond the limit must lead to a refusal, not to a rounded or shortened amount.
TEST(ReadTypedAmount, RefusesATextLongerThanADecimalHolds) {
  std::string huge(Decimal::kMaxDigits + 5, '9');
  EXPECT_FALSE(ReadTypedAmount(huge, kLiters).ok());
}

TEST(TypedAmountText, ReadsBackTheSameThroughEveryReader) {
  struct Case {
    const char *value, *text;
  };
  const Case cases[] = {{"12500", "12.500,00"}, {"1250.5", "1.250,50"}, {"0.00001", "0,00001"},
                        {"-3.25", "-3,25"},     {"1250000", "1.250.000,00"}, {"0", "0,00"},
                        {"5", "5,00"}};
  const AmountEntry signed_entry{"Tutar", 0, true};
  for (const auto& [v, want] : cases) {
    SCOPED_TRACE(v);
    std::string text = TypedAmountText(Dec(v));
    EXPECT_EQ(text, want);
    Result<std::optional<Decimal>> typed = ReadTypedAmount(text, signed_entry);
    ASSERT_TRUE(typed.ok()) << typed.error().Text();
    EXPECT_EQ(typed->value(), Dec(v));
    Result<Decimal> loose = DecimalFromText(text);
    ASSERT_TRUE(loose.ok());
    EXPECT_EQ(*loose, Dec(v));
    // The default 99 is not among the values, so a failed read cannot pass for a good one.
    EXPECT_EQ(DDefault(Value(text), Dec("99")), Dec(v));
  }
}

// The loose reader would take 1.250 as 1.25, so that text is rewritten as 1.250,00. A text both
// readers agree on, such as 1250000 or 49,9, is merely trimmed and gets no added decimals.
TEST(TypedAmountToText, BlankStaysBlankAndARefusalIsPassedOn) {
  const AmountEntry entry{"Sözleşme Bedeli", 0, false};
  // Only a text the loose reader would read otherwise is written anew.
  EXPECT_EQ(TypedAmountToText("1.250", entry).value(), "1.250,00");
  EXPECT_EQ(TypedAmountToText("1.250.000", entry).value(), "1.250.000,00");
  EXPECT_EQ(TypedAmountToText(" 49,9 ", entry).value(), "49,9");
  EXPECT_EQ(TypedAmountToText("1.250.000,00", entry).value(), "1.250.000,00");
  EXPECT_EQ(TypedAmountToText("1250000", entry).value(), "1250000");
  EXPECT_EQ(TypedAmountToText("0", entry).value(), "0");
  EXPECT_EQ(TypedAmountToText("  ", entry).value(), "");
  Result<std::string> refused = TypedAmountToText("1.250.000.00", entry);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text(),
            "Sözleşme Bedeli okunamadı: \"1.250.000.00\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75.");
}

}  // namespace
