/*
 * Holds the SQL that shapes the database and brings an existing file up to that shape. ApplySchema
 * runs the create statements, then compares the upgrade list with the columns SQLite reports and
 * adds those that are lacking, then creates the later indexes. A listed column goes through
 * AddColumn to ColumnsOf, and both work on one cache of column names by table. The order matters:
 * an ALTER TABLE needs its table, and an index needs its table and columns. Each step passes over
 * what is already there, so a run on an up-to-date file leaves its structure as it was.
 */
#include "store/schema.hpp"

#include <map>
#include <set>
#include <string>

#include "core/statuses.hpp"
#include "store/db.hpp"

namespace zorvet::store {

namespace {
// The status columns' default: the draft status, as SQL text.
const std::string kDraftDefault = std::string("DEFAULT '") + core::kStatusDraft + "'";
}  // namespace

// IF NOT EXISTS leaves an existing table as it is, whatever its columns, so a column added to a
// statement here reaches new files alone; for existing ones it must be an entry of
// kUpgradeColumns. The indexes follow the tables because CREATE INDEX fails on a missing table.
// The array must stay below kDraftDefault, since the strings are joined at start-up in order of
// definition. SQLite's UNIQUE treats NULLs as distinct: hakedis_records whose contract_id is NULL,
// as ON DELETE SET NULL leaves it, may share a hakedis_no.
const std::array<std::string, 31> kCreateStatements = {
    R"(CREATE TABLE IF NOT EXISTS prices (
  tarih TEXT NOT NULL, yakit_tipi TEXT NOT NULL, birim TEXT NOT NULL, fiyat TEXT NOT NULL,
  kaynak TEXT NOT NULL, sorgu_no INTEGER NOT NULL, raw_hash TEXT, updated_at TEXT NOT NULL,
  PRIMARY KEY (tarih, yakit_tipi, birim)))",
    R"(CREATE TABLE IF NOT EXISTS operations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, operation_type TEXT NOT NULL, title TEXT NOT NULL,
  start_date TEXT, end_date TEXT, fuel_filter TEXT, firma TEXT, contract_price TEXT, a1_net TEXT,
  kdv_rate TEXT, total_liters TEXT, price_diff_total TEXT, vat_total TEXT, grand_total TEXT,
  record_count INTEGER DEFAULT 0, error_count INTEGER DEFAULT 0, file_path TEXT, notes TEXT,
  created_at TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS operation_rows (
  id INTEGER PRIMARY KEY AUTOINCREMENT, operation_id INTEGER NOT NULL, row_no INTEGER NOT NULL,
  start_date TEXT, end_date TEXT, yakit_tipi TEXT, epdk_gross TEXT, a2_net TEXT, liters TEXT,
  price_diff TEXT, vat TEXT, total TEXT,
  FOREIGN KEY (operation_id) REFERENCES operations(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS fuel_settings (
  fuel_key TEXT PRIMARY KEY, fuel_name TEXT NOT NULL, contract_price TEXT, a1_net TEXT,
  updated_at TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY, value TEXT, updated_at TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS companies (
  id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, tax_no TEXT, address TEXT,
  phone TEXT, email TEXT, contact_person TEXT, notes TEXT, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS contracts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, company_id INTEGER, contract_no TEXT, work_name TEXT NOT NULL,
  hakedis_type TEXT DEFAULT 'Akaryakıt Mal Alımı', contract_date TEXT, tender_date TEXT,
  tender_decision_date TEXT, delivery_date TEXT, duration_text TEXT, finish_date TEXT,
  contract_amount TEXT, kdv_rate TEXT DEFAULT '0.20', status TEXT DEFAULT 'Aktif', notes TEXT,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  FOREIGN KEY (company_id) REFERENCES companies(id)))",
    R"(CREATE TABLE IF NOT EXISTS contract_fuel_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT, contract_id INTEGER NOT NULL, fuel_name TEXT NOT NULL,
  unit TEXT DEFAULT 'Litre', contract_price TEXT, a1_net TEXT, epdk_product_name TEXT,
  row_no INTEGER DEFAULT 0, is_active INTEGER DEFAULT 1, notes TEXT, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL, UNIQUE (contract_id, fuel_name),
  FOREIGN KEY (contract_id) REFERENCES contracts(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS contract_work_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT, contract_id INTEGER NOT NULL, poz_no TEXT,
  item_name TEXT NOT NULL, unit TEXT DEFAULT 'Adet', unit_price TEXT, contract_quantity TEXT,
  row_no INTEGER DEFAULT 0, is_active INTEGER DEFAULT 1, notes TEXT, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL, UNIQUE (contract_id, item_name),
  FOREIGN KEY (contract_id) REFERENCES contracts(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS hakedis_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT, contract_id INTEGER, contract_no TEXT, hakedis_no TEXT NOT NULL,
  period_start TEXT, period_end TEXT, report_date TEXT, invoice_no TEXT, status TEXT )" +
        kDraftDefault + R"(,
  contractor_name TEXT, contract_total TEXT, price_diff_total TEXT, net_total TEXT, vat_total TEXT,
  gross_total TEXT, deduction_amount TEXT, payable_total TEXT, cumulative_contract_total TEXT,
  cumulative_price_diff_total TEXT, cumulative_net_total TEXT, file_path TEXT, payload TEXT,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL, UNIQUE (contract_id, hakedis_no),
  FOREIGN KEY (contract_id) REFERENCES contracts(id) ON DELETE SET NULL))",
    R"(CREATE TABLE IF NOT EXISTS hakedis_record_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT, record_id INTEGER NOT NULL, row_no INTEGER NOT NULL,
  fuel_name TEXT, unit TEXT DEFAULT 'Litre', quantity TEXT, contract_price TEXT, contract_amount TEXT,
  price_diff TEXT, net_amount TEXT, vat_amount TEXT, gross_amount TEXT, payload TEXT,
  FOREIGN KEY (record_id) REFERENCES hakedis_records(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS hakedis_drafts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, draft_key TEXT NOT NULL UNIQUE, contract_no TEXT,
  hakedis_no TEXT, status TEXT )" +
        kDraftDefault + R"(, payload TEXT NOT NULL, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS work_files (
  id INTEGER PRIMARY KEY AUTOINCREMENT, file_year INTEGER NOT NULL, file_seq INTEGER NOT NULL,
  file_no TEXT NOT NULL UNIQUE, contract_id INTEGER NOT NULL UNIQUE, file_name TEXT,
  status TEXT NOT NULL )" +
        kDraftDefault + R"(, is_locked INTEGER NOT NULL DEFAULT 0,
  revision_no INTEGER NOT NULL DEFAULT 0, current_hakedis_no TEXT, last_section TEXT,
  last_action TEXT, locked_at TEXT, reopened_at TEXT, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (contract_id) REFERENCES contracts(id) ON DELETE CASCADE,
  UNIQUE (file_year, file_seq)))",
    R"(CREATE TABLE IF NOT EXISTS work_file_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT, file_id INTEGER NOT NULL, action TEXT NOT NULL, details TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (file_id) REFERENCES work_files(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS epdk_query_snapshots (
  id INTEGER PRIMARY KEY AUTOINCREMENT, file_id INTEGER NOT NULL, start_date TEXT NOT NULL,
  end_date TEXT NOT NULL, fuel_filter TEXT NOT NULL, record_count INTEGER NOT NULL DEFAULT 0,
  error_count INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  UNIQUE (file_id, start_date, end_date, fuel_filter)))",
    R"(CREATE TABLE IF NOT EXISTS epdk_query_snapshot_rows (
  id INTEGER PRIMARY KEY AUTOINCREMENT, snapshot_id INTEGER NOT NULL, row_no INTEGER NOT NULL,
  price_date TEXT NOT NULL, fuel_name TEXT NOT NULL, unit TEXT NOT NULL, gross_price TEXT NOT NULL,
  source TEXT, query_no INTEGER, raw_hash TEXT,
  FOREIGN KEY (snapshot_id) REFERENCES epdk_query_snapshots(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS price_difference_drafts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, file_id INTEGER NOT NULL, start_date TEXT NOT NULL,
  end_date TEXT NOT NULL, fuel_filter TEXT NOT NULL, firma TEXT, contract_price TEXT, a1_net TEXT,
  kdv_rate TEXT, status TEXT NOT NULL )" +
        kDraftDefault + R"(, total_liters TEXT DEFAULT '0',
  price_diff_total TEXT DEFAULT '0', vat_total TEXT DEFAULT '0', grand_total TEXT DEFAULT '0',
  report_path TEXT, payload TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  UNIQUE (file_id, start_date, end_date, fuel_filter)))",
    R"(CREATE TABLE IF NOT EXISTS hakedis_versions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, record_id INTEGER NOT NULL, file_id INTEGER,
  contract_id INTEGER, hakedis_no TEXT, version_no INTEGER NOT NULL, status TEXT, payload TEXT,
  payload_hash TEXT, report_path TEXT, source_action TEXT, created_at TEXT NOT NULL,
  UNIQUE (record_id, version_no),
  FOREIGN KEY (record_id) REFERENCES hakedis_records(id) ON DELETE CASCADE))",
    R"(CREATE TABLE IF NOT EXISTS calendar_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT, file_id INTEGER, hakedis_no TEXT, event_date TEXT NOT NULL,
  title TEXT NOT NULL, event_type TEXT DEFAULT 'Hatırlatma', status TEXT DEFAULT 'Bekliyor',
  notes TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  FOREIGN KEY (file_id) REFERENCES work_files(id) ON DELETE SET NULL))",
    R"(CREATE TABLE IF NOT EXISTS backup_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT, backup_path TEXT NOT NULL,
  backup_type TEXT DEFAULT 'Tam Yedek', size_bytes INTEGER DEFAULT 0, notes TEXT,
  created_at TEXT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS idx_hakedis_versions_record ON hakedis_versions(record_id, version_no)",
    "CREATE INDEX IF NOT EXISTS idx_calendar_event_date ON calendar_events(event_date, status)",
    "CREATE INDEX IF NOT EXISTS idx_backup_history_created ON backup_history(created_at)",
    "CREATE INDEX IF NOT EXISTS idx_work_files_year_seq ON work_files(file_year, file_seq)",
    "CREATE INDEX IF NOT EXISTS idx_file_events_file ON work_file_events(file_id, created_at)",
    "CREATE INDEX IF NOT EXISTS idx_epdk_snapshot_file ON epdk_query_snapshots(file_id, updated_at)",
    "CREATE INDEX IF NOT EXISTS idx_epdk_snapshot_rows ON epdk_query_snapshot_rows(snapshot_id, row_no)",
    "CREATE INDEX IF NOT EXISTS idx_price_diff_draft_file ON price_difference_drafts(file_id, updated_at)",
    "CREATE INDEX IF NOT EXISTS idx_prices_tarih ON prices(tarih)",
    "CREATE INDEX IF NOT EXISTS idx_hakedis_records_contract ON hakedis_records(contract_id, hakedis_no)",
    "CREATE INDEX IF NOT EXISTS idx_contract_work_items ON contract_work_items(contract_id, row_no)",
};

// New files get these columns from here too, as the create statements do not contain them. Rows
// already stored read the declared default, or NULL where there is none: an old contract has
// advance_given_total '0' and project_no NULL. SQLite's ADD COLUMN refuses PRIMARY KEY, UNIQUE,
// and NOT NULL without a non-null default, so a declaration must avoid them. The table must be one
// that kCreateStatements makes. Keep the array's size equal to the number of entries: a spare slot
// would be an empty entry, whose ALTER TABLE cannot run and would stop every opening.
const std::array<UpgradeColumn, 47> kUpgradeColumns = {{
    {"hakedis_drafts", "contract_id", "INTEGER"},
    {"hakedis_drafts", "period_start", "TEXT"},
    {"hakedis_drafts", "period_end", "TEXT"},
    {"hakedis_drafts", "report_date", "TEXT"},
    {"hakedis_drafts", "invoice_no", "TEXT"},
    {"hakedis_drafts", "autosave_at", "TEXT"},
    {"hakedis_drafts", "last_action", "TEXT"},
    {"contracts", "application_year", "TEXT"},
    {"contracts", "idare_name", "TEXT"},
    {"contracts", "department_name", "TEXT"},
    {"contracts", "project_no", "TEXT"},
    {"contracts", "tender_decision_no", "TEXT"},
    {"contracts", "contract_amount_vat_mode", "TEXT DEFAULT 'KDV Hariç'"},
    {"contracts", "advance_given_total", "TEXT DEFAULT '0'"},
    {"contracts", "advance_deducted_total", "TEXT DEFAULT '0'"},
    {"contracts", "contract_increase_date", "TEXT"},
    {"contracts", "contract_increase_no", "TEXT"},
    {"contracts", "contract_increase_amount", "TEXT DEFAULT '0'"},
    {"contracts", "additional_contract_date", "TEXT"},
    {"contracts", "additional_contract_no", "TEXT"},
    {"contracts", "additional_contract_amount", "TEXT DEFAULT '0'"},
    {"contracts", "extension_date", "TEXT"},
    {"contracts", "extension_no", "TEXT"},
    {"contracts", "extension_days", "TEXT DEFAULT '0'"},
    {"contracts", "revised_finish_date", "TEXT"},
    {"contracts", "income_tax_rate", "TEXT DEFAULT '0'"},
    {"contracts", "stamp_tax_rate", "TEXT DEFAULT '0'"},
    {"contracts", "vat_withholding_rate", "TEXT DEFAULT '0'"},
    {"contracts", "amendments_json", "TEXT DEFAULT '[]'"},
    {"contracts", "extensions_json", "TEXT DEFAULT '[]'"},
    {"hakedis_records", "invoice_date", "TEXT"},
    {"hakedis_records", "invoice_amount", "TEXT"},
    {"hakedis_records", "acceptance_no", "TEXT"},
    {"hakedis_records", "acceptance_date", "TEXT"},
    {"hakedis_records", "movable_no", "TEXT"},
    {"hakedis_records", "movable_date", "TEXT"},
    {"hakedis_records", "deductions_json", "TEXT DEFAULT '[]'"},
    {"hakedis_drafts", "invoice_date", "TEXT"},
    {"hakedis_drafts", "invoice_amount", "TEXT"},
    {"hakedis_drafts", "acceptance_no", "TEXT"},
    {"hakedis_drafts", "acceptance_date", "TEXT"},
    {"hakedis_drafts", "movable_no", "TEXT"},
    {"hakedis_drafts", "movable_date", "TEXT"},
    {"hakedis_drafts", "deductions_json", "TEXT DEFAULT '[]'"},
    {"operations", "file_id", "INTEGER"},
    {"hakedis_records", "file_id", "INTEGER"},
    {"hakedis_drafts", "file_id", "INTEGER"},
}};

// Each serves a page's query on a large store; existing files get them on
// their next opening.
const std::array<std::string_view, 4> kUpgradeIndexes = {
    // The statements' listing reads its order from this index alone.
    "CREATE INDEX IF NOT EXISTS idx_hakedis_records_listing ON hakedis_records(contract_id, hakedis_no, "
    "contractor_name)",
    // "this month's statements", counted without reading the statements.
    "CREATE INDEX IF NOT EXISTS idx_hakedis_records_month ON hakedis_records(substr(COALESCE(updated_at, "
    "created_at), 1, 7))",
    // A period's prices of a few products among many, without the others' rows.
    "CREATE INDEX IF NOT EXISTS idx_prices_product_day ON prices(yakit_tipi, tarih)",
    // The versions' list, newest first, without reading each version's payload.
    "CREATE INDEX IF NOT EXISTS idx_hakedis_versions_created ON hakedis_versions(created_at)",
};

namespace {

// The only place where SQL text is built from names: the fixed upgrade list.
std::string UpgradeSql(const UpgradeColumn& e, bool alter) {
  std::string table(e.table);
  // The query form uses the table alone, which is why ColumnsOf can pass an entry with an empty
  // column and declaration.
  if (!alter) return "PRAGMA table_info(" + table + ")";
  return "ALTER TABLE " + table + " ADD COLUMN " + std::string(e.column) + " " + std::string(e.declaration);
}

// The columns of each table, read once per opening: the upgrade asks about
// dozens of columns of a handful of tables.
using ColumnsByTable = std::map<std::string, std::set<std::string>, std::less<>>;

core::Result<const std::set<std::string>*> ColumnsOf(Db& db, std::string_view table, ColumnsByTable& known) {
  if (auto it = known.find(table); it != known.end()) return &it->second;
  std::set<std::string>& columns = known[std::string(table)];
  auto stmt = Stmt::Prepare(db, UpgradeSql({table, "", ""}, false));
  if (!stmt) return &columns;  // as ColumnExists: an unrunnable PRAGMA lists nothing
  auto rows = stmt->ReadAll();
  if (!rows) {
    // A failed read must not leave the empty set behind: the next call would find it and take the
    // table for one without columns. `columns` refers to the erased entry and is dead from here
    // on.
    known.erase(std::string(table));
    return rows.error();
  }
  // Field 1 of a table_info row is the column's name; field 0 is its position. A table that does
  // not exist gives no rows, hence an empty set, and not an error.
  for (const SqlRow& row : *rows) columns.insert(row.Text(1));
  return &columns;
}

// Adds the column unless the table has it, and judges by the column's presence rather than by the
// result of ALTER TABLE: a failed statement still counts as success if a fresh reading shows the
// column. Failing to read the columns at the start is returned as it is, without the "eklenemedi"
// wording.
core::Status AddColumn(Db& db, const UpgradeColumn& e, ColumnsByTable& known) {
  auto columns = ColumnsOf(db, e.table, known);
  if (!columns) return columns.error();
  // The usual exit on a file that is already upgraded: nothing is written. The comparison is
  // case-sensitive while SQLite's column names are not, so a column stored as "Project_No" passes
  // this check as lacking; ALTER TABLE then fails as a duplicate and the second reading does not
  // find "project_no" either.
  if ((*columns)->count(std::string(e.column)) > 0) return core::Ok();
  auto added = Exec(db, UpgradeSql(e, true));
  if (!added) {
    // A column added behind the check ("duplicate column") is there when the
    // list is read again: that is no failure. The reason itself is ours, in
    // Turkish, and says nothing a program could test.
    known.erase(std::string(e.table));
    auto again = ColumnsOf(db, e.table, known);
    // If the second reading fails too, the error reported is still that of the ALTER TABLE, which
    // is the one that explains the missing column.
    if (!again || (*again)->count(std::string(e.column)) == 0) {
      return core::Wrap(std::string(e.table) + "." + std::string(e.column) + " eklenemedi", added.error());
    }
  }
  // Keeps the cache in step with the table, so a repeated entry would stop at the check above
  // instead of running a second ALTER TABLE. It looks the table up again because `columns` may
  // have been ended by the erase; after a second reading the name is already in the set and the
  // insert does nothing.
  known[std::string(e.table)].insert(std::string(e.column));
  return core::Ok();
}

}  // namespace

core::Result<bool> ColumnExists(Db& db, const UpgradeColumn& e) {
  auto stmt = Stmt::Prepare(db, UpgradeSql(e, false));
  if (!stmt) return false;
  auto rows = stmt->ReadAll();
  if (!rows) return rows.error();
  for (const SqlRow& row : *rows) {
    if (row.Text(1) == e.column) return true;
  }
  return false;
}

// Stops at the first failure and opens no transaction of its own, so by itself it does not undo
// the statements that ran before. Running it again is the way on: tables, columns and indexes
// already made are passed over and the work resumes at the one that failed.
core::Status ApplySchema(Db& db) {
  for (std::string_view sql : kCreateStatements) {
    if (auto r = Exec(db, sql); !r) return core::Wrap("şema oluşturulamadı", r.error());
  }
  ColumnsByTable known;
  for (const UpgradeColumn& e : kUpgradeColumns) {
    if (core::Status s = AddColumn(db, e, known); !s) return s;
  }
  // Last, so that an index in this list may use a column that the loop above has just added to an
  // older file.
  for (std::string_view sql : kUpgradeIndexes) {
    if (auto r = Exec(db, sql); !r) return core::Wrap("dizin oluşturulamadı", r.error());
  }
  return core::Ok();
}

}  // namespace zorvet::store
