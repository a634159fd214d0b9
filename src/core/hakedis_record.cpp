#include "core/hakedis.hpp"

namespace zorvet::core {

ValueMap DeductionItemToMap(const DeductionItem& item) {
  return ValueMap{{"key", item.Key}, {"label", item.Label}, {"amount", item.Amount}};
}

ValueMap HakedisRecordToMap(const HakedisRecord& r) {
  ValueMap m{
      {"hakedis_no", r.HakedisNo},
      {"start_date", r.StartDate},
      {"end_date", r.EndDate},
      {"report_date", r.ReportDate},
      {"invoice_no", r.InvoiceNo},
      {"contract_total", r.ContractTotal},
      {"price_diff_total", r.PriceDiffTotal},
      {"current_net_total", r.CurrentNetTotal},
      {"row_net_total", r.RowNetTotal},
      {"current_vat_total", r.CurrentVATTotal},
      {"current_gross_total", r.CurrentGrossTotal},
      {"deduction_amount", r.DeductionAmount},
      {"deduction_items", r.DeductionItems},
      {"payable_total", r.PayableTotal},
      {"cumulative_contract_total", r.CumulativeContractTotal},
      {"cumulative_price_diff_total", r.CumulativePriceDiffTotal},
      {"cumulative_net_total", r.CumulativeNetTotal},
  };
  if (!r.Items.empty()) m.emplace("items", ValueList(r.Items.begin(), r.Items.end()));
  return m;
}

}  // namespace zorvet::core
