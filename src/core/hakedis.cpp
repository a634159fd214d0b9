/*
 * Works out the money totals of one statement from its rows, header and earlier statements, and
 * can then lay official figures over them. CalculateHakedisSummary runs in a fixed order because
 * later steps read what earlier ones set: rate, row sums, history, cumulative totals, current net,
 * VAT, gross, deductions and payable amount. The finished statement is also stored as
 * CurrentRecord and as the last entry of AllHakedisRows. ApplyOfficialTotals changes a finished
 * summary and has to refresh both of those copies.
 */
#include "core/hakedis.hpp"

#include "core/hakedis_maps.hpp"
#include "core/keys.hpp"

namespace zorvet::core {

namespace {

// The header's VAT rate, a fraction exactly as it reads ("0.2").
Decimal SummaryRate(const Meta& meta) {
  if (!MapHasValue(meta, keys::header::kVATRate)) return DefaultKDVRate();
  return DDefault(MapFind(meta, keys::header::kVATRate), DefaultKDVRate());
}

// A row with neither liters nor a goods amount takes no part.
bool RowCounts(const Row& row) {
  return !RowDecimal(row, {keys::row::kLiters, keys::row::kMiktar}).IsZero() ||
         !RowDecimal(row, {keys::row::kContractAmount}).IsZero();
}

void SetPreviousTotals(HakedisSummary& s, const Meta& meta) {
  // NormalizeHistory puts the highest number last, and that record's cumulative totals already
  // take in the ones before it. The header's own previous totals count only when there is no
  // history.
  if (!s.HistoryRows.empty()) {
    const HakedisRecord& last = s.HistoryRows.back();
    s.PreviousContractTotal = last.CumulativeContractTotal;
    s.PreviousPriceDiffTotal = last.CumulativePriceDiffTotal;
    s.PreviousNetTotal = last.CumulativeNetTotal;
    return;
  }
  s.PreviousContractTotal = D(MapFind(meta, keys::header::kPreviousContractTotal));
  s.PreviousPriceDiffTotal = D(MapFind(meta, keys::header::kPreviousPriceDiffTotal));
  s.PreviousNetTotal = D(MapFind(meta, keys::header::kPreviousTotal));
}

// With no itemised deduction, a lump "deduction_amount" of the header stands.
void ApplyLumpDeduction(HakedisSummary& s, const Meta& meta) {
  // Needs the item sum to be in DeductionAmount already. A non-zero sum wins, so the lump is never
  // added on top of itemised deductions.
  if (!s.DeductionAmount.IsZero()) return;
  Decimal lump = Round2(D(MapFind(meta, keys::header::kDeductionAmount)));
  if (lump.IsZero()) return;
  std::string label = MapText(meta, keys::header::kDeductionNote);
  s.DeductionItems = {{keys::header::kOther, label.empty() ? "Kesinti / Mahsup" : label, lump}};
  s.DeductionAmount = lump;
}

// Copies the summary's totals into its chain record; the texts and items stay.
void FillRecordTotals(HakedisRecord& r, const HakedisSummary& s) {
  // Both CurrentRecordOf and ApplyOfficialTotals rely on this list; a total left out here would
  // keep its old value in the record when official figures are applied.
  r.ContractTotal = s.CurrentContractTotal;
  r.PriceDiffTotal = s.CurrentPriceDiffTotal;
  r.CurrentNetTotal = s.CurrentNetTotal;
  r.RowNetTotal = s.RowNetTotal;
  r.CurrentVATTotal = s.CurrentVATTotal;
  r.CurrentGrossTotal = s.CurrentGrossTotal;
  r.DeductionAmount = s.DeductionAmount;
  r.PayableTotal = s.PayableTotal;
  r.CumulativeContractTotal = s.CumulativeContractTotal;
  r.CumulativePriceDiffTotal = s.CumulativePriceDiffTotal;
  r.CumulativeNetTotal = s.CumulativeNetTotal;
}

// Copies values, so it must run after the deductions and the payable total are final.
HakedisRecord CurrentRecordOf(const HakedisSummary& s, const Meta& meta) {
  HakedisRecord r;
  r.HakedisNo = meta.Get(keys::header::kHakedisNo);
  r.StartDate = meta.Get(keys::header::kStartDate);
  r.EndDate = meta.Get(keys::header::kEndDate);
  r.ReportDate = meta.Get(keys::header::kReportDate);
  r.InvoiceNo = meta.Get(keys::header::kInvoiceNo);
  FillRecordTotals(r, s);
  r.DeductionItems = s.DeductionItems;
  return r;
}

void SumRows(HakedisSummary& s, const std::vector<Row>& rows) {
  Decimal goods, price_diff;
  for (const Row& row : rows) {
    if (!RowCounts(row)) continue;
    s.Rows.push_back(NormalizeHakedisRow(row, s.KDVRate));
    const NormalizedRow& n = s.Rows.back();
    goods += n.ContractAmount;
    price_diff += n.PriceDiff;
    s.TotalLiters += n.Liters;
  }
  // Rows are added unrounded and the sum is rounded once. Three rows of 0.004 give 0.01 this way,
  // where rounding each row first would give 0.00.
  s.CurrentContractTotal = Round2(goods);
  s.CurrentPriceDiffTotal = Round2(price_diff);
}

}  // namespace

NormalizedRow NormalizeHakedisRow(const Row& row, const Decimal& rate) {
  NormalizedRow n;
  n.Source = row;
  n.Liters = RowDecimal(row, {keys::row::kLiters, keys::row::kMiktar, keys::row::kQuantity});
  n.ContractPrice = RowDecimal(row, {keys::row::kContractPrice, keys::row::kUnitPrice, keys::row::kBirimFiyat});
  n.ContractAmount = RowDecimal(row, {keys::row::kContractAmount, keys::row::kMalTutari, keys::row::kAmount});
  n.PriceDiff = RowDecimal(row, {keys::row::kPriceDiff, keys::row::kFiyatFarki});
  // The goods amount is derived only when the row gives none or zero: 100 liters at 40.5 make
  // 4050. A stated amount stands even if it differs from that product.
  if (n.ContractAmount.IsZero() && !n.Liters.IsZero() && !n.ContractPrice.IsZero()) {
    n.ContractAmount = n.Liters * n.ContractPrice;
  }
  n.CurrentNet = n.ContractAmount + n.PriceDiff;
  n.CurrentVAT = n.CurrentNet * rate;
  n.CurrentGross = n.CurrentNet + n.CurrentVAT;
  // VAT covers the price difference alone, CurrentVAT the whole row. With goods of 4050, a
  // difference of 50 and a rate of 0.2, ContractVAT is 810, VAT is 10 and CurrentVAT is 820.
  n.ContractVAT = n.ContractAmount * rate;
  n.VAT = n.PriceDiff * rate;
  n.PayableTotal = n.CurrentGross;
  n.RowTotal = n.CurrentGross;
  return n;
}

HakedisSummary CalculateHakedisSummary(const std::vector<Row>& rows, const Meta* meta_or_null,
                                       const std::vector<ValueMap>& history) {
  const Meta no_meta;
  const Meta& meta = meta_or_null != nullptr ? *meta_or_null : no_meta;
  HakedisSummary s;
  s.KDVRate = SummaryRate(meta);
  SumRows(s, rows);
  s.HistoryRows = NormalizeHistory(history);

  s.RowNetTotal = Round2(s.CurrentContractTotal + s.CurrentPriceDiffTotal);
  s.CurrentContractVAT = Round2(s.CurrentContractTotal * s.KDVRate);
  s.CurrentPriceDiffVAT = Round2(s.CurrentPriceDiffTotal * s.KDVRate);

  SetPreviousTotals(s, meta);
  s.CumulativeContractTotal = Round2(s.PreviousContractTotal + s.CurrentContractTotal);
  s.CumulativePriceDiffTotal = Round2(s.PreviousPriceDiffTotal + s.CurrentPriceDiffTotal);
  // With previous parts of 1000 and 100 but a recorded previous net of 1090, and current parts of
  // 500 and 50, the cumulative net is 1650 and the current net 560, while RowNetTotal stays 550.
  // VAT, gross and rate-based deductions follow the 560.
  s.CumulativeNetTotal = Round2(s.CumulativeContractTotal + s.CumulativePriceDiffTotal);
  // A recorded earlier net that differs from its parts moves into this period.
  s.CurrentNetTotal = Round2(s.CumulativeNetTotal - s.PreviousNetTotal);
  s.CurrentVATTotal = Round2(s.CurrentNetTotal * s.KDVRate);
  s.CurrentGrossTotal = Round2(s.CurrentNetTotal + s.CurrentVATTotal);

  // The rate-based deductions are taken from the current net and VAT, so both must be final here.
  s.DeductionItems = BuildDeductionItems(meta, s.CurrentNetTotal, s.CurrentVATTotal);
  Decimal deductions;
  for (const DeductionItem& item : s.DeductionItems) deductions += item.Amount;
  s.DeductionAmount = Round2(deductions);
  ApplyLumpDeduction(s, meta);
  s.PayableTotal = Round2(s.CurrentGrossTotal - s.DeductionAmount);

  s.CurrentRecord = CurrentRecordOf(s, meta);
  // The history comes first and the current statement last; ApplyOfficialTotals counts on that
  // position.
  s.AllHakedisRows = s.HistoryRows;
  s.AllHakedisRows.push_back(s.CurrentRecord);
  return s;
}

// One of the two net totals must be present. A set holding only a VAT or payable total counts as
// empty, and ApplyOfficialTotals then returns the summary untouched.
bool OfficialTotals::HasValues() const { return !NetTotal.IsZero() || !CumulativeNetTotal.IsZero(); }

HakedisSummary ApplyOfficialTotals(HakedisSummary s, const OfficialTotals& official) {
  if (!official.HasValues()) return s;
  auto take = [](Decimal& field, const Decimal& value) {
    // Zero means "not given", so an official zero leaves the computed figure in place.
    if (!value.IsZero()) field = Round2(value);
  };
  take(s.CurrentContractTotal, official.ContractTotal);
  take(s.CurrentPriceDiffTotal, official.PriceDiffTotal);
  take(s.CurrentNetTotal, official.NetTotal);
  take(s.RowNetTotal, official.NetTotal);
  take(s.CumulativeContractTotal, official.CumulativeContractTotal);
  take(s.CumulativePriceDiffTotal, official.CumulativePriceDiffTotal);
  take(s.CumulativeNetTotal, official.CumulativeNetTotal);
  take(s.CurrentVATTotal, official.VATTotal);
  take(s.CurrentGrossTotal, official.GrossTotal);
  take(s.DeductionAmount, official.DeductionAmount);
  take(s.PayableTotal, official.PayableTotal);

  // Totals not given officially are derived again in this order, since gross needs VAT and payable
  // needs gross. An official net of 1000 alone, at a rate of 0.2 and with deductions of 100, gives
  // VAT 200, gross 1200 and payable 1100.
  if (official.VATTotal.IsZero()) s.CurrentVATTotal = Round2(s.CurrentNetTotal * s.KDVRate);
  if (official.GrossTotal.IsZero()) s.CurrentGrossTotal = Round2(s.CurrentNetTotal + s.CurrentVATTotal);
  if (official.PayableTotal.IsZero()) s.PayableTotal = Round2(s.CurrentGrossTotal - s.DeductionAmount);

  s.CurrentContractVAT = Round2(s.CurrentContractTotal * s.KDVRate);
  s.CurrentPriceDiffVAT = Round2(s.CurrentPriceDiffTotal * s.KDVRate);
  // Previous totals are worked back so that previous plus current still equals cumulative: an
  // official net of 600 against a cumulative net of 1650 makes the previous net 1050.
  s.PreviousContractTotal = Round2(s.CumulativeContractTotal - s.CurrentContractTotal);
  s.PreviousPriceDiffTotal = Round2(s.CumulativePriceDiffTotal - s.CurrentPriceDiffTotal);
  s.PreviousNetTotal = Round2(s.CumulativeNetTotal - s.CurrentNetTotal);

  FillRecordTotals(s.CurrentRecord, s);
  // The last entry is a separate copy of CurrentRecord, so it has to be replaced too.
  if (!s.AllHakedisRows.empty()) s.AllHakedisRows.back() = s.CurrentRecord;
  return s;
}

}  // namespace zorvet::core
