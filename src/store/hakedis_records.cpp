// Saving, listing and loading stored statements, their numbers and the
// history handed to the summary calculation.
#include "core/statuses.hpp"
#include "store/hakedis_records.hpp"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/drafts.hpp"
#include "store/json.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace keys = core::keys;

// Rows are read by position, so the column order here and the reading order in ScanHakedisRecord
// must change together. The LEFT JOINs keep a statement whose contract or company is gone, with 0
// as its contract id or empty names. The text ends before any WHERE, and conditions added to it
// need the r. prefix because contracts and companies have an id column too.
const std::string_view kHakedisRecordSelect = R"(SELECT r.id, COALESCE(r.contract_id, 0), r.contract_no,
  r.hakedis_no, r.period_start, r.period_end, r.report_date, r.invoice_no, r.status, r.contractor_name,
  r.contract_total, r.price_diff_total, r.net_total, r.vat_total, r.gross_total, r.deduction_amount,
  r.payable_total, r.cumulative_contract_total, r.cumulative_price_diff_total, r.cumulative_net_total,
  r.file_path, COALESCE(r.payload, '{}'), r.created_at, r.updated_at, COALESCE(c.work_name, ''),
  COALESCE(co.name, '')
FROM hakedis_records r LEFT JOIN contracts c ON c.id = r.contract_id LEFT JOIN companies co ON co.id = c.company_id)";

HakedisRecordRow ScanHakedisRecord(const SqlRow& r) {
  HakedisRecordRow h;
  h.ID = r.Int(0);
  h.ContractID = r.Int(1);
  // The 24 targets stand in the order of columns 2 to 25, from contract_no to the company name.
  // They are all strings, so two swapped entries would still compile and quietly exchange values.
  std::string* texts[] = {&h.ContractNo,
                          &h.HakedisNo,
                          &h.PeriodStart,
                          &h.PeriodEnd,
                          &h.ReportDate,
                          &h.InvoiceNo,
                          &h.Status,
                          &h.ContractorName,
                          &h.ContractTotal,
                          &h.PriceDiffTotal,
                          &h.NetTotal,
                          &h.VATTotal,
                          &h.GrossTotal,
                          &h.DeductionAmount,
                          &h.PayableTotal,
                          &h.CumulativeContractTotal,
                          &h.CumulativePriceDiffTotal,
                          &h.CumulativeNetTotal,
                          &h.FilePath,
                          &h.Payload,
                          &h.CreatedAt,
                          &h.UpdatedAt,
                          &h.WorkName,
                          &h.CompanyName};
  // Columns 0 and 1 are the integer ids read above, so the texts begin at 2.
  size_t col = 2;
  for (std::string* t : texts) *t = r.Text(col++);
  return h;
}

namespace {

// These go into the bound values by position, so their order must match the run from
// contract_total to cumulative_net_total in both the INSERT and the UPDATE of WriteRecordMain.
// CalculateAndSaveHakedisRecord sets the same ten keys before it saves.
constexpr const char* kTotalKeys[] = {keys::header::kContractTotal,
                                      keys::header::kPriceDiffTotal,
                                      keys::header::kNetTotal,
                                      keys::header::kVATTotal,
                                      keys::header::kGrossTotal,
                                      keys::header::kDeductionAmount,
                                      keys::header::kPayableTotal,
                                      keys::header::kCumulativeContractTotal,
                                      keys::header::kCumulativePriceDiffTotal,
                                      keys::header::kCumulativeNetTotal};

// The first key whose value, in its text form and trimmed, is not blank.
std::string RowText(const core::Row& row, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const core::Value* v = row.Find(k);
    if (!v) continue;
    // A key that is present but blank does not end the search. With a quantity of "  " and liters
    // of "120", the result is "120".
    std::string text = core::TrimSpace(v->Text());
    if (!text.empty()) return text;
  }
  return "";
}

// A whole number after trimming ("+3", "-2", "12"), else 0.
int64_t WholeNumber(std::string_view text) {
  std::string t = core::TrimSpace(text);
  std::string_view digits = t;
  // std::from_chars accepts a leading minus but no plus, so one plus is taken off first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t n = 0;
  auto res = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The number must use up the whole text: "12a", an empty text and a value too large for 64 bits
  // all give 0. The history queries take a result of 0 or less as "no upper limit", so an
  // unreadable number widens their selection instead of failing it.
  if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || digits.empty()) return 0;
  return n;
}

// A missing item list, a value of another type and a failed JSON write all end as "[]", so the
// column still receives a JSON array. This differs from the payload in BuildColumns, where a
// failed write stops the save.
std::string DeductionsJson(const core::Meta& header) {
  const core::Value* v = header.Find(keys::header::kDeductionItems);
  if (!v || !v->Is<std::vector<core::DeductionItem>>()) return "[]";
  auto json = WriteJson(*v);
  return json ? *json : "[]";
}

// The header's columns of a record, in the insert's order from contract_no
// to payload.
struct RecordColumns {
  std::vector<SqlValue> main;    // contract_id .. payload (22 values)
  std::vector<SqlValue> second;  // invoice_date .. deductions_json (7 values)
};

Result<RecordColumns> BuildColumns(Store& s, int64_t contract_id, const std::string& hakedis_no,
                                   const core::Meta& header, const std::vector<core::Row>& rows,
                                   std::string_view status) {
  // The contract is needed here only as a fallback for the contract number and the contractor
  // name, which is why the save can go on without it.
  auto contract = GetContract(s, contract_id);  // a failed lookup counts as no contract
  std::optional<Contract> c = contract ? *contract : std::nullopt;
  // The payload keeps the whole header, including keys that have no column of their own, and the
  // rows are put under one extra key. An entry the header already had under that key is replaced.
  core::ValueMap payload(header.begin(), header.end());
  core::ValueList row_values(rows.begin(), rows.end());
  payload[keys::header::kRows] = core::Value(std::move(row_values));
  // This runs before the transaction opens, so a payload that cannot be written ends the save with
  // the database untouched.
  auto json = WriteJson(payload);
  if (!json) return json.error();

  // The fallback is used when the first value is empty. Header values therefore win over the
  // contract's, and the start and end date keys win over the period keys.
  auto or_else = [](std::string v, std::string fallback) { return v.empty() ? fallback : v; };
  RecordColumns cols;
  // The values are bound by position: these nine, then the ten totals, the file path and the
  // payload, 21 in all. A new column has to be added at the same place here and in both statements
  // of WriteRecordMain.
  cols.main = {contract_id,
               or_else(header.Get(keys::header::kContractNo), c ? c->ContractNo : ""),
               hakedis_no,
               or_else(header.Get(keys::header::kStartDate), header.Get(keys::header::kPeriodStart)),
               or_else(header.Get(keys::header::kEndDate), header.Get(keys::header::kPeriodEnd)),
               header.Get(keys::header::kReportDate),
               header.Get(keys::header::kInvoiceNo),
               status,
               or_else(header.Get(keys::header::kContractorName), c ? c->CompanyName : "")};
  for (const char* key : kTotalKeys) cols.main.emplace_back(header.Get(key));
  cols.main.emplace_back(header.Get(keys::header::kFilePath));
  cols.main.emplace_back(std::move(*json));
  // The six keys follow the SET list of the second UPDATE in SaveHakedisRecordHeader, where the
  // deductions come seventh and the record id is added last.
  for (const char* key : {keys::header::kInvoiceDate, keys::header::kInvoiceAmount, keys::header::kAcceptanceNo,
                          keys::header::kAcceptanceDate, keys::header::kMovableNo, keys::header::kMovableDate}) {
    cols.second.emplace_back(header.Get(key));
  }
  cols.second.emplace_back(DeductionsJson(header));
  return cols;
}

// Inserts the record, or replaces the found one's columns and drops its
// items; gives the record id. Runs inside the caller's transaction.
Result<int64_t> WriteRecordMain(Db& db, int64_t contract_id, const std::string& hakedis_no,
                                std::vector<SqlValue> values, const std::string& now) {
  // A statement is identified by contract id and number together. SQL equality does not match
  // NULL, so a record whose contract_id has become NULL is not found here and a new one is
  // inserted.
  auto found =
      QueryId(db, "SELECT id FROM hakedis_records WHERE contract_id=? AND hakedis_no=?", contract_id, hakedis_no);
  if (!found) return found.error();
  // Both statements begin with the same 21 values in the same order, so one list serves either.
  // Beyond these the INSERT has places for created_at and updated_at, and the UPDATE for
  // updated_at and the id. The UPDATE leaves created_at alone, so a replaced statement keeps its
  // id and its creation time.
  auto id = InsertOrUpdate(
      db, *found,
      "INSERT INTO hakedis_records(contract_id, contract_no, hakedis_no, period_start, period_end, report_date, "
      "invoice_no, status, contractor_name, contract_total, price_diff_total, net_total, vat_total, gross_total, "
      "deduction_amount, payable_total, cumulative_contract_total, cumulative_price_diff_total, "
      "cumulative_net_total, file_path, payload, created_at, updated_at) "
      "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      "UPDATE hakedis_records SET contract_id=?, contract_no=?, hakedis_no=?, period_start=?, period_end=?, "
      "report_date=?, invoice_no=?, status=?, contractor_name=?, contract_total=?, price_diff_total=?, "
      "net_total=?, vat_total=?, gross_total=?, deduction_amount=?, payable_total=?, cumulative_contract_total=?, "
      "cumulative_price_diff_total=?, cumulative_net_total=?, file_path=?, payload=?, updated_at=? WHERE id=?",
      std::move(values), now);
  // A failed write is passed on, and a newly inserted record has no items to clear.
  if (!id || !*found) return id;
  // Without this, replacing a statement of five rows with one of three would leave the five old
  // items beside the new ones.
  auto del = Exec(db, "DELETE FROM hakedis_record_items WHERE record_id=?", *id);
  if (!del) return del.error();
  return id;
}

Status WriteRecordItems(Db& db, int64_t record_id, const std::vector<core::Row>& rows) {
  // The statement is prepared once and run for each row, which is why the loop ends with a Reset
  // before the next Bind.
  auto stmt = Stmt::Prepare(db,
                            "INSERT INTO hakedis_record_items(record_id, row_no, fuel_name, unit, quantity, "
                            "contract_price, contract_amount, price_diff, net_amount, vat_amount, gross_amount, "
                            "payload) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
  if (!stmt) return stmt.error();
  // Items are numbered 1, 2, 3 by their place in the list. A row number carried inside the row
  // itself is not used for the column.
  int64_t n = 0;
  for (const core::Row& row : rows) {
    std::string unit = RowText(row, {keys::row::kUnit});
    // An item that cannot be written as JSON is stored with an empty payload while its columns are
    // still filled. A failed bind or run, in contrast, is returned and rolls back the whole
    // statement.
    auto json = WriteJson(static_cast<const core::ValueMap&>(row));
    // Where two keys are given, the first one with text wins. CalculateAndSaveHakedisRecord writes
    // its computed figures under the first key of each pair, so they take precedence over an older
    // value under the second.
    Status st = stmt->Bind(
        {record_id, ++n, RowText(row, {keys::row::kFuelName, keys::row::kYakitTipi}), unit.empty() ? "Litre" : unit,
         RowText(row, {keys::row::kQuantity, keys::row::kLiters}), RowText(row, {keys::row::kContractPrice}),
         RowText(row, {keys::row::kContractAmount}), RowText(row, {keys::row::kPriceDiff}),
         RowText(row, {keys::row::kNetAmount, keys::row::kCurrentNet}),
         RowText(row, {keys::row::kVATAmount, keys::row::kVAT}),
         RowText(row, {keys::row::kGrossAmount, keys::row::kRowTotal}), json ? *json : std::string()});
    if (st) st = stmt->Run();
    if (!st) return st;
    stmt->Reset();
  }
  return core::Ok();
}

// The item map of a row whose item columns start at `at`; keys inserted in
// their sorted order, so each insert is at the end.
template <class R>
core::ValueMap ScanItemMap(const R& r, size_t at = 0) {
  core::ValueMap m;
  // Fuel and quantity are each stored under two keys, so that readers of either name find them.
  // The first use copies the string and the last one moves it, so the order of these uses matters.
  std::string fuel = r.Text(at + 1), quantity = r.Text(at + 3);
  // The hint is right only while the calls below stay in key order, so a new key belongs at its
  // sorted place and not at the end.
  auto put = [&m](const char* key, core::Value v) { m.emplace_hint(m.end(), key, std::move(v)); };
  // The offsets count from row_no: 1 fuel, 2 unit, 3 quantity, 4 price, 5 amount, 6 price
  // difference, 7 net, 8 VAT, 9 gross. With `at` 0 the amount is column 5; in the history query,
  // where record_id comes first and `at` is 1, it is column 6.
  put(keys::row::kContractAmount, core::Value(r.Text(at + 5)));
  put(keys::row::kContractPrice, core::Value(r.Text(at + 4)));
  put(keys::row::kFuelName, core::Value(fuel));
  put(keys::row::kGrossAmount, core::Value(r.Text(at + 9)));
  put(keys::row::kLiters, core::Value(quantity));
  put(keys::row::kNetAmount, core::Value(r.Text(at + 7)));
  put(keys::row::kPriceDiff, core::Value(r.Text(at + 6)));
  put(keys::row::kQuantity, core::Value(std::move(quantity)));
  put(keys::row::kRowNo, core::Value(r.Int(at)));
  put(keys::row::kUnit, core::Value(r.Text(at + 2, "Litre")));
  put(keys::row::kVATAmount, core::Value(r.Text(at + 8)));
  put(keys::row::kYakitTipi, core::Value(std::move(fuel)));
  return m;
}

// ScanItemMap depends on this column order. ListHakedisEngineHistory repeats the same ten columns
// after the record id, so the two lists must be changed together.
constexpr std::string_view kSelectItems =
    "SELECT row_no, fuel_name, unit, quantity, contract_price, contract_amount, price_diff, net_amount, "
    "vat_amount, gross_amount FROM hakedis_record_items WHERE record_id=? ORDER BY row_no";

core::ValueMap HistoryMap(const SqlRow& r) {
  core::ValueMap m;
  m[keys::header::kRecordID] = core::Value(r.Int(0));
  // The fourteen names match columns 1 to 14 of the query in ListHakedisEngineHistory. Net, VAT
  // and gross go under the "current" keys here, not under the keys the save uses for the same
  // columns.
  const char* names[] = {keys::header::kHakedisNo,
                         keys::header::kStartDate,
                         keys::header::kEndDate,
                         keys::header::kReportDate,
                         keys::header::kInvoiceNo,
                         keys::header::kContractTotal,
                         keys::header::kPriceDiffTotal,
                         keys::header::kCurrentNetTotal,
                         keys::header::kCurrentVATTotal,
                         keys::header::kCurrentGrossTotal,
                         keys::header::kPayableTotal,
                         keys::header::kCumulativeContractTotal,
                         keys::header::kCumulativePriceDiffTotal,
                         keys::header::kCumulativeNetTotal};
  size_t col = 1;
  for (const char* k : names) m[k] = core::Value(r.Text(col++));
  return m;
}

// The WHERE clause picking statements by contract id, else contract number,
// else all of them.
std::string ContractScope(int64_t contract_id, std::string_view contract_no, std::vector<SqlValue>& binds) {
  // A positive id decides alone and the number is then ignored, whereas ListHakedisRecords applies
  // both when both are given. The bind is added here, so a caller must add its own binds
  // afterwards to match the order of the placeholders.
  if (contract_id > 0) {
    binds.emplace_back(contract_id);
    return " WHERE contract_id=?";
  }
  if (!contract_no.empty()) {
    binds.emplace_back(contract_no);
    return " WHERE contract_no=?";
  }
  // The condition that is true for every row lets a caller append " AND ..." without knowing which
  // case was chosen.
  return " WHERE 1=1";
}

}  // namespace

core::Result<int64_t> SaveHakedisRecordHeader(Store& s, int64_t contract_id, const std::string& hakedis_no,
                                              const core::Meta& header, const std::vector<core::Row>& rows,
                                              std::string_view status) {
  // The columns are prepared outside the transaction, so the contract lookup and the JSON work are
  // finished before writing begins.
  auto cols = BuildColumns(s, contract_id, hakedis_no, header, rows, status);
  if (!cols) return cols.error();
  // One transaction: a failure part-way leaves the earlier statement as it was.
  return s.Write([&](Db& db) -> Result<int64_t> {
    // One time text serves the whole write, so a new record starts with equal creation and update
    // times.
    std::string now = s.NowText();
    auto id = WriteRecordMain(db, contract_id, hakedis_no, std::move(cols->main), now);
    if (!id) return id.error();
    std::vector<SqlValue> second = std::move(cols->second);
    // The id fills the closing WHERE id=? and so has to come after the seven column values.
    second.emplace_back(*id);
    auto upd = ExecV(db,
                     "UPDATE hakedis_records SET invoice_date=?, invoice_amount=?, acceptance_no=?, "
                     "acceptance_date=?, movable_no=?, movable_date=?, deductions_json=? WHERE id=?",
                     second);
    if (!upd) return upd.error();
    // Items come after the main record because they need its id, and because WriteRecordMain has
    // by then removed the old ones.
    if (Status st = WriteRecordItems(db, *id, rows); !st) return st.error();
    return *id;
  });
}

core::Result<std::vector<HakedisRecordRow>> ListHakedisRecords(Store& s, int64_t contract_id,
                                                               std::string_view contract_no, bool include_drafts) {
  SqlWhere where;
  if (contract_id > 0) where.Add("r.contract_id=?", contract_id);
  if (!contract_no.empty()) where.Add("COALESCE(r.contract_no, '')=?", contract_no);
  // Comparing NULL with <> gives NULL, which would drop the row. COALESCE makes a record without a
  // status count as a non-draft.
  if (!include_drafts) where.Add("COALESCE(r.status, '')<>?", core::kStatusDraft);
  // The cast puts "10" after "9", where a comparison as text would put it before. The id settles
  // the order of equal numbers.
  std::string sql = std::string(kHakedisRecordSelect) + where.Sql() + " ORDER BY CAST(r.hakedis_no AS INTEGER), r.id";
  auto rows = s.Read([&](Db& db) { return QueryRowsV(db, sql, where.Binds()); });
  if (!rows) return rows.error();
  std::vector<HakedisRecordRow> out;
  out.reserve(rows->size());
  for (const SqlRow& r : *rows) out.push_back(ScanHakedisRecord(r));
  return out;
}

core::Result<std::optional<HakedisRecordRow>> GetHakedisRecord(Store& s, int64_t id) {
  auto row = s.Read([&](Db& db) { return QueryRow(db, std::string(kHakedisRecordSelect) + " WHERE r.id=?", id); });
  if (!row) return row.error();
  // An unknown id is a successful, empty result, so callers must check both the result and the
  // optional inside it.
  if (!*row) return std::optional<HakedisRecordRow>();
  return std::optional<HakedisRecordRow>(ScanHakedisRecord(**row));
}

core::Status SetHakedisRecordFile(Store& s, int64_t record_id, std::string_view file_path, int64_t file_id) {
  // Setting the path also moves updated_at, which the chain repair compares when it chooses
  // between two records of the same period.
  return StatusOf(s.Write([&](Db& db) {
    return Exec(db, "UPDATE hakedis_records SET file_path=?, file_id=?, updated_at=? WHERE id=?", file_path,
                IdOrNull(file_id), s.NowText(), record_id);
  }));
}

core::Result<int64_t> NextHakedisNoForContract(Store& s, int64_t contract_id, std::string_view contract_no) {
  std::vector<SqlValue> binds;
  // The cast makes the maximum numeric, so "9" and "10" lead to 11. Drafts are counted as well,
  // since there is no status condition, and gaps are not filled: with 1, 2 and 5 stored the result
  // is 6.
  std::string sql = "SELECT COALESCE(MAX(CAST(hakedis_no AS INTEGER)), 0) FROM hakedis_records" +
                    ContractScope(contract_id, contract_no, binds);
  auto row = s.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!row) return row.error();  // never "1": that would let a save replace statement 1
  return (row->empty() ? 0 : row->front().Int(0)) + 1;
}

core::Result<bool> HakedisNoExistsForContract(Store& s, int64_t contract_id, std::string_view contract_no,
                                              std::string_view hakedis_no) {
  std::string number = core::TrimSpace(hakedis_no);
  // A blank number is answered without a query, so this result cannot fail.
  if (number.empty()) return false;
  std::vector<SqlValue> binds;
  std::string sql =
      "SELECT COUNT(*) FROM hakedis_records" + ContractScope(contract_id, contract_no, binds) + " AND hakedis_no=?";
  binds.emplace_back(number);
  auto row = s.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!row) return row.error();
  return !row->empty() && row->front().Int(0) > 0;
}

core::Result<std::vector<core::ValueMap>> ListHakedisRecordItems(Store& s, int64_t record_id) {
  // A record without items, or an id that does not exist, gives an empty list and not an error.
  auto rows = s.Read([&](Db& db) { return QueryRows(db, kSelectItems, record_id); });
  if (!rows) return rows.error();
  std::vector<core::ValueMap> out;
  out.reserve(rows->size());
  for (const SqlRow& r : *rows) out.push_back(ScanItemMap(r));
  return out;
}

core::Result<std::vector<core::ValueMap>> ListHakedisEngineHistory(Store& s, int64_t contract_id,
                                                                   std::string_view contract_no,
                                                                   std::string_view hakedis_no) {
  int64_t number = WholeNumber(hakedis_no);
  SqlWhere where;
  where.Add("COALESCE(r.status, '')<>?", core::kStatusDraft);
  // The id and the number narrow the selection together, so statements saved under an earlier
  // number of the same contract drop out. ListHakedisLeftOutOfHistory counts those.
  if (contract_id > 0) where.Add("r.contract_id=?", contract_id);
  if (!contract_no.empty()) where.Add("COALESCE(r.contract_no, '')=?", core::TrimSpace(contract_no));
  // The limit is strict, so recalculating statement 3 reads 1 and 2 and never its own stored
  // totals. With a blank or unreadable number there is no limit.
  if (number > 0) where.Add("CAST(r.hakedis_no AS INTEGER)<?", number);
  auto rows = s.Read([&](Db& db) {
    return QueryRowsV(db,
                      "SELECT r.id, r.hakedis_no, r.period_start, r.period_end, COALESCE(r.report_date, ''), "
                      "COALESCE(r.invoice_no, ''), COALESCE(r.contract_total, '0'), "
                      "COALESCE(r.price_diff_total, '0'), COALESCE(r.net_total, '0'), COALESCE(r.vat_total, '0'), "
                      "COALESCE(r.gross_total, '0'), COALESCE(r.payable_total, '0'), r.cumulative_contract_total, "
                      "r.cumulative_price_diff_total, r.cumulative_net_total FROM hakedis_records r" +
                          where.Sql() + " ORDER BY CAST(r.hakedis_no AS INTEGER), r.id",
                      where.Binds());
  });
  if (!rows) return rows.error();
  std::vector<core::ValueMap> out;
  out.reserve(rows->size());
  // The maps keep the order of the rows, and the pairing by index further down relies on it.
  for (const SqlRow& r : *rows) out.push_back(HistoryMap(r));

  // The items of every selected record in one pass: the items table has no
  // index on record_id, so a query per record would scan it once per record.
  std::map<int64_t, core::ValueList> by_record;
  // The same conditions and binds are used again, which works because this query also names the
  // records table r.
  Status items = s.Read([&](Db& db) {
    return QueryEachV(db,
                      "SELECT i.record_id, i.row_no, i.fuel_name, i.unit, i.quantity, i.contract_price, "
                      "i.contract_amount, i.price_diff, i.net_amount, i.vat_amount, i.gross_amount "
                      "FROM hakedis_record_items i CROSS JOIN hakedis_records r ON r.id = i.record_id" +
                          where.Sql() + " ORDER BY i.record_id, i.row_no",
                      where.Binds(), [&](const RowView& item) {
                        // Column 0 is the record id, so the item columns start at 1. The ORDER BY
                        // makes each record's list come out in row order.
                        by_record[item.Int(0)].push_back(core::Value(ScanItemMap(item, 1)));
                      });
  });
  if (!items) return out;  // the records stay, without items
  for (size_t i = 0; i < out.size(); ++i) {
    auto it = by_record.find((*rows)[i].Int(0));
    // A record without items gets an empty list here, whereas after a failed item query the key is
    // absent altogether. Each list can be moved out because a record id occurs once in the result.
    out[i][keys::header::kItems] = core::Value(it == by_record.end() ? core::ValueList() : std::move(it->second));
  }
  return out;
}

core::Result<LeftOutHistory> ListHakedisLeftOutOfHistory(Store& s, int64_t contract_id, std::string_view contract_no,
                                                         std::string_view hakedis_no) {
  const std::string number_text = core::TrimSpace(contract_no);
  // Without both values there is nothing to compare, and the result is a count of zero, not a
  // failure.
  if (contract_id <= 0 || number_text.empty()) return LeftOutHistory{};
  // The engine's history (ListHakedisEngineHistory) with the contract number turned round.
  SqlWhere where;
  where.Add("COALESCE(r.status, '')<>?", core::kStatusDraft);
  where.Add("r.contract_id=?", contract_id);
  where.Add("COALESCE(r.contract_no, '')<>?", number_text);
  if (const int64_t number = WholeNumber(hakedis_no); number > 0) where.Add("CAST(r.hakedis_no AS INTEGER)<?", number);
  auto rows = s.Read([&](Db& db) {
    return QueryRowsV(db,
                      "SELECT COALESCE(r.contract_no, '') FROM hakedis_records r" + where.Sql() +
                          " ORDER BY CAST(r.hakedis_no AS INTEGER), r.id",
                      where.Binds());
  });
  if (!rows) return rows.error();
  LeftOutHistory out;
  for (const SqlRow& r : *rows) {
    ++out.count;
    std::string old = r.Text(0);
    // The count covers records while the list holds distinct numbers: three records under A, A and
    // B give a count of 3 and the list A, B. A record without a contract number counts as
    // different and appears as an empty text.
    if (std::find(out.contract_nos.begin(), out.contract_nos.end(), old) == out.contract_nos.end())
      out.contract_nos.push_back(std::move(old));
  }
  return out;
}

core::Result<core::HakedisSummary> CalculateHakedisForContract(Store& s, int64_t contract_id,
                                                               const std::string& hakedis_no, const core::Meta& header,
                                                               const std::vector<core::Row>& rows) {
  auto contract = GetContract(s, contract_id);
  // A failed lookup stops the calculation, unlike in BuildColumns, because the VAT rate may depend
  // on the contract. A contract that is merely absent is accepted.
  if (!contract) return contract.error();
  const std::optional<Contract>& c = *contract;
  core::Meta meta = header;
  // Values are filled in on a copy and only where the header has none, so the caller's header
  // stays unchanged and its own entries win.
  auto fill = [&](const char* key, const std::string& value) {
    if (meta.Get(key).empty()) meta.Set(key, core::Value(value));
  };
  if (c) {
    fill(keys::header::kContractNo, c->ContractNo);
    fill(keys::header::kContractorName, c->CompanyName);
  }
  fill(keys::header::kHakedisNo, hakedis_no);
  // The rate comes from the header if given there, then from the contract, and otherwise from the
  // default.
  fill(keys::header::kVATRate, c ? c->KDVRateDecimal().PlainText() : core::DefaultKDVRate().PlainText());
  // This has to follow the fills: a header without a contract number would otherwise search the
  // history by contract id alone and take in statements saved under another number.
  auto history = ListHakedisEngineHistory(s, contract_id, meta.Get(keys::header::kContractNo), hakedis_no);
  if (!history) return history.error();
  return core::CalculateHakedisSummary(rows, &meta, *history);
}

core::Result<SavedHakedis> CalculateAndSaveHakedisRecord(Store& s, int64_t contract_id, const std::string& hakedis_no,
                                                         const core::Meta& header, const std::vector<core::Row>& rows,
                                                         std::string_view status, std::string_view file_path) {
  auto summary = CalculateHakedisForContract(s, contract_id, hakedis_no, header, rows);
  if (!summary) return summary.error();
  const core::HakedisSummary& sum = *summary;

  core::Meta meta = header;
  // The number passed in replaces the header's here, so the payload agrees with the hakedis_no
  // column.
  meta.Set(keys::header::kHakedisNo, core::Value(hakedis_no));
  // The table holds pointers into the summary, so the summary must not be moved before the loop
  // below has read them. Totals the header brought along are overwritten by the computed ones.
  const std::pair<const char*, const core::Decimal*> totals[] = {
      {keys::header::kContractTotal, &sum.CurrentContractTotal},
      {keys::header::kPriceDiffTotal, &sum.CurrentPriceDiffTotal},
      {keys::header::kNetTotal, &sum.CurrentNetTotal},
      {keys::header::kVATTotal, &sum.CurrentVATTotal},
      {keys::header::kGrossTotal, &sum.CurrentGrossTotal},
      {keys::header::kDeductionAmount, &sum.DeductionAmount},
      {keys::header::kPayableTotal, &sum.PayableTotal},
      {keys::header::kCumulativeContractTotal, &sum.CumulativeContractTotal},
      {keys::header::kCumulativePriceDiffTotal, &sum.CumulativePriceDiffTotal},
      {keys::header::kCumulativeNetTotal, &sum.CumulativeNetTotal}};
  for (const auto& [key, value] : totals) meta.Set(key, core::Value(value->PlainText()));
  meta.Set(keys::header::kDeductionItems, core::Value(sum.DeductionItems));
  // With no path given, a path already in the header is kept.
  if (!file_path.empty()) meta.Set(keys::header::kFilePath, core::Value(std::string(file_path)));

  std::vector<core::Row> stored;
  stored.reserve(sum.Rows.size());
  for (const core::NormalizedRow& n : sum.Rows) {
    // The row starts as a copy of its source, so keys the calculation does not set, such as the
    // contract price and price difference, are stored as they came.
    core::Row row = n.Source;
    row.Set(keys::row::kQuantity, core::Value(n.Liters.PlainText()));
    row.Set(keys::row::kContractAmount, core::Value(n.ContractAmount.PlainText()));
    row.Set(keys::row::kNetAmount, core::Value(n.CurrentNet.PlainText()));
    row.Set(keys::row::kVATAmount, core::Value(n.CurrentVAT.PlainText()));
    row.Set(keys::row::kGrossAmount, core::Value(n.CurrentGross.PlainText()));
    stored.push_back(std::move(row));
  }
  auto id = SaveHakedisRecordHeader(s, contract_id, hakedis_no, meta, stored, status);
  if (!id) return id.error();  // no report may be logged for a statement never stored
  // The draft is marked after the save has succeeded, and the outcome of that marking is
  // discarded: if it fails, the statement stays stored and the call still reports success.
  std::string action = "Hakediş kaydı oluşturuldu: " + std::string(status);
  (void)SetHakedisDraftStatus(s, contract_id, meta.Get(keys::header::kContractNo), hakedis_no, status, action);
  // The summary is moved out last because `sum` refers to it up to this point.
  return SavedHakedis{*id, std::move(*summary)};
}

}  // namespace zorvet::store
