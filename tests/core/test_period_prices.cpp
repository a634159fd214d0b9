/*
 * Checks the path of daily fuel prices from raw lists to period reports, and the merging of typed
 * liter rows. MergePeriodPrices filters and deduplicates price lists, GroupPricesBySameValue joins
 * equal prices on consecutive days, and PricePeriodDiagnostics reports gaps along with such
 * groups. Fuel names are matched in a folded form, so spelling variants meet under one standard
 * name. Price builds the input records, and Describe flattens groups into text for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model.hpp"
#include "support/decimals.hpp"

using namespace zorvet::core;

namespace {

using zorvet::testing::Dec;

Date May(int day) { return Date{2026, 5, day}; }

// The defaults suit tests that care about day, fuel and price; unit and source are passed where
// they decide the result. The price is text, so Dec receives it exactly as written.
FuelPrice Price(Date day, std::string fuel, const char* gross, std::string unit = "TL/LT",
                std::string source = "epdk") {
  FuelPrice p;
  p.Tarih = day;
  p.YakitTipi = std::move(fuel);
  p.Birim = std::move(unit);
  p.Fiyat = Dec(gross);
  p.Kaynak = std::move(source);
  return p;
}

// Held as std::string for use in records, expected values and map lookups. In the keys below they
// read Motorin and Kurşunsuz Benzin 95 Oktan.
const std::string kDiesel(kMotorin);
const std::string kPetrol(kBenzin95);

TEST(FuelPriceText, DateAndNetPrice) {
  FuelPrice p = Price(May(1), kDiesel, "48.50");
  EXPECT_EQ(p.TarihTR(), "01.05.2026");
  // The stored price includes VAT and the text shows it without: 48.50 / 1.20 is cut to five
  // decimals by rounding, and 60 gives a bare 50.
  EXPECT_EQ(p.FiyatTR(), "40,41667");
  EXPECT_EQ(Price(May(1), kDiesel, "60").FiyatTR(), "50");
}

TEST(PriceGroupText, RangeKeyAndPrices) {
  // A range of one day prints its date once. The key is built from ISO dates and the fuel, so unit
  // and price play no part in it.
  PriceGroup one{May(3), May(3), kDiesel, "TL/LT", Dec("48.50")};
  EXPECT_EQ(one.TarihAraligi(), "03.05.2026");
  EXPECT_EQ(one.Key(), "2026-05-03|2026-05-03|Motorin");
  EXPECT_EQ(one.EpdkGrossTR(), "48,5");
  EXPECT_EQ(one.EpdkNet(Dec("0.20")).PlainText(), "40.4166666666666666666666666667");
  EXPECT_TRUE(one.EpdkNet(Dec("-1")).IsZero());
  PriceGroup week{May(1), May(7), kDiesel, "TL/LT", Dec("47.123454")};
  EXPECT_EQ(week.TarihAraligi(), "01.05.2026 - 07.05.2026");
  EXPECT_EQ(week.Key(), "2026-05-01|2026-05-07|Motorin");
  EXPECT_EQ(week.EpdkGrossTR(), "47,12345");
}

TEST(MergePeriodPrices, LaterListsWinPerDayFuelAndUnit) {
  std::vector<FuelPrice> snapshot = {Price(May(1), kDiesel, "48.00", "TL/LT", "snapshot")};
  // MOTORİN folds to the same fuel as Motorin, so this record replaces the snapshot one, price and
  // source together. The merged record carries the standard name.
  std::vector<FuelPrice> table = {Price(May(1), "MOTORİN", "48.50", "TL/LT", "table")};
  auto merged = MergePeriodPrices({snapshot, table}, May(1), May(1), "");
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Fiyat, Dec("48.5"));
  EXPECT_EQ(merged[0].Kaynak, "table");
  EXPECT_EQ(merged[0].YakitTipi, kDiesel);

  // A unit that differs in any character keeps both records.
  table[0].Birim = "TL/Lt";
  EXPECT_EQ(MergePeriodPrices({snapshot, table}, May(1), May(1), "").size(), 2u);
}

TEST(MergePeriodPrices, LaterEntriesOfOneListWinToo) {
  // Both records share day, fuel and unit, so one survives: the last, with price 2.
  std::vector<FuelPrice> list = {Price(May(2), kDiesel, "1"), Price(May(2), kDiesel, "2")};
  auto merged = MergePeriodPrices({list}, May(1), May(3), "Motorin");
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].Fiyat, Dec("2"));
}

TEST(MergePeriodPrices, SkipsOtherDaysProductsAndFuels) {
  // With May 1 to 3 and no fuel filter, two records remain: petrol on May 2 and diesel on May 3.
  // The others fall outside the period or are products that are not taken.
  std::vector<FuelPrice> list = {
      Price(Date{2026, 4, 30}, kDiesel, "47"),
      Price(May(1), "Motorin (Diğer)", "49"),
      Price(May(1), "Kurşunsuz Benzin 97 Oktan", "55"),
      Price(May(2), kPetrol, "52"),
      Price(May(3), kDiesel, "48"),
      Price(May(4), kDiesel, "48"),
  };
  auto diesel = MergePeriodPrices({list}, May(3), May(1), "Motorin");  // reversed bounds swap
  ASSERT_EQ(diesel.size(), 1u);
  EXPECT_EQ(diesel[0].Tarih, May(3));
  EXPECT_EQ(MergePeriodPrices({list}, May(1), May(3), "").size(), 2u);
  // An empty filter takes both fuels, but this label is not treated as one and matches nothing.
  EXPECT_EQ(MergePeriodPrices({list}, May(1), May(3), "Tüm Yakıtlar").size(), 0u);
}

TEST(MergePeriodPrices, CopiesFieldsAndDefaultsTheQueryNumber) {
  FuelPrice p = Price(May(1), "motorin", "48.5");
  // Zero stands for a query number that was not set and becomes 71 in the merge; the 12 below is
  // kept.
  p.SorguNo = 0;
  p.RawHash = std::string(64, 'a');
  FuelPrice q = Price(May(2), kDiesel, "48.5");
  q.SorguNo = 12;
  auto merged = MergePeriodPrices({{p, q}}, May(1), May(2), "");
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].SorguNo, 71);
  EXPECT_EQ(merged[0].RawHash, std::string(64, 'a'));
  EXPECT_EQ(merged[0].Birim, "TL/LT");
  EXPECT_EQ(merged[0].Kaynak, "epdk");
  EXPECT_EQ(merged[1].SorguNo, 12);
}

TEST(MergePeriodPrices, OrdersByDayThenFoldedFuelThenUnit) {
  // The units are single letters so that the last sort key is easy to see: on May 1, petrol with z
  // still precedes diesel with a, because fuel is compared before unit.
  std::vector<FuelPrice> list = {
      Price(May(2), kDiesel, "1", "b"), Price(May(2), kPetrol, "2", "a"), Price(May(1), kDiesel, "3", "b"),
      Price(May(1), kDiesel, "4", "a"), Price(May(1), kPetrol, "5", "z"),
  };
  auto merged = MergePeriodPrices({list}, May(1), May(2), "Benzin & Motorin");
  std::vector<std::string> order;
  for (const auto& p : merged) order.push_back(p.Tarih.ISO() + " " + p.YakitTipi + " " + p.Birim);
  EXPECT_EQ(order, (std::vector<std::string>{"2026-05-01 Kurşunsuz Benzin 95 Oktan z", "2026-05-01 Motorin a",
                                             "2026-05-01 Motorin b", "2026-05-02 Kurşunsuz Benzin 95 Oktan a",
                                             "2026-05-02 Motorin b"}));
}

// Turns each group into one line of start, end, fuel, unit and gross price. Comparing whole
// vectors then checks the order and number of groups as well as their content.
std::vector<std::string> Describe(const std::vector<PriceGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g.Key() + "|" + g.Birim + "|" + g.EpdkGross.PlainText());
  return out;
}

TEST(GroupPricesBySameValue, EqualPricesOnConsecutiveDaysFormOneGroup) {
  // The input is out of order, and 48.5 and 48.50 are equal as numbers. May 4 returns to 48.5 but
  // opens a new group, since 49.1 on May 3 ended the first run.
  std::vector<FuelPrice> prices = {Price(May(4), kDiesel, "48.5"), Price(May(2), kDiesel, "48.50"),
                                   Price(May(3), kDiesel, "49.1"), Price(May(1), kDiesel, "48.5")};
  EXPECT_EQ(
      Describe(GroupPricesBySameValue(prices)),
      (std::vector<std::string>{"2026-05-01|2026-05-02|Motorin|TL/LT|48.5", "2026-05-03|2026-05-03|Motorin|TL/LT|49.1",
                                "2026-05-04|2026-05-04|Motorin|TL/LT|48.5"}));
}

TEST(GroupPricesBySameValue, AMissingDaySplitsARun) {
  std::vector<FuelPrice> prices = {Price(May(1), kDiesel, "48"), Price(May(2), kDiesel, "48"),
                                   Price(May(4), kDiesel, "48")};
  EXPECT_EQ(
      Describe(GroupPricesBySameValue(prices)),
      (std::vector<std::string>{"2026-05-01|2026-05-02|Motorin|TL/LT|48", "2026-05-04|2026-05-04|Motorin|TL/LT|48"}));
  EXPECT_TRUE(GroupPricesBySameValue({}).empty());
}

TEST(GroupPricesBySameValue, RunsCountCalendarDaysAcrossMonthsAndClockChanges) {
  // Turkey's clocks changed on 27 March 2016, so counting days from elapsed hours could break this
  // run. The second run crosses a month end, from March 31 to April 1.
  std::vector<FuelPrice> prices = {Price(Date{2016, 3, 26}, kDiesel, "4"), Price(Date{2016, 3, 27}, kDiesel, "4"),
                                   Price(Date{2016, 3, 28}, kDiesel, "4"), Price(Date{2016, 3, 31}, kDiesel, "5"),
                                   Price(Date{2016, 4, 1}, kDiesel, "5")};
  EXPECT_EQ(
      Describe(GroupPricesBySameValue(prices)),
      (std::vector<std::string>{"2016-03-26|2016-03-28|Motorin|TL/LT|4", "2016-03-31|2016-04-01|Motorin|TL/LT|5"}));
}

TEST(GroupPricesBySameValue, BucketsInFoldedNameOrder) {
  // Diesel comes first in the input, yet the petrol group comes out first because the names are
  // sorted. Each fuel forms its own runs.
  std::vector<FuelPrice> prices = {Price(May(1), kDiesel, "48"), Price(May(1), kPetrol, "52"),
                                   Price(May(2), kPetrol, "52")};
  EXPECT_EQ(Describe(GroupPricesBySameValue(prices)),
            (std::vector<std::string>{"2026-05-01|2026-05-02|Kurşunsuz Benzin 95 Oktan|TL/LT|52",
                                      "2026-05-01|2026-05-01|Motorin|TL/LT|48"}));
}

TEST(GroupPricesBySameValue, SameDayPricesGiveTheSameGroupsInAnyInputOrder) {
  // Two units on one day: each opens a group; the order follows the unit.
  FuelPrice a = Price(May(1), kDiesel, "48", "TL/LT");
  FuelPrice b = Price(May(1), kDiesel, "48", "TL/M3");
  FuelPrice c = Price(May(2), kDiesel, "48", "TL/LT");
  // On May 1 the TL/M3 group opens last, and it is the one that the price of May 2 extends.
  const std::vector<std::string> expected = {"2026-05-01|2026-05-01|Motorin|TL/LT|48",
                                             "2026-05-01|2026-05-02|Motorin|TL/M3|48"};
  EXPECT_EQ(Describe(GroupPricesBySameValue({a, b, c})), expected);
  EXPECT_EQ(Describe(GroupPricesBySameValue({c, b, a})), expected);
  EXPECT_EQ(Describe(GroupPricesBySameValue({b, c, a})), expected);
  // Names that fold alike still come out in one fixed order.
  FuelPrice upper = Price(May(1), "MOTORIN", "1");
  FuelPrice lower = Price(May(1), "motorin", "2");
  // The prices 1 and 2 differ, so a change of order between the two calls would show in the text.
  EXPECT_EQ(Describe(GroupPricesBySameValue({lower, upper})), Describe(GroupPricesBySameValue({upper, lower})));
}

TEST(PricePeriodDiagnostics, CountsCompleteAndMissingDays) {
  std::vector<FuelPrice> prices = {Price(May(1), kDiesel, "48"),         Price(May(2), kDiesel, "48"),
                                   Price(May(3), kDiesel, "48"),         Price(May(1), kPetrol, "52"),
                                   Price(May(3), kPetrol, "52"),         Price(May(4), kPetrol, "52"),
                                   Price(May(2), "Motorin (Diğer)", "1")};
  // A day is complete when it has a price for each fuel the filter expects; petrol is absent on
  // May 2, leaving 2 of 3. Of seven prices, the one on May 4 and the other product drop out, so 5
  // count. Diesel forms one group, while petrol's gap splits it into two.
  PeriodDiagnostics d = PricePeriodDiagnostics(prices, May(3), May(1), "Benzin & Motorin");
  EXPECT_EQ(d.Start, May(1));
  EXPECT_EQ(d.End, May(3));
  EXPECT_EQ(d.TotalDays, 3);
  EXPECT_EQ(d.CompleteDays, 2);
  EXPECT_EQ(d.MissingDays, (std::vector<Date>{May(2)}));
  ASSERT_EQ(d.MissingByFuel.size(), 1u);
  EXPECT_EQ(d.MissingByFuel.at(kPetrol), (std::vector<Date>{May(2)}));
  EXPECT_EQ(d.PriceCount, 5);
  EXPECT_EQ(d.Groups.size(), 3u);
}

TEST(PricePeriodDiagnostics, ExpectedFuelsFollowTheFilter) {
  std::vector<FuelPrice> prices = {Price(May(1), kDiesel, "48"), Price(May(2), kDiesel, "48")};
  PeriodDiagnostics diesel = PricePeriodDiagnostics(prices, May(1), May(2), "Motorin");
  EXPECT_EQ(diesel.CompleteDays, 2);
  EXPECT_TRUE(diesel.MissingDays.empty());
  EXPECT_TRUE(diesel.MissingByFuel.empty());

  // Here an empty filter lets no prices through, unlike in MergePeriodPrices, yet petrol is still
  // expected and is reported missing on both days.
  PeriodDiagnostics none = PricePeriodDiagnostics(prices, May(1), May(2), "");
  EXPECT_EQ(none.PriceCount, 0);
  EXPECT_EQ(none.CompleteDays, 0);
  EXPECT_EQ(none.MissingDays.size(), 2u);
  EXPECT_EQ(none.MissingByFuel.at(kPetrol).size(), 2u);
  EXPECT_TRUE(none.Groups.empty());
}

TEST(PricePeriodDiagnostics, TooLongPeriodHasNoDaysButStillCountsPrices) {
  std::vector<FuelPrice> prices = {Price(Date{2024, 6, 1}, kDiesel, "40"), Price(Date{2024, 6, 2}, kDiesel, "40")};
  // The period covers 367 days, counting both ends of a leap year and the day after. The day
  // figures stay zero or empty, but prices are still filtered and grouped.
  PeriodDiagnostics d = PricePeriodDiagnostics(prices, Date{2024, 1, 1}, Date{2025, 1, 1}, "Motorin");
  EXPECT_EQ(d.TotalDays, 0);
  EXPECT_EQ(d.CompleteDays, 0);
  EXPECT_TRUE(d.MissingDays.empty());
  EXPECT_TRUE(d.MissingByFuel.empty());
  EXPECT_EQ(d.PriceCount, 2);
  EXPECT_EQ(d.Groups.size(), 1u);
}

TEST(LiterRowKey, DatesAsYearMonthDayAndTheFuelInLowerCase) {
  // Spaces, points and slashes in dates all lead to the same ISO form, so rows typed differently
  // can share a key. Text that is not a date is trimmed and kept.
  EXPECT_EQ(LiterRowKey(" 01.05.2026 ", "07/05/2026", "MOTORİN"), (LiterKey{"2026-05-01", "2026-05-07", "motorin"}));
  EXPECT_EQ(LiterRowKey("2026-05-01", "2026-05-07", "Motorin"), LiterRowKey("01.05.2026", "07.05.2026", "motorin"));
  EXPECT_EQ(LiterRowKey("Mayıs ", "x", "Kurşunsuz Benzin 95 Oktanlı"),
            (LiterKey{"Mayıs", "x", "kurşunsuz benzin 95 oktan"}));
  // A fuel that is not recognised leaves the third part of the key empty.
  EXPECT_EQ(std::get<2>(LiterRowKey("", "", "Gazyağı")), "");
}

TEST(MergeHakedisLiterRows, OverridingRowsReplaceAndAreMarked) {
  // Rows with blank liters are skipped, so the last period never appears. The second and third
  // rows share a key, and the later 950 wins.
  std::vector<LiterRow> base = {{"01.05.2026", "07.05.2026", "Motorin", "1.200"},
                                {"08.05.2026", "14.05.2026", "Motorin", " 900 "},
                                {"08.05.2026", "14.05.2026", "Motorin", "950"},
                                {"15.05.2026", "21.05.2026", "Motorin", "  "}};
  std::vector<LiterRow> overriding = {{"2026-05-01", "2026-05-07", "MOTORİN", "1.250,5"},
                                      {"2026-05-08", "2026-05-14", "Motorin", ""}};
  MergedLiters m = MergeHakedisLiterRows(base, overriding);
  LiterKey first{"2026-05-01", "2026-05-07", "motorin"};
  LiterKey second{"2026-05-08", "2026-05-14", "motorin"};
  EXPECT_EQ(m.liters.size(), 2u);
  // Liters stay as typed text; they are not parsed into a number here.
  EXPECT_EQ(m.liters.at(first), "1.250,5");
  EXPECT_EQ(m.liters.at(second), "950");
  EXPECT_EQ(m.overriding, (std::set<LiterKey>{first}));
}

}  // namespace
