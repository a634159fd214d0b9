/*
 * Persists fuel prices, the log of price queries and reports, and per-file snapshots of query
 * results. Prices are upserted by day, product and unit, then read back by date range with one of
 * two product filters. Log entries and snapshots have a parent row whose id must exist before the
 * numbered child rows are inserted, so both steps run inside one store write. Price rows and
 * snapshot rows become FuelPrice values by the same rules for days, price texts and query numbers.
 * Each scanner reads columns by position and depends on the SELECT list it is paired with.
 */
#include "store/priceflow.hpp"

#include <charconv>

#include "core/text.hpp"
#include "core/value.hpp"
#include "store/rows_in_order.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

constexpr int64_t kDefaultQueryNo = 71;

// Strict year-month-day, a real day; absent otherwise.
std::optional<core::Date> ParseISODay(std::string_view text) {
  // The length and dash checks come first, so the fixed offsets used below are within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto num = [&](size_t pos, size_t len, int& out) {
    auto res = std::from_chars(text.data() + pos, text.data() + pos + len, out);
    // The end pointer must reach the end of the field; otherwise "1a" would pass as 1. A text such
    // as "2024-02-30" gets through the digit checks and is turned down by Valid().
    return res.ec == std::errc() && res.ptr == text.data() + pos + len;
  };
  core::Date d;
  if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day) || !d.Valid()) return std::nullopt;
  return d;
}

// Zero is passed as the default for a text that gives no number, so the row stays in the list
// instead of failing the whole load.
core::Decimal ReadPrice(const std::string& text) { return core::DDefault(core::Value(text), core::Zero()); }

// Only 0 is replaced; other numbers pass through unchanged.
int64_t QueryNoOr71(int64_t n) { return n == 0 ? kDefaultQueryNo : n; }

Operation ScanOperation(const SqlRow& r) {
  Operation o;
  o.ID = r.Int(0);
  // These thirteen members take columns 1 to 13 in turn, so their order must match
  // kSelectOperation. The numbered reads after the loop continue at 14; a text column added to the
  // query shifts them all.
  std::string* texts[] = {&o.OperationType,  &o.Title,         &o.StartDate, &o.EndDate, &o.FuelFilter,
                          &o.Firma,          &o.ContractPrice, &o.A1Net,     &o.KDVRate, &o.TotalLiters,
                          &o.PriceDiffTotal, &o.VATTotal,      &o.GrandTotal};
  size_t col = 1;
  for (std::string* t : texts) *t = r.Text(col++);
  o.RecordCount = r.Int(14);
  o.ErrorCount = r.Int(15);
  o.FilePath = r.Text(16);
  o.Notes = r.Text(17);
  o.CreatedAt = r.Text(18);
  o.FileID = r.Int(19);
  return o;
}

// Writes the parent row of a report and returns its id. It takes the caller's Db so that it joins
// the write already in progress. The dates are stored as passed, without normalising, and
// error_count is left out, which is one reason the log query guards that column against NULL.
Result<int64_t> InsertReportEntry(Db& db, const std::string& now, std::string_view title, std::string_view start,
                                  std::string_view end, std::string_view filter, std::string_view firma,
                                  const core::Decimal& price, const core::Decimal& a1, const core::Decimal& rate,
                                  const core::PriceDiffSums& sums, int64_t count, std::string_view file_path,
                                  int64_t file_id) {
  auto r = Exec(db,
                "INSERT INTO operations(operation_type, title, start_date, end_date, fuel_filter, firma, "
                "contract_price, a1_net, kdv_rate, total_liters, price_diff_total, vat_total, grand_total, "
                "record_count, file_path, file_id, created_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                "price_diff_report", title, start, end, filter, firma, price.PlainText(), a1.PlainText(),
                rate.PlainText(), sums.Liters.PlainText(), sums.PriceDiff.PlainText(), sums.VAT.PlainText(),
                sums.Total.PlainText(), count, file_path, IdOrNull(file_id), now);
  if (!r) return r.error();
  return r->last_insert_id;
}

// One prepared statement serves all rows, so the SQL is compiled once. The first failure ends the
// loop and is handed back, leaving the enclosing write to deal with the rows already inserted.
Status InsertReportRows(Db& db, int64_t op_id, const std::vector<core::PriceDiffRow>& rows) {
  auto stmt = Stmt::Prepare(db,
                            "INSERT INTO operation_rows(operation_id, row_no, start_date, end_date, yakit_tipi, "
                            "epdk_gross, a2_net, liters, price_diff, vat, total) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
  if (!stmt) return stmt.error();
  int64_t n = 0;
  for (const core::PriceDiffRow& row : rows) {
    // The counter is raised before use, so row_no runs from 1 in the order of the vector.
    Status st = stmt->Bind({op_id, ++n, row.StartDateISO(), row.EndDateISO(), row.Group.YakitTipi,
                            row.EpdkGross.PlainText(), row.A2Net.PlainText(), row.Liters.PlainText(),
                            row.PriceDiff.PlainText(), row.VAT.PlainText(), row.Total.PlainText()});
    if (st) st = stmt->Run();
    if (!st) return st;
    // SQLite refuses new binds on a statement that has run and not been reset, so the next pass
    // depends on this call.
    stmt->Reset();
  }
  return core::Ok();
}

// ---- snapshots ----

constexpr std::string_view kSelectSnapshot =
    "SELECT id, file_id, start_date, end_date, fuel_filter, record_count, error_count, created_at, updated_at "
    "FROM epdk_query_snapshots";

// Fills the parent fields only; Rows stays empty until LoadSnapshotWhere adds them.
EpdkSnapshot ScanSnapshot(const SqlRow& r) {
  EpdkSnapshot snap;
  snap.ID = r.Int(0);
  snap.FileID = r.Int(1);
  snap.StartDate = r.Text(2);
  snap.EndDate = r.Text(3);
  snap.FuelFilter = r.Text(4);
  snap.RecordCount = r.Int(5);
  snap.ErrorCount = r.Int(6);
  snap.CreatedAt = r.Text(7);
  snap.UpdatedAt = r.Text(8);
  return snap;
}

// Sorting by row_no restores the order in which the prices were saved. The result is built by
// position, so the SELECT list must follow the member order of EpdkSnapshotRow.
Result<std::vector<EpdkSnapshotRow>> LoadSnapshotRows(Db& db, int64_t snapshot_id) {
  auto rows = QueryRows(db,
                        "SELECT row_no, price_date, fuel_name, unit, gross_price, source, query_no, raw_hash "
                        "FROM epdk_query_snapshot_rows WHERE snapshot_id=? ORDER BY row_no",
                        snapshot_id);
  if (!rows) return rows.error();
  std::vector<EpdkSnapshotRow> out;
  out.reserve(rows->size());
  for (const SqlRow& r : *rows) {
    out.push_back({r.Int(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5), r.Int(6), r.Text(7)});
  }
  return out;
}

// The first snapshot the query finds, with its rows; absent when none.
Result<std::optional<EpdkSnapshot>> LoadSnapshotWhere(Db& db, std::string_view tail,
                                                      const std::vector<SqlValue>& binds) {
  // The tail is appended directly to the SELECT and must begin with a space. Only the front row is
  // used, so the tail's ORDER BY decides which snapshot wins and its LIMIT 1 avoids reading the
  // rest.
  auto rows = QueryRowsV(db, std::string(kSelectSnapshot) + std::string(tail), binds);
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<EpdkSnapshot>();
  EpdkSnapshot snap = ScanSnapshot(rows->front());
  // Uses the same Db as the parent query, so both reads belong to one store read. If the rows
  // can't be loaded, the error is returned instead of a snapshot without rows.
  auto snap_rows = LoadSnapshotRows(db, snap.ID);
  if (!snap_rows) return snap_rows.error();
  snap.Rows = std::move(*snap_rows);
  return std::optional<EpdkSnapshot>(std::move(snap));
}

// Finds or creates the snapshot of the key and empties its rows; under the
// lock and inside the caller's transaction.
Result<int64_t> ResetSnapshot(Db& db, int64_t file_id, const std::string& start, const std::string& end,
                              const std::string& filter, int64_t count, int64_t errors, const std::string& now) {
  auto found = QueryId(db,
                       "SELECT id FROM epdk_query_snapshots WHERE file_id=? AND start_date=? AND end_date=? AND "
                       "fuel_filter=?",
                       file_id, start, end, filter);
  if (!found) return found.error();
  // The update needs only the two counts. For an insert the four key values go in front, giving
  // file, start, end, filter, count, errors. The times, and the id of an update, are not in this
  // list; InsertOrUpdate has to supply them.
  std::vector<SqlValue> values = {count, errors};
  if (!*found) values.insert(values.begin(), {file_id, start, end, filter});
  auto id = InsertOrUpdate(db, *found,
                           "INSERT INTO epdk_query_snapshots(file_id, start_date, end_date, fuel_filter, "
                           "record_count, error_count, created_at, updated_at) VALUES(?,?,?,?,?,?,?,?)",
                           "UPDATE epdk_query_snapshots SET record_count=?, error_count=?, updated_at=? WHERE id=?",
                           std::move(values), now);
  // Returns early on an error, and also for a new snapshot, which has no rows to delete.
  if (!id || !*found) return id;
  // An updated snapshot keeps its id, so its old rows must go before the new ones are numbered
  // from 1 again; otherwise two result sets would mix under one snapshot.
  auto del = Exec(db, "DELETE FROM epdk_query_snapshot_rows WHERE snapshot_id=?", *id);
  if (!del) return del.error();
  return id;
}

// Works like InsertReportRows, with the snapshot id as parent. Prices are written as plain decimal
// text and days as year-month-day, the forms that ToFuelPrices reads back.
Status InsertSnapshotRows(Db& db, int64_t id, const std::vector<core::FuelPrice>& prices) {
  auto stmt = Stmt::Prepare(db,
                            "INSERT INTO epdk_query_snapshot_rows(snapshot_id, row_no, price_date, fuel_name, unit, "
                            "gross_price, source, query_no, raw_hash) VALUES(?,?,?,?,?,?,?,?,?)");
  if (!stmt) return stmt.error();
  int64_t n = 0;
  for (const core::FuelPrice& p : prices) {
    Status st =
        stmt->Bind({id, ++n, p.Tarih.ISO(), p.YakitTipi, p.Birim, p.Fiyat.PlainText(), p.Kaynak, p.SorguNo, p.RawHash});
    if (st) st = stmt->Run();
    if (!st) return st;
    stmt->Reset();
  }
  return core::Ok();
}

}  // namespace

// ---- the price table ----

core::Status UpsertMany(Store& s, const std::vector<core::FuelPrice>& prices) {
  // An empty list returns before a write is started.
  if (prices.empty()) return core::Ok();
  return s.Write([&](Db& db) -> Status {
    // The conflict target needs a unique index on day, product and unit. If a batch holds the same
    // key twice, the later entry wins: 40.10 followed by 40.25 leaves 40.25. The unit belongs to
    // the key, so one product priced in two units keeps two rows.
    auto stmt = Stmt::Prepare(db,
                              "INSERT INTO prices(tarih, yakit_tipi, birim, fiyat, kaynak, sorgu_no, raw_hash, "
                              "updated_at) VALUES(?,?,?,?,?,?,?,?) ON CONFLICT(tarih, yakit_tipi, birim) DO UPDATE "
                              "SET fiyat=excluded.fiyat, kaynak=excluded.kaynak, sorgu_no=excluded.sorgu_no, "
                              "raw_hash=excluded.raw_hash, updated_at=excluded.updated_at");
    if (!stmt) return stmt.error();
    // Read once, so all prices of the batch carry the same update time.
    std::string now = s.NowText();
    for (const core::FuelPrice& p : prices) {
      Status st =
          stmt->Bind({p.Tarih.ISO(), p.YakitTipi, p.Birim, p.Fiyat.PlainText(), p.Kaynak, p.SorguNo, p.RawHash, now});
      if (st) st = stmt->Run();
      if (!st) return st;
      stmt->Reset();
    }
    return core::Ok();
  });
}

namespace {

// ScanPrices reads these columns by number, 0 to 6. The trailing space lets a WHERE clause follow.
constexpr std::string_view kSelectPrices = "SELECT tarih, yakit_tipi, birim, fiyat, kaynak, sorgu_no, raw_hash FROM prices ";

// Rows of kSelectPrices with a real day whose product the filter keeps.
template <class Keep>
std::vector<core::FuelPrice> ScanPrices(const std::vector<SqlRow>& rows, const Keep& keep) {
  std::vector<core::FuelPrice> out;
  out.reserve(rows.size());
  for (const SqlRow& r : rows) {
    std::string product = r.Text(1);
    // The product test comes before the day is parsed, so rows of unwanted products cost no date
    // work.
    if (!keep(product)) continue;
    auto day = ParseISODay(r.Text(0));
    // A row with an unreadable day is skipped without an error, so the result may be shorter than
    // the rows read.
    if (!day) continue;
    core::FuelPrice p;
    p.Tarih = *day;
    p.YakitTipi = std::move(product);
    p.Birim = r.Text(2);
    p.Fiyat = ReadPrice(r.Text(3));
    p.Kaynak = r.Text(4);
    p.SorguNo = QueryNoOr71(r.Int(5));
    p.RawHash = r.Text(6);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

std::string KnownFuelPricesQuery(size_t products) {
  std::string marks;
  // Three products give "?,?,?", followed by two more placeholders for the date range. The caller
  // must therefore bind the names first, then the start, then the end.
  for (size_t i = 0; i < products; ++i) marks += i ? ",?" : "?";
  // Birim last keeps the order of LoadPricesBetween, whose index reads it so.
  return std::string(kSelectPrices) + "WHERE yakit_tipi IN (" + marks +
         ") AND tarih BETWEEN ? AND ? ORDER BY tarih, yakit_tipi, birim";
}

core::Result<std::vector<core::FuelPrice>> LoadPricesBetween(Store& s, std::string_view start, std::string_view end,
                                                             std::string_view fuel_filter) {
  std::string from = core::ISODateText(start), to = core::ISODateText(end);
  // A blank bound gives an empty list, not an error and not an open-ended range.
  if (from.empty() || to.empty()) return std::vector<core::FuelPrice>();
  auto rows = s.Read([&](Db& db) {
    // BETWEEN includes both end days. It compares text, which agrees with date order because the
    // days are written year-month-day.
    return QueryRows(db, std::string(kSelectPrices) + "WHERE tarih BETWEEN ? AND ? ORDER BY tarih, yakit_tipi", from,
                     to);
  });
  if (!rows) return rows.error();
  bool filtered = !core::TrimSpace(fuel_filter).empty();
  // The filter runs on the rows already read, since MatchFuel is a C++ rule that the SQL does not
  // know. A blank filter keeps all products.
  return ScanPrices(*rows, [&](const std::string& product) { return !filtered || core::MatchFuel(product, fuel_filter); });
}

core::Result<std::vector<core::FuelPrice>> LoadKnownFuelPricesBetween(Store& s, std::string_view start,
                                                                      std::string_view end,
                                                                      std::string_view fuel_filter) {
  std::string from = core::ISODateText(start), to = core::ISODateText(end);
  if (from.empty() || to.empty()) return std::vector<core::FuelPrice>();
  // Both queries run inside one read, on the same Db. The first collects the product spellings
  // that MergeKeepsProduct accepts, and the second fetches prices for exactly those names.
  auto rows = s.Read([&](Db& db) -> Result<std::vector<SqlRow>> {
    // The table spells a few products many ways over thousands of days: pick
    // the spellings first (one index step each), then read only their days.
    auto names = QueryRows(db, kPriceProductsQuery);
    if (!names) return names.error();
    std::vector<SqlValue> binds;
    for (const SqlRow& r : *names) {
      std::string name = r.Text(0);
      if (core::MergeKeepsProduct(name, fuel_filter)) binds.emplace_back(std::move(name));
    }
    // With no accepted spelling there is nothing to look up, and the IN list would be empty.
    if (binds.empty()) return std::vector<SqlRow>();
    // Taken before the two dates are added; counting afterwards would produce two placeholders too
    // many in the IN list.
    const size_t products = binds.size();
    binds.emplace_back(from);
    binds.emplace_back(to);
    return QueryRowsV(db, KnownFuelPricesQuery(products), binds);
  });
  if (!rows) return rows.error();
  // The IN list has already chosen the products, so only the day check still applies here.
  return ScanPrices(*rows, [](const std::string&) { return true; });
}

// ---- the operations log ----

core::Result<int64_t> SavePriceQuery(Store& s, const core::Date& first, const core::Date& last,
                                     std::string_view fuel_filter, int64_t record_count, int64_t error_count,
                                     int64_t file_id) {
  // The readable title carries the dates in Turkish form, while the date columns below get
  // year-month-day text.
  std::string title = "EPDK Fiyat Sorgusu | " + core::FormatTRDate(first) + " - " + core::FormatTRDate(last) + " | " +
                      std::string(fuel_filter);
  auto r = s.Write([&](Db& db) {
    return Exec(db,
                "INSERT INTO operations(operation_type, title, start_date, end_date, fuel_filter, record_count, "
                "error_count, file_id, created_at) VALUES(?,?,?,?,?,?,?,?,?)",
                "price_query", title, first.ISO(), last.ISO(), fuel_filter, record_count, error_count,
                IdOrNull(file_id), s.NowText());
  });
  if (!r) return r.error();
  return r->last_insert_id;
}

core::Result<int64_t> SavePriceDiffReport(Store& s, std::string_view start, std::string_view end,
                                          std::string_view fuel_filter, std::string_view firma,
                                          const core::Decimal& contract_price, const core::Decimal& a1_net,
                                          const core::Decimal& vat_rate, const std::vector<core::PriceDiffRow>& rows,
                                          std::string_view file_path, int64_t file_id) {
  // The totals of the log entry are summed from the same rows that are stored below it, before the
  // write begins.
  core::PriceDiffSums sums = core::SumPriceDiffRows(rows);
  std::string title =
      "Fiyat Farkı Hakediş | " + std::string(start) + " - " + std::string(end) + " | " + std::string(fuel_filter);
  return s.Write([&](Db& db) -> Result<int64_t> {
    // The entry goes in first because each detail row needs its id. Both inserts share one write,
    // and a failure in the rows is returned as the failure of the whole save.
    auto id = InsertReportEntry(db, s.NowText(), title, start, end, fuel_filter, firma, contract_price, a1_net,
                                vat_rate, sums, static_cast<int64_t>(rows.size()), file_path, file_id);
    if (!id) return id.error();
    if (Status st = InsertReportRows(db, *id, rows); !st) return st.error();
    return *id;
  });
}

namespace {

// The columns are read by ScanOperation in exactly this order. NULL counts read as 0, and so does
// a NULL file_id, which means an entry without a work file comes back with file id 0.
constexpr std::string_view kSelectOperation =
    "SELECT id, operation_type, title, start_date, end_date, fuel_filter, firma, contract_price, "
    "a1_net, kdv_rate, total_liters, price_diff_total, vat_total, grand_total, "
    "COALESCE(record_count, 0), COALESCE(error_count, 0), file_path, notes, created_at, "
    "COALESCE(file_id, 0) FROM operations";
// datetime() cuts the time to whole seconds, so entries written within one second tie and the
// higher id comes first. Both listing functions use this text, which keeps ids and full rows in
// the same order.
constexpr std::string_view kOperationOrder = " ORDER BY datetime(created_at) DESC, id DESC LIMIT ?";

}  // namespace

core::Result<std::vector<Operation>> ListOperations(Store& s, int64_t limit) {
  if (limit <= 0) limit = 200;
  auto rows = s.Read([&](Db& db) {
    return QueryRows(db, std::string(kSelectOperation) + std::string(kOperationOrder), limit);
  });
  if (!rows) return rows.error();
  std::vector<Operation> out;
  out.reserve(rows->size());
  for (const SqlRow& r : *rows) out.push_back(ScanOperation(r));
  return out;
}

// Returns just the ids of what ListOperations would return for the same limit, without building
// the full rows. The ids can then be passed to GetOperations.
core::Result<std::vector<int64_t>> ListOperationIds(Store& s, int64_t limit) {
  if (limit <= 0) limit = 200;
  std::vector<int64_t> ids;
  auto read = s.Read([&](Db& db) {
    // The callback fills ids while the query runs; if the read fails midway, the partial list is
    // dropped and the error returned.
    return QueryEachV(db, "SELECT id FROM operations" + std::string(kOperationOrder), {limit},
                      [&](const RowView& r) { ids.push_back(r.Int(0)); });
  });
  if (!read.ok()) return read.error();
  return ids;
}

core::Result<std::vector<Operation>> GetOperations(Store& s, const std::vector<int64_t>& ids) {
  // The statement stops at the open bracket, so RowsInOrder has to complete the id list and close
  // it. ScanOperation is reused because the column list is the same.
  return RowsInOrder<Operation>(s, std::string(kSelectOperation) + " WHERE id IN (", ids, ScanOperation);
}

// ---- query snapshots ----

std::vector<core::FuelPrice> EpdkSnapshot::ToFuelPrices() const {
  std::vector<core::FuelPrice> out;
  out.reserve(Rows.size());
  for (const EpdkSnapshotRow& row : Rows) {
    auto day = ParseISODay(row.PriceDate);
    // Rows with an unreadable day are left out, so the result can be shorter than Rows and than
    // RecordCount.
    if (!day) continue;
    core::FuelPrice p;
    p.Tarih = *day;
    p.YakitTipi = row.FuelName;
    p.Birim = row.Unit;
    p.Fiyat = ReadPrice(row.GrossPrice);
    p.Kaynak = row.Source;
    p.SorguNo = QueryNoOr71(row.QueryNo);
    p.RawHash = row.RawHash;
    out.push_back(std::move(p));
  }
  return out;
}

core::Result<int64_t> SaveEpdkSnapshot(Store& s, int64_t file_id, std::string_view start, std::string_view end,
                                       std::string_view fuel_filter, int64_t error_count,
                                       const std::vector<core::FuelPrice>& prices) {
  // Refused before anything is written, because a snapshot is keyed by its work file.
  if (file_id <= 0) return core::NewPriceWorkflowError("EPDK verisini kaydetmek için aktif dosya gerekir.");
  std::string from = core::ISODateText(start), to = core::ISODateText(end);
  std::string filter = core::TrimSpace(fuel_filter);
  // Resetting the parent and inserting the new rows happen in one write, so replacing a snapshot
  // is a single step. record_count is taken from the size of the price list, while error_count is
  // the caller's figure.
  return s.Write([&](Db& db) -> Result<int64_t> {
    std::string now = s.NowText();
    auto id = ResetSnapshot(db, file_id, from, to, filter, static_cast<int64_t>(prices.size()), error_count, now);
    if (!id) return id.error();
    if (Status st = InsertSnapshotRows(db, *id, prices); !st) return st.error();
    return *id;
  });
}

core::Result<std::optional<EpdkSnapshot>> LoadLatestEpdkSnapshot(Store& s, int64_t file_id) {
  if (file_id <= 0) return std::optional<EpdkSnapshot>();
  return s.Read([&](Db& db) {
    // Period and filter play no part here: the snapshot updated last wins, with the higher id
    // breaking a tie within one second.
    return LoadSnapshotWhere(db, " WHERE file_id=? ORDER BY datetime(updated_at) DESC, id DESC LIMIT 1", {file_id});
  });
}

core::Result<std::optional<EpdkSnapshot>> LoadBestEpdkSnapshot(Store& s, int64_t file_id, std::string_view start,
                                                               std::string_view end) {
  if (file_id <= 0) return std::optional<EpdkSnapshot>();
  std::string from = core::ISODateText(start), to = core::ISODateText(end);
  // The exact search compares the period but not the fuel filter. If two filters were saved for
  // the same days, the snapshot with more records is chosen, then the newer one.
  if (!from.empty() && !to.empty()) {
    auto exact = s.Read([&](Db& db) {
      return LoadSnapshotWhere(db,
                               " WHERE file_id=? AND start_date=? AND end_date=? ORDER BY record_count DESC, "
                               "datetime(updated_at) DESC, id DESC LIMIT 1",
                               {file_id, from, to});
    });
    // Ends on an error as well as on a hit, so the wider search runs only after a successful read
    // that found nothing.
    if (!exact || *exact) return exact;
  }
  // Another period's snapshot may stand in; the caller keeps its own days.
  return s.Read([&](Db& db) {
    // Prefers the longest period, counting both end days: 2024-01-01 to 2024-01-31 counts 31 and
    // beats 2024-01-01 to 2024-01-15 with 15. Equal lengths go to the larger record count, then to
    // the later update. A snapshot with a blank date has a NULL length, which SQLite sorts last in
    // descending order.
    return LoadSnapshotWhere(db,
                             " WHERE file_id=? ORDER BY (julianday(end_date) - julianday(start_date) + 1) DESC, "
                             "record_count DESC, datetime(updated_at) DESC, id DESC LIMIT 1",
                             {file_id});
  });
}

}  // namespace zorvet::store
