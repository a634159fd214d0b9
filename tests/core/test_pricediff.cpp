/*
 * Checks the arithmetic and the texts of fuel price differences. A gross price loses its VAT to
 * give A2, the gap between A2 and A1 is taken as a ratio of A1, and that share of the contract
 * amount is the price difference, with VAT added for the total. Results are compared as plain
 * decimal texts, so a change in the last digit fails. The same inputs run through both row
 * formulas; later tests follow the results into engine rows, sums, date texts and lines that fill
 * in zero values.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/pricediff.hpp"
#include "core/text.hpp"
#include "support/decimals.hpp"

namespace zorvet::core {
namespace {

using zorvet::testing::Dec;

// Fixes the fuel type and unit, so a case names just a gross price and, where dates matter, its
// period. The gross goes in as text because a value such as 46.2 has no exact binary form.
PriceGroup Group(const char* gross, Date start = {2026, 5, 1}, Date end = {2026, 5, 7}) {
  return PriceGroup{start, end, "Motorin", "TL/LT", Dec(gross)};
}

// The statement's own example: 1000 l at 45 against A1 38.5, gross 48.5.
TEST(PriceDiffRow, WorkedExampleKeepsFullPrecision) {
  // The steps are 48.5 / 1.20 = 40.4166...67, then (40.4166...67 - 38.5) / 38.5 = 0.0497...498,
  // then 45000 times that ratio. The final 1 of the price difference comes from the rounded ratio,
  // so multiplying before dividing would end in other digits.
  PriceDiffRow r = CalculatePriceDiffRow(Group("48.5"), Dec("1000"), Dec("45"), Dec("38.5"), Dec("0.20"));
  EXPECT_EQ(r.EpdkGross.PlainText(), "48.5");
  EXPECT_EQ(r.A2Net.PlainText(), "40.4166666666666666666666666667");
  EXPECT_EQ(r.Liters.PlainText(), "1000");
  EXPECT_EQ(r.ContractPrice.PlainText(), "45");
  EXPECT_EQ(r.A1Net.PlainText(), "38.5");
  EXPECT_EQ(r.ContractAmount.PlainText(), "45000");
  EXPECT_EQ(r.Ratio.PlainText(), "0.0497835497835497835497835498");
  EXPECT_EQ(r.PriceDiff.PlainText(), "2240.259740259740259740259741");
  EXPECT_EQ(r.VAT.PlainText(), "448.0519480519480519480519482");
  EXPECT_EQ(r.Total.PlainText(), "2688.3116883116883116883116892");
  EXPECT_EQ(r.Group.Key(), "2026-05-01|2026-05-07|Motorin");
  // Only the shown text rounds.
  EXPECT_EQ(MoneyTR(r.PriceDiff, 2), "2.240,26");
  EXPECT_EQ(MoneyTR(r.VAT, 2), "448,05");
}

// The row total is goods, goods VAT, price difference and its VAT: to two places, 45000 + 9000 +
// 2240.26 + 448.05 = 56688.31. Total covers just the last two, 2688.31.
TEST(HakedisCalcRow, WorkedExampleAddsGoodsVatAndRowTotal) {
  HakedisCalcRow r = CalculateHakedisRow(Group("48.5"), Dec("1000"), Dec("45"), Dec("38.5"), Dec("0.20"));
  EXPECT_EQ(r.StartDate, "2026-05-01");
  EXPECT_EQ(r.EndDate, "2026-05-07");
  EXPECT_EQ(r.YakitTipi, "Motorin");
  EXPECT_EQ(r.A2Net.PlainText(), "40.4166666666666666666666666667");
  EXPECT_EQ(r.ContractAmount.PlainText(), "45000");
  EXPECT_EQ(r.ContractVAT.PlainText(), "9000");
  EXPECT_EQ(r.Ratio.PlainText(), "0.0497835497835497835497835498");
  EXPECT_EQ(r.PriceDiff.PlainText(), "2240.259740259740259740259741");
  EXPECT_EQ(r.VAT.PlainText(), "448.0519480519480519480519482");
  EXPECT_EQ(r.RowTotal.PlainText(), "56688.3116883116883116883116892");
  EXPECT_EQ(r.Total.PlainText(), "2688.3116883116883116883116892");
}

// The contract price is not a field because the test fixes it at 45, so contract_amount must be
// liters times 45.
struct RowCase {
  const char* name;
  const char* gross;
  const char* liters;
  const char* a1;
  const char* rate;
  // Expected plain texts.
  const char* a2;
  const char* contract_amount;
  const char* ratio;
  const char* price_diff;
  const char* vat;
  const char* total;
  const char* contract_vat;
  // The sum of contract_amount, contract_vat and total. For a net below A1 that is 45000 + 9000 -
  // 4909.09 = 49090.91, to two places.
  const char* row_total;
};

// GoogleTest finds this by argument type when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowFormulas : public ::testing::TestWithParam<RowCase> {};

// Both formulas share every amount but the goods VAT and the row total.
TEST_P(RowFormulas, BothFormulasAgree) {
  const RowCase& c = GetParam();
  PriceGroup g = Group(c.gross);
  PriceDiffRow p = CalculatePriceDiffRow(g, Dec(c.liters), Dec("45"), Dec(c.a1), Dec(c.rate));
  HakedisCalcRow h = CalculateHakedisRow(g, Dec(c.liters), Dec("45"), Dec(c.a1), Dec(c.rate));
  // Each tuple pairs an amount from both rows with one expected text, so a drift in either formula
  // fails on its own.
  for (const auto& [got, hak, want] :
       std::vector<std::tuple<Decimal, Decimal, const char*>>{{p.A2Net, h.A2Net, c.a2},
                                                              {p.ContractAmount, h.ContractAmount, c.contract_amount},
                                                              {p.Ratio, h.Ratio, c.ratio},
                                                              {p.PriceDiff, h.PriceDiff, c.price_diff},
                                                              {p.VAT, h.VAT, c.vat},
                                                              {p.Total, h.Total, c.total}}) {
    SCOPED_TRACE(want);
    EXPECT_EQ(got.PlainText(), want);
    EXPECT_EQ(hak.PlainText(), want);
  }
  EXPECT_EQ(h.ContractVAT.PlainText(), c.contract_vat);
  EXPECT_EQ(h.RowTotal.PlainText(), c.row_total);
}

// The edge cases sit around two divisions. With A1 at 0 the ratio is 0 instead of a division by
// zero. With a rate of -1 the divisor 1 + rate is 0 and the net becomes 0, which gives ratio -1,
// difference -45000, VAT +45000 and total 0. With zero liters the ratio is still worked out, as it
// depends on prices alone. The names become test name suffixes, which GoogleTest requires to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowFormulas,
    ::testing::Values(
        RowCase{"ZeroA1", "48.5", "1000", "0", "0.2", "40.4166666666666666666666666667", "45000", "0", "0", "0", "0",
                "9000", "54000"},
        RowCase{"NetEqualsA1", "46.2", "1000", "38.5", "0.2", "38.5", "45000", "0", "0", "0", "0", "9000", "54000"},
        RowCase{"ZeroLiters", "48.5", "0", "38.5", "0.2", "40.4166666666666666666666666667", "0",
                "0.0497835497835497835497835498", "0", "0", "0", "0", "0"},
        RowCase{"NetBelowA1", "42", "1000", "38.5", "0.2", "35", "45000", "-0.0909090909090909090909090909",
                "-4090.9090909090909090909090905", "-818.1818181818181818181818181", "-4909.0909090909090909090909086",
                "9000", "49090.9090909090909090909090914"},
        RowCase{"RateMinusOneGivesZeroNet", "48.5", "1000", "38.5", "-1", "0", "45000", "-1", "-45000", "45000", "0",
                "-45000", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HakedisCalcRow, EngineRowHoldsFifteenPlainTexts) {
  Row row = CalculateHakedisRow(Group("48.5"), Dec("1000"), Dec("45"), Dec("38.5"), Dec("0.20")).ToEngineRow();
  const std::vector<std::pair<std::string, std::string>> want = {
      {"a1_net", "38.5"},
      {"a2_net", "40.4166666666666666666666666667"},
      {"contract_amount", "45000"},
      {"contract_price", "45"},
      {"contract_vat", "9000"},
      {"end_date", "2026-05-07"},
      {"epdk_gross", "48.5"},
      {"liters", "1000"},
      {"price_diff", "2240.259740259740259740259741"},
      {"ratio", "0.0497835497835497835497835498"},
      {"row_total", "56688.3116883116883116883116892"},
      {"start_date", "2026-05-01"},
      {"total", "2688.3116883116883116883116892"},
      {"vat", "448.0519480519480519480519482"},
      {"yakit_tipi", "Motorin"},
  };
  // Equal sizes together with a lookup of each wanted key rule out extra keys as well as absent
  // ones.
  ASSERT_EQ(row.size(), want.size());
  for (const auto& [key, text] : want) {
    SCOPED_TRACE(key);
    const Value* v = row.Find(key);
    // These two checks must stop the test, since the pointer and the text behind it are
    // dereferenced right after.
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Is<std::string>()) << "engine rows hold texts only";
    EXPECT_EQ(*v->As<std::string>(), text);
  }
}

// The row is filled by hand, so a field left alone shows its default: vat is written as 0, not
// left out.
TEST(HakedisCalcRow, EngineRowWritesNegativeAndTrailingZeroAmountsPlainly) {
  HakedisCalcRow r;
  r.PriceDiff = Dec("-12.500");
  r.Liters = Dec("3.000");
  Row row = r.ToEngineRow();
  EXPECT_EQ(row.Get("price_diff"), "-12.5");
  EXPECT_EQ(row.Get("liters"), "3");
  EXPECT_EQ(row.Get("vat"), "0");
}

// The amounts are small enough to expose early rounding: 0.005 + 0.005 must give 0.01, whereas
// rounding each to two places first would give 0.02.
TEST(SumPriceDiffRows, KeepsFullPrecision) {
  PriceDiffRow a, b;
  a.Liters = Dec("1000.5");
  b.Liters = Dec("2.25");
  a.ContractAmount = Dec("10");
  b.ContractAmount = Dec("0.001");
  a.PriceDiff = b.PriceDiff = Dec("0.005");
  a.VAT = Dec("0.001");
  b.VAT = Dec("-0.002");
  a.Total = Dec("0.006");
  b.Total = Dec("0.003");
  PriceDiffSums s = SumPriceDiffRows({a, b});
  EXPECT_EQ(s.Liters.PlainText(), "1002.75");
  EXPECT_EQ(s.ContractAmount.PlainText(), "10.001");
  EXPECT_EQ(s.PriceDiff.PlainText(), "0.01");
  EXPECT_EQ(s.VAT.PlainText(), "-0.001");
  EXPECT_EQ(s.Total.PlainText(), "0.009");
}

TEST(SumPriceDiffRows, NoRowsGiveZeros) {
  PriceDiffSums s = SumPriceDiffRows({});
  for (const Decimal* d : {&s.Liters, &s.ContractAmount, &s.PriceDiff, &s.VAT, &s.Total}) EXPECT_TRUE(d->IsZero());
}

// Month and day are padded to two digits, which keeps the texts in date order when sorted.
TEST(PriceDiffRow, IsoDatesOfTheGroup) {
  PriceDiffRow r =
      CalculatePriceDiffRow(Group("48.5", {2026, 1, 9}, {2026, 12, 31}), Dec("1"), Dec("1"), Dec("1"), Dec("0.2"));
  EXPECT_EQ(r.StartDateISO(), "2026-01-09");
  EXPECT_EQ(r.EndDateISO(), "2026-12-31");
}

// For a single day the shown range shrinks to one date, while the key still carries both ends.
TEST(PriceGroup, TextsOfRangeAndOneDay) {
  PriceGroup range = Group("48.5");
  EXPECT_EQ(range.TarihAraligi(), "01.05.2026 - 07.05.2026");
  EXPECT_EQ(range.Key(), "2026-05-01|2026-05-07|Motorin");
  EXPECT_EQ(range.EpdkGrossTR(), "48,5");
  PriceGroup day = Group("47.123454", {2026, 5, 3}, {2026, 5, 3});
  EXPECT_EQ(day.TarihAraligi(), "03.05.2026");
  EXPECT_EQ(day.Key(), "2026-05-03|2026-05-03|Motorin");
  // At most five decimals are shown and none are padded: 47.123454 gives 47,12345, but 48.5 stays
  // 48,5.
  EXPECT_EQ(day.EpdkGrossTR(), "47,12345");
  EXPECT_EQ(range.EpdkNet(Dec("0.2")).PlainText(), "40.4166666666666666666666666667");
  // The divisor 1 + rate is -0.5 here. The net is 0 rather than the negative price 48.5 / -0.5 =
  // -97.
  EXPECT_TRUE(range.EpdkNet(Dec("-1.5")).IsZero());
}

// The test reads the expected texts by index, so their order must match its checks.
struct LineCase {
  const char* name;
  PriceDiffRow row;
  // A2, ratio, F, VAT, total
  std::array<const char*, 5> expected;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The contract price and amount stay unset, so the line must take 45 from its argument and work
// out 1000 x 45 = 45000. Zero stands for a value the row does not hold, hence the defaults for
// diff, vat and total.
PriceDiffRow LineRow(const char* gross, const char* a2_net, const char* a1_net, const char* diff = "0",
                     const char* vat = "0", const char* total = "0") {
  PriceDiffRow row;
  row.Liters = Dec("1000");
  row.EpdkGross = Dec(gross);
  row.A2Net = Dec(a2_net);
  row.A1Net = Dec(a1_net);
  row.PriceDiff = Dec(diff);
  row.VAT = Dec(vat);
  row.Total = Dec(total);
  return row;
}

class PriceDiffLineTest : public ::testing::TestWithParam<LineCase> {};

// One line at 45 against a document A1 of 0 and 20 % VAT.
TEST_P(PriceDiffLineTest, ZeroValuesAreDerived) {
  const PriceDiffLine line = PriceDiffLineValues(GetParam().row, Dec("45"), Dec("0"), Dec("0.20"));
  EXPECT_EQ(line.B.PlainText(), "45");
  EXPECT_EQ(line.Amount.PlainText(), "45000");
  const auto& e = GetParam().expected;
  EXPECT_EQ(line.A2.PlainText(), e[0]);
  EXPECT_EQ(line.Ratio.PlainText(), e[1]);
  EXPECT_EQ(line.PriceDiff.PlainText(), e[2]);
  EXPECT_EQ(line.VAT.PlainText(), e[3]);
  EXPECT_EQ(line.Total.PlainText(), e[4]);
}

// Without gross or A2 the ratio is (0 - 38.5) / 38.5 = -1, so the whole amount is taken off. A row
// A2 of 42.35 gives 3.85 / 38.5 = 0.1, and thus 4500. With A1 zero in both row and document the
// ratio is 0 and no difference arises. In row_values_win the stored 100, 7 and 500 are kept as
// they are, although 20 % of 100 is 20 and 100 + 7 is not 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceDiffLineTest,
    ::testing::Values(
        LineCase{"worked_line",
                 LineRow("48.5", "0", "38.5"),
                 {"40.4166666666666666666666666667", "0.0497835497835497835497835498", "2240.259740259740259740259741",
                  "448.0519480519480519480519482", "2688.3116883116883116883116892"}},
        LineCase{"no_price_on_the_day", LineRow("0", "0", "38.5"), {"0", "-1", "-45000", "-9000", "-54000"}},
        LineCase{
            "a2_from_the_row_when_no_gross", LineRow("0", "42.35", "38.5"), {"42.35", "0.1", "4500", "900", "5400"}},
        LineCase{"no_a1_anywhere", LineRow("48.5", "0", "0"), {"40.4166666666666666666666666667", "0", "0", "0", "0"}},
        LineCase{"row_values_win",
                 LineRow("48.5", "0", "0", "100", "7", "500"),
                 {"40.4166666666666666666666666667", "0", "100", "7", "500"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvet::core
