/*
 * Turns a statement record and its deduction items into loosely typed maps under the names in
 * keys.hpp. Both functions build a new map from a const record and leave the record as it was. A
 * field added to either struct reaches the map only when an entry is added here too.
 */
#include "core/hakedis.hpp"
#include "core/keys.hpp"

namespace zorvet::core {

ValueMap DeductionItemToMap(const DeductionItem& item) {
  return ValueMap{{keys::deduction::kKey, item.Key},
                  {keys::deduction::kLabel, item.Label},
                  {keys::deduction::kAmount, item.Amount}};
}

ValueMap HakedisRecordToMap(const HakedisRecord& r) {
  ValueMap m{
      {keys::header::kHakedisNo, r.HakedisNo},
      {keys::header::kStartDate, r.StartDate},
      {keys::header::kEndDate, r.EndDate},
      {keys::header::kReportDate, r.ReportDate},
      {keys::header::kInvoiceNo, r.InvoiceNo},
      {keys::header::kContractTotal, r.ContractTotal},
      {keys::header::kPriceDiffTotal, r.PriceDiffTotal},
      {keys::header::kCurrentNetTotal, r.CurrentNetTotal},
      {keys::header::kRowNetTotal, r.RowNetTotal},
      {keys::header::kCurrentVATTotal, r.CurrentVATTotal},
      {keys::header::kCurrentGrossTotal, r.CurrentGrossTotal},
      {keys::header::kDeductionAmount, r.DeductionAmount},
      {keys::header::kDeductionItems, r.DeductionItems},
      {keys::header::kPayableTotal, r.PayableTotal},
      {keys::header::kCumulativeContractTotal, r.CumulativeContractTotal},
      {keys::header::kCumulativePriceDiffTotal, r.CumulativePriceDiffTotal},
      {keys::header::kCumulativeNetTotal, r.CumulativeNetTotal},
  };
  // With no items the key is left out, so MapFind gives nullptr for it, whereas kDeductionItems is
  // written for every record.
  if (!r.Items.empty()) m.emplace(keys::header::kItems, ValueList(r.Items.begin(), r.Items.end()));
  return m;
}

}  // namespace zorvet::core
