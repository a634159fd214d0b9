/*
 * Stores price-difference drafts as one table row per work file, period and fuel filter, with the
 * window's rows kept as JSON in the payload column. Saving normalises the key texts, encodes the
 * payload, sums its rows into the total columns, upserts, and then reads the draft back through
 * the loader. Loading builds a WHERE tail behind a shared column list, and a single scanner turns
 * the row into a struct and decodes the JSON. The liters query reads that same JSON but merges
 * several drafts, oldest to newest. Encoder and decoder must keep using the same keys, and the
 * scanner the same column order.
 */
#include "store/pricediff_drafts.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/statuses.hpp"
#include "core/keys.hpp"
#include "core/text.hpp"
#include "store/db.hpp"
#include "store/json.hpp"

namespace zorvet::store {

namespace keys = core::keys;

// Pads both forms to 26 characters so that text order equals time order. "2024-01-02 03:04:05"
// gets ".000000" appended, while "2024-01-02 03:04:05.12" becomes "2024-01-02 03:04:05.12000000"
// and is cut to "2024-01-02 03:04:05.120000". The column is spliced into the SQL as it stands, so
// pass a column name and not user text.
std::string draftTimeOrder(std::string_view column) {
  std::string c(column);
  return "(CASE WHEN instr(" + c + ", '.') = 0 THEN " + c + " || '.000000' ELSE substr(" + c +
         " || '000000', 1, 26) END)";
}

namespace {

constexpr const char* kNeedsFile = "Fiyat farkı çalışmasını kaydetmek için aktif dosya gerekir.";

// The positions in this list are a contract: scanPriceDraft reads all of them by number and
// LoadPriceDifferenceLiterRows reads 2, 3 and 15. Add a new column at the end, or renumber both.
// The trailing space lets callers append "WHERE ..." directly.
const std::string kDraftColumns =
    std::string(
        "SELECT id, file_id, start_date, end_date, fuel_filter, COALESCE(firma, ''), COALESCE(contract_price, "
        "''), COALESCE(a1_net, ''), COALESCE(kdv_rate, ''), COALESCE(status, '") +
    core::kStatusDraft +
    "'), COALESCE(total_liters, '0'), "
    "COALESCE(price_diff_total, '0'), COALESCE(vat_total, '0'), COALESCE(grand_total, '0'), "
    "COALESCE(report_path, ''), COALESCE(payload, '{}'), created_at, updated_at FROM price_difference_drafts ";

// A number stored under the key is not turned into text; it reads as empty, just like a missing
// key.
std::string textOf(const core::ValueMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end()) return "";
  const std::string* s = it->second.As<std::string>();
  return s ? *s : "";
}

int64_t intOf(const core::ValueMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end()) return 0;
  if (const int64_t* i = it->second.As<int64_t>()) return *i;
  if (const double* d = it->second.As<double>();
      d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.2e18) {
    return static_cast<int64_t>(*d);
  }
  return 0;
}

// Filled by position, so the order here must follow the declaration order of PriceDraftRow. All
// the fields are strings, and a swapped pair would still compile.
PriceDraftRow decodeRow(const core::ValueMap& m) {
  return {textOf(m, keys::pricediff::kStartDate),     textOf(m, keys::pricediff::kEndDate),
          textOf(m, keys::pricediff::kYakitTipi),     textOf(m, keys::pricediff::kEpdkGross),
          textOf(m, keys::pricediff::kA2Net),         textOf(m, keys::pricediff::kLiters),
          textOf(m, keys::pricediff::kContractPrice), textOf(m, keys::pricediff::kA1Net),
          textOf(m, keys::pricediff::kPriceDiff),     textOf(m, keys::pricediff::kVAT),
          textOf(m, keys::pricediff::kTotal)};
}

// Writes the keys that decodeRow reads. The figures go out as JSON strings, not numbers, so their
// decimal text comes back unchanged.
void writeRow(JsonWriter& w, const PriceDraftRow& r) {
  w.BeginObject()
      .Key(keys::pricediff::kStartDate)
      .String(r.StartDate)
      .Key(keys::pricediff::kEndDate)
      .String(r.EndDate)
      .Key(keys::pricediff::kYakitTipi)
      .String(r.YakitTipi)
      .Key(keys::pricediff::kEpdkGross)
      .String(r.EpdkGross)
      .Key(keys::pricediff::kA2Net)
      .String(r.A2Net)
      .Key(keys::pricediff::kLiters)
      .String(r.Liters)
      .Key(keys::pricediff::kContractPrice)
      .String(r.ContractPrice)
      .Key(keys::pricediff::kA1Net)
      .String(r.A1Net)
      .Key(keys::pricediff::kPriceDiff)
      .String(r.PriceDiff)
      .Key(keys::pricediff::kVAT)
      .String(r.VAT)
      .Key(keys::pricediff::kTotal)
      .String(r.Total)
      .EndObject();
}

// Liters as typed in Turkish number text; amounts as plain decimals.
std::optional<core::Decimal> readField(std::string_view text, DraftField field) {
  if (field == DraftField::Liters) {
    // Also drafts saved before the typed reader: their totals as they were computed.
    auto value = core::DecimalFromText(text);
    if (!value.ok()) return std::nullopt;
    return *value;
  }
  // Only the comma is replaced: "12,5" is parsed as 12.5. Dots stay where they are, so an amount
  // is not expected to carry thousands separators.
  std::string plain(text);
  std::replace(plain.begin(), plain.end(), ',', '.');
  return core::Decimal::Parse(plain);
}

// Total leaves the switch and shares the final return, so each path returns a reference. That
// reference points into the row and lives only as long as the row does.
const std::string& fieldText(const PriceDraftRow& r, DraftField field) {
  switch (field) {
    case DraftField::Liters:
      return r.Liters;
    case DraftField::PriceDiff:
      return r.PriceDiff;
    case DraftField::VAT:
      return r.VAT;
    case DraftField::Total:
      break;
  }
  return r.Total;
}

// Column 15 is the payload and is decoded last, out of numeric order; 16 and 17 are the
// timestamps. The summary fields come from the table columns and Payload from the JSON, and the
// two are not compared here.
PriceDifferenceDraft scanPriceDraft(const SqlRow& row) {
  PriceDifferenceDraft d;
  d.ID = row.Int(0);
  d.FileID = row.Int(1);
  d.StartDate = row.Text(2);
  d.EndDate = row.Text(3);
  d.FuelFilter = row.Text(4);
  d.Firma = row.Text(5);
  d.ContractPrice = row.Text(6);
  d.A1Net = row.Text(7);
  d.KDVRate = row.Text(8);
  d.Status = row.Text(9);
  d.TotalLiters = row.Text(10);
  d.PriceDiffTotal = row.Text(11);
  d.VATTotal = row.Text(12);
  d.GrandTotal = row.Text(13);
  d.ReportPath = row.Text(14);
  d.CreatedAt = row.Text(16);
  d.UpdatedAt = row.Text(17);
  d.Payload = decodePriceDraftPayload(row.Text(15));
  return d;
}

// Gives three outcomes: a database error, an empty optional when no row matches, or the decoded
// draft. The binds fill the placeholders of the WHERE tail from left to right. Decoding happens
// after the read has returned, so the JSON work is not done inside it.
template <class... A>
core::Result<std::optional<PriceDifferenceDraft>> queryDraft(Store& store, std::string_view where, const A&... binds) {
  auto row =
      store.Read([&](Db& db) { return QueryRow(db, std::string(kDraftColumns) + std::string(where), binds...); });
  if (!row.ok()) return row.error();
  if (!row->has_value()) return std::optional<PriceDifferenceDraft>();
  return std::optional<PriceDifferenceDraft>(scanPriceDraft(**row));
}

struct DraftKey {
  std::string start, end, fuel_filter;
};

// Saving and loading both build their key here, so a date or filter typed with different spacing
// or date form can still meet the same table row. Changing the normalisation would separate new
// lookups from drafts already stored.
DraftKey draftKey(std::string_view start, std::string_view end, std::string_view fuel_filter) {
  return {core::ISODateText(start), core::ISODateText(end), core::TrimSpace(fuel_filter)};
}

}  // namespace

std::string encodePriceDraftPayload(const PriceDraftPayload& p) {
  JsonWriter w;
  w.BeginObject()
      .Key(keys::pricediff::kFileID)
      .Int(p.FileID)
      .Key(keys::pricediff::kFileNo)
      .String(p.FileNo)
      .Key(keys::pricediff::kStartDate)
      .String(p.StartDate)
      .Key(keys::pricediff::kEndDate)
      .String(p.EndDate)
      .Key(keys::pricediff::kFuelFilter)
      .String(p.FuelFilter)
      .Key(keys::pricediff::kFirma)
      .String(p.Firma)
      .Key(keys::pricediff::kContractPrice)
      .String(p.ContractPrice)
      .Key(keys::pricediff::kA1Net)
      .String(p.A1Net)
      .Key(keys::pricediff::kVATRate)
      .String(p.KDVRate)
      .Key(keys::pricediff::kRows)
      .BeginArray();
  for (const auto& r : p.Rows) writeRow(w, r);
  w.EndArray().EndObject();
  // Only texts and integers are written, which cannot fail.
  auto text = std::move(w).Finish();
  // Should the writer report an error after all, an empty object is stored, which decodes as an
  // empty payload.
  return text.ok() ? *text : std::string("{}");
}

PriceDraftPayload decodePriceDraftPayload(std::string_view json) {
  core::ValueMap m = ReadJsonObject(json);
  PriceDraftPayload p;
  p.FileID = intOf(m, keys::pricediff::kFileID);
  p.FileNo = textOf(m, keys::pricediff::kFileNo);
  p.StartDate = textOf(m, keys::pricediff::kStartDate);
  p.EndDate = textOf(m, keys::pricediff::kEndDate);
  p.FuelFilter = textOf(m, keys::pricediff::kFuelFilter);
  p.Firma = textOf(m, keys::pricediff::kFirma);
  p.ContractPrice = textOf(m, keys::pricediff::kContractPrice);
  p.A1Net = textOf(m, keys::pricediff::kA1Net);
  p.KDVRate = textOf(m, keys::pricediff::kVATRate);
  if (auto it = m.find(keys::pricediff::kRows); it != m.end()) {
    if (const auto* list = it->second.As<core::ValueList>()) {
      // List entries that are not objects are skipped, and the others keep their order.
      for (const auto& v : *list) {
        if (const auto* row = v.As<core::ValueMap>()) p.Rows.push_back(decodeRow(*row));
      }
    }
  }
  return p;
}

// Adds in decimal arithmetic, without going through floating point: price differences of "1,5", ""
// and "2.25" give "3.75".
std::string sumDraftField(const std::vector<PriceDraftRow>& rows, DraftField field) {
  core::Decimal sum;
  for (const auto& r : rows) {
    std::string text = core::TrimSpace(fieldText(r, field));
    if (text.empty()) continue;
    if (auto value = readField(text, field)) sum += *value;
  }
  return sum.PlainText();
}

// The totals are computed from payload.Rows, but the firm, contract price, A1 and VAT rate columns
// come from the separate arguments. The payload holds its own copies of those, and nothing here
// makes them agree, so the caller must pass matching values.
core::Result<std::optional<PriceDifferenceDraft>> SavePriceDifferenceDraft(
    Store& store, int64_t file_id, std::string_view start, std::string_view end, std::string_view fuel_filter,
    std::string_view firma, std::string_view contract_price, std::string_view a1_net, const core::Decimal& vat_rate,
    const PriceDraftPayload& payload, std::string_view status, std::string_view report_path) {
  if (file_id <= 0) return core::NewPriceWorkflowError(kNeedsFile);
  DraftKey key = draftKey(start, end, fuel_filter);
  std::string json = encodePriceDraftPayload(payload);
  // Only the blank test trims; a status with text in it is stored exactly as passed.
  std::string st = core::TrimSpace(status).empty() ? std::string(core::kStatusDraft) : std::string(status);
  {
    auto saved = store.Write([&](Db& db) {
      std::string stamp = store.clock().Now().TimestampMicro();
      // The conflict clause needs a unique index on the four key columns. created_at is missing
      // from the update list, so a second save keeps the first creation time and moves only
      // updated_at. An empty report_path keeps the path already stored, which lets a plain save
      // follow a report without losing it.
      return Exec(
          db,
          "INSERT INTO price_difference_drafts (file_id, start_date, end_date, fuel_filter, firma, contract_price, "
          "a1_net, kdv_rate, status, total_liters, price_diff_total, vat_total, grand_total, report_path, payload, "
          "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT(file_id, start_date, end_date, fuel_filter) DO UPDATE SET firma = excluded.firma, "
          "contract_price = excluded.contract_price, a1_net = excluded.a1_net, kdv_rate = excluded.kdv_rate, "
          "status = excluded.status, total_liters = excluded.total_liters, "
          "price_diff_total = excluded.price_diff_total, vat_total = excluded.vat_total, "
          "grand_total = excluded.grand_total, "
          "report_path = CASE WHEN excluded.report_path <> '' THEN excluded.report_path "
          "ELSE price_difference_drafts.report_path END, "
          "payload = excluded.payload, updated_at = excluded.updated_at",
          file_id, key.start, key.end, key.fuel_filter, firma, contract_price, a1_net, vat_rate.PlainText(), st,
          sumDraftField(payload.Rows, DraftField::Liters), sumDraftField(payload.Rows, DraftField::PriceDiff),
          sumDraftField(payload.Rows, DraftField::VAT), sumDraftField(payload.Rows, DraftField::Total), report_path,
          json, stamp, stamp);
    });
    if (!saved.ok()) return saved.error();
  }
  // The raw key texts go through the same normalisation again. Fallback is off, so a draft of
  // another period can't be returned as the one just saved.
  return LoadPriceDifferenceDraft(store, file_id, start, end, fuel_filter, false);
}

core::Result<std::optional<PriceDifferenceDraft>> LoadPriceDifferenceDraft(Store& store, int64_t file_id,
                                                                           std::string_view start, std::string_view end,
                                                                           std::string_view fuel_filter,
                                                                           bool fallback) {
  if (file_id <= 0) return std::optional<PriceDifferenceDraft>();
  DraftKey key = draftKey(start, end, fuel_filter);
  const std::string order = " ORDER BY " + draftTimeOrder("updated_at") + " DESC, id DESC LIMIT 1";
  // The exact lookup needs all three parts. With one of them blank it is skipped, and only the
  // fallback can still find a draft.
  if (!key.start.empty() && !key.end.empty() && !key.fuel_filter.empty()) {
    auto exact = queryDraft(store, "WHERE file_id = ? AND start_date = ? AND end_date = ? AND fuel_filter = ?" + order,
                            file_id, key.start, key.end, key.fuel_filter);
    // An error returns here too, so a failed read is not covered up by the fallback query.
    if (!exact.ok() || exact->has_value()) return exact;
  }
  if (!fallback) return std::optional<PriceDifferenceDraft>();
  // The fallback ignores period and filter, so a caller must look at the returned dates before
  // treating them as the ones it asked for.
  return queryDraft(store, "WHERE file_id = ?" + order, file_id);
}

core::Result<std::vector<core::LiterRow>> LoadPriceDifferenceLiterRows(Store& store, int64_t file_id,
                                                                       std::string_view start, std::string_view end) {
  if (file_id <= 0) return std::vector<core::LiterRow>();
  std::string s = core::ISODateText(start), e = core::ISODateText(end);
  std::string sql = std::string(kDraftColumns) + "WHERE file_id = ?";
  std::vector<SqlValue> binds{file_id};
  // One bound alone does not narrow the query: with just a start given, the drafts of all periods
  // are read.
  if (!s.empty() && !e.empty()) {
    sql += " AND start_date = ? AND end_date = ?";
    binds.emplace_back(s);
    binds.emplace_back(e);
  }
  // Oldest first is essential, because later drafts overwrite earlier ones in the merge below. The
  // id breaks ties between equal times.
  sql += " ORDER BY " + draftTimeOrder("updated_at") + " ASC, id ASC";
  auto rows = store.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows.ok()) return rows.error();

  std::vector<core::LiterRow> merged;
  std::map<std::tuple<std::string, std::string, std::string>, size_t> place;
  // Many rows, one or two fuels: each name folded once.
  std::map<std::string, std::string, std::less<>> folded;
  // Of a row only its days, fuel and liters: a long period's draft has
  // thousands of figures nobody reads here.
  static const std::vector<std::string_view> kRowKeys = {keys::pricediff::kStartDate, keys::pricediff::kEndDate,
                                                          keys::pricediff::kYakitTipi, keys::pricediff::kLiters};
  for (const auto& row : *rows) {
    const std::string draft_start = row.Text(2), draft_end = row.Text(3);
    // The texts come in the order of kRowKeys: 0 start, 1 end, 2 fuel, 3 liters.
    for (const auto& r : ReadJsonListTexts(row.Text(15), keys::pricediff::kRows, kRowKeys)) {
      std::string liters = core::TrimSpace(r[3]);
      // A blank in a newer draft does not erase liters typed in an older one; the older value
      // stays.
      if (liters.empty()) continue;
      std::string rs = core::ISODateText(r[0]), re = core::ISODateText(r[1]);
      // A row without its own days takes those of its draft, column by column, before the key is
      // formed.
      if (rs.empty()) rs = draft_start;
      if (re.empty()) re = draft_end;
      std::string fuel = core::TrimSpace(r[2]);
      if (rs.empty() || re.empty() || fuel.empty()) continue;
      core::LiterRow lr{rs, re, fuel, liters};
      auto fold = folded.find(fuel);
      if (fold == folded.end()) fold = folded.emplace(fuel, core::LowerGeneral(fuel)).first;
      // The map holds the row's index in merged, and merged.size() is the index the next push_back
      // will use. If an older draft has 100 liters for a period and fuel and a newer one 120, the
      // first inserts at, say, index 0 and the second overwrites index 0, leaving one row with
      // 120. Its position stays that of the first sighting, while its fuel spelling comes from the
      // newer draft.
      auto [it, inserted] = place.emplace(std::make_tuple(rs, re, fold->second), merged.size());
      if (inserted) {
        merged.push_back(std::move(lr));
      } else {
        merged[it->second] = std::move(lr);
      }
    }
  }
  return merged;
}

// Unlike a save, this replaces the stored path even with an empty one. It also renews updated_at,
// so the draft moves ahead in the queries that take the newest first.
core::Status MarkPriceDifferenceReported(Store& store, int64_t draft_id, std::string_view report_path) {
  return StatusOf(store.Write([&](Db& db) {
    return Exec(db,
                "UPDATE price_difference_drafts SET status = 'Rapor Oluşturuldu', report_path = ?, "
                "updated_at = ? WHERE id = ?",
                report_path, store.NowText(), draft_id);
  }));
}

core::Result<std::optional<PriceDifferenceDraft>> GetPriceDifferenceDraftByID(Store& store, int64_t draft_id) {
  if (draft_id <= 0) return std::optional<PriceDifferenceDraft>();
  return queryDraft(store, "WHERE id = ?", draft_id);
}

}  // namespace zorvet::store
