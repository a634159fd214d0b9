#pragma once
// Price-difference and hakediş row formulas. Nothing here rounds beyond the
// 28 places of a division.
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "core/model.hpp"
#include "core/value.hpp"

namespace zorvet::core {

struct PriceDiffRow {
  PriceGroup Group;
  Decimal EpdkGross, A2Net, Liters, ContractPrice, A1Net, ContractAmount, Ratio, PriceDiff, VAT, Total;
  std::string StartDateISO() const;
  std::string EndDateISO() const;
};

struct HakedisCalcRow {
  std::string StartDate, EndDate;  // year-month-day
  std::string YakitTipi;
  Decimal EpdkGross, A2Net, Liters, ContractPrice, A1Net, ContractAmount, ContractVAT, Ratio, PriceDiff, VAT, RowTotal,
      Total;
  // The 15-key engine row, decimals in plain text.
  Row ToEngineRow() const;
};

// A2 = gross / (1 + rate); ratio A2 / A1 - 1 (0 when A1 is 0); amounts unrounded.
PriceDiffRow CalculatePriceDiffRow(const PriceGroup& group, const Decimal& liters, const Decimal& contract_price,
                                   const Decimal& a1_net, const Decimal& rate);
// As CalculatePriceDiffRow, plus the goods amount's VAT and the row total.
HakedisCalcRow CalculateHakedisRow(const PriceGroup& group, const Decimal& liters, const Decimal& contract_price,
                                   const Decimal& a1_net, const Decimal& rate);

struct PriceDiffSums {
  Decimal Liters, ContractAmount, PriceDiff, VAT, Total;
};
// Running sums in row order, unrounded; zeros for no rows.
PriceDiffSums SumPriceDiffRows(const std::vector<PriceDiffRow>& rows);

// The values one price-difference line shows, on the screen and in both
// documents alike: a value the row leaves at zero is derived from the row's
// other values, the contract price, A1 and the VAT rate. Exact, nothing rounded.
struct PriceDiffLine {
  Decimal A2;      // net price on the delivery date
  Decimal B;       // contract price
  Decimal A1;      // net price on the tender date
  Decimal Amount;  // M×B
  Decimal Ratio;   // A2 / A1 - 1
  Decimal PriceDiff;
  Decimal VAT;
  Decimal Total;  // the row's own total when it carries one
};
PriceDiffLine PriceDiffLineValues(const PriceDiffRow& row, const Decimal& contract_price, const Decimal& a1,
                                  const Decimal& vat_rate);

}  // namespace zorvet::core
