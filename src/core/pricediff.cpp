/*
 * Derives the unrounded amounts of a price-difference row from a price group, liters, the contract
 * price, A1 and a VAT rate. CalculatePriceDiffRow holds the arithmetic, and CalculateHakedisRow
 * copies its results and adds the VAT of the goods amount. ToEngineRow then turns such a row into
 * text under fixed keys. SumPriceDiffRows adds up finished rows, while PriceDiffLineValues fills
 * in whatever a row left at zero. No state is kept between calls.
 */
#include "core/pricediff.hpp"

#include "core/keys.hpp"
#include "core/text.hpp"

namespace zorvet::core {

namespace {

// A2 / A1 - 1; a missing reference price (A1 = 0) carries no price difference.
Decimal PriceRatio(const Decimal& a2_net, const Decimal& a1_net) {
  // Guards the division below. The zero ratio also brings PriceDiff, VAT and Total to zero, while
  // ContractAmount keeps its value.
  if (a1_net.IsZero()) return Decimal();
  return a2_net / a1_net - One();
}

}  // namespace

std::string PriceDiffRow::StartDateISO() const { return Group.StartDate.ISO(); }
std::string PriceDiffRow::EndDateISO() const { return Group.EndDate.ISO(); }

PriceDiffRow CalculatePriceDiffRow(const PriceGroup& group, const Decimal& liters, const Decimal& contract_price,
                                   const Decimal& a1_net, const Decimal& rate) {
  PriceDiffRow row;
  row.Group = group;
  row.EpdkGross = group.EpdkGross;
  // The rate is a fraction: a gross of 60 at 0.20 gives a net price of 50.
  row.A2Net = NetPriceFromGross(group.EpdkGross, rate);
  row.Liters = liters;
  row.ContractPrice = contract_price;
  row.A1Net = a1_net;
  row.ContractAmount = liters * contract_price;
  row.Ratio = PriceRatio(row.A2Net, a1_net);
  // Needs ContractAmount and Ratio set above. With A2 50, A1 40 and 1000 liters at 45, the amount
  // is 45000, the ratio 0.25, the difference 11250, its VAT 2250 and Total 13500. When A2 is below
  // A1, all three results turn negative.
  row.PriceDiff = row.ContractAmount * row.Ratio;
  row.VAT = row.PriceDiff * rate;
  row.Total = row.PriceDiff + row.VAT;
  return row;
}

HakedisCalcRow CalculateHakedisRow(const PriceGroup& group, const Decimal& liters, const Decimal& contract_price,
                                   const Decimal& a1_net, const Decimal& rate) {
  const PriceDiffRow p = CalculatePriceDiffRow(group, liters, contract_price, a1_net, rate);
  HakedisCalcRow row;
  row.StartDate = group.StartDate.ISO();
  row.EndDate = group.EndDate.ISO();
  row.YakitTipi = group.YakitTipi;
  row.EpdkGross = p.EpdkGross;
  row.A2Net = p.A2Net;
  row.Liters = p.Liters;
  row.ContractPrice = p.ContractPrice;
  row.A1Net = p.A1Net;
  row.ContractAmount = p.ContractAmount;
  row.ContractVAT = p.ContractAmount * rate;
  row.Ratio = p.Ratio;
  row.PriceDiff = p.PriceDiff;
  row.VAT = p.VAT;
  // Goods and price difference, each with its VAT: 45000 + 9000 + 11250 + 2250 = 67500. Total
  // below covers only the price difference and its VAT, 13500.
  row.RowTotal = p.ContractAmount + row.ContractVAT + p.PriceDiff + p.VAT;
  row.Total = p.Total;
  return row;
}

Row HakedisCalcRow::ToEngineRow() const {
  Row row;
  row[keys::row::kStartDate] = StartDate;
  row[keys::row::kEndDate] = EndDate;
  row[keys::row::kYakitTipi] = YakitTipi;
  row[keys::row::kEpdkGross] = EpdkGross.PlainText();
  row[keys::row::kA2Net] = A2Net.PlainText();
  row[keys::row::kLiters] = Liters.PlainText();
  row[keys::row::kContractPrice] = ContractPrice.PlainText();
  row[keys::row::kA1Net] = A1Net.PlainText();
  row[keys::row::kContractAmount] = ContractAmount.PlainText();
  row[keys::row::kContractVAT] = ContractVAT.PlainText();
  row[keys::row::kRatio] = Ratio.PlainText();
  row[keys::row::kPriceDiff] = PriceDiff.PlainText();
  row[keys::row::kVAT] = VAT.PlainText();
  row[keys::row::kRowTotal] = RowTotal.PlainText();
  row[keys::row::kTotal] = Total.PlainText();
  return row;
}

PriceDiffSums SumPriceDiffRows(const std::vector<PriceDiffRow>& rows) {
  PriceDiffSums sums;
  for (const PriceDiffRow& r : rows) {
    // Fields are added as stored; nothing is derived for a zero field, unlike in
    // PriceDiffLineValues.
    sums.Liters += r.Liters;
    sums.ContractAmount += r.ContractAmount;
    sums.PriceDiff += r.PriceDiff;
    sums.VAT += r.VAT;
    sums.Total += r.Total;
  }
  return sums;
}

PriceDiffLine PriceDiffLineValues(const PriceDiffRow& row, const Decimal& contract_price, const Decimal& a1,
                                  const Decimal& vat_rate) {
  PriceDiffLine line;
  // The gross price wins over the stored net price, so A2 follows the vat_rate passed in.
  line.A2 = row.EpdkGross.IsZero() ? row.A2Net : NetPriceFromGross(row.EpdkGross, vat_rate);
  line.B = row.ContractPrice.IsZero() ? contract_price : row.ContractPrice;
  line.A1 = row.A1Net.IsZero() ? a1 : row.A1Net;
  line.Amount = row.Liters * line.B;
  line.Ratio = line.A1.IsZero() ? Decimal() : line.A2 / line.A1 - One();
  // Amount and Ratio are recomputed, but a stored difference is kept even where it departs from
  // their product.
  line.PriceDiff = row.PriceDiff.IsZero() ? line.Amount * line.Ratio : row.PriceDiff;
  if (!row.VAT.IsZero()) {
    line.VAT = row.VAT;
  } else if (!line.PriceDiff.IsZero()) {
    line.VAT = line.PriceDiff * vat_rate;
  }
  if (!row.Total.IsZero()) {
    line.Total = row.Total;
  } else if (!line.PriceDiff.IsZero()) {
    // Uses the VAT settled just above, whether stored or derived, so this step must come last.
    line.Total = line.PriceDiff + line.VAT;
  }
  return line;
}

}  // namespace zorvet::core
