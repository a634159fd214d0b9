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
      CurrentNetTotal, RowNetTotal, CurrentVATTotal, CurrentGrossTotal, PreviousContractTotal,
      PreviousPriceDiffTotal, PreviousNetTotal, CumulativeContractTotal, CumulativePriceDiffTotal,
      CumulativeNetTotal, DeductionAmount;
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

// `meta` may be absent (nullptr).
HakedisSummary CalculateHakedisSummary(const std::vector<Row>& rows, const Meta* meta,
                                       const std::vector<ValueMap>& history);
HakedisSummary ApplyOfficialTotals(HakedisSummary summary, const OfficialTotals& totals);
NormalizedRow NormalizeHakedisRow(const Row& row, const Decimal& rate);
std::vector<HakedisRecord> NormalizeHistory(const std::vector<ValueMap>& history);
std::vector<DeductionItem> BuildDeductionItems(const Meta& meta, const Decimal& current_net, const Decimal& current_vat);

}  // namespace zorvet::core
