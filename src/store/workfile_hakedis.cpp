// How the hakediş work of a work file continues, and the saved state of one
// of its hakediş statements.
#include <charconv>
#include <set>

#include "core/statuses.hpp"
#include "core/keys.hpp"
#include "core/text.hpp"
#include "store/db.hpp"
#include "store/json.hpp"
#include "store/workfiles.hpp"

namespace zorvet::store {

namespace keys = core::keys;
namespace {

// Statement statuses after which the next hakediş gets the next number.
const std::set<std::string, std::less<>>& finalStatuses() {
  // Built once, on the first call. The texts are compared exactly with the status column, so a
  // status missing here makes DetermineHakedisTransition resume the record instead of moving on.
  static const std::set<std::string, std::less<>> statuses = {"Excel Oluşturuldu", "Kesinleşti", "Onaylandı", "Kilitli",
                                                              "Tamamlandı"};
  return statuses;
}

// Reads the text as a whole number, or gives 0 when any part of it does not fit: " 12 " gives 12,
// while "12a", "+5", an empty text and a value too large for 64 bits give 0.
int64_t wholeNumber(std::string_view text) {
  std::string t = core::TrimSpace(text);
  int64_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  return n;
}

// Expects the update time in the column right after status_col. The three keys overwrite keys of
// the same name in the payload.
void markSource(core::ValueMap& map, const char* source, const SqlRow& row, size_t status_col) {
  map["_source"] = core::Value(source);
  map["_status"] = core::Value(row.Text(status_col));
  map["_updated_at"] = core::Value(row.Text(status_col + 1));
}

// The decoded item payloads of a record; absent when the items cannot be queried.
std::optional<core::ValueList> itemPayloadRows(Store& store, int64_t record_id) {
  auto rows = store.Read([&](Db& db) {
    return QueryRows(db, "SELECT payload FROM hakedis_record_items WHERE record_id = ? ORDER BY row_no", record_id);
  });
  if (!rows.ok()) return std::nullopt;
  core::ValueList list;
  for (const auto& r : *rows) {
    auto value = ReadJson(r.Text(0));
    // A payload that is not a JSON object is left out, so the list can be shorter than the table's
    // rows.
    if (value && value->Is<core::ValueMap>()) list.push_back(std::move(*value));
  }
  return list;
}

}  // namespace

// The file only supplies the contract; drafts and records are searched by contract id. An open
// draft comes first, then the record with the highest number: record 3 with a final status leads
// to "next" with 4, with another status to "resume_record" with 3. With neither, the work starts
// as "new" at 1.
core::Result<HakedisTransition> DetermineHakedisTransition(Store& store, int64_t file_id) {
  auto loaded = GetFile(store, file_id);
  if (!loaded.ok()) return loaded.error();
  if (!loaded->has_value()) return core::NewFileManagementError("Dosya bulunamadı.");
  HakedisTransition t;
  t.File = std::move(**loaded);
  int64_t contract_id = t.File.ContractID;

  // The draft updated last wins, whatever its number. If this query fails, the search simply goes
  // on with the records, whereas a failing record query ends the call.
  auto draft = store.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT hakedis_no FROM hakedis_drafts WHERE contract_id = ? "
                    "AND (status IS NULL OR status IN (?, 'Hesaplandı')) "
                    "ORDER BY updated_at DESC, id DESC LIMIT 1",
                    contract_id, core::kStatusDraft);
  });
  if (draft.ok() && draft->has_value()) {
    std::string no = core::TrimSpace((*draft)->Text(0));
    t.Mode = "resume_draft";
    t.HakedisNo = no.empty() ? "1" : no;
    return t;
  }

  // The numbers are stored as text, and the cast makes 10 rank above 9; compared as text, "9"
  // would come first and the work would go back to an old statement.
  auto record = store.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT hakedis_no, status FROM hakedis_records WHERE contract_id = ? "
                    "ORDER BY CAST(hakedis_no AS INTEGER) DESC, id DESC LIMIT 1",
                    contract_id);
  });
  if (!record.ok()) return record.error();
  if (!record->has_value()) {
    t.Mode = "new";
    t.HakedisNo = "1";
    return t;
  }
  int64_t n = wholeNumber((*record)->Text(0));
  if (finalStatuses().count((*record)->Text(1)) > 0) {
    t.Mode = "next";
    t.HakedisNo = std::to_string(n + 1);
  } else {
    t.Mode = "resume_record";
    // The floor of 1 covers a number that wholeNumber turned into 0.
    t.HakedisNo = std::to_string(n < 1 ? 1 : n);
  }
  return t;
}

// Looks for a draft with this number, of any status, and uses a record only when none is found.
// The number must match the stored text exactly. An unknown file or statement gives an empty
// optional, not an error.
core::Result<std::optional<core::ValueMap>> LoadHakedisSnapshot(Store& store, int64_t file_id,
                                                                std::string_view hakedis_no) {
  auto loaded = GetFile(store, file_id);
  if (!loaded.ok()) return loaded.error();
  if (!loaded->has_value()) return std::optional<core::ValueMap>();
  int64_t contract_id = (*loaded)->ContractID;

  auto draft = store.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT payload, status, updated_at FROM hakedis_drafts WHERE contract_id = ? AND hakedis_no = ? "
                    "ORDER BY updated_at DESC, id DESC LIMIT 1",
                    contract_id, hakedis_no);
  });
  if (draft.ok() && draft->has_value()) {
    core::ValueMap map = ReadJsonObject((*draft)->Text(0));
    markSource(map, "draft", **draft, 1);
    return std::optional<core::ValueMap>(std::move(map));
  }

  auto record = store.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT id, payload, status, updated_at FROM hakedis_records WHERE contract_id = ? "
                    "AND hakedis_no = ? ORDER BY updated_at DESC, id DESC LIMIT 1",
                    contract_id, hakedis_no);
  });
  if (!record.ok()) return record.error();
  if (!record->has_value()) return std::optional<core::ValueMap>();
  const SqlRow& r = **record;
  core::ValueMap map = ReadJsonObject(r.Text(1));
  // Rows inside the payload take precedence; the item table is read only when the key is absent.
  // If that read fails the key stays absent, while a record without items gets an empty list.
  if (map.find(keys::header::kRows) == map.end()) {
    if (auto rows = itemPayloadRows(store, r.Int(0))) map[keys::header::kRows] = core::Value(std::move(*rows));
  }
  // The status is column 2 here, not 1 as for the draft, because this SELECT starts with the id.
  markSource(map, "record", r, 2);
  return std::optional<core::ValueMap>(std::move(map));
}

// Matching is by contract and number, so several rows can be attached at once, and finding none is
// still a success.
core::Status AttachHakedisToFile(Store& store, int64_t file_id, int64_t contract_id, std::string_view hakedis_no) {
  // Two statements on their own: the statements stay attached when the drafts fail.
  return store.Locked([&](Db& db) -> core::Status {
    auto records = Exec(db, "UPDATE hakedis_records SET file_id = ? WHERE contract_id = ? AND hakedis_no = ?",
                        IdOrNull(file_id), contract_id, hakedis_no);
    if (!records.ok()) return records.error();
    return StatusOf(Exec(db, "UPDATE hakedis_drafts SET file_id = ? WHERE contract_id = ? AND hakedis_no = ?",
                         IdOrNull(file_id), contract_id, hakedis_no));
  });
}

}  // namespace zorvet::store
