/*
 * Gathers the summary of one work file from several queries. LookupFileSummary turns the typed
 * number into its full form and loads the file, and the fill functions then add totals and counts
 * to the same FileSummary through the file's id and contract id. Once the file is found, a part
 * that fails to load keeps its default values and the rest is still filled.
 */
#include "store/file_lookup.hpp"

#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "store/db.hpp"
#include "store/hakedis_chain.hpp"
#include "store/money.hpp"
#include "store/periods.hpp"
#include "store/work_items.hpp"

namespace zorvet::store {
namespace {

void fillHakedisSummary(Store& store, FileSummary& s) {
  auto records = ListHakedisRecords(store, s.File.ContractID, "", false);
  if (!records.ok()) return;
  s.HakedisCount = static_cast<int>(records->size());
  core::Decimal payable;
  for (const auto& r : *records) {
    // The payable sum takes in each record, also those without a number. The fields below come
    // from the last record in list order that has a number, so they depend on the order
    // ListHakedisRecords gives.
    payable += moneyValue(r.PayableTotal);
    if (core::TrimSpace(r.HakedisNo).empty()) continue;
    s.LastHakedisNo = r.HakedisNo;
    s.LastHakedisStatus = r.Status;
    s.LastHakedisPeriod = core::TrimSpace(periodText(r.PeriodStart, r.PeriodEnd));
    s.CumulativeNet = r.CumulativeNetTotal;
  }
  s.PayableTotal = payable.PlainText();
  // A failed transition leaves NextHakedisNo empty; the sums above stay.
  if (auto t = DetermineHakedisTransition(store, s.File.ID); t.ok()) s.NextHakedisNo = t->HakedisNo;
}

void fillPriceDiffSummary(Store& store, FileSummary& s) {
  auto rows = store.Read([&](Db& db) {
    return QueryRows(db,
                     "SELECT COALESCE(total_liters, '0'), COALESCE(price_diff_total, '0') "
                     "FROM price_difference_drafts WHERE file_id = ?",
                     s.File.ID);
  });
  // A failed read leaves the two texts empty, whereas a file without drafts goes on and gets zero
  // sums.
  if (!rows.ok()) return;
  core::Decimal liters, total;
  for (const auto& r : *rows) {
    liters += moneyValue(r.Text(0));
    total += moneyValue(r.Text(1));
  }
  s.PriceDiffCount = static_cast<int>(rows->size());
  s.PriceDiffLiters = liters.PlainText();
  s.PriceDiffTotal = total.PlainText();
}

void fillItemCounts(Store& store, FileSummary& s) {
  if (auto n = ContractWorkItemCount(store, s.File.ContractID); n.ok()) s.WorkItemCount = static_cast<int>(*n);
  if (auto fuel = ListContractFuelItems(store, s.File.ContractID, true); fuel.ok()) {
    s.FuelItemCount = static_cast<int>(fuel->size());
  }
}

}  // namespace

std::string FileSummary::LockText() const { return File.IsLocked ? "Kilitli" : "Düzenlemeye açık"; }

bool FileSummary::UsesFuelPricing() const { return core::UsesFuelPricing(File.HakedisType); }

core::Result<std::optional<FileSummary>> LookupFileSummary(Store& store, std::string_view typed, int default_year) {
  auto number = NormalizeFileNo(typed, default_year, store.clock());
  if (!number.ok()) return number.error();
  auto file = GetFileByNo(store, number->Text);
  if (!file.ok()) return file.error();
  if (!file->has_value()) return std::optional<FileSummary>();

  FileSummary s;
  // Has to come before the steps below: they read the file's id and contract id from the summary,
  // and the loaded file is moved from here.
  s.File = std::move(**file);
  if (auto contract = GetContract(store, s.File.ContractID); contract.ok() && contract->has_value()) {
    s.Contract = **contract;
    // The company is reached through the contract, so without a contract both stay absent.
    if (auto company = GetCompany(store, s.Contract->CompanyID); company.ok() && company->has_value()) {
      s.Company = **company;
    }
  }
  fillHakedisSummary(store, s);
  fillPriceDiffSummary(store, s);
  fillItemCounts(store, s);
  if (auto events = ListFileEvents(store, s.File.ID, 1); events.ok() && !events->empty()) {
    s.LastEventAction = events->front().Action;
    s.LastEventAt = events->front().CreatedAt;
  }
  return std::optional<FileSummary>(std::move(s));
}

}  // namespace zorvet::store
