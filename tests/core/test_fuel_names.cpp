/*
 * Checks how product names, fuel filters and hakedis types are recognised despite case, Turkish
 * letters and spacing. Names are folded first, then compared with the known ones. Product names
 * must match as a whole, filters and types are searched for fuel words, and blank or unknown input
 * has its own fixed answer in each function.
 */
#include <gtest/gtest.h>

#include "core/hakedis_types.hpp"
#include "core/model.hpp"

using namespace zorvet::core;

namespace {

struct NameCase {
  const char* in;
  const char* out;
};

TEST(NormalizedProductName, FoldsAndSingleSpaces) {
  const NameCase cases[] = {
      {"  KURŞUNSUZ  BENZİN\u00A095\tOKTANLI ", "kursunsuz benzin 95 oktanli"},
      {"Motorin", "motorin"},
      {"\u00A0", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizedProductName(c.in), c.out);
  }
}

// "95 Oktanlı" and "95 Oktan" are the same product, but a name that merely starts with Motorin is
// a different one and gives empty text.
TEST(CanonicalEpdkProductName, OnlyWholeNamesOfTheTwoFuels) {
  const NameCase cases[] = {
      {"KURŞUNSUZ  BENZİN 95 OKTANLI", "Kurşunsuz Benzin 95 Oktan"},
      {"Kurşunsuz Benzin 95 Oktan", "Kurşunsuz Benzin 95 Oktan"},
      {"MOTORİN", "Motorin"},
      {" motorin ", "Motorin"},
      {"Motorin (Diğer)", ""},
      {"Kurşunsuz Benzin 97 Oktan", ""},
      {"Gazyağı", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CanonicalEpdkProductName(c.in), c.out);
  }
}

// Looser than the product names: a fuel word anywhere is enough, and dizel means Motorin. When
// both fuels are named, the result has one fixed order.
TEST(CanonicalFuelFilterName, NamesPetrolDieselOrBoth) {
  const NameCase cases[] = {
      {"Benzin & Motorin", "Benzin & Motorin"},
      {"Dizel", "Motorin"},
      {"Motorin", "Motorin"},
      {"KURŞUNSUZ", "Kurşunsuz Benzin"},
      {"Kurşunsuz Benzin 95 Oktan", "Kurşunsuz Benzin"},
      {"dizel ve benzin", "Benzin & Motorin"},
      {"Tüm Yakıtlar", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CanonicalFuelFilterName(c.in), c.out);
  }
}

// The type tests reuse this struct with the type in product and an unused filter.
struct MatchCase {
  const char* product;
  const char* filter;
  bool match;
};

// An empty or unrecognised filter matches nothing, not everything. A product outside the two fuels
// fails even against the filter for both.
TEST(MatchFuel, ProductAgainstFilter) {
  const MatchCase cases[] = {
      {"MOTORİN", "Kurşunsuz Benzin", false},
      {"MOTORİN", "Benzin & Motorin", true},
      {"MOTORİN", "Motorin", true},
      {"Kurşunsuz Benzin 95 Oktan", "Kurşunsuz Benzin", true},
      {"Kurşunsuz Benzin 95 Oktan", "Motorin", false},
      {"Kurşunsuz Benzin 95 Oktan", "Benzin & Motorin", true},
      {"Motorin", "", false},
      {"Kurşunsuz Benzin 95 Oktan", "", false},
      {"Motorin", "Tüm Yakıtlar", false},
      {"Motorin (Diğer)", "Benzin & Motorin", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " / " + c.filter);
    EXPECT_EQ(MatchFuel(c.product, c.filter), c.match);
  }
}

// Known types get their standard spelling, unknown ones are kept, and blank text becomes the fuel
// type.
TEST(HakedisTypes, NormalizeKeepsUnknownTypes) {
  const NameCase cases[] = {
      {"  danışmanlık hizmeti ", "Danışmanlık Hizmeti"},
      {"YAPIM İŞİ", "Yapım İşi"},
      {"bakım / onarım", "Bakım / Onarım"},
      {"Özel Tip", "Özel Tip"},
      {"  ", "Akaryakıt Mal Alımı"},
      {"", "Akaryakıt Mal Alımı"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeHakedisType(c.in), c.out);
  }
}

// Blank text counts as fuel because it stands for the default type. "Mal Alımı" alone does not,
// although the fuel type's name contains it.
TEST(HakedisTypes, OnlyFuelWorkUsesFuelPricing) {
  const MatchCase cases[] = {
      {"Akaryakıt Mal Alımı", "", true},
      {"Mal Alımı", "", false},
      {"Hizmet Alımı", "", false},
      {"Yapım İşi", "", false},
      {"Danışmanlık Hizmeti", "", false},
      {"Bakım / Onarım", "", false},
      {"AKARYAKIT", "", true},
      {"", "", true},
      {"  ", "", true},
      {"Benzin Alımı", "", true},
      {"PETROL ÜRÜNLERİ", "", true},
      {"Yakit", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    EXPECT_EQ(UsesFuelPricing(c.product), c.match);
  }
}

// The type is normalised before the lookup, so case does not matter and blank text gets the fuel
// description. An unknown type has none.
TEST(HakedisTypes, DescriptionsFollowTheCanonicalType) {
  EXPECT_EQ(HakedisTypeDescription("akaryakıt mal alımı"),
            "EPDK fiyat sorgusu ve akaryakıt fiyat farkı ekranları açıktır.");
  EXPECT_EQ(HakedisTypeDescription(""), "EPDK fiyat sorgusu ve akaryakıt fiyat farkı ekranları açıktır.");
  EXPECT_EQ(HakedisTypeDescription("Mal Alımı"), "Mal alımı hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz.");
  EXPECT_EQ(HakedisTypeDescription("HİZMET ALIMI"),
            "Hizmet alımı hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz.");
  EXPECT_EQ(HakedisTypeDescription("Yapım İşi"), "Yapım işi hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz.");
  EXPECT_EQ(HakedisTypeDescription("Danışmanlık Hizmeti"), "Danışmanlık hizmeti hakedişi.");
  EXPECT_EQ(HakedisTypeDescription("Bakım / Onarım"), "Bakım / onarım hakedişi.");
  EXPECT_EQ(HakedisTypeDescription("Özel Tip"), "");
  EXPECT_EQ(kHakedisTypes.front(), "Akaryakıt Mal Alımı");
}

}  // namespace
