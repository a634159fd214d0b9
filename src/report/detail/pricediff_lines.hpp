#pragma once
// What the workbook and the PDF share about price-difference lines; the
// line's values themselves are the core's rule.
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/pricediff.hpp"
#include "report/options.hpp"

namespace zorvet::report {

using core::PriceDiffLine;

// The core's line rule with the document's A1 and VAT rate.
inline PriceDiffLine PriceDiffLineValues(const core::PriceDiffRow& row, const core::Decimal& contract_price,
                                         const PriceDiffOptions& options) {
  return core::PriceDiffLineValues(row, contract_price, options.A1, options.VATRate);
}

// The rows whose liters are not zero, in their order.
std::vector<core::PriceDiffRow> RowsWithLiters(const std::vector<core::PriceDiffRow>& rows);

// The exact sums of a table's lines.
struct PriceDiffLineSums {
  core::Decimal Liters, Amount, PriceDiff, VAT, Total;
  void Add(const core::Decimal& liters, const PriceDiffLine& line, const core::Decimal& total);
};

// "Yukarıda belirtilen tarihler arasında <firm>'den alınan <liters> litre
// için <F> TL fiyat farkı (KDV HARİÇ) ödenecek / faturaya ilave edilecektir."
// with the firm trimmed, or "-" when nothing is left.
std::string PriceDiffClosingSentence(std::string_view firm, const core::Decimal& liters,
                                     const core::Decimal& price_diff);

// The name in a block's total line: trimmed and upper-cased by the general
// (not the Turkish) rules; any benzin that is not kurşunsuz by name becomes
// "KURŞUNSUZ BENZİN 95 OKTAN".
std::string normalizeFuelNameForReport(std::string_view fuel);

// The latest end date of the rows as day.month.year, or today's date when no
// row has one.
std::string reportEndText(const std::vector<core::PriceDiffRow>& rows, const core::Clock& clock);

}  // namespace zorvet::report
