/*
 * Lists saved price-difference drafts for display, joining each to its work file and turning the
 * stored dates into display form. The query takes the summary columns and leaves the payload out,
 * so no draft JSON is parsed. The optional file condition and the bind list are built side by side
 * and must stay in step.
 */
#include "store/pricediff_history.hpp"

#include "core/statuses.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "store/company_documents.hpp"
#include "store/db.hpp"
#include "store/hakedis_documents.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/periods.hpp"

namespace zorvet::store {

std::string PriceDiffHistoryItem::PeriodLabel() const { return periodOrDash(StartDate, EndDate); }

core::Result<std::vector<PriceDiffHistoryItem>> ListPriceDifferenceHistory(Store& store, int64_t file_id, int limit) {
  if (limit <= 0) limit = 200;
  // The left join keeps drafts whose work file is gone.
  std::string sql =
      "SELECT d.id, d.file_id, COALESCE(w.file_no, ''), d.start_date, d.end_date, d.fuel_filter, "
      "COALESCE(d.firma, ''), COALESCE(d.status, ?), COALESCE(d.total_liters, '0'), "
      "COALESCE(d.price_diff_total, '0'), COALESCE(d.vat_total, '0'), COALESCE(d.grand_total, '0'), "
      "COALESCE(d.report_path, ''), d.updated_at "
      "FROM price_difference_drafts d LEFT JOIN work_files w ON w.id = d.file_id ";
  // Binds follow the placeholders: the default status in the SELECT list comes first, then the
  // file id if any, and the limit last.
  std::vector<SqlValue> binds{core::kStatusDraft};
  if (file_id > 0) {
    sql += "WHERE d.file_id = ? ";
    binds.emplace_back(file_id);
  }
  sql += "ORDER BY " + draftTimeOrder("d.updated_at") + " DESC, d.id DESC LIMIT ?";
  binds.emplace_back(limit);
  auto rows = store.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows.ok()) return rows.error();
  std::vector<PriceDiffHistoryItem> items;
  items.reserve(rows->size());
  for (const auto& r : *rows) {
    PriceDiffHistoryItem it;
    it.DraftID = r.Int(0);
    it.FileID = r.Int(1);
    it.FileNo = r.Text(2);
    it.StartDate = core::FormatISOToTR(r.Text(3));
    it.EndDate = core::FormatISOToTR(r.Text(4));
    it.FuelFilter = r.Text(5);
    it.Firma = r.Text(6);
    it.Status = r.Text(7);
    it.TotalLiters = r.Text(8);
    it.PriceDiffTotal = r.Text(9);
    it.VATTotal = r.Text(10);
    it.GrandTotal = r.Text(11);
    it.ReportPath = r.Text(12);
    // Looked up on disk for each row at listing time, so it can be out of date later.
    it.ReportFound = pathEntryExists(it.ReportPath);
    it.UpdatedAt = r.Text(13);
    items.push_back(std::move(it));
  }
  return items;
}

}  // namespace zorvet::store
