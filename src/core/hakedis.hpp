#pragma once
// The hakediş summary: current, previous and cumulative totals, VAT, the ten
// deductions and the amount payable.
#include <optional>
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "core/value.hpp"

namespace zorvet::core {

struct NormalizedRow {
  Row Source;
  Decimal Liters, ContractPrice, ContractAmount, PriceDiff, CurrentNet, CurrentVAT, CurrentGross, ContractVAT, VAT,
      PayableTotal, RowTotal;
};

struct HakedisRecord {
  std::string HakedisNo, StartDate, EndDate, ReportDate, InvoiceNo;
  Decimal ContractTotal, PriceDiffTotal, CurrentNetTotal, RowNetTotal, CurrentVATTotal, CurrentGrossTotal,
      DeductionAmount;
  std::vector<DeductionItem> DeductionItems;
  Decimal PayableTotal, CumulativeContractTotal, CumulativePriceDiffTotal, CumulativeNetTotal;
  std::vector<ValueMap> Items;
};

struct HakedisSummary {
  std::vector<NormalizedRow> Rows;
  std::vector<HakedisRecord> HistoryRows;
  std::vector<HakedisRecord> AllHakedisRows;
  Decimal TotalLiters, CurrentContractTotal, CurrentContractVAT, CurrentPriceDiffTotal, CurrentPriceDiffVAT,
      CurrentNetTotal, RowNetTotal, CurrentVATTotal, CurrentGrossTotal, PreviousContractTotal, PreviousPriceDiffTotal,
      PreviousNetTotal, CumulativeContractTotal, CumulativePriceDiffTotal, CumulativeNetTotal, DeductionAmount;
  std::vector<DeductionItem> DeductionItems;
  Decimal PayableTotal;
  HakedisRecord CurrentRecord;
  Decimal KDVRate;
};

struct OfficialTotals {
  Decimal ContractTotal, PriceDiffTotal, NetTotal, CumulativeContractTotal, CumulativePriceDiffTotal,
      CumulativeNetTotal, VATTotal, GrossTotal, DeductionAmount, PayableTotal;
  bool HasValues() const;
};

// The whole summary of one statement; `meta` may be absent (nullptr). Totals
// rounded to 2 places; never fails (unreadable numbers count as zero).
HakedisSummary CalculateHakedisSummary(const std::vector<Row>& rows, const Meta* meta,
                                       const std::vector<ValueMap>& history);
// The summary with the non-zero official totals (rounded) in place of the
// computed ones and the dependent totals recomputed; unchanged when the
// totals have no values.
HakedisSummary ApplyOfficialTotals(HakedisSummary summary, const OfficialTotals& totals);
// One row's amounts decoded and its VAT and gross computed; nothing rounded.
NormalizedRow NormalizeHakedisRow(const Row& row, const Decimal& rate);
// The earlier statements ordered by number (stable) with running cumulative
// totals; nothing rounded.
std::vector<HakedisRecord> NormalizeHistory(const std::vector<ValueMap>& history);
// The header's own deduction list when it holds one, else the ten deductions
// computed from its rate and amount keys; zero amounts dropped.
std::vector<DeductionItem> BuildDeductionItems(const Meta& meta, const Decimal& current_net,
                                               const Decimal& current_vat);

// {"key", "label", "amount"} of one deduction, the amount a Decimal value.
ValueMap DeductionItemToMap(const DeductionItem& item);
// The record under its JSON keys: decimals as Decimal values, the deductions
// as a DeductionItem list, "items" only when there are items.
ValueMap HakedisRecordToMap(const HakedisRecord& record);

}  // namespace zorvet::core
