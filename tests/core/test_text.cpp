/*
 * Checks the UTF-8 text helpers through tables of input and expected output. They cover folding
 * for comparison, Turkish and general case mapping, trimming, and the repair of broken bytes. The
 * case functions differ mainly in how they treat dotted and dotless i, so they cannot stand in for
 * one another.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.hpp"

using namespace zorvet::core;

namespace {

struct MapCase {
  const char* in;
  const char* out;
};

TEST(NormalizeText, FoldsTurkishLettersThenLowerCases) {
  const MapCase cases[] = {
      {"Kurşunsuz Benzin 95 Oktan", "kursunsuz benzin 95 oktan"},
      {"MOTORİN", "motorin"},
      {"ÇĞİÖŞÜ çğıöşü", "cgiosu cgiosu"},
      {"ISPARTA", "isparta"},
      {"Ärger É", "ärger é"},
      {"", ""},
      {"ok\xff", "ok\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeText(c.in), c.out);
  }
}

TEST(LowerTR, MapsDottedAndDotlessI) {
  const MapCase cases[] = {
      {"İŞ", "iş"},
      {"ISI", "ısı"},
      {"YAPIM İŞİ", "yapım işi"},
      {"Danışmanlık", "danışmanlık"},
      {"ÇÖĞÜ", "çöğü"},
      // Simple mapping: no combining dot appears.
      {"İ", "i"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(LowerTR(c.in), c.out);
  }
}

// The mapping is one letter to one letter, so ß stays instead of growing into SS.
TEST(UpperTR, MapsDottedAndDotlessI) {
  const MapCase cases[] = {{"iş", "İŞ"}, {"ısı", "ISI"}, {"straße", "STRAßE"}, {"çöğü", "ÇÖĞÜ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(UpperTR(c.in), c.out);
  }
}

TEST(TrimSpace, TrimsUnicodeWhiteSpaceOnly) {
  const MapCase cases[] = {
      {"  a b  ", "a b"},
      {"\u00A0\t12,5\r\n\u00A0", "12,5"},
      {"\u2003\u3000x\u2028", "x"},
      {"\u200Bx", "\u200Bx"},  // zero width space is not White_Space
      {"   ", ""},
      {"", ""},
      {" \xff ", "\xff"},
      {" \xe2\x80 ", "\xe2\x80"},          // a cut sequence at either end stays
      {"a \u00A0 b\u00A0", "a \u00A0 b"},  // spaces inside stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TrimSpace(c.in), c.out);
  }
}

TEST(ValidUTF8, ReplacesEveryBrokenSequence) {
  EXPECT_EQ(ValidUTF8("Gül"), "Gül");
  EXPECT_EQ(ValidUTF8("a\xc3"), "a\uFFFD");
  // After the byte ED, UTF-8 does not allow A0, so the sequence breaks at once and its three bytes
  // are replaced one by one.
  EXPECT_EQ(ValidUTF8("\xed\xa0\x80"), "\uFFFD\uFFFD\uFFFD");  // a lone surrogate
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after "a".
  EXPECT_EQ(ValidUTF8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace

TEST(GeneralCase, MapsEveryCodePointByTheGeneralRules) {
  // Unlike LowerTR/UpperTR, the dotted and dotless i have no special case here.
  EXPECT_EQ(zorvet::core::LowerGeneral("KURŞUNSUZ İ I"), "kurşunsuz i i");
  EXPECT_EQ(zorvet::core::UpperGeneral("ı i ş"), "I I Ş");
  EXPECT_EQ(zorvet::core::LowerGeneral("a\xff"), "a\xef\xbf\xbd");
}
