#pragma once
// One fuel's block of the price-difference sheet, and the grand total.
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/pricediff.hpp"
#include "report/detail/excel_common.hpp"
#include "report/detail/pricediff_lines.hpp"

namespace zorvet::report {

struct PriceDiffBlock {
  int totalRow = 0;  // row N of the block
  PriceDiffLineSums sums;
};

// Writes the block of one fuel's rows from row `top` on.
PriceDiffBlock WritePriceDiffBlock(SheetWriter& sheet, int top, const std::vector<core::PriceDiffRow>& rows,
                                   std::string_view firm, const core::Decimal& contract_price,
                                   const PriceDiffOptions& options, const core::Clock& clock);

// "GENEL TOPLAM" with the sums of F, VAT and the totals of every block.
void WritePriceDiffGrandTotal(SheetWriter& sheet, int row, const PriceDiffLineSums& sums);

}  // namespace zorvet::report
