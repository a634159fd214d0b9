// The value functions and statement values of the hakediş workbook.
#include <gtest/gtest.h>

#include "hakedis_fixture.hpp"
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {
namespace {

using zorvet::testing::Dec;

// Three date forms are rewritten as dd.mm.yyyy. Text that is not a date is passed on, trimmed but
// otherwise unchanged, so what a user typed still reaches the sheet.
TEST(FmtDate, ThreeFormsBlankAndNonDates) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"2026-03-05", "05.03.2026"},
               {"05/03/2026", "05.03.2026"},
               {" 05.03.2026 ", "05.03.2026"},
               {"31.02.x", "31.02.x"},
               {"31.02.2026", "31.02.2026"},
               {"   ", ""},
               {"", ""},
               {" 1 Eylül 2026 ", "1 Eylül 2026"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(fmtDate(c.in), c.out);
  }
}

// Blank input stays blank, while text that is no number becomes "0,00". A dot is the decimal mark
// in "1234.5" but groups thousands when a comma follows, as in "1.234,5". Halves round away from
// zero: -12,345 gives -12,35.
TEST(MoneyText, TurkishTwoDecimals) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"  ", ""},
               {"abc", "0,00"},
               {"1.234,5", "1.234,50"},
               {"1234.5", "1.234,50"},
               {"1.250.000", "0,00"},
               {"2.500.000,00", "2.500.000,00"},
               {"-12,345", "-12,35"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(moneyText(c.in), c.out);
  }
}

// Both parts are trimmed, and slashes at the ends are removed, before the separator is placed. It
// appears only when two parts remain.
TEST(JoinWithSlash, NoDanglingSeparator) {
  struct Case {
    const char* a;
    const char* b;
    const char* out;
  } cases[] = {{"12", "2026-5", "12 / 2026-5"}, {"12", "", "12"},  {"", "5", "5"}, {" ", "  ", ""},
               {" 12 ", " 5 ", "12 / 5"},       {"/12/", "", "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    EXPECT_EQ(joinWithSlash(c.a, c.b), c.out);
  }
}

// Keys are tried in the order given, and a missing, null or blank value passes the turn to the
// next one.
TEST(MapString, FirstNonBlankKeyAsTrimmedText) {
  core::ValueMap row{{"a", core::Value()}, {"b", "  "}, {"c", " Motorin "}, {"zero", 0.0}, {"d", Dec("12.50")}};
  EXPECT_EQ(mapString(row, {"a", "b", "c"}), "Motorin");
  // Zero is a value and not a blank, so it ends the search and is returned as "0".
  EXPECT_EQ(mapString(row, {"missing", "zero"}), "0");
  EXPECT_EQ(mapString(row, {"d"}), "12.5");
  EXPECT_EQ(mapString(row, {"a", "b", "missing"}), "");
  EXPECT_EQ(mapDecimal(row, {"a", "d"}), Dec("12.5"));
  EXPECT_EQ(mapDecimal(row, {"b"}), Dec("0"));
}

TEST(SmallValueFunctions, DefaultTextNumFmtDeduction) {
  EXPECT_EQ(defaultText("  ", "0"), "0");
  // Blankness is judged on the trimmed text, but a text that is kept comes back with its spaces.
  EXPECT_EQ(defaultText(" 30", "0"), " 30");
  EXPECT_EQ(numFmtIfNumber(CellValue(1.5)), "#,##0.00");
  EXPECT_EQ(numFmtIfNumber(CellValue(std::string())), "");
  // The type decides, not the content: a string of digits gets no number format.
  EXPECT_EQ(numFmtIfNumber(CellValue(std::string("5"))), "");
  std::vector<core::DeductionItem> items{
      {"a", "", Dec("1")}, {"previous_deduction", "", Dec("400")}, {"previous_deduction", "", Dec("9")}};
  // The first item with the key wins, the later 9 is not added, and the comparison is
  // case-sensitive.
  EXPECT_EQ(deductionByKey(items, "previous_deduction"), Dec("400"));
  EXPECT_EQ(deductionByKey(items, "Previous_deduction"), Dec("0"));
  // The half must be rounded in decimal. As a double, 1.005 lies slightly below the half and would
  // drop to 1.00. Amounts keep two places, unit prices five and ratios eight.
  EXPECT_EQ(excelAmount(Dec("1.005")), 1.01);
  EXPECT_EQ(excelUnitPrice(Dec("48.123455")), 48.12346);
  EXPECT_EQ(excelRatio(Dec("0.1234567895")), 0.12345679);
}

// "miktar" is consulted only when "liters" is blank, and a goods amount alone is enough to keep a
// row. The survivors stay in their original order.
TEST(KeptRows, LitersOrAmount) {
  std::vector<core::Row> rows = {
      core::Row{{"liters", "0"}, {"contract_amount", "0"}},
      core::Row{{"liters", ""}, {"miktar", "5"}},
      core::Row{{"contract_amount", "125"}},
      core::Row{{"liters", "  "}},
      core::Row{{"liters", "abc"}, {"miktar", "7"}},  // "liters" decides, and reads as zero
      core::Row{{"liters", 3.0}},
  };
  auto kept = keptRows(rows);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].Get("miktar"), "5");
  EXPECT_EQ(kept[1].Get("contract_amount"), "125");
  EXPECT_EQ(kept[2].Get("liters"), "3");
}

// One row with either key is enough. The presence of a value counts, not its size, so an a1_net of
// 0 qualifies while a blank or null does not.
TEST(RowsCarryFuelPricing, A1OrOfficialGross) {
  EXPECT_TRUE(rowsCarryFuelPricing({fixture::fuelRow("Motorin", "10")}));
  EXPECT_FALSE(rowsCarryFuelPricing({fixture::workRow("Kum", "m3", "10", "5")}));
  EXPECT_TRUE(rowsCarryFuelPricing({fixture::workRow("Kum", "m3", "10", "5"), core::Row{{"a1_net", 0.0}}}));
  EXPECT_TRUE(rowsCarryFuelPricing({core::Row{{"epdk_gross", "48"}}}));
  EXPECT_FALSE(rowsCarryFuelPricing({core::Row{{"a1_net", " "}, {"epdk_gross", core::Value()}}}));
}

// The year in the meta data wins even where the end date says otherwise. Without it the year is
// taken only from a date that can be parsed, so the short form "31.3.26" gives an empty text.
TEST(ApplicationYear, FromMetaOrTheParsedEndDate) {
  core::Meta withYear{{"application_year", "2025"}};
  EXPECT_EQ(applicationYear(withYear, "31.03.2026"), "2025");
  core::Meta none;
  EXPECT_EQ(applicationYear(none, "31.03.2026"), "2026");
  EXPECT_EQ(applicationYear(none, "2026-03-31"), "2026");
  EXPECT_EQ(applicationYear(none, "31.3.26"), "");
  // Never cut out of the text by bytes: this one would split the "ü".
  EXPECT_EQ(applicationYear(none, "1 Eylül 2026"), "");
  EXPECT_EQ(applicationYear(none, "Ağustos sonu"), "");
}

// Values come from the meta data first and then from the current record. The report date has the
// clock as its last resort, and a rate that is not set becomes 0.2.
TEST(StatementValues, FallbacksAndVAT) {
  core::HakedisSummary s;
  s.CurrentRecord.HakedisNo = "7";
  s.CurrentRecord.StartDate = "2026-03-01";
  s.CurrentRecord.EndDate = "2026-03-31";
  core::Meta m{{"hakedis_no", "  "}};
  auto v = makeStatementValues(m, s, fixture::clock());
  EXPECT_EQ(v.HakedisNo, "7");
  EXPECT_EQ(v.ReportDate, "14.12.2026");
  EXPECT_EQ(v.PeriodText, "01.03.2026 - 31.03.2026");
  EXPECT_EQ(v.VATRate, Dec("0.2"));
  EXPECT_EQ(v.VATPercentText, "20");

  s.KDVRate = Dec("0.185");
  s.CurrentRecord.ReportDate = "2026-04-02";
  // Each end of the period falls back on its own: the start is the typed one, while the empty end
  // date is replaced by the record's.
  core::Meta typed{{"hakedis_no", "8"}, {"start_date", "05/04/2026"}, {"end_date", ""}};
  v = makeStatementValues(typed, s, fixture::clock());
  EXPECT_EQ(v.HakedisNo, "8");
  // Unlike the period, a report date from the record is passed on as it is written, without being
  // reformatted.
  EXPECT_EQ(v.ReportDate, "2026-04-02");
  EXPECT_EQ(v.PeriodText, "05.04.2026 - 31.03.2026");
  EXPECT_EQ(v.VATPercentText, "18,5");
}

TEST(WorkItemKey, PetrolAndDieselShareALine) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {{"Kurşunsuz Benzin 95", "benzin"},
               {"BENZİN", "benzin"},
               {"Motorin", "motorin"},
               {"MOTORİN", "motorin"},
               {"Dizel", "motorin"},
               {"Eurodiesel", "motorin"},
               {"Benzin ve Motorin", "benzin"},
               {"  Kum   Çakıl\tM3 ", "kum çakıl m3"},
               {"IŞIK", "işik"},
               {"", ""},
               {"   ", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(workItemKey(c.name), c.key);
  }
}

// The earlier item carries two quantities, and "quantity" must win over "liters". The second
// current row has no price, so the 45 of the row before it still applies.
TEST(AggregateWorkItems, EarlierStatementsThenKeptRows) {
  core::HakedisSummary s;
  core::HakedisRecord earlier;
  earlier.Items = {
      core::ValueMap{{"yakit_tipi", "Motorin"}, {"quantity", "1000"}, {"liters", "1"}, {"contract_price", "40"}}};
  s.HistoryRows = {earlier};
  std::vector<core::Row> kept = {core::Row{{"yakit_tipi", "MOTORİN"}, {"liters", "500"}, {"contract_price", "45"}},
                                 core::Row{{"yakit_tipi", "Dizel"}, {"liters", "300"}, {"unit", "Lt"}}};
  auto items = aggregateWorkItems(kept, s);
  ASSERT_EQ(items.size(), 1u);
  const WorkItem& w = items[0];
  EXPECT_EQ(w.FuelName, "Dizel");
  EXPECT_EQ(w.Unit, "Litre");  // the first row's, which had none
  EXPECT_EQ(w.UnitPrice, Dec("45"));
  EXPECT_EQ(w.PreviousQty, Dec("1000"));
  EXPECT_EQ(w.CurrentQty, Dec("800"));
  EXPECT_EQ(w.CumulativeQty, Dec("1800"));
  // Earlier goods keep the price of their time, 1000 x 40, and are not revalued at the current 45.
  EXPECT_EQ(w.PreviousAmount, Dec("40000"));
  EXPECT_EQ(w.CurrentAmount, Dec("36000"));  // both current rows at the then-current 45
  EXPECT_EQ(w.CumulativeAmount, Dec("76000"));
}

TEST(AggregateWorkItems, OrderOfFirstAppearanceAndAmounts) {
  core::HakedisSummary s;
  core::HakedisRecord earlier;
  earlier.Items = {core::ValueMap{{"fuel_name", "Kurşunsuz Benzin 95"}, {"miktar", "2"}, {"contract_amount", "1.005"}}};
  s.HistoryRows = {earlier};
  std::vector<core::Row> kept = {fixture::workRow("Kum", "m3", "10", "12.5"),
                                 core::Row{{"yakit_tipi", "Benzin"}, {"liters", "1"}, {"contract_amount", "2.004"}}};
  auto items = aggregateWorkItems(kept, s);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].FuelName, "Benzin");
  EXPECT_EQ(items[0].PreviousAmount, Dec("1.01"));
  EXPECT_EQ(items[0].CurrentAmount, Dec("2"));
  EXPECT_EQ(items[0].CumulativeAmount, Dec("3.01"));
  EXPECT_EQ(items[1].FuelName, "Kum");
  EXPECT_EQ(items[1].Unit, "m3");
  // This row's amount equals quantity times price, 10 x 12.5.
  EXPECT_EQ(items[1].CurrentAmount, Dec("125"));
}

}  // namespace
}  // namespace zorvet::report
