/*
 * Checks how officially stated totals are laid over a calculated summary. The fixture calculates
 * one summary before each test, and ApplyOfficialTotals returns a changed copy, so computed_ still
 * holds the figures to compare with. An official net or cumulative net total switches the overlay
 * on; after that, nonzero official values win and the rest are kept or derived again.
 * ExpectRecordFollows then confirms that the totals, the current record and the statement list
 * tell the same story.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/hakedis.hpp"
#include "support/decimals.hpp"

namespace zorvet::core {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay outside the unnamed
// namespace below. Failures then show a Decimal as readable text.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.PlainText(); }

namespace {

using zorvet::testing::Dec;

// The worked example (deductions 2337.45) after one earlier statement.
class OfficialTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The VAT rate is a fraction here, while the withholding rate is a percentage. Net is 45000 +
    // 2240.26 = 47240.26 and VAT 9448.05; stamp tax of 447.84 plus withholding of 1889.61 makes
    // the deductions 2337.45.
    Meta meta{{"kdv_rate", "0.2"}, {"stamp_tax_rate", "0.00948"}, {"vat_withholding_rate", "20"}, {"hakedis_no", "2"}};
    Row row{{"liters", "1000"}, {"contract_amount", "45000"}, {"price_diff", "2240.259740259740259740259741"}};
    ValueMap earlier{{"hakedis_no", "1"}, {"contract_total", "1000"}, {"price_diff_total", "0"}};
    computed_ = CalculateHakedisSummary({row}, &meta, {earlier});
  }

  // The summary's own totals and its current record must agree.
  static void ExpectRecordFollows(const HakedisSummary& s) {
    const HakedisRecord& r = s.CurrentRecord;
    EXPECT_EQ(r.ContractTotal, s.CurrentContractTotal);
    EXPECT_EQ(r.PriceDiffTotal, s.CurrentPriceDiffTotal);
    EXPECT_EQ(r.CurrentNetTotal, s.CurrentNetTotal);
    EXPECT_EQ(r.RowNetTotal, s.RowNetTotal);
    EXPECT_EQ(r.CurrentVATTotal, s.CurrentVATTotal);
    EXPECT_EQ(r.CurrentGrossTotal, s.CurrentGrossTotal);
    EXPECT_EQ(r.DeductionAmount, s.DeductionAmount);
    EXPECT_EQ(r.PayableTotal, s.PayableTotal);
    EXPECT_EQ(r.CumulativeContractTotal, s.CumulativeContractTotal);
    EXPECT_EQ(r.CumulativePriceDiffTotal, s.CumulativePriceDiffTotal);
    EXPECT_EQ(r.CumulativeNetTotal, s.CumulativeNetTotal);
    EXPECT_EQ(r.HakedisNo, "2");
    EXPECT_EQ(r.DeductionItems.size(), 2u) << "the computed deduction items stay";
    // Stops here if the size is wrong, since the lines below index both entries.
    ASSERT_EQ(s.AllHakedisRows.size(), 2u);
    EXPECT_EQ(s.AllHakedisRows[0].HakedisNo, "1");
    EXPECT_EQ(s.AllHakedisRows[1].PayableTotal, r.PayableTotal);
    EXPECT_EQ(s.AllHakedisRows[1].CurrentNetTotal, r.CurrentNetTotal);
  }

  HakedisSummary computed_;
};

TEST_F(OfficialTotalsTest, WithoutNetTotalsNothingChanges) {
  OfficialTotals official;
  // These values are nonzero, so they would show up in the result if the overlay ran without a net
  // total.
  official.ContractTotal = Dec("1");
  official.VATTotal = Dec("2");
  official.PayableTotal = Dec("3");
  EXPECT_FALSE(official.HasValues());
  HakedisSummary s = ApplyOfficialTotals(computed_, official);
  EXPECT_EQ(s.CurrentContractTotal, computed_.CurrentContractTotal);
  EXPECT_EQ(s.CurrentVATTotal, computed_.CurrentVATTotal);
  EXPECT_EQ(s.PayableTotal, computed_.PayableTotal);
  EXPECT_EQ(s.PreviousNetTotal, computed_.PreviousNetTotal);
  EXPECT_EQ(s.CurrentRecord.PayableTotal, computed_.CurrentRecord.PayableTotal);
}

TEST_F(OfficialTotalsTest, HasValuesFromEitherNetTotal) {
  OfficialTotals net, cumulative;
  // The test is on the raw value: 0.001 counts although it would round to 0.00, and a negative
  // total counts too.
  net.NetTotal = Dec("0.001");
  cumulative.CumulativeNetTotal = Dec("-5");
  EXPECT_TRUE(net.HasValues());
  EXPECT_TRUE(cumulative.HasValues());
}

TEST_F(OfficialTotalsTest, OnlyNetTotalRecomputesVatGrossPayableAndPrevious) {
  OfficialTotals official;
  official.NetTotal = Dec("100");
  HakedisSummary s = ApplyOfficialTotals(computed_, official);
  EXPECT_EQ(s.CurrentNetTotal, Dec("100.00"));
  EXPECT_EQ(s.RowNetTotal, Dec("100.00"));
  // VAT is 100 × 0.2 = 20 and gross 120. The calculated deductions still apply, so payable is 120
  // - 2337.45 = -2217.45; it is not held at zero.
  EXPECT_EQ(s.CurrentVATTotal, Dec("20.00"));
  EXPECT_EQ(s.CurrentGrossTotal, Dec("120.00"));
  EXPECT_EQ(s.DeductionAmount, Dec("2337.45"));
  EXPECT_EQ(s.PayableTotal, Dec("-2217.45"));
  // Computed fields without an official value stay.
  EXPECT_EQ(s.CurrentContractTotal, Dec("45000"));
  EXPECT_EQ(s.CumulativeNetTotal, Dec("48240.26"));
  EXPECT_EQ(s.CurrentContractVAT, Dec("9000"));
  EXPECT_EQ(s.CurrentPriceDiffVAT, Dec("448.05"));
  EXPECT_EQ(s.PreviousContractTotal, Dec("1000"));
  EXPECT_EQ(s.PreviousPriceDiffTotal, Dec("0"));
  // Previous is cumulative minus current: 48240.26 - 100 = 48140.26.
  EXPECT_EQ(s.PreviousNetTotal, Dec("48140.26"));
  ExpectRecordFollows(s);
}

TEST_F(OfficialTotalsTest, EveryOfficialValueReplacesRounded) {
  OfficialTotals o;
  // Several inputs carry a third decimal to show rounding to two places: 40000.004 falls to 40000,
  // while 2000.005 rises to 2000.01.
  o.ContractTotal = Dec("40000.004");
  o.PriceDiffTotal = Dec("2000.005");
  o.NetTotal = Dec("42000.01");
  o.CumulativeContractTotal = Dec("50000");
  o.CumulativePriceDiffTotal = Dec("2500.555");
  o.CumulativeNetTotal = Dec("52500.56");
  o.VATTotal = Dec("8400");
  o.GrossTotal = Dec("50400.01");
  o.DeductionAmount = Dec("100.999");
  o.PayableTotal = Dec("50299");
  HakedisSummary s = ApplyOfficialTotals(computed_, o);
  EXPECT_EQ(s.CurrentContractTotal, Dec("40000"));
  EXPECT_EQ(s.CurrentPriceDiffTotal, Dec("2000.01"));
  EXPECT_EQ(s.CurrentNetTotal, Dec("42000.01"));
  EXPECT_EQ(s.RowNetTotal, Dec("42000.01"));
  EXPECT_EQ(s.CumulativeContractTotal, Dec("50000"));
  EXPECT_EQ(s.CumulativePriceDiffTotal, Dec("2500.56"));
  EXPECT_EQ(s.CumulativeNetTotal, Dec("52500.56"));
  EXPECT_EQ(s.CurrentVATTotal, Dec("8400"));
  EXPECT_EQ(s.CurrentGrossTotal, Dec("50400.01"));
  EXPECT_EQ(s.DeductionAmount, Dec("101"));
  // The official payable stands even though gross minus deductions would give 50299.01.
  EXPECT_EQ(s.PayableTotal, Dec("50299"));
  // The two VAT parts are derived from the rounded official bases: 2000.01 × 0.2 = 400.002, which
  // becomes 400.
  EXPECT_EQ(s.CurrentContractVAT, Dec("8000"));
  EXPECT_EQ(s.CurrentPriceDiffVAT, Dec("400"));
  EXPECT_EQ(s.PreviousContractTotal, Dec("10000"));
  EXPECT_EQ(s.PreviousPriceDiffTotal, Dec("500.55"));
  EXPECT_EQ(s.PreviousNetTotal, Dec("10500.55"));
  ExpectRecordFollows(s);
}

TEST_F(OfficialTotalsTest, ZeroVatGrossAndPayableAreRecomputedInOrder) {
  struct Case {
    const char* name;
    const char* vat;
    const char* gross;
    const char* payable;
    const char* want_vat;
    const char* want_gross;
    const char* want_payable;
  };
  // Zero means not stated. Net 1001.006 is rounded first, so VAT is 1001.01 × 0.2 = 200.2, gross
  // 1201.21 and payable 1101.21 after deducting 100. An official gross of 1500 changes payable but
  // leaves VAT at 200.2.
  const std::vector<Case> cases = {
      {"vat from net, gross from both, payable from gross", "0", "0", "0", "200.2", "1201.21", "1101.21"},
      {"official gross, payable from it", "0", "1500", "0", "200.2", "1500", "1400"},
      {"official vat only", "300", "0", "0", "300", "1301.01", "1201.01"},
      {"official payable only", "0", "0", "7", "200.2", "1201.21", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfficialTotals o;
    o.NetTotal = Dec("1001.006");
    o.DeductionAmount = Dec("100");
    o.VATTotal = Dec(c.vat);
    o.GrossTotal = Dec(c.gross);
    o.PayableTotal = Dec(c.payable);
    HakedisSummary s = ApplyOfficialTotals(computed_, o);
    EXPECT_EQ(s.CurrentNetTotal, Dec("1001.01"));
    EXPECT_EQ(s.CurrentVATTotal, Dec(c.want_vat));
    EXPECT_EQ(s.CurrentGrossTotal, Dec(c.want_gross));
    EXPECT_EQ(s.PayableTotal, Dec(c.want_payable));
    ExpectRecordFollows(s);
  }
}

TEST_F(OfficialTotalsTest, EmptyStatementListStaysEmpty) {
  HakedisSummary bare;
  // The rate must be set by hand, because the gross of 12 comes from 10 plus 20 percent VAT. The
  // current record is filled in, but no entry is added to the list.
  bare.KDVRate = Dec("0.2");
  OfficialTotals o;
  o.NetTotal = Dec("10");
  HakedisSummary s = ApplyOfficialTotals(bare, o);
  EXPECT_TRUE(s.AllHakedisRows.empty());
  EXPECT_EQ(s.CurrentRecord.CurrentNetTotal, Dec("10"));
  EXPECT_EQ(s.CurrentGrossTotal, Dec("12"));
}

}  // namespace
}  // namespace zorvet::core
