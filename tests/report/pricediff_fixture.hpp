#pragma once
// Price-difference rows and inputs shared by the workbook and PDF tests.
#include <string>

#include "core/pricediff.hpp"
#include "report/options.hpp"
#include "support/decimals.hpp"

namespace zorvet::report::fixture {

using zorvet::testing::Dec;

// A row of a three-day period at an official gross price, with only its
// liters filled in: every other value is left to the documents to derive.
inline core::PriceDiffRow PriceRow(core::Date start, const char* fuel, const char* liters, const char* gross = "48.5") {
  core::PriceDiffRow row;
  row.Group.StartDate = start;
  row.Group.EndDate = start.AddDays(2);
  row.Group.YakitTipi = fuel;
  row.Group.Birim = "TL/LT";
  row.Group.EpdkGross = Dec(gross);
  row.EpdkGross = Dec(gross);
  row.Liters = Dec(liters);
  return row;
}

// A1 38.5, VAT 20 %, the default titles with three names.
inline PriceDiffOptions PriceOptions() {
  PriceDiffSignatures s = DefaultPriceDiffSignatures();
  s.PreparedBy = "Ayşe Yılmaz";
  s.RealizationOfficer = "Çetin Öztürk";
  s.PurchaseOfficer = "Gülşen İnce";
  return {Dec("38.5"), Dec("0.20"), s};
}

}  // namespace zorvet::report::fixture
