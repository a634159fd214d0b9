/*
 * Keeps autosave drafts in hakedis_drafts, one row per text key, with the whole payload as JSON
 * and some of its fields copied into columns. A save settles the contract and hakediş numbers,
 * builds the key, moves a row of another number out of the way, then inserts or updates, and reads
 * the result back through the loader. Loading tries the id key first and then the older key forms,
 * where the row's contract number must also fit. Queries that return drafts share one column
 * order, which ScanDraft reads by position, so the two must change together.
 */
#include "store/drafts.hpp"

#include <algorithm>
#include <array>

#include "core/statuses.hpp"
#include "core/keys.hpp"
#include "core/text.hpp"
#include "store/json.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace keys = core::keys;

namespace {

// A payload value in text form: texts unchanged, numbers in plain decimal.
std::string PlainValueText(const core::Value* v) {
  // ArgOrPayload passes null for a missing key, so a missing value and a blank one end up the
  // same.
  if (!v) return "";
  if (const auto* d = v->As<double>()) return core::Decimal::FromDouble(*d).PlainText();
  return v->Text();
}

// Goes through the keys in the order given and returns the first value that is not blank, trimmed.
// A missing key and a value of spaces are both passed over; when nothing is left the result is
// empty, not an error.
std::string FirstFilled(const core::ValueMap& m, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    auto it = m.find(k);
    if (it == m.end()) continue;
    std::string text = core::TrimSpace(it->second.Text());
    if (!text.empty()) return text;
  }
  return "";
}

// A non-blank argument wins and the payload is not looked at: " 3 " gives "3" whatever the payload
// holds. The result is trimmed either way, which the key functions and the owner comparison in
// MoveForeignDraft build on.
std::string ArgOrPayload(std::string_view arg, const core::ValueMap& payload, const char* key) {
  std::string v = core::TrimSpace(arg);
  if (!v.empty()) return v;
  auto it = payload.find(key);
  return core::TrimSpace(PlainValueText(it == payload.end() ? nullptr : &it->second));
}

// A missing, null or unwritable value becomes "[]", so the column gets a JSON text in each case
// and the save does not fail here.
std::string DeductionsJson(const core::ValueMap& payload) {
  auto it = payload.find(keys::header::kDeductionItems);
  if (it == payload.end() || it->second.IsNull()) return "[]";
  auto json = WriteJson(it->second);
  return json ? *json : "[]";
}

// Fourteen columns at positions 0 to 13; DraftColumns adds the payload, or NULL in its place, at
// 14. Since the place is filled either way, ListOpenHakedisDrafts can put its joined names at 15
// and 16. A column added here shifts all of those numbers.
constexpr std::string_view kDraftColumnsBeforePayload =
    "d.id, d.draft_key, COALESCE(d.contract_id, 0), d.contract_no, d.hakedis_no, d.status, d.period_start, "
    "d.period_end, d.report_date, d.invoice_no, d.autosave_at, d.last_action, d.created_at, d.updated_at, ";

// A payload left unread comes as NULL, which scans as the empty object.
std::string DraftColumns(DraftPayloads payloads) {
  return std::string(kDraftColumnsBeforePayload) + (payloads == DraftPayloads::Decoded ? "d.payload" : "NULL");
}

// WorkName and CompanyName stay empty here, because the single-draft query does not select them.
HakedisDraft ScanDraft(const SqlRow& r) {
  HakedisDraft d;
  d.ID = r.Int(0);
  d.DraftKey = r.Text(1);
  d.ContractID = r.Int(2);
  // Eleven texts for columns 3 to 13, in the order of kDraftColumnsBeforePayload. Swapping two
  // entries on one side only would put values into the wrong fields without any error.
  std::string* texts[] = {&d.ContractNo, &d.HakedisNo,  &d.Status,     &d.PeriodStart, &d.PeriodEnd, &d.ReportDate,
                          &d.InvoiceNo,  &d.AutosaveAt, &d.LastAction, &d.CreatedAt,   &d.UpdatedAt};
  size_t col = 3;
  for (std::string* t : texts) *t = r.Text(col++);
  d.Payload = ReadJsonObject(r.Text(14, "{}"));
  return d;
}

// Three outcomes: an error when the read fails, an empty optional when no row has the key, else
// the draft with its payload decoded.
Result<std::optional<HakedisDraft>> LoadByKey(Store& s, const std::string& key) {
  auto row = s.Read([&](Db& db) {
    return QueryRow(db, "SELECT " + DraftColumns(DraftPayloads::Decoded) + " FROM hakedis_drafts d WHERE d.draft_key=?",
                    key);
  });
  if (!row) return row.error();
  if (!*row) return std::optional<HakedisDraft>();
  return std::optional<HakedisDraft>(ScanDraft(**row));
}

// The ten columns lifted from the payload, in the insert's order.
std::vector<SqlValue> LiftedColumns(const core::ValueMap& m) {
  // The start and end dates may come under either of two keys; the first one named wins when both
  // are filled. With a blank kStartDate and "2024-01-01" under kPeriodStart, period_start gets
  // "2024-01-01". A field found nowhere gives an empty text, and the invoice amount is passed as
  // text too.
  return {FirstFilled(m, {keys::header::kStartDate, keys::header::kPeriodStart}),
          FirstFilled(m, {keys::header::kEndDate, keys::header::kPeriodEnd}),
          FirstFilled(m, {keys::header::kReportDate}),
          FirstFilled(m, {keys::header::kInvoiceNo}),
          FirstFilled(m, {keys::header::kInvoiceDate}),
          FirstFilled(m, {keys::header::kInvoiceAmount}),
          FirstFilled(m, {keys::header::kAcceptanceNo}),
          FirstFilled(m, {keys::header::kAcceptanceDate}),
          FirstFilled(m, {keys::header::kMovableNo}),
          FirstFilled(m, {keys::header::kMovableDate})};
}

}  // namespace

namespace {

constexpr std::string_view kNumberPrefix = "NO:";

// "ID" followed by digits only: the form of the keys of drafts saved by contract id.
bool looksLikeIdKey(std::string_view c) {
  // At least one digit must follow: "ID12" passes, while "ID", "ID1A" and "id12" do not. Without
  // the length test a bare "ID" would pass, as all_of is true for an empty range.
  if (c.size() < 3 || c.substr(0, 2) != "ID") return false;
  return std::all_of(c.begin() + 2, c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Expects both parts trimmed already. Two empty parts give "GENEL::TASLAK", and an empty number
// alone gives, for instance, "2024/5::TASLAK".
std::string joinKey(const std::string& contract, const std::string& number) {
  return (contract.empty() ? "GENEL" : contract) + "::" + (number.empty() ? "TASLAK" : number);
}

}  // namespace

// With hakediş number "3": "2024/5" gives "2024/5::3", "ID1" gives "NO:ID1::3", and "NO:ID1" gives
// "NO:NO:ID1::3".
std::string DraftKeyFor(std::string_view contract_no, std::string_view hakedis_no) {
  std::string c = core::TrimSpace(contract_no), h = core::TrimSpace(hakedis_no);
  // A typed number never meets a key of another form: "ID1" would share
  // contract 1's key, and "NO:ID1" the key of the typed number "ID1".
  if (looksLikeIdKey(c) || std::string_view(c).substr(0, kNumberPrefix.size()) == kNumberPrefix) {
    c = std::string(kNumberPrefix) + c;
  }
  return joinKey(c, h);
}

// The current form comes first, so a caller that takes the first fitting row prefers it. "2024/5"
// has one key, as both forms agree; "ID1" with "3" has two, "NO:ID1::3" and then "ID1::3".
std::vector<std::string> OlderDraftKeys(std::string_view contract_no, std::string_view hakedis_no) {
  std::vector<std::string> keys = {DraftKeyFor(contract_no, hakedis_no)};
  // Before typed numbers got the prefix, "ID1" and "NO:ID1" were stored as typed.
  std::string typed = joinKey(core::TrimSpace(contract_no), core::TrimSpace(hakedis_no));
  if (typed != keys.front()) keys.push_back(std::move(typed));
  return keys;
}

// With an id the contract number plays no part in the key, so a draft is still found after its
// contract's number changes. Id 7 with " 3 " gives "ID7::3", with a blank number "ID7::TASLAK".
std::string DraftKeyV2(int64_t contract_id, std::string_view contract_no, std::string_view hakedis_no) {
  if (contract_id <= 0) return DraftKeyFor(contract_no, hakedis_no);
  std::string h = core::TrimSpace(hakedis_no);
  return "ID" + std::to_string(contract_id) + "::" + (h.empty() ? "TASLAK" : h);
}

namespace {

// A key written before typed numbers got the prefix may hold another
// number's draft: "ID1::3" of the typed number "ID1" under contract 1's key,
// "NO:ID1::3" of the typed number "NO:ID1" under the key of "ID1". Such a
// draft moves to its own key before the save takes the key, unless that key
// is held already (the newer form of the same draft, which then wins).
core::Status MoveForeignDraft(Db& db, const std::string& key, int64_t contract_id, const std::string& contract) {
  auto row = QueryRow(db,
                      "SELECT id, COALESCE(contract_id, 0), contract_no, hakedis_no FROM hakedis_drafts "
                      "WHERE draft_key=?",
                      key);
  if (!row) return row.error();
  if (!*row) return core::Ok();
  const int64_t owner_id = (*row)->Int(1);
  const std::string owner = core::TrimSpace((*row)->Text(2));
  if (owner_id <= 0 && owner.empty()) return core::Ok();  // nothing tells whose it is
  // Ids decide when the save has one, else the contract numbers. Saving "ID5::3" for contract 5
  // over a row without an id whose contract number is "ID5" compares 0 with 5: the row is foreign,
  // and its own key is "NO:ID5::3".
  const bool foreign = contract_id > 0 ? owner_id != contract_id : owner != contract;
  if (!foreign) return core::Ok();
  // Built by the same functions that saves and loads use, so the moved draft is found by the next
  // load of its own number.
  const std::string own_key =
      owner_id > 0 ? DraftKeyV2(owner_id, owner, (*row)->Text(3)) : DraftKeyFor(owner, (*row)->Text(3));
  if (own_key == key) return core::Ok();
  // When the own key is taken, NOT EXISTS makes this update no row, which still counts as success.
  // The old row then keeps the key and is overwritten by the insert that follows.
  return StatusOf(Exec(db,
                       "UPDATE hakedis_drafts SET draft_key=? WHERE id=? AND NOT EXISTS "
                       "(SELECT 1 FROM hakedis_drafts WHERE draft_key=?)",
                       own_key, (*row)->Int(0), own_key));
}

}  // namespace

core::Result<HakedisDraft> SaveHakedisAutosaveDraft(Store& s, int64_t contract_id, std::string_view contract_no,
                                                    std::string_view hakedis_no, const core::ValueMap& payload,
                                                    std::string_view status, std::string_view last_action) {
  // Taken once, so autosave_at, updated_at, the payload's autosave time and, for a new row,
  // created_at are all the same moment.
  std::string now = s.NowText();
  std::string number = ArgOrPayload(hakedis_no, payload, keys::header::kHakedisNo);
  std::string contract = ArgOrPayload(contract_no, payload, keys::header::kContractNo);
  // DraftKeyV2 would put in the same word; setting it here also gives the column and the payload
  // the number that the key shows.
  if (number.empty()) number = "TASLAK";
  // The caller's payload stays as it was. The six keys are set before the JSON is written and the
  // columns are lifted, so the stored JSON and the columns describe the same save.
  core::ValueMap copy = payload;
  copy[keys::header::kContractID] = core::Value(contract_id);
  copy[keys::header::kContractNo] = core::Value(contract);
  copy[keys::header::kHakedisNo] = core::Value(number);
  copy[keys::header::kStatus] = core::Value(std::string(status));
  copy[keys::header::kLastAction] = core::Value(std::string(last_action));
  copy[keys::header::kAutosaveAt] = core::Value(now);
  auto json = WriteJson(copy);
  if (!json) return json.error();
  std::string key = DraftKeyV2(contract_id, contract, number);

  // The values follow the column list of the insert by position: six here, ten from LiftedColumns
  // and five at the end, 21 in all. A new column needs its name, its placeholder, its value at the
  // same place and a line in the update part.
  std::vector<SqlValue> values = {key, contract_id, contract, number, status, *json};
  for (SqlValue& v : LiftedColumns(copy)) values.push_back(std::move(v));
  values.insert(values.end(), {DeductionsJson(copy), now, last_action, now, now});
  {
    auto r = s.Write([&](Db& db) -> Result<ExecResult> {
      // This has to come before the insert, which would otherwise overwrite the other number's
      // draft through the conflict clause. A failed move ends the save with nothing inserted.
      if (auto moved = MoveForeignDraft(db, key, contract_id, contract); !moved) return moved.error();
      // ON CONFLICT needs draft_key to be unique in the table. The update part leaves out
      // created_at, so a repeated save keeps the time of the first one while updated_at moves on.
      return ExecV(db,
                   "INSERT INTO hakedis_drafts(draft_key, contract_id, contract_no, hakedis_no, status, payload, "
                   "period_start, period_end, report_date, invoice_no, invoice_date, invoice_amount, acceptance_no, "
                   "acceptance_date, movable_no, movable_date, deductions_json, autosave_at, last_action, "
                   "created_at, updated_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
                   "ON CONFLICT(draft_key) DO UPDATE SET contract_id=excluded.contract_id, "
                   "contract_no=excluded.contract_no, hakedis_no=excluded.hakedis_no, status=excluded.status, "
                   "payload=excluded.payload, period_start=excluded.period_start, period_end=excluded.period_end, "
                   "report_date=excluded.report_date, invoice_no=excluded.invoice_no, "
                   "invoice_date=excluded.invoice_date, invoice_amount=excluded.invoice_amount, "
                   "acceptance_no=excluded.acceptance_no, acceptance_date=excluded.acceptance_date, "
                   "movable_no=excluded.movable_no, movable_date=excluded.movable_date, "
                   "deductions_json=excluded.deductions_json, autosave_at=excluded.autosave_at, "
                   "last_action=excluded.last_action, updated_at=excluded.updated_at",
                   values);
    });
    if (!r) return r.error();
  }
  // Reads with the numbers settled above, not with the arguments, since either may have come from
  // the payload. The reread row carries what the insert did not return: its id and the created_at
  // of an earlier save.
  auto saved = LoadHakedisAutosaveDraft(s, contract_id, contract, number);
  if (!saved) return saved.error();
  if (!*saved) return core::NewError("Hakediş taslağı kaydedildikten sonra okunamadı.");
  return std::move(**saved);
}

core::Result<std::optional<HakedisDraft>> LoadHakedisAutosaveDraft(Store& s, int64_t contract_id,
                                                                   std::string_view contract_no,
                                                                   std::string_view hakedis_no) {
  const std::string contract = core::TrimSpace(contract_no), number = core::TrimSpace(hakedis_no);
  if (contract_id > 0) {
    auto current = LoadByKey(s, DraftKeyV2(contract_id, contract, number));
    // Returns at once on an error or a hit. Without a contract number it stops on a miss as well,
    // because the older keys would then be the "GENEL::" ones, which belong to no particular
    // contract.
    if (!current || *current || contract.empty()) return current;
  }
  // A key of the older forms may hold another number's draft: only a row of
  // this number counts (an empty one is taken as this one).
  for (const std::string& key : OlderDraftKeys(contract, number)) {
    auto found = LoadByKey(s, key);
    if (!found) return found;
    if (!*found) continue;
    const std::string owner = core::TrimSpace((*found)->ContractNo);
    // For "ID1" and "3" without an id, "NO:ID1::3" is tried first. A row under "ID1::3" then
    // counts only if its contract number is "ID1" or blank; a row with another number is passed
    // over, not reported as an error.
    if (owner.empty() || owner == contract) return found;
  }
  return std::optional<HakedisDraft>();
}

core::Result<std::vector<HakedisDraft>> ListOpenHakedisDrafts(Store& s, int64_t contract_id,
                                                              std::string_view contract_no, int64_t limit,
                                                              DraftPayloads payloads) {
  SqlWhere where;
  where.Add("(d.status IS NULL OR d.status IN (?, 'Hesaplandı'))", core::kStatusDraft);
  // Both filters apply when both are given, and neither when the id is not above 0 and the number
  // is empty. The number is compared as passed, without trimming.
  if (contract_id > 0) where.Add("d.contract_id=?", contract_id);
  if (!contract_no.empty()) where.Add("COALESCE(d.contract_no, '')=?", contract_no);
  std::vector<SqlValue> binds = where.Binds();
  // LIMIT holds the last placeholder of the statement, so its value must come after those of the
  // filters.
  binds.emplace_back(limit > 0 ? limit : 50);
  // The left joins keep a draft whose contract or company row is missing, with empty names.
  // Ordering by id after updated_at gives drafts saved at the same moment a fixed order.
  std::string sql = "SELECT " + DraftColumns(payloads) +
                    ", COALESCE(c.work_name, ''), COALESCE(co.name, '') FROM hakedis_drafts d "
                    "LEFT JOIN contracts c ON c.id = d.contract_id LEFT JOIN companies co ON co.id = c.company_id" +
                    where.Sql() + " ORDER BY d.updated_at DESC, d.id DESC LIMIT ?";
  auto rows = s.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows) return rows.error();
  std::vector<HakedisDraft> out;
  out.reserve(rows->size());
  for (const SqlRow& r : *rows) {
    out.push_back(ScanDraft(r));
    out.back().WorkName = r.Text(15);
    out.back().CompanyName = r.Text(16);
  }
  return out;
}

core::Status SetHakedisDraftStatus(Store& s, int64_t contract_id, std::string_view contract_no,
                                   std::string_view hakedis_no, std::string_view status, std::string_view last_action) {
  // The numbers come from the arguments alone. A blank hakediş number means the "TASLAK" draft,
  // and the older key forms are not tried.
  std::string key = DraftKeyV2(contract_id, contract_no, hakedis_no);
  std::string now = s.NowText();
  return StatusOf(s.Write([&](Db& db) {
    // Only the columns change. The status and last action inside the payload JSON stay as the last
    // save wrote them, so the current ones are in Status and LastAction.
    return Exec(db, "UPDATE hakedis_drafts SET status=?, last_action=?, autosave_at=?, updated_at=? WHERE draft_key=?",
                status, last_action, now, now, key);
  }));
}

core::Status DeleteHakedisDraftByID(Store& s, int64_t id) {
  return StatusOf(s.Write([&](Db& db) { return Exec(db, "DELETE FROM hakedis_drafts WHERE id=?", id); }));
}

}  // namespace zorvet::store
