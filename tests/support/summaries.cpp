/*
 * Builds a summary by pairing each named text with the field it fills and parsing it with Dec,
 * which throws on a text that is no number.
 */
#include "support/summaries.hpp"

#include "support/decimals.hpp"

namespace zorvet::testing {

core::HakedisSummary MakeSummary(const SummaryTotals& t) {
  core::HakedisSummary s;
  const std::pair<const char*, core::Decimal*> fields[] = {
      {t.KDVRate, &s.KDVRate},
      {t.TotalLiters, &s.TotalLiters},
      {t.CurrentContractTotal, &s.CurrentContractTotal},
      {t.CurrentPriceDiffTotal, &s.CurrentPriceDiffTotal},
      {t.CurrentNetTotal, &s.CurrentNetTotal},
      {t.CurrentVATTotal, &s.CurrentVATTotal},
      {t.CurrentGrossTotal, &s.CurrentGrossTotal},
      {t.PreviousNetTotal, &s.PreviousNetTotal},
      {t.CumulativeContractTotal, &s.CumulativeContractTotal},
      {t.CumulativePriceDiffTotal, &s.CumulativePriceDiffTotal},
      {t.CumulativeNetTotal, &s.CumulativeNetTotal},
      {t.DeductionAmount, &s.DeductionAmount},
      {t.PayableTotal, &s.PayableTotal},
  };
  // Null means not named and leaves the field at its initial value, whereas "0" is parsed and
  // assigned like other texts.
  for (const auto& [text, field] : fields) {
    if (text != nullptr) *field = Dec(text);
  }
  return s;
}

}  // namespace zorvet::testing
