/*
 * Shared pieces of the price-difference reports: choosing the rows to show, summing computed
 * lines, and wording the closing sentence, fuel name and end date. The functions keep no state;
 * PriceDiffLineSums is the running total that a caller fills line by line.
 */
#include "report/detail/pricediff_lines.hpp"

#include <optional>

#include "core/model.hpp"
#include "core/text.hpp"

namespace zorvet::report {

using core::Decimal;

std::vector<core::PriceDiffRow> RowsWithLiters(const std::vector<core::PriceDiffRow>& rows) {
  std::vector<core::PriceDiffRow> kept;
  for (const core::PriceDiffRow& row : rows) {
    // Only a zero amount drops a row; a negative one stays, and the order is kept.
    if (!row.Liters.IsZero()) kept.push_back(row);
  }
  return kept;
}

// The total comes separately, so a caller can sum another figure than line.Total.
void PriceDiffLineSums::Add(const Decimal& liters, const PriceDiffLine& line, const Decimal& total) {
  Liters += liters;
  Amount += line.Amount;
  PriceDiff += line.PriceDiff;
  VAT += line.VAT;
  Total += total;
}

std::string PriceDiffClosingSentence(std::string_view firm, const Decimal& liters, const Decimal& price_diff) {
  std::string name = core::TrimSpace(firm);
  if (name.empty()) name = "-";
  return "Yukarıda belirtilen tarihler arasında " + name + "'den alınan " + core::DecimalTR(liters, 2, 2) +
         " litre için " + core::MoneyTR(price_diff, 2) +
         " TL fiyat farkı (KDV HARİÇ) ödenecek / faturaya ilave edilecektir.";
}

// Returns the name in capitals, except that a name with "benz" but without "kursun" in its folded
// form becomes the full unleaded name. Folding is for the search only; the returned text keeps its
// Turkish letters.
std::string normalizeFuelNameForReport(std::string_view fuel) {
  const std::string upper = core::UpperGeneral(core::TrimSpace(fuel));
  const std::string folded = core::NormalizeText(upper);
  if (folded.find("benz") != std::string::npos && folded.find("kursun") == std::string::npos) {
    return "KURŞUNSUZ BENZİN 95 OKTAN";
  }
  return upper;
}

std::string reportEndText(const std::vector<core::PriceDiffRow>& rows, const core::Clock& clock) {
  std::optional<core::Date> latest;
  for (const core::PriceDiffRow& row : rows) {
    // Invalid end dates are skipped; if no row has a valid one, the clock's current day is used.
    if (row.Group.EndDate.Valid() && (!latest || row.Group.EndDate > *latest)) latest = row.Group.EndDate;
  }
  return core::FormatTRDate(latest.value_or(clock.Today()));
}

}  // namespace zorvet::report
