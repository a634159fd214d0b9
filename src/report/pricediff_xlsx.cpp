/*
 * Lays out the price-difference workbook on one sheet, with the fuels' blocks stacked from top to
 * bottom. Rows without liters are dropped, the rest are grouped by fuel, and each group is handed
 * to WritePriceDiffBlock. The total row that a block returns decides where the next one starts.
 * The differences, VAT and totals of the blocks add up to the grand total, which is written when
 * there is more than one fuel. Saving comes last, after the print area is known.
 */
#include "report/pricediff_xlsx.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "core/model.hpp"
#include "core/text.hpp"
#include "report/detail/excel_common.hpp"
#include "report/detail/pricediff_lines.hpp"
#include "report/detail/pricediff_xlsx_block.hpp"
#include "report/detail/xlsx_workbook.hpp"

namespace zorvet::report {
namespace {

constexpr const char* kSheet = "AKARYAKIT";
// A later block starts this many rows below the previous total line.
constexpr int kBlockGap = 16;

// Fuels in the order they first appear, compared exactly.
std::vector<std::vector<core::PriceDiffRow>> RowsByFuel(const std::vector<core::PriceDiffRow>& rows) {
  std::vector<std::vector<core::PriceDiffRow>> fuels;
  for (const core::PriceDiffRow& row : rows) {
    auto same = [&row](const auto& fuel) { return fuel.front().Group.YakitTipi == row.Group.YakitTipi; };
    auto it = std::find_if(fuels.begin(), fuels.end(), same);
    if (it == fuels.end()) {
      // A group is created with its first row, so it is never empty; front() above and the block
      // writer both rely on that.
      fuels.push_back({row});
    } else {
      it->push_back(row);
    }
  }
  return fuels;
}

void SetUpSheet(SheetWriter& sheet) {
  static constexpr std::array<double, 12> kWidths = {15, 15, 12.77734375, 11, 13, 13, 13, 14, 13, 11, 12, 14};
  // Sheet columns count from 1, the array from 0.
  for (size_t i = 0; i < kWidths.size(); ++i) sheet.columnWidth(static_cast<int>(i) + 1, kWidths[i]);
  // Column 12 carries each row's EpdkGross; it is hidden here and also lies outside the print
  // area.
  sheet.hideColumn(12);
  SheetModel* model = sheet.sheet();
  if (model == nullptr) return;
  // Keeps the first block's title and two header rows in view while scrolling.
  model->FreezeRows = 3;
  model->Layout.Paper = 9;
  model->Layout.Landscape = true;
  model->Layout.Scale = 82;
  model->Layout.FitWidth = 1;
  model->Layout.FitHeight = 1;
  model->Margins = PageMargins{0.18, 0.18, 0.25, 0.25, 0.05, 0.05};
}

}  // namespace

core::Status ExportPriceDifferenceXLSX(const std::vector<core::PriceDiffRow>& rows, const std::filesystem::path& path,
                                       std::string_view firm, const core::Decimal& contract_price,
                                       const PriceDiffOptions& options, const core::Clock& clock,
                                       const WorkbookOptions& workbook_options) {
  // Tested before the filter, so that a list without rows and a list without liters get different
  // messages.
  if (rows.empty()) return core::NewUserInputError("Excel oluşturmak için önce fiyat farkı satırı bulunmalı.");
  const std::vector<core::PriceDiffRow> kept = RowsWithLiters(rows);
  if (kept.empty()) {
    return core::NewUserInputError(
        "Excel tablosuna yazılacak litre girilmiş satır yok. Boş veya 0 litreli satırlar rapora eklenmez.");
  }
  XlsxWorkbook workbook(path, workbook_options);
  core::Result<SheetModel*> added = workbook.addSheet(kSheet);
  if (!added.ok()) return added.error();
  StyleCache cache(workbook);
  SheetWriter sheet(workbook, kSheet, cache);
  SetUpSheet(sheet);

  const std::vector<std::vector<core::PriceDiffRow>> fuels = RowsByFuel(kept);
  PriceDiffLineSums all;
  int top = 1;
  int last_total = 0;
  for (const std::vector<core::PriceDiffRow>& fuel : fuels) {
    const PriceDiffBlock block = WritePriceDiffBlock(sheet, top, fuel, firm, contract_price, options, clock);
    // Only the three money sums that the grand total row shows are carried over; liters and M*B
    // stay per fuel.
    all.PriceDiff += block.sums.PriceDiff;
    all.VAT += block.sums.VAT;
    all.Total += block.sums.Total;
    last_total = block.totalRow;
    // With two rows the first block starts at row 1 and has its total on row 6, so the next starts
    // at row 22. Its formatted area ends 14 rows below the total, on row 20, which leaves row 21
    // free.
    top = block.totalRow + kBlockGap;
  }
  // The first row below the last block's formatted area. If that block's total is on row 26, the
  // grand total goes to row 41 and the print area ends at row 42; with one fuel the print area
  // ends at row 41 itself.
  int last_row = last_total + 15;
  if (fuels.size() > 1) {
    WritePriceDiffGrandTotal(sheet, last_row, all);
    ++last_row;
  }
  (*added)->PrintArea = CellRange{1, 1, last_row, 11};
  return workbook.save();
}

}  // namespace zorvet::report
