#pragma once
// Hakediş summaries built from the totals a test names, as plain number
// texts; every total not named stays zero.
#include "core/hakedis.hpp"

namespace zorvet::testing {

struct SummaryTotals {
  const char* KDVRate = nullptr;
  const char* TotalLiters = nullptr;
  const char* CurrentContractTotal = nullptr;
  const char* CurrentPriceDiffTotal = nullptr;
  const char* CurrentNetTotal = nullptr;
  const char* CurrentVATTotal = nullptr;
  const char* CurrentGrossTotal = nullptr;
  const char* PreviousNetTotal = nullptr;
  const char* CumulativeContractTotal = nullptr;
  const char* CumulativePriceDiffTotal = nullptr;
  const char* CumulativeNetTotal = nullptr;
  const char* DeductionAmount = nullptr;
  const char* PayableTotal = nullptr;
};

core::HakedisSummary MakeSummary(const SummaryTotals& totals);

}  // namespace zorvet::testing
