#pragma once
// The values one price-difference line shows, shared by the workbook and the
// PDF: a value the row leaves at zero is derived from the row's other values
// and the document's inputs.
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/pricediff.hpp"
#include "report/options.hpp"

namespace zorvet::report {

struct PriceDiffLine {
  core::Decimal A2;      // net price on the delivery date
  core::Decimal B;       // contract price
  core::Decimal A1;      // net price on the tender date
  core::Decimal Amount;  // M×B
  core::Decimal Ratio;   // A2 / A1 - 1
  core::Decimal PriceDiff;
  core::Decimal VAT;
  core::Decimal Total;  // the row's own total when it carries one
};

// Exact values, nothing rounded.
PriceDiffLine PriceDiffLineValues(const core::PriceDiffRow& row, const core::Decimal& contract_price,
                                  const PriceDiffOptions& options);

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
