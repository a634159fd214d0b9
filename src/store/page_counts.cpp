/*
 * Counts work files, statement records, open drafts and operations with SQL run through the
 * store's Read, returning a database error unchanged. Optional conditions are appended as text
 * with placeholders, so the binds must be added in the order their question marks appear.
 */
#include "store/page_counts.hpp"

#include <string>
#include <vector>

#include "core/statuses.hpp"
#include "store/db.hpp"

namespace zorvet::store {

namespace {

core::Result<int64_t> Count(Store& s, const std::string& sql, const std::vector<SqlValue>& binds) {
  auto rows = s.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows.ok()) return rows.error();
  return rows->empty() ? int64_t{0} : rows->front().Int(0);
}

}  // namespace

core::Result<FileCounts> CountFiles(Store& s) {
  auto rows = s.Read([&](Db& db) {
    // SUM over an empty table is NULL, which COALESCE turns into 0. A NULL status adds nothing to
    // the closed count.
    return QueryRows(db, "SELECT COUNT(*), COALESCE(SUM(status IN ('Onaylandı', 'Kilitli')), 0) FROM work_files");
  });
  if (!rows.ok()) return rows.error();
  FileCounts c;
  if (!rows->empty()) {
    c.All = rows->front().Int(0);
    c.Closed = rows->front().Int(1);
  }
  return c;
}

core::Result<int64_t> CountHakedisRecords(Store& s, int64_t contract_id, bool include_drafts) {
  std::string sql = "SELECT COUNT(*) FROM hakedis_records r";
  std::vector<std::string> where;
  std::vector<SqlValue> binds;
  if (contract_id > 0) {
    where.push_back("r.contract_id=?");
    binds.emplace_back(contract_id);
  }
  // COALESCE keeps records with a NULL status in the count; a bare comparison would drop them.
  if (!include_drafts) {
    where.push_back("COALESCE(r.status, '')<>?");
    binds.emplace_back(core::kStatusDraft);
  }
  for (size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + where[i];
  return Count(s, sql, binds);
}

core::Result<int64_t> CountOpenHakedisDrafts(Store& s, int64_t contract_id, int64_t limit) {
  // The parentheses keep the later AND from binding to the second half of the OR alone.
  std::string sql =
      "SELECT COUNT(*) FROM (SELECT 1 FROM hakedis_drafts d WHERE (d.status IS NULL OR d.status IN (?, "
      "'Hesaplandı'))";
  std::vector<SqlValue> binds{core::kStatusDraft};
  if (contract_id > 0) {
    sql += " AND d.contract_id=?";
    binds.emplace_back(contract_id);
  }
  // The limit sits inside the subquery, so it caps the count itself: 70 matches with limit 50 give
  // 50.
  sql += " LIMIT ?)";
  binds.emplace_back(limit > 0 ? limit : 50);
  return Count(s, sql, binds);
}

core::Result<int64_t> CountOperations(Store& s, int64_t limit) {
  // Counts at most `limit` rows, 200 when it is zero or negative.
  return Count(s, "SELECT COUNT(*) FROM (SELECT 1 FROM operations LIMIT ?)", {SqlValue(limit > 0 ? limit : 200)});
}

}  // namespace zorvet::store
