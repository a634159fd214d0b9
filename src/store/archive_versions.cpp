// Archived versions of stored statements, kept by the hash of their payload.
#include <algorithm>

#include "core/sha256.hpp"
#include "core/text.hpp"
#include "store/archive.hpp"
#include "store/rows_in_order.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

// Stored as the source action of every first version; existing rows carry it, so it never changes.
constexpr std::string_view kStoredFirstVersionAction = "Mevcut kayıt Aşama 10 arşivine alındı";

// Statements with no archived version at all.
constexpr std::string_view kWithoutVersion =
    "FROM hakedis_records r WHERE NOT EXISTS (SELECT 1 FROM hakedis_versions v WHERE v.record_id = r.id)";

// First versions written in one transaction: one commit each made a first
// start on a large store take minutes.
constexpr int kFirstVersionBatch = 1000;

// Both writers, EnsureInitialVersions and CaptureContractHakedisVersion, bind these eleven values
// by position, so a column added or moved here must be changed in both.
constexpr std::string_view kInsertVersion =
    "INSERT INTO hakedis_versions(record_id, file_id, contract_id, hakedis_no, version_no, status, payload, "
    "payload_hash, report_path, source_action, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The indexes follow the column order of kSelectVersion. The payload is not among those columns;
// only its hash is read.
HakedisVersion ScanVersion(const SqlRow& r) {
  HakedisVersion v;
  v.ID = r.Int(0);
  v.RecordID = r.Int(1);
  v.FileID = r.Int(2);
  v.ContractID = r.Int(3);
  v.HakedisNo = r.Text(4);
  v.VersionNo = static_cast<int>(r.Int(5));
  v.Status = r.Text(6);
  v.PayloadHash = r.Text(7);
  v.ReportPath = r.Text(8);
  v.SourceAction = r.Text(9);
  v.CreatedAt = r.Text(10);
  v.FileNo = r.Text(11);
  v.WorkName = r.Text(12);
  v.CompanyName = r.Text(13);
  return v;
}

}  // namespace

core::Result<int> Archive::CountMissingInitialVersions() {
  auto row = store_.Read([&](Db& db) { return QueryRow(db, "SELECT COUNT(*) " + std::string(kWithoutVersion)); });
  if (!row) return row.error();
  return *row ? static_cast<int>((*row)->Int(0)) : 0;
}

// Gives a version 1 to each statement that has none, one batch per transaction. With 2500 missing,
// the batches are 1000, 1000 and 500, and an empty one ends the loop. A stop is noticed only
// between batches and returns the count so far, not an error; a later run goes on from there,
// because the query picks only statements still without a version.
core::Result<int> Archive::EnsureInitialVersions(const BatchProgress& progress, std::stop_token stop) {
  auto total = CountMissingInitialVersions();
  if (!total) return total.error();
  if (*total == 0) return 0;
  int made = 0;
  // The highest record id handled so far; the next batch starts past it.
  int64_t after = 0;
  while (!stop.stop_requested()) {
    // The statements are picked inside the transaction: a version captured
    // meanwhile by a save is never doubled by a first one.
    auto batch = store_.Write([&](Db& db) -> core::Result<int> {
      auto rows = QueryRows(db,
                            "SELECT r.id, r.file_id, r.contract_id, COALESCE(r.hakedis_no, ''), "
                            "COALESCE(r.status, ''), COALESCE(r.payload, '{}'), COALESCE(r.file_path, ''), "
                            "COALESCE(r.updated_at, r.created_at, '') " +
                                std::string(kWithoutVersion) + " AND r.id > ? ORDER BY r.id LIMIT ?",
                            after, kFirstVersionBatch);
      if (!rows) return rows.error();
      // Prepared once and run again for each row of the batch.
      auto insert = Stmt::Prepare(db, kInsertVersion);
      if (!insert) return insert.error();
      for (const auto& r : *rows) {
        // One copy is both stored and hashed. A NULL payload becomes '{}' here and in
        // CaptureContractHakedisVersion alike, so the two hashes can be compared.
        const std::string payload = r.Text(5);
        std::string stamp = r.Text(7);
        // The version keeps the statement's own time. COALESCE passes over NULL only, so a blank
        // text is replaced here.
        if (core::TrimSpace(stamp).empty()) stamp = store_.NowText();
        Status bound = insert->Bind({r.Int(0), IdOrNull(r.Int(1)), IdOrNull(r.Int(2)), r.Text(3), 1, r.Text(4),
                                     payload, core::Sha256Hex(payload), r.Text(6), kStoredFirstVersionAction, stamp});
        if (!bound) return bound.error();
        if (Status ran = insert->Run(); !ran) return ran.error();
        // SQLite refuses new bindings on a statement that has run until it is reset.
        insert->Reset();
      }
      if (!rows->empty()) after = rows->back().Int(0);
      return static_cast<int>(rows->size());
    });
    if (!batch) return batch.error();
    if (*batch == 0) break;
    made += *batch;
    // The total was counted before the loop, and statements added since can push `made` past it:
    // with 12 made of 10 counted, this reports 12 of 12.
    if (progress) progress(made, std::max(made, *total));
  }
  return made;
}

// Adds the statement's present payload as its next version unless the latest version has the same
// hash. With version 3 the latest, a changed payload gives {4, true} and an equal one {3, false}.
// Only the latest is compared, so a return to an older payload is a new version, while a change of
// status alone is not.
core::Result<VersionCapture> Archive::CaptureContractHakedisVersion(int64_t contract_id, const std::string& hakedis_no,
                                                                    const std::string& source_action) {
  auto record = store_.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT id, file_id, COALESCE(status, ''), COALESCE(payload, '{}'), COALESCE(file_path, '') "
                    "FROM hakedis_records WHERE contract_id = ? AND hakedis_no = ? "
                    "ORDER BY updated_at DESC, id DESC LIMIT 1",
                    contract_id, hakedis_no);
  });
  if (!record) return record.error();
  // No such statement is not an error; the caller gets a default VersionCapture.
  if (!*record) return VersionCapture{};
  const SqlRow& rec = **record;
  const int64_t record_id = rec.Int(0);
  const std::string payload = rec.Text(3);
  const std::string hash = core::Sha256Hex(payload);

  auto latest = store_.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT version_no, COALESCE(payload_hash, '') FROM hakedis_versions WHERE record_id = ? "
                    "ORDER BY version_no DESC LIMIT 1",
                    record_id);
  });
  if (!latest) return latest.error();
  // Stays 0 when there is no version yet, so the first one captured is number 1.
  int latest_no = 0;
  if (*latest) {
    latest_no = static_cast<int>((*latest)->Int(0));
    if ((*latest)->Text(1) == hash) return VersionCapture{latest_no, false};
  }

  auto inserted = store_.Write([&](Db& db) {
    return Exec(db, kInsertVersion, record_id, rec.at(1), IdOrNull(contract_id), hakedis_no, latest_no + 1, rec.Text(2),
                payload, hash, rec.Text(4), source_action, store_.NowText());
  });
  if (!inserted) return inserted.error();
  return VersionCapture{latest_no + 1, true};
}

namespace {

// The typed text matched literally: its wildcards and the escape character
// itself are escaped with a backslash.
std::string EscapeLike(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // "50%_a" becomes "50\%\_a", which works only beside the ESCAPE clause in VersionsListSql.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

namespace {

// ScanVersion reads these columns by position. The left joins keep a version whose file, contract
// or company is not found, and the closing space lets the next clause be appended.
constexpr std::string_view kSelectVersion =
    "SELECT v.id, v.record_id, COALESCE(v.file_id, 0), COALESCE(v.contract_id, 0), COALESCE(v.hakedis_no, ''), "
    "v.version_no, COALESCE(v.status, ''), COALESCE(v.payload_hash, ''), COALESCE(v.report_path, ''), "
    "COALESCE(v.source_action, ''), v.created_at, COALESCE(w.file_no, ''), COALESCE(c.work_name, ''), "
    "COALESCE(co.name, '') FROM hakedis_versions v "
    "LEFT JOIN work_files w ON w.id = v.file_id "
    "LEFT JOIN contracts c ON c.id = v.contract_id "
    "LEFT JOIN companies co ON co.id = c.company_id ";

// The versions list after `select` (which names its columns and ends with
// the joins): its search, order and limit, and their values.
std::string VersionsListSql(std::string_view select, std::string_view search, int limit, std::vector<SqlValue>& binds) {
  std::string sql(select);
  const std::string text = core::TrimSpace(search);
  if (!text.empty()) {
    sql +=
        "WHERE w.file_no LIKE ? ESCAPE '\\' OR co.name LIKE ? ESCAPE '\\' OR c.work_name LIKE ? ESCAPE '\\' "
        "OR v.hakedis_no LIKE ? ESCAPE '\\' ";
    const std::string pattern = "%" + EscapeLike(text) + "%";
    // One pattern for each of the four placeholders. assign() replaces what `binds` held, so it
    // must come before the limit is added.
    binds.assign(4, SqlValue(pattern));
  }
  sql += "ORDER BY v.created_at DESC, v.id DESC LIMIT ?";
  // A limit below 1 means 500.
  binds.emplace_back(limit < 1 ? 500 : limit);
  return sql;
}

}  // namespace

core::Result<std::vector<HakedisVersion>> Archive::ListVersions(std::string_view search, int limit) {
  std::vector<SqlValue> binds;
  const std::string sql = VersionsListSql(kSelectVersion, search, limit, binds);
  auto rows = store_.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows) return rows.error();
  std::vector<HakedisVersion> out;
  out.reserve(rows->size());
  for (const auto& r : *rows) out.push_back(ScanVersion(r));
  return out;
}

// Gives the ids in the order ListVersions would list them, without reading the other columns.
core::Result<std::vector<int64_t>> Archive::ListVersionIds(std::string_view search, int limit) {
  // The joins only where the search looks at them.
  const bool searched = !core::TrimSpace(search).empty();
  std::vector<SqlValue> binds;
  // `searched` makes the same trimmed test as VersionsListSql, so w, c and co are joined whenever
  // its WHERE names them; if the two tests differed, the SQL could name a missing table.
  const std::string sql = VersionsListSql(
      searched ? "SELECT v.id FROM hakedis_versions v LEFT JOIN work_files w ON w.id = v.file_id "
                 "LEFT JOIN contracts c ON c.id = v.contract_id LEFT JOIN companies co ON co.id = c.company_id "
               : "SELECT v.id FROM hakedis_versions v ",
      search, limit, binds);
  std::vector<int64_t> ids;
  auto read =
      store_.Read([&](Db& db) { return QueryEachV(db, sql, binds, [&](const RowView& r) { ids.push_back(r.Int(0)); }); });
  if (!read.ok()) return read.error();
  return ids;
}

core::Result<std::vector<HakedisVersion>> Archive::GetVersions(const std::vector<int64_t>& ids) {
  // The IN list is handed over open, for RowsInOrder to complete with the ids.
  return RowsInOrder<HakedisVersion>(store_, std::string(kSelectVersion) + "WHERE v.id IN (", ids, ScanVersion);
}

}  // namespace zorvet::store
