/*
 * Supplies matching rows, meta, totals and a fixed clock for the statement tests, and turns them
 * into a parsed workbook in one call. A test picks fuelRow or workRow, may change its copy of
 * meta() or summary(), and hands all three to exportAndRead, which adds clock() itself. Each
 * builder returns a fresh value, so a change in one test does not reach another. The tests compare
 * cells with these literals, so a new amount or date here must be followed in their expectations.
 */
#pragma once
// A small statement to write, and the call that writes it and reads it back
// (also through openpyxl, which must see the same sheets).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/hakedis.hpp"
#include "report/hakedis_xlsx.hpp"
#include "support/decimals.hpp"
#include "support/summaries.hpp"
#include "support/temp_dir.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::report::fixture {

using zorvet::testing::Dec;

// Only the fuel and liters vary; the amounts stay those of 1000 liters: 1000 x 45 = 45000, 48.5 /
// 1.2 / 38.5 - 1 = 0.04978, times 45000 = 2240.26, and 20 % VAT on that = 448.05.
inline core::Row fuelRow(const char* fuel, const char* liters) {
  return core::Row{{"start_date", "2026-03-01"},
                   {"end_date", "2026-03-15"},
                   {"yakit_tipi", fuel},
                   {"liters", liters},
                   {"contract_price", "45"},
                   {"contract_amount", "45000"},
                   {"a1_net", "38.5"},
                   {"epdk_gross", "48.5"},
                   {"price_diff", "2240.26"},
                   {"vat", "448.05"},
                   {"ratio", "0.0497835497835497835497835498"}};
}

// The quantity also goes in as liters and no amount is set, so a quantity of "0" gives a row with
// neither.
inline core::Row workRow(const char* name, const char* unit, const char* quantity, const char* price) {
  return core::Row{
      {"yakit_tipi", name}, {"unit", unit}, {"quantity", quantity}, {"liters", quantity}, {"contract_price", price}};
}

inline core::HakedisRecord record(const char* no, const char* start, const char* end, const char* cumulative) {
  core::HakedisRecord r;
  r.HakedisNo = no;
  r.StartDate = start;
  r.EndDate = end;
  r.ReportDate = end;
  r.CumulativeContractTotal = Dec(cumulative);
  r.ContractTotal = Dec("100");
  r.PriceDiffTotal = Dec("10");
  r.CurrentNetTotal = Dec("110");
  r.CumulativeNetTotal = Dec(cumulative) + Dec("10");
  return r;
}

inline core::HakedisSummary summary() {
  // The current totals follow from each other: 45000 + 2240.26 = 47240.26, plus 20 % VAT 9448.05 =
  // 56688.31, less the deduction of 1500 = 55188.31.
  core::HakedisSummary s = testing::MakeSummary({.KDVRate = "0.2",
                                                 .TotalLiters = "1000",
                                                 .CurrentContractTotal = "45000",
                                                 .CurrentPriceDiffTotal = "2240.26",
                                                 .CurrentNetTotal = "47240.26",
                                                 .CurrentVATTotal = "9448.05",
                                                 .CurrentGrossTotal = "56688.31",
                                                 .PreviousNetTotal = "1000",
                                                 .CumulativeContractTotal = "46000",
                                                 .CumulativePriceDiffTotal = "2250.26",
                                                 .CumulativeNetTotal = "48250.26",
                                                 .DeductionAmount = "1500",
                                                 .PayableTotal = "55188.31"});
  // The items must add up to DeductionAmount: 400 + 1100 = 1500. The second has an empty label.
  s.DeductionItems = {{"previous_deduction", "Önceki kesinti", Dec("400")}, {"stamp_tax", "", Dec("1100")}};
  s.CurrentRecord.HakedisNo = "2";
  s.CurrentRecord.StartDate = "2026-03-01";
  s.CurrentRecord.EndDate = "2026-03-15";
  s.AllHakedisRows = {record("1", "2026-02-01", "2026-02-28", "1000"),
                      record("2", "2026-03-01", "2026-03-15", "46000")};
  s.HistoryRows = {s.AllHakedisRows[0]};
  return s;
}

inline core::Meta meta() {
  return core::Meta{
      {"hakedis_no", "2"},           {"start_date", "01.03.2026"},     {"end_date", "15.03.2026"},
      {"report_date", "2026-03-16"}, {"work_name", "Akaryakıt Alımı"}, {"contractor_name", "Örnek Petrol A.Ş."}};
}

// A day that differs from the dates in meta(), so a cell filled from the clock can be told apart.
inline core::FixedClock clock() { return core::FixedClock(core::DateTime{core::Date{2026, 12, 14}, 10, 30, 0, 0}); }

// Writes the workbook and reads it back; fails the test when either reader cannot.
inline std::optional<testing::XlsxBook> exportAndRead(const std::vector<core::Row>& rows, const core::Meta& m,
                                                      const core::HakedisSummary& s) {
  testing::TempDir dir("zorvet-hakedis");
  auto path = dir / "hakedis.xlsx";
  core::Status st = ExportHakedisWorkbook(rows, path, m, s, clock(), WorkbookOptions{dir.path()});
  // EXPECT and an explicit return, because ASSERT needs a function that returns void.
  EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().Text());
  if (!st.ok()) return std::nullopt;
  std::string error;
  auto book = testing::ReadXlsx(path, &error);
  EXPECT_TRUE(book.has_value()) << error;
  auto names = testing::OpenpyxlSheetNames(path, &error);
  EXPECT_TRUE(names.has_value()) << error;
  if (book && names) {
    EXPECT_EQ(*names, book->sheetNames());
  }
  return book;
}

}  // namespace zorvet::report::fixture
