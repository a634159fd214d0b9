/*
 * Checks how delivery rows, a loosely typed header and earlier periods become one hakedis summary.
 * Rows are decoded unrounded and summed, then rounded to two places; sorted history supplies the
 * previous totals. This period's net is the cumulative net minus the previous net, and VAT,
 * deductions and the payable amount follow from it in that order. The remaining tests cover the
 * row and history decoders and the conversion of records back to maps.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/hakedis.hpp"
#include "core/hakedis_maps.hpp"
#include "support/decimals.hpp"

namespace zorvet::core {

// GoogleTest finds PrintTo through the argument's namespace, so these two must stay in
// zorvet::core and outside the unnamed namespace. Without them a failure would not show the
// amounts as readable text.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.PlainText(); }
void PrintTo(const DeductionItem& i, std::ostream* os) {
  *os << i.Key << "|" << i.Label << "|" << i.Amount.PlainText();
}

namespace {

using zorvet::testing::Dec;

// The engine row of the price-difference example: 1000 l, 45000 goods.
Row ExampleRow() {
  // The price difference has far more than two decimals, so the totals show where rounding takes
  // place.
  return Row{{"liters", "1000"}, {"contract_amount", "45000"}, {"price_diff", "2240.259740259740259740259741"}};
}

// The withholding rate is written as a percentage and the stamp tax rate as a fraction; both forms
// are accepted. The blanks around start_date must be gone in the record.
Meta ExampleMeta() {
  return Meta{{"kdv_rate", "0.2"},           {"stamp_tax_rate", "0.00948"},  {"vat_withholding_rate", "20"},
              {"hakedis_no", "2"},           {"start_date", " 01.05.2026 "}, {"end_date", "31.05.2026"},
              {"report_date", "05.06.2026"}, {"invoice_no", "A-17"}};
}

// A header with only the VAT rate and one row of `goods` and no price difference.
HakedisSummary GoodsOnly(const char* goods, Meta meta) {
  // With no history the net equals the goods, so at the default VAT rate of 0.2 goods of 1000 give
  // a gross of 1200. Many expected payables below start from that figure.
  return CalculateHakedisSummary({Row{{"liters", "1"}, {"contract_amount", goods}}}, &meta, {});
}

// Net is 45000.00 + 2240.26 = 47240.26, its VAT 9448.05 and the gross 56688.31. Stamp tax is
// 0.00948 x 47240.26 = 447.84, taken from the net, while withholding is 20 % of the VAT, 1889.61.
// Payable is 56688.31 - 2337.45 = 54350.86.
TEST(HakedisSummary, WorkedExampleWithStampTaxAndVatWithholding) {
  Meta meta = ExampleMeta();
  HakedisSummary s = CalculateHakedisSummary({ExampleRow()}, &meta, {});
  EXPECT_EQ(s.KDVRate, Dec("0.2"));
  ASSERT_EQ(s.Rows.size(), 1u);
  EXPECT_EQ(s.TotalLiters, Dec("1000"));
  EXPECT_EQ(s.CurrentContractTotal, Dec("45000.00"));
  EXPECT_EQ(s.CurrentPriceDiffTotal, Dec("2240.26"));
  EXPECT_EQ(s.RowNetTotal, Dec("47240.26"));
  EXPECT_EQ(s.CurrentContractVAT, Dec("9000.00"));
  EXPECT_EQ(s.CurrentPriceDiffVAT, Dec("448.05"));
  EXPECT_TRUE(s.PreviousContractTotal.IsZero());
  EXPECT_TRUE(s.PreviousPriceDiffTotal.IsZero());
  EXPECT_TRUE(s.PreviousNetTotal.IsZero());
  EXPECT_EQ(s.CumulativeContractTotal, Dec("45000.00"));
  EXPECT_EQ(s.CumulativePriceDiffTotal, Dec("2240.26"));
  EXPECT_EQ(s.CumulativeNetTotal, Dec("47240.26"));
  EXPECT_EQ(s.CurrentNetTotal, Dec("47240.26"));
  EXPECT_EQ(s.CurrentVATTotal, Dec("9448.05"));
  EXPECT_EQ(s.CurrentGrossTotal, Dec("56688.31"));
  const std::vector<DeductionItem> want = {{"stamp_tax", "Damga Vergisi", Dec("447.84")},
                                           {"vat_withholding", "KDV Tevkifatı", Dec("1889.61")}};
  EXPECT_EQ(s.DeductionItems, want);
  EXPECT_EQ(s.DeductionAmount, Dec("2337.45"));
  EXPECT_EQ(s.PayableTotal, Dec("54350.86"));

  // The record is what a later period receives as history, so it must repeat the summary's figures
  // and carry the header texts trimmed.
  const HakedisRecord& r = s.CurrentRecord;
  EXPECT_EQ(r.HakedisNo, "2");
  EXPECT_EQ(r.StartDate, "01.05.2026");
  EXPECT_EQ(r.EndDate, "31.05.2026");
  EXPECT_EQ(r.ReportDate, "05.06.2026");
  EXPECT_EQ(r.InvoiceNo, "A-17");
  EXPECT_EQ(r.ContractTotal, Dec("45000"));
  EXPECT_EQ(r.PriceDiffTotal, Dec("2240.26"));
  EXPECT_EQ(r.CurrentNetTotal, Dec("47240.26"));
  EXPECT_EQ(r.RowNetTotal, Dec("47240.26"));
  EXPECT_EQ(r.CurrentVATTotal, Dec("9448.05"));
  EXPECT_EQ(r.CurrentGrossTotal, Dec("56688.31"));
  EXPECT_EQ(r.DeductionAmount, Dec("2337.45"));
  EXPECT_EQ(r.DeductionItems, want);
  EXPECT_EQ(r.PayableTotal, Dec("54350.86"));
  EXPECT_EQ(r.CumulativeNetTotal, Dec("47240.26"));
  EXPECT_TRUE(r.Items.empty());
  ASSERT_EQ(s.AllHakedisRows.size(), 1u);
  EXPECT_EQ(s.AllHakedisRows[0].PayableTotal, Dec("54350.86"));
}

// The earlier period recorded a net of 105000.50, although its parts add up to 105000. The
// cumulative net is built from the parts, 152240.26, so subtracting the recorded net leaves
// 47239.76 here, 0.50 less than the rows. VAT and gross follow this corrected net, not
// RowNetTotal.
TEST(HakedisSummary, RecordedEarlierNetMovesIntoThisPeriod) {
  Meta meta = ExampleMeta();
  ValueMap earlier{{"hakedis_no", "1"},
                   {"contract_total", "100000"},
                   {"price_diff_total", "5000"},
                   {"current_net_total", "105000.50"},
                   {"cumulative_contract_total", "100000"},
                   {"cumulative_price_diff_total", "5000"},
                   {"cumulative_net_total", "105000.50"}};
  HakedisSummary s = CalculateHakedisSummary({ExampleRow()}, &meta, {earlier});
  EXPECT_EQ(s.PreviousContractTotal, Dec("100000"));
  EXPECT_EQ(s.PreviousPriceDiffTotal, Dec("5000"));
  EXPECT_EQ(s.PreviousNetTotal, Dec("105000.5"));
  EXPECT_EQ(s.CumulativeContractTotal, Dec("145000.00"));
  EXPECT_EQ(s.CumulativePriceDiffTotal, Dec("7240.26"));
  EXPECT_EQ(s.CumulativeNetTotal, Dec("152240.26"));
  EXPECT_EQ(s.RowNetTotal, Dec("47240.26"));
  EXPECT_EQ(s.CurrentNetTotal, Dec("47239.76"));
  EXPECT_EQ(s.CurrentVATTotal, Dec("9447.95"));
  EXPECT_EQ(s.CurrentGrossTotal, Dec("56687.71"));
  // Deductions follow this period's net amount: 0.00948 x 47239.76, 20 % of 9447.95.
  EXPECT_EQ(s.DeductionAmount, Dec("2337.42"));
  EXPECT_EQ(s.PayableTotal, Dec("54350.29"));
  ASSERT_EQ(s.AllHakedisRows.size(), 2u);
  EXPECT_EQ(s.AllHakedisRows[0].HakedisNo, "1");
  EXPECT_EQ(s.AllHakedisRows[1].HakedisNo, "2");
  EXPECT_EQ(s.AllHakedisRows[1].CumulativeNetTotal, Dec("152240.26"));
}

// The cumulative net adds the rounded parts, 10.00 + 0.00. Rounding the sum 10.005 directly would
// give 10.01 instead. The current net is then 10.00 - 10.005 = -0.005, which rounds away from zero
// to -0.01.
TEST(HakedisSummary, PreviousTotalsFromHistoryAreNotRounded) {
  ValueMap earlier{{"hakedis_no", "1"}, {"contract_total", "10.004"}, {"price_diff_total", "0.001"}};
  HakedisSummary s = CalculateHakedisSummary({}, nullptr, {earlier});
  EXPECT_EQ(s.PreviousContractTotal, Dec("10.004"));
  EXPECT_EQ(s.PreviousNetTotal, Dec("10.005"));
  EXPECT_EQ(s.CumulativeContractTotal, Dec("10.00"));
  EXPECT_EQ(s.CumulativeNetTotal, Dec("10.00"));
  // Rounded cumulative minus the unrounded previous net, rounded again.
  EXPECT_EQ(s.CurrentNetTotal, Dec("-0.01"));
}

// One row with the number of rows expected to stay (0 or 1) and the totals it should produce.
struct FilterCase {
  const char* name;
  Row row;
  size_t kept;
  const char* goods;
  const char* liters;
};

// A row stays only if its liters or its goods amount is not zero; a price difference alone is
// dropped and adds nothing. The first key with non-empty text decides, even when it cannot be
// read: liters "abc" counts as 0 and miktar is never consulted, while liters "" passes on to
// miktar. A missing goods amount is liters times price, as in 10 x 2.5 = 25.
TEST(HakedisSummary, RowFilterAndGoodsAmount) {
  const std::vector<FilterCase> cases = {
      {"price difference alone is left out", Row{{"liters", "0"}, {"contract_amount", "0"}, {"price_diff", "100"}}, 0,
       "0", "0"},
      {"liters times contract price", Row{{"liters", "10"}, {"contract_price", "2,5"}}, 1, "25", "10"},
      {"quantity and amount alone are left out", Row{{"quantity", "10"}, {"amount", "25"}}, 0, "0", "0"},
      {"miktar counts, goods from mal_tutari", Row{{"miktar", "10"}, {"mal_tutari", "30"}}, 1, "30", "10"},
      {"unreadable liters decide over miktar", Row{{"liters", "abc"}, {"miktar", "5"}, {"contract_amount", ""}}, 0, "0",
       "0"},
      {"empty text falls through to miktar", Row{{"liters", ""}, {"miktar", "5"}, {"unit_price", "3"}}, 1, "15", "5"},
      {"native numbers", Row{{"liters", 12.5}, {"contract_price", Decimal(2)}, {"price_diff", int64_t{1}}}, 1, "25",
       "12.5"},
      {"goods amount without liters", Row{{"contract_amount", "1.234,565"}}, 1, "1234.57", "0"},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    HakedisSummary s = CalculateHakedisSummary({c.row}, nullptr, {});
    EXPECT_EQ(s.Rows.size(), c.kept);
    EXPECT_EQ(s.CurrentContractTotal, Dec(c.goods));
    EXPECT_EQ(s.TotalLiters, Dec(c.liters));
  }
}

// Rounding each row first would turn 0.005 + 0.005 into 0.02. The rows themselves keep their
// unrounded amounts, so VAT on 0.005 is 0.001.
TEST(HakedisSummary, TotalLitersAndRowsKeepFullPrecision) {
  std::vector<Row> rows = {Row{{"liters", "0.005"}, {"contract_amount", "0.005"}},
                           Row{{"liters", "0.005"}, {"contract_amount", "0.005"}}};
  HakedisSummary s = CalculateHakedisSummary(rows, nullptr, {});
  EXPECT_EQ(s.TotalLiters, Dec("0.01"));
  // Rounded once, after summing: 0.01, not 0.01 + 0.01.
  EXPECT_EQ(s.CurrentContractTotal, Dec("0.01"));
  EXPECT_EQ(s.Rows[0].ContractAmount, Dec("0.005"));
  EXPECT_EQ(s.Rows[0].CurrentVAT, Dec("0.001"));
}

// A null header is allowed and means the default VAT rate. The current period is still listed as a
// record, with an empty number.
TEST(HakedisSummary, NothingGivenGivesZerosAndOneRecord) {
  HakedisSummary s = CalculateHakedisSummary({}, nullptr, {});
  for (const Decimal* d :
       {&s.TotalLiters, &s.CurrentContractTotal, &s.CurrentNetTotal, &s.CurrentVATTotal, &s.CurrentGrossTotal,
        &s.PreviousNetTotal, &s.CumulativeNetTotal, &s.DeductionAmount, &s.PayableTotal}) {
    EXPECT_TRUE(d->IsZero());
  }
  EXPECT_EQ(s.KDVRate, Dec("0.2"));
  EXPECT_TRUE(s.DeductionItems.empty());
  EXPECT_TRUE(s.HistoryRows.empty());
  ASSERT_EQ(s.AllHakedisRows.size(), 1u);
  EXPECT_EQ(s.AllHakedisRows[0].HakedisNo, "");
}

// previous_total is used as the previous net as it stands, although the two parts add up to
// 1020.5. Cumulative net is 1100.5 + 20 = 1120.5, so the current net is 1120.5 - 999 = 121.5. As
// soon as history exists these header keys are ignored: 155 - 55 = 100.
TEST(HakedisSummary, HeaderPreviousTotalsOnlyWithoutHistory) {
  Meta meta{{"previous_contract_total", "1.000,50"}, {"previous_price_diff_total", "20"}, {"previous_total", "999"}};
  HakedisSummary alone = GoodsOnly("100", meta);
  EXPECT_EQ(alone.PreviousContractTotal, Dec("1000.5"));
  EXPECT_EQ(alone.PreviousNetTotal, Dec("999"));
  EXPECT_EQ(alone.CumulativeContractTotal, Dec("1100.5"));
  EXPECT_EQ(alone.CumulativeNetTotal, Dec("1120.5"));
  EXPECT_EQ(alone.CurrentNetTotal, Dec("121.5"));

  ValueMap earlier{{"hakedis_no", "1"}, {"contract_total", "50"}, {"price_diff_total", "5"}};
  HakedisSummary with_history =
      CalculateHakedisSummary({Row{{"liters", "1"}, {"contract_amount", "100"}}}, &meta, {earlier});
  EXPECT_EQ(with_history.PreviousContractTotal, Dec("50"));
  EXPECT_EQ(with_history.PreviousNetTotal, Dec("55"));
  EXPECT_EQ(with_history.CurrentNetTotal, Dec("100"));
}

// Order matters because running totals build up along it and the last record supplies the previous
// totals. "x" reads as 0 and therefore goes first; the total is 7 + 100 + 200 + 300 = 607. The
// current period is appended after sorting, so it stays last even without a number.
TEST(HakedisSummary, HistoryOrderedByNumberPreviousFromHighest) {
  auto earlier = [](const char* no, const char* goods) {
    return ValueMap{{"hakedis_no", no}, {"contract_total", goods}, {"price_diff_total", "0"}};
  };
  HakedisSummary s = CalculateHakedisSummary(
      {}, nullptr, {earlier("3", "300"), earlier("1", "100"), earlier("x", "7"), earlier("2", "200")});
  ASSERT_EQ(s.HistoryRows.size(), 4u);
  std::vector<std::string> order;
  for (const HakedisRecord& r : s.HistoryRows) order.push_back(r.HakedisNo);
  EXPECT_EQ(order, (std::vector<std::string>{"x", "1", "2", "3"}));
  EXPECT_EQ(s.HistoryRows.back().CumulativeContractTotal, Dec("607"));
  EXPECT_EQ(s.PreviousContractTotal, Dec("607"));
  ASSERT_EQ(s.AllHakedisRows.size(), 5u);
  EXPECT_EQ(s.AllHakedisRows[3].HakedisNo, "3");
}

// A typed 0 is a real rate and must not turn into the default, unlike missing, blank, null or
// unreadable values. Values above 1 are not divided here: 20 means twenty times the net, unlike
// the deduction rates.
TEST(HakedisSummary, VatRateReadsAsAFraction) {
  struct Case {
    const char* name;
    Meta meta;
    const char* rate;
  };
  const std::vector<Case> cases = {
      {"missing", Meta{}, "0.2"},
      {"blank", Meta{{"kdv_rate", "  "}}, "0.2"},
      {"null", Meta{{"kdv_rate", Value()}}, "0.2"},
      {"zero", Meta{{"kdv_rate", "0"}}, "0"},
      {"comma", Meta{{"kdv_rate", "0,18"}}, "0.18"},
      {"unreadable", Meta{{"kdv_rate", "yirmi"}}, "0.2"},
      {"no percentage rule", Meta{{"kdv_rate", "20"}}, "20"},
      {"native double", Meta{{"kdv_rate", 0.1}}, "0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HakedisSummary s = GoodsOnly("1000", c.meta);
    EXPECT_EQ(s.KDVRate, Dec(c.rate));
    EXPECT_EQ(s.CurrentContractVAT, Dec("1000") * Dec(c.rate));
    EXPECT_EQ(s.CurrentVATTotal, Dec("1000") * Dec(c.rate));
  }
}

// Above 1 the value is divided by 100, so 18 takes 180 of 1000. Exactly 1 is still a fraction and
// takes the whole net, and 0,948 takes 94.8 %. Text that cannot be read, such as "%5", deducts
// nothing.
TEST(HakedisSummary, DeductionRatesAboveOneArePercentages) {
  struct Case {
    const char* typed;
    const char* amount;  // of a net amount of 1000.00
  };
  for (const Case& c : {Case{"18", "180"}, Case{"1", "1000"}, Case{"0,948", "948"}, Case{"%5", "0"}}) {
    SCOPED_TRACE(c.typed);
    HakedisSummary s = GoodsOnly("1000", Meta{{"income_tax_rate", c.typed}});
    EXPECT_EQ(s.DeductionAmount, Dec(c.amount));
  }
}

// A lone dot is a decimal point, so 1.500 is one and a half; once a comma is present, dots only
// group thousands and 1.500,00 is fifteen hundred. A currency sign is skipped. Negative amounts
// are kept and raise the payable: 12000 + 3 = 12003.
TEST(HakedisSummary, DeductionAmountsReadAsTurkishNumbers) {
  struct Case {
    const char* key;
    const char* typed;
    DeductionItem want;
  };
  const std::vector<Case> cases = {
      {"sgk_deduction", "1.500", {"sgk", "SGK Kesintisi", Dec("1.5")}},
      {"sgk_deduction", "1.500,00", {"sgk", "SGK Kesintisi", Dec("1500")}},
      {"machine_rental_deduction", "10,005", {"machine_rental", "İdare Makinesi / Araç Kirası", Dec("10.01")}},
      {"delay_penalty", "₺ 7,5", {"delay_penalty", "Gecikme Cezası", Dec("7.5")}},
      {"advance_offset", "-3", {"advance_offset", "Avans Mahsubu", Dec("-3")}},
      {"other_deduction", "4", {"other", "Diğer Kesinti", Dec("4")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    HakedisSummary s = GoodsOnly("10000", Meta{{c.key, c.typed}});
    EXPECT_EQ(s.DeductionItems, std::vector<DeductionItem>{c.want});
    EXPECT_EQ(s.PayableTotal, Dec("12000") - c.want.Amount);
  }
  // The note replaces the label of the "other" deduction; a blank note leaves the standard label,
  // as the next test shows.
  HakedisSummary noted = GoodsOnly("10000", Meta{{"other_deduction", "4"}, {"deduction_note", "Teminat farkı"}});
  ASSERT_EQ(noted.DeductionItems.size(), 1u);
  EXPECT_EQ(noted.DeductionItems[0].Label, "Teminat farkı");
}

// Income and stamp tax are taken from the net of 1000, withholding from the VAT of 200: 10 + 20 +
// 100. The seven fixed amounts add 28, giving 158, and 1200 - 158 = 1042. The list comparison also
// fixes the order of the items.
TEST(HakedisSummary, TenDeductionsInTheirOrder) {
  Meta meta{{"income_tax_rate", "0,01"},       {"stamp_tax_rate", "0,02"},
            {"vat_withholding_rate", "0,5"},   {"sgk_deduction", "1"},
            {"machine_rental_deduction", "2"}, {"delay_penalty", "3"},
            {"advance_offset", "4"},           {"price_diff_guarantee_deduction", "5"},
            {"previous_deduction", "6"},       {"other_deduction", "7"},
            {"deduction_note", "  "}};
  HakedisSummary s = GoodsOnly("1000", meta);
  const std::vector<DeductionItem> want = {
      {"income_tax", "Gelir / Kurumlar Vergisi", Dec("10")},
      {"stamp_tax", "Damga Vergisi", Dec("20")},
      {"vat_withholding", "KDV Tevkifatı", Dec("100")},
      {"sgk", "SGK Kesintisi", Dec("1")},
      {"machine_rental", "İdare Makinesi / Araç Kirası", Dec("2")},
      {"delay_penalty", "Gecikme Cezası", Dec("3")},
      {"advance_offset", "Avans Mahsubu", Dec("4")},
      {"price_diff_guarantee", "Fiyat Farkı / Teminat Kesintisi", Dec("5")},
      {"previous_deduction", "Önceki Hakedişten Kesinti", Dec("6")},
      {"other", "Diğer Kesinti", Dec("7")},
  };
  EXPECT_EQ(s.DeductionItems, want);
  EXPECT_EQ(s.DeductionAmount, Dec("158"));
  EXPECT_EQ(s.PayableTotal, Dec("1042"));
}

// The lump amount is only a fallback, and its standard label differs from that of other_deduction.
TEST(HakedisSummary, LumpDeductionAmountWhenNothingIsItemised) {
  HakedisSummary s = GoodsOnly("1000", Meta{{"deduction_amount", "250"}, {"deduction_note", ""}});
  EXPECT_EQ(s.DeductionItems, (std::vector<DeductionItem>{{"other", "Kesinti / Mahsup", Dec("250.00")}}));
  EXPECT_EQ(s.DeductionAmount, Dec("250"));
  EXPECT_EQ(s.PayableTotal, Dec("950"));
  EXPECT_EQ(s.CurrentRecord.DeductionItems, s.DeductionItems);

  HakedisSummary noted = GoodsOnly("1000", Meta{{"deduction_amount", "1.250,555"}, {"deduction_note", "Avans"}});
  EXPECT_EQ(noted.DeductionItems, (std::vector<DeductionItem>{{"other", "Avans", Dec("1250.56")}}));

  // An itemised deduction wins over the lump amount.
  HakedisSummary itemised = GoodsOnly("1000", Meta{{"deduction_amount", "250"}, {"sgk_deduction", "10"}});
  EXPECT_EQ(itemised.DeductionAmount, Dec("10"));
}

// A typed list in the header replaces the rate keys, so the stamp tax of 500 is not added. Blank
// keys and labels get the "other" defaults. Amounts are rounded and zeros dropped: 10.005 becomes
// 10.01, 0.004 disappears and -2 stays, leaving 8.01.
TEST(HakedisSummary, DeductionListBuiltInMemoryIsTakenAsGiven) {
  Meta meta{{"stamp_tax_rate", "0,5"},
            {"deduction_items", std::vector<DeductionItem>{
                                    {"", " ", Dec("10.005")}, {"k", "L", Dec("0.004")}, {"sgk", "SGK", Dec("-2")}}}};
  HakedisSummary s = GoodsOnly("1000", meta);
  const std::vector<DeductionItem> want = {{"other", "Diğer Kesinti", Dec("10.01")}, {"sgk", "SGK", Dec("-2")}};
  EXPECT_EQ(s.DeductionItems, want);
  EXPECT_EQ(s.DeductionAmount, Dec("8.01"));

  // Nothing left after rounding: the rate keys decide again.
  meta["deduction_items"] = std::vector<DeductionItem>{{"k", "L", Dec("0.001")}};
  EXPECT_EQ(GoodsOnly("1000", meta).DeductionAmount, Dec("500"));
}

// The container type tells the two sources apart. A ValueList means stored output of an earlier
// calculation, which may be stale, so the 447.84 is ignored and the stamp tax becomes 0.01 x 2000
// = 20.
TEST(HakedisSummary, DeductionListReadBackFromJsonIsRecomputed) {
  // What a saved header's "deduction_items" reads back as: loosely typed values.
  ValueList stored = {Value(ValueMap{{"key", "stamp_tax"}, {"label", "Damga Vergisi"}, {"amount", "447.84"}})};
  Meta meta{{"stamp_tax_rate", "0,01"}, {"deduction_items", stored}};
  HakedisSummary s = GoodsOnly("2000", meta);
  EXPECT_EQ(s.DeductionItems, (std::vector<DeductionItem>{{"stamp_tax", "Damga Vergisi", Dec("20")}}));
}

// A MapList counts as built in memory, so it is taken and both rate keys are ignored. The item
// with amount 0 is dropped, and the payable is 1200 - 100 = 1100.
TEST(HakedisSummary, DeductionListOfMapsBuiltInMemoryIsTaken) {
  Meta meta{{"stamp_tax_rate", "0,5"},
            {"sgk_deduction", "99"},
            {"deduction_items", MapList{ValueMap{{"key", "advance_offset"}, {"label", "Avans"}, {"amount", "100"}},
                                        ValueMap{{"key", "sgk"}, {"label", "SGK"}, {"amount", "0"}}}}};
  HakedisSummary s = GoodsOnly("1000", meta);
  EXPECT_EQ(s.DeductionItems, (std::vector<DeductionItem>{{"advance_offset", "Avans", Dec("100")}}));
  EXPECT_EQ(s.DeductionAmount, Dec("100"));
  EXPECT_EQ(s.PayableTotal, Dec("1100"));

  // The same list as stored JSON reads it back: the rate and amount keys decide.
  ValueList read_back;
  // The maps are copied out first, because the assignment after the loop replaces the list they
  // are read from.
  for (const ValueMap& m : *meta["deduction_items"].As<MapList>()) read_back.push_back(Value(m));
  meta["deduction_items"] = read_back;
  const std::vector<DeductionItem> recomputed = {{"stamp_tax", "Damga Vergisi", Dec("500")},
                                                 {"sgk", "SGK Kesintisi", Dec("99")}};
  EXPECT_EQ(GoodsOnly("1000", meta).DeductionItems, recomputed);
}

// The key falls back to "other", and the label to name and then to the standard text. The
// sgk_deduction of 99 is present in each case to show that a usable list keeps it out.
TEST(HakedisSummary, DeductionMapsFallBackForKeyLabelAndAmount) {
  struct Case {
    const char* name;
    ValueMap map;
    DeductionItem want;
  };
  const std::vector<Case> cases = {
      {"blank key, label from name",
       ValueMap{{"key", " "}, {"name", " Teminat "}, {"amount", "12"}},
       {"other", "Teminat", Dec("12")}},
      {"label wins over name",
       ValueMap{{"key", "k"}, {"label", "L"}, {"name", "N"}, {"amount", 3.5}},
       {"k", "L", Dec("3.5")}},
      {"neither label nor name", ValueMap{{"amount", "1.234,565"}}, {"other", "Diğer Kesinti", Dec("1234.57")}},
      {"decimal amount rounded",
       ValueMap{{"key", "k"}, {"label", "L"}, {"amount", Dec("-2.345")}},
       {"k", "L", Dec("-2.35")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HakedisSummary s = GoodsOnly("1000", Meta{{"deductions", MapList{c.map}}, {"sgk_deduction", "99"}});
    EXPECT_EQ(s.DeductionItems, std::vector<DeductionItem>{c.want});
  }
  // Nothing left after rounding, or no amount at all: the rate keys decide again.
  Meta none{{"deduction_items", MapList{ValueMap{{"amount", "0,004"}}, ValueMap{{"key", "k"}}}},
            {"sgk_deduction", "99"}};
  EXPECT_EQ(GoodsOnly("1000", none).DeductionItems, (std::vector<DeductionItem>{{"sgk", "SGK Kesintisi", Dec("99")}}));
  // An empty list behaves like one whose amounts all round to zero: the rate and amount keys are
  // used.
  none["deduction_items"] = MapList{};
  EXPECT_EQ(GoodsOnly("1000", none).DeductionAmount, Dec("99"));
}

// Only a missing or null deduction_items lets "deductions" be read. Empty text counts as present,
// so the second list is skipped and sgk_deduction gives 99.
TEST(HakedisSummary, DeductionsKeyIsTheSecondSource) {
  Meta meta{{"deduction_items", Value()},
            {"deductions", std::vector<DeductionItem>{{"advance_offset", "Avans Mahsubu", Dec("12")}}},
            {"sgk_deduction", "99"}};
  EXPECT_EQ(GoodsOnly("1000", meta).DeductionAmount, Dec("12"));
  // A present but unusable first source does not fall through to "deductions".
  meta["deduction_items"] = "";
  EXPECT_EQ(GoodsOnly("1000", meta).DeductionAmount, Dec("99"));
}

TEST(NormalizeHakedisRow, DecodesAndComputesWithoutRounding) {
  Row row{{"liters", "10"}, {"contract_price", "2,0005"}, {"fiyat_farki", "5"}, {"yakit_tipi", "Motorin"}};
  NormalizedRow n = NormalizeHakedisRow(row, Dec("0.2"));
  EXPECT_EQ(n.Source, row);
  EXPECT_EQ(n.Liters, Dec("10"));
  EXPECT_EQ(n.ContractPrice, Dec("2.0005"));
  EXPECT_EQ(n.ContractAmount, Dec("20.005"));
  EXPECT_EQ(n.PriceDiff, Dec("5"));
  EXPECT_EQ(n.CurrentNet, Dec("25.005"));
  EXPECT_EQ(n.CurrentVAT, Dec("5.001"));
  EXPECT_EQ(n.CurrentGross, Dec("30.006"));
  EXPECT_EQ(n.ContractVAT, Dec("4.001"));
  EXPECT_EQ(n.VAT, Dec("1"));
  EXPECT_EQ(n.PayableTotal, Dec("30.006"));
  EXPECT_EQ(n.RowTotal, Dec("30.006"));
}

// Records are sorted before the running totals are built. Period 1 has no stored net, so it gets
// 100 + 10 = 110. Period 2 skips its empty texts, takes 20 from the fallback key and keeps its
// stored net of 225, so the totals reach 300 and 335. In period 3 current_net_total wins over
// net_total, and the stored cumulative net of 1000 replaces the computed 390.
TEST(NormalizeHistory, FallbackKeysAndRunningTotals) {
  std::vector<ValueMap> history = {
      ValueMap{{"hakedis_no", "2"},
               {"contract_total", "200"},
               {"price_diff_total", ""},
               {"current_price_diff_total", "20"},
               {"net_total", "225"},
               {"cumulative_contract_total", ""},
               {"current_vat_total", "45"},
               {"current_gross_total", "270"},
               {"deduction_amount", "1,5"},
               {"payable_total", "268.5"}},
      ValueMap{{"hakedis_no", " 1 "},
               {"current_contract_total", "100"},
               {"current_price_diff_total", "10"},
               {"start_date", " 01.04.2026"},
               {"items", ValueList{Value(ValueMap{{"liters", "5"}}), Value("not a map"), Value(3.5)}}},
      ValueMap{{"hakedis_no", "3"},
               {"contract_total", "50"},
               {"price_diff_total", "5"},
               {"current_net_total", "55"},
               {"net_total", "999"},
               {"cumulative_net_total", "1000"}},
  };
  std::vector<HakedisRecord> r = NormalizeHistory(history);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].HakedisNo, "1");
  EXPECT_EQ(r[0].StartDate, "01.04.2026");
  EXPECT_EQ(r[0].CurrentNetTotal, Dec("110"));
  EXPECT_EQ(r[0].CumulativeNetTotal, Dec("110"));
  // Entries of a stored item list that are not maps are left out.
  ASSERT_EQ(r[0].Items.size(), 1u);
  EXPECT_EQ(r[0].Items[0].at("liters"), Value("5"));

  EXPECT_EQ(r[1].ContractTotal, Dec("200"));
  EXPECT_EQ(r[1].PriceDiffTotal, Dec("20"));
  EXPECT_EQ(r[1].CurrentNetTotal, Dec("225"));
  EXPECT_EQ(r[1].CumulativeContractTotal, Dec("300"));
  EXPECT_EQ(r[1].CumulativePriceDiffTotal, Dec("30"));
  EXPECT_EQ(r[1].CumulativeNetTotal, Dec("335"));
  EXPECT_EQ(r[1].CurrentVATTotal, Dec("45"));
  EXPECT_EQ(r[1].CurrentGrossTotal, Dec("270"));
  EXPECT_EQ(r[1].DeductionAmount, Dec("1.5"));
  EXPECT_EQ(r[1].PayableTotal, Dec("268.5"));
  EXPECT_TRUE(r[1].Items.empty());

  EXPECT_EQ(r[2].CurrentNetTotal, Dec("55"));
  EXPECT_EQ(r[2].CumulativeContractTotal, Dec("350"));
  EXPECT_EQ(r[2].CumulativeNetTotal, Dec("1000"));
  // These two fields are not filled from history, even where the map has a deduction_amount.
  for (const HakedisRecord& rec : r) {
    EXPECT_TRUE(rec.RowNetTotal.IsZero());
    EXPECT_TRUE(rec.DeductionItems.empty());
  }
}

// Unlike the loosely typed list, a MapList is copied unfiltered, empty maps included. Items of
// another type give an empty list.
TEST(NormalizeHistory, ListOfMapsItemsAreTakenWhole) {
  MapList items = {ValueMap{{"liters", "5"}}, ValueMap{}};
  std::vector<HakedisRecord> r = NormalizeHistory({ValueMap{{"hakedis_no", "1"}, {"items", items}}});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Items, items);
  EXPECT_TRUE(NormalizeHistory({ValueMap{{"items", "text"}}})[0].Items.empty());
}

// Texts that are not numbers count as 0, so "abc" and "" tie and keep their input order ahead of
// 1. One of the two records numbered 2 gets its own invoice text, since otherwise a swap could not
// be seen.
TEST(NormalizeHistory, EqualNumbersKeepInputOrder) {
  std::vector<ValueMap> history;
  for (const char* no : {"2", "abc", "2", "", "1"}) history.push_back(ValueMap{{"hakedis_no", no}, {"invoice_no", no}});
  history[2]["invoice_no"] = "second 2";
  std::vector<std::string> order;
  for (const HakedisRecord& r : NormalizeHistory(history)) order.push_back(r.InvoiceNo);
  EXPECT_EQ(order, (std::vector<std::string>{"abc", "", "1", "2", "second 2"}));
}

// Surrounding blanks and a single sign are accepted. Everything else gives 0, including a number
// too large for int64_t, so 0 can also mean unreadable.
TEST(HakedisNoValue, SignedWholeNumbersOnly) {
  struct Case {
    const char* text;
    int64_t want;
  };
  for (const Case& c : {Case{"3", 3}, Case{" 12 ", 12}, Case{"-2", -2}, Case{"+4", 4}, Case{"x", 0}, Case{"3a", 0},
                        Case{"", 0}, Case{"1.5", 0}, Case{"+-1", 0}, Case{"-", 0}, Case{"99999999999999999999", 0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HakedisNoValue(c.text), c.want);
  }
}

// Iteration over the map follows key order, so the expected names are listed alphabetically.
// "items" is missing because this record has none; the key appears only when there are items to
// store.
TEST(HakedisRecordToMap, KeysAndDecimalValues) {
  Meta meta = ExampleMeta();
  HakedisRecord r = CalculateHakedisSummary({ExampleRow()}, &meta, {}).CurrentRecord;
  ValueMap m = HakedisRecordToMap(r);
  const std::vector<std::string> keys = {"contract_total",
                                         "cumulative_contract_total",
                                         "cumulative_net_total",
                                         "cumulative_price_diff_total",
                                         "current_gross_total",
                                         "current_net_total",
                                         "current_vat_total",
                                         "deduction_amount",
                                         "deduction_items",
                                         "end_date",
                                         "hakedis_no",
                                         "invoice_no",
                                         "payable_total",
                                         "price_diff_total",
                                         "report_date",
                                         "row_net_total",
                                         "start_date"};
  std::vector<std::string> got;
  for (const auto& [k, v] : m) got.push_back(k);
  EXPECT_EQ(got, keys);
  // Amounts stay Decimals in the map and are not turned into text, so no digits are lost here.
  ASSERT_TRUE(m["payable_total"].Is<Decimal>());
  EXPECT_EQ(*m["payable_total"].As<Decimal>(), Dec("54350.86"));
  EXPECT_EQ(m["hakedis_no"], Value("2"));
  ASSERT_TRUE(m["deduction_items"].Is<std::vector<DeductionItem>>());
  EXPECT_EQ(m["deduction_items"].As<std::vector<DeductionItem>>()->size(), 2u);

  r.Items = {ValueMap{{"liters", "5"}}};
  ValueMap with_items = HakedisRecordToMap(r);
  // Items are written as a ValueList although the record holds maps, the same loose form that
  // NormalizeHistory filters when reading.
  ASSERT_TRUE(with_items["items"].Is<ValueList>());
  EXPECT_EQ(with_items["items"].As<ValueList>()->size(), 1u);
}

// Amounts compare by value, so 12.50 and 12.5 are equal here.
TEST(DeductionItemToMap, JsonKeys) {
  ValueMap m = DeductionItemToMap({"sgk", "SGK Kesintisi", Dec("12.50")});
  EXPECT_EQ(m, (ValueMap{{"key", "sgk"}, {"label", "SGK Kesintisi"}, {"amount", Dec("12.5")}}));
}

}  // namespace
}  // namespace zorvet::core
