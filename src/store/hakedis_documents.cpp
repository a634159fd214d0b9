/*
 * Rebuilds a saved statement's header and rows from the database, and compares a record with its
 * produced document on disk to tell whether that document is out of date. HakedisRecordPayload
 * takes the header from the record's JSON and the rows from hakedisRecordRows, which falls back to
 * plain columns where an item has no JSON fields. ListStaleHakedisDocuments passes each listed
 * record through staleReason, which rests on the file helpers at the end.
 */
#include "store/hakedis_documents.hpp"

#include <chrono>
#include <ctime>
#include <system_error>

#include "core/keys.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/db.hpp"
#include "store/hakedis_records.hpp"
#include "store/json.hpp"
#include "store/periods.hpp"

namespace zorvet::store {

namespace keys = core::keys;
namespace {

constexpr const char* kNoDocument = "Evrak üretilmemiş.";
constexpr const char* kDocumentMissing = "Evrak dosyası bulunamadı.";
constexpr const char* kRecordNewer = "Kayıt evraktan sonra güncellendi.";

bool twoDigits(std::string_view s, size_t at, int& out) {
  // The length test comes before the characters are read, and `out` is written only on success.
  if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

// Exactly year-month-dayThh:mm:ss, read in local time.
std::optional<std::time_t> parseStamp(std::string_view s) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') {
    return std::nullopt;
  }
  int c = 0, y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (!twoDigits(s, 0, c) || !twoDigits(s, 2, y) || !twoDigits(s, 5, mo) || !twoDigits(s, 8, d) ||
      !twoDigits(s, 11, h) || !twoDigits(s, 14, mi) || !twoDigits(s, 17, se)) {
    return std::nullopt;
  }
  core::Date date{c * 100 + y, mo, d};
  // Checked before mktime, which would carry excess fields over instead of refusing them: 31
  // February would become a day in March.
  if (!date.Valid() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = date.year - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  // -1 lets mktime work out whether daylight saving applied; a fixed 0 could shift summer stamps
  // by an hour.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

bool blankPayload(std::string_view text) {
  std::string t = core::TrimSpace(text);
  return t.empty() || t == "{}";
}

// A row built from the item's columns, for items whose payload is empty.
core::Row rowFromColumns(const SqlRow& r) {
  core::Row row;
  // The numbers follow the SELECT in hakedisRecordRows, where 0 is the payload, so a column moved
  // there must be moved here too. Fuel name and quantity each fill two keys.
  row[keys::row::kYakitTipi] = core::Value(r.Text(1));
  row[keys::row::kFuelName] = core::Value(r.Text(1));
  row[keys::row::kUnit] = core::Value(r.Text(2));
  row[keys::row::kQuantity] = core::Value(r.Text(3));
  row[keys::row::kLiters] = core::Value(r.Text(3));
  row[keys::row::kContractPrice] = core::Value(r.Text(4));
  row[keys::row::kContractAmount] = core::Value(r.Text(5));
  row[keys::row::kPriceDiff] = core::Value(r.Text(6));
  row[keys::row::kNetAmount] = core::Value(r.Text(7));
  row[keys::row::kVATAmount] = core::Value(r.Text(8));
  row[keys::row::kGrossAmount] = core::Value(r.Text(9));
  return row;
}

const char* staleReason(const HakedisRecordRow& r, const std::string& path) {
  // The order matters: recordNewerThanFile also answers true when it cannot read the file's time,
  // so a missing file must be caught first to get its own reason.
  if (path.empty()) return kNoDocument;
  if (!fileExists(path)) return kDocumentMissing;
  if (recordNewerThanFile(r.UpdatedAt, path)) return kRecordNewer;
  return nullptr;
}

}  // namespace

core::Result<std::vector<core::Row>> hakedisRecordRows(Store& store, int64_t record_id) {
  auto items = store.Read([&](Db& db) {
    return QueryRows(db,
                     "SELECT COALESCE(payload, ''), COALESCE(fuel_name, ''), COALESCE(unit, ''), "
                     "COALESCE(quantity, ''), COALESCE(contract_price, ''), COALESCE(contract_amount, ''), "
                     "COALESCE(price_diff, ''), COALESCE(net_amount, ''), COALESCE(vat_amount, ''), "
                     "COALESCE(gross_amount, '') FROM hakedis_record_items WHERE record_id = ? ORDER BY row_no",
                     record_id);
  });
  if (!items.ok()) return items.error();
  std::vector<core::Row> rows;
  rows.reserve(items->size());
  for (const auto& item : *items) {
    core::ValueMap decoded;
    if (!blankPayload(item.Text(0))) decoded = ReadJsonObject(item.Text(0));
    // An item whose JSON yields no fields is built from its columns, so each item still gives one
    // row.
    rows.push_back(decoded.empty() ? rowFromColumns(item) : core::Row(std::move(decoded)));
  }
  return rows;
}

core::Result<HakedisPayload> HakedisRecordPayload(Store& store, int64_t record_id) {
  auto record = store.Read([&](Db& db) {
    return QueryRow(db, "SELECT COALESCE(payload, '{}') FROM hakedis_records WHERE id = ?", record_id);
  });
  if (!record.ok()) return record.error();
  // An unknown id is no error: the caller gets an empty header and no rows.
  if (!record->has_value()) return HakedisPayload{};
  core::Meta header;
  std::string payload = (*record)->Text(0);
  if (!blankPayload(payload)) header = core::Meta(ReadJsonObject(payload));
  // The rows are read from the item rows, one per calculation row.
  header.erase(keys::header::kRows);
  auto rows = hakedisRecordRows(store, record_id);
  if (!rows.ok()) return rows.error();
  return HakedisPayload{std::move(header), std::move(*rows)};
}

core::Result<std::vector<StaleDocument>> ListStaleHakedisDocuments(Store& store, int64_t contract_id) {
  auto records = ListHakedisRecords(store, contract_id > 0 ? contract_id : 0, "", false);
  if (!records.ok()) return records.error();
  std::vector<StaleDocument> stale;
  for (const auto& r : *records) {
    std::string path = core::TrimSpace(r.FilePath);
    if (const char* reason = staleReason(r, path)) {
      stale.push_back({r.ID, r.HakedisNo, periodText(r.PeriodStart, r.PeriodEnd), path, reason});
    }
  }
  return stale;
}

bool pathEntryExists(std::string_view path) {
  std::string p = core::TrimSpace(path);
  if (p.empty()) return false;
  std::error_code ec;
  // With `ec` a path that cannot be examined gives false instead of an exception. A folder counts
  // here, unlike in fileExists.
  return std::filesystem::exists(core::PathFromText(p), ec);
}

bool fileExists(std::string_view path) {
  std::error_code ec;
  auto status = std::filesystem::status(core::PathFromText(path), ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool recordNewerThanFile(std::string_view updated_at, std::string_view path) {
  std::error_code ec;
  auto written = std::filesystem::last_write_time(core::PathFromText(path), ec);
  // When the file's time or the stamp cannot be read the answer is true, so a document of unknown
  // age is listed as stale.
  if (ec) return true;
  auto stamp = parseStamp(core::TrimSpace(updated_at));
  if (!stamp) return true;
  auto written_sys = std::chrono::file_clock::to_sys(written);
  // Stamps carry whole seconds: against a file written at 10:00:05.3, a record stamped 10:00:05 is
  // not newer, while one stamped 10:00:06 is.
  return std::chrono::system_clock::from_time_t(*stamp) > written_sys;
}

}  // namespace zorvet::store
