#include "store/company_documents.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/db.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_documents.hpp"
#include "store/hakedis_records.hpp"
#include "store/json.hpp"
#include "store/periods.hpp"

namespace zorvet::store {

namespace keys = core::keys;
namespace {

// The first key whose value, printed and trimmed, is not blank.
std::string rowText(const core::Row& row, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    std::string v = row.Get(k);
    if (!v.empty()) return v;
  }
  return "";
}

core::ValueMap summaryMembers(const core::HakedisSummary& s) {
  auto plain = [](const core::Decimal& d) { return core::Value(d.PlainText()); };
  return {{keys::header::kTotalLiters, plain(s.TotalLiters)},
          {keys::header::kCurrentContractTotal, plain(s.CurrentContractTotal)},
          {keys::header::kCurrentPriceDiffTotal, plain(s.CurrentPriceDiffTotal)},
          {keys::header::kCurrentNetTotal, plain(s.CurrentNetTotal)},
          {keys::header::kCurrentVATTotal, plain(s.CurrentVATTotal)},
          {keys::header::kCurrentGrossTotal, plain(s.CurrentGrossTotal)},
          {keys::header::kPreviousNetTotal, plain(s.PreviousNetTotal)},
          {keys::header::kCumulativeContractTotal, plain(s.CumulativeContractTotal)},
          {keys::header::kCumulativePriceDiffTotal, plain(s.CumulativePriceDiffTotal)},
          {keys::header::kCumulativeNetTotal, plain(s.CumulativeNetTotal)},
          {keys::header::kDeductionAmount, plain(s.DeductionAmount)},
          {keys::header::kPayableTotal, plain(s.PayableTotal)}};
}

SqlValue fileIdOf(const core::Meta& header) {
  std::string text = header.Get(keys::header::kFileID);
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size() || id <= 0) return SqlValue();
  return SqlValue(id);
}

core::Status insertReportRows(Db& db, int64_t operation_id, const std::vector<core::Row>& rows) {
  int64_t row_no = 0;
  for (const auto& r : rows) {
    auto inserted =
        Exec(db,
             "INSERT INTO operation_rows (operation_id, row_no, start_date, end_date, yakit_tipi, "
             "epdk_gross, a2_net, liters, price_diff, vat, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             operation_id, ++row_no, rowText(r, {keys::row::kStartDate}), rowText(r, {keys::row::kEndDate}),
             rowText(r, {keys::row::kYakitTipi}), rowText(r, {keys::row::kEpdkGross}), rowText(r, {keys::row::kA2Net}),
             rowText(r, {keys::row::kLiters}), rowText(r, {keys::row::kPriceDiff}), rowText(r, {keys::row::kVAT}),
             rowText(r, {keys::row::kCurrentNet, keys::row::kRowTotal, keys::row::kTotal}));
    if (!inserted.ok()) return inserted.error();
  }
  return core::Ok();
}

std::string firstNonBlank(std::string_view a, std::string_view b) {
  std::string t = core::TrimSpace(a);
  return t.empty() ? core::TrimSpace(b) : t;
}

CompanyDocument documentOf(const HakedisRecordRow& r, const Contract* contract) {
  CompanyDocument d;
  d.RecordID = r.ID;
  d.ContractID = r.ContractID;
  d.CompanyName = firstNonBlank(r.ContractorName, contract ? contract->CompanyName : "");
  d.WorkName = firstNonBlank(r.WorkName, contract ? contract->WorkName : "");
  d.ContractNo = firstNonBlank(r.ContractNo, contract ? contract->ContractNo : "");
  d.HakedisNo = r.HakedisNo;
  d.PeriodStart = r.PeriodStart;
  d.PeriodEnd = r.PeriodEnd;
  d.Status = r.Status;
  d.NetTotal = r.NetTotal;
  d.PayableTotal = r.PayableTotal;
  d.FilePath = r.FilePath;
  d.FileExists = pathEntryExists(r.FilePath);
  d.UpdatedAt = r.UpdatedAt;
  return d;
}

}  // namespace

std::string CompanyDocument::PeriodLabel() const { return periodOrDash(PeriodStart, PeriodEnd); }

core::Result<int64_t> SaveHakedisReport(Store& store, const core::Meta& header, const std::vector<core::Row>& rows,
                                        std::string_view file_path, const core::HakedisSummary& summary) {
  core::Meta notes_map = header;
  notes_map[keys::header::kHakedisStatus] = core::Value("Excel Oluşturuldu");
  notes_map[keys::header::kSummary] = core::Value(summaryMembers(summary));
  auto notes = WriteJson(static_cast<const core::ValueMap&>(notes_map));
  std::string title =
      fmt::format("Aylık Hakediş / Ödeme İcmali | No: {} | {} - {}", notes_map.Get(keys::header::kHakedisNo),
                  notes_map.Get(keys::header::kStartDate), notes_map.Get(keys::header::kEndDate));
  std::string fuel_filter = notes_map.Get(keys::header::kFuelFilter);
  if (fuel_filter.empty()) fuel_filter = "Tüm Yakıtlar";

  return store.Write([&](Db& db) -> core::Result<int64_t> {
    auto op =
        Exec(db,
             "INSERT INTO operations (operation_type, title, start_date, end_date, fuel_filter, firma, "
             "contract_price, a1_net, kdv_rate, total_liters, price_diff_total, vat_total, grand_total, "
             "record_count, file_path, notes, created_at, file_id) "
             "VALUES ('hakedis_report', ?, ?, ?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             title, notes_map.Get(keys::header::kStartDate), notes_map.Get(keys::header::kEndDate), fuel_filter,
             notes_map.Get(keys::header::kContractorName), summary.KDVRate.PlainText(), summary.TotalLiters.PlainText(),
             summary.CurrentPriceDiffTotal.PlainText(), summary.CurrentVATTotal.PlainText(),
             summary.CurrentNetTotal.PlainText(), static_cast<int64_t>(rows.size()), file_path,
             notes.ok() ? *notes : std::string(), store.NowText(), fileIdOf(notes_map));
    if (!op.ok()) return op.error();
    int64_t operation_id = op->last_insert_id;
    if (auto written = insertReportRows(db, operation_id, rows); !written.ok()) return written.error();
    // Only this number's draft: an older key may hold another number's.
    const std::string contract_no = core::TrimSpace(notes_map.Get(keys::header::kContractNo));
    for (const std::string& key : OlderDraftKeys(contract_no, notes_map.Get(keys::header::kHakedisNo))) {
      (void)Exec(db,
                 "DELETE FROM hakedis_drafts WHERE draft_key = ? AND (TRIM(COALESCE(contract_no, '')) = '' OR "
                 "TRIM(contract_no) = ?)",
                 key, contract_no);
    }
    return operation_id;
  });
}

core::Result<std::vector<CompanyDocument>> ListCompanyDocuments(Store& store, int64_t company_id) {
  auto contracts = ListContracts(store, company_id > 0 ? company_id : 0, "");
  if (!contracts.ok()) return contracts.error();
  std::map<int64_t, const Contract*> by_id;
  for (const auto& c : *contracts) by_id[c.ID] = &c;
  auto records = ListHakedisRecords(store, 0, "", true);
  if (!records.ok()) return records.error();

  std::vector<CompanyDocument> docs;
  for (const auto& r : *records) {
    auto it = by_id.find(r.ContractID);
    const Contract* contract = it == by_id.end() ? nullptr : it->second;
    if (company_id > 0 && !contract) continue;
    docs.push_back(documentOf(r, contract));
  }
  std::stable_sort(docs.begin(), docs.end(), [](const CompanyDocument& a, const CompanyDocument& b) {
    if (a.CompanyName != b.CompanyName) return a.CompanyName < b.CompanyName;
    if (a.WorkName != b.WorkName) return a.WorkName < b.WorkName;
    return hakedisNoOrder(a.HakedisNo) < hakedisNoOrder(b.HakedisNo);
  });
  return docs;
}

}  // namespace zorvet::store
