/*
 * Fills a database file with a large, repeatable data set for the benches. Generate first lets the
 * store create its tables, then takes real statement payloads from a scratch import, and finally
 * writes all rows over a plain SQLite connection inside one transaction. Parent rows go in before
 * the rows that refer to them, and the links rely on ids counting up from 1 in an empty database.
 * Any failed step ends the process with status 2, so callers get either a complete store or none.
 */
#pragma once
// The benches' ten-year store: 2,000 contracts, each with its work file and 10
// statements (version 1 archived), 300 open drafts, 1,000 logged operations
// and 100,000 official prices; contract 7 and its file active. Statement and
// draft payloads have the shape and size the record import writes (about
// 2.9 KB). Rows go straight into the tables in one transaction: the store's
// own operations would commit each record separately.
//
// ZORVET_BENCH_CONTRACTS and ZORVET_BENCH_PRICES make the store smaller for a
// quick run; the figures are only comparable at the default sizes.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "seed/import.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"

namespace zorvet::bench {

namespace fs = std::filesystem;

// Unset, empty, non-numeric, zero and negative values all give the fallback. atoi stops at the
// first non-digit, so "500x" counts as 500.
inline int SizeFromEnv(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  int n = std::atoi(text);
  return n > 0 ? n : fallback;
}

// The environment is read whenever a FillSizes is default-constructed. A bench that prints the
// sizes should pass the same object to the fill. The defaults give 2,000 x 10 = 20,000 statements.
struct FillSizes {
  int Contracts = SizeFromEnv("ZORVET_BENCH_CONTRACTS", 2000);
  int StatementsPerContract = 10;
  int Drafts = 300;
  int Operations = 1000;
  int Prices = SizeFromEnv("ZORVET_BENCH_PRICES", 100000);
  int Statements() const { return Contracts * StatementsPerContract; }
};

// Does not return on an error, so the calls below need no check of their own.
inline void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "generator: %s\n", err ? err : "?");
    std::exit(2);
  }
}

// The payloads the record import writes for its three statements, read
// back from a scratch store beside the bench's; every bench statement
// carries one of them.
inline std::vector<std::string> ImportedPayloads(const fs::path& scratch_root) {
  core::FixedClock clock(core::DateTime{{2026, 6, 1}, 9, 0, 0, 0});
  fs::create_directories(scratch_root);
  auto s = store::Store::Open(scratch_root / "import.db", clock);
  if (!s.ok()) std::exit(2);
  seed::ImportRun run = seed::ImportDolmira2026(**s, nullptr, scratch_root);
  if (!run.status.ok()) {
    std::fprintf(stderr, "generator: %s\n", run.status.error().Text().c_str());
    std::exit(2);
  }
  auto records = store::ListHakedisRecords(**s, run.result.ContractID, "", true);
  // An empty list must stop here: Generate picks payloads modulo their number, and zero would be a
  // division by zero.
  if (!records.ok() || records->empty()) std::exit(2);
  std::vector<std::string> payloads;
  for (const auto& r : *records) payloads.push_back(r.Payload);
  (void)(*s)->Close();
  std::error_code ec;
  // Deletes the whole folder, so scratch_root must hold nothing else. The payloads were copied out
  // and the store closed before this.
  fs::remove_all(scratch_root, ec);
  return payloads;
}

inline void Generate(const fs::path& db_path, const FillSizes& n = {}) {
  core::FixedClock clock(core::DateTime{{2026, 3, 14}, 9, 0, 0, 0});
  {
    // Opening the store once creates the tables that the raw INSERTs below need; it is closed
    // again before the second connection opens the file.
    auto s = store::Store::Open(db_path, clock);
    if (!s.ok() || !(*s)->Close().ok()) std::exit(2);
  }
  const std::vector<std::string> payloads = ImportedPayloads(db_path.parent_path() / "import-scratch");
  // Numbers start at 1 and go round the list: with three payloads, 1, 2, 3, 4 take the first,
  // second, third and first again.
  auto payload = [&payloads](int number) { return payloads[static_cast<size_t>(number - 1) % payloads.size()]; };
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.string().c_str(), &db) != SQLITE_OK) std::exit(2);
  Exec(db, "BEGIN");
  sqlite3_stmt* company = nullptr;
  sqlite3_stmt* contract = nullptr;
  sqlite3_stmt* file = nullptr;
  sqlite3_stmt* record = nullptr;
  sqlite3_stmt* draft = nullptr;
  sqlite3_stmt* price = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO companies(name, created_at, updated_at) VALUES (?, '2026-01-01T00:00:00', "
                     "'2026-01-01T00:00:00')",
                     -1, &company, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO contracts(company_id, contract_no, work_name, hakedis_type, created_at, "
                     "updated_at) VALUES (?, ?, ?, ?, '2026-01-01T00:00:00', '2026-01-01T00:00:00')",
                     -1, &contract, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO work_files(file_year, file_seq, file_no, contract_id, file_name, status, "
                     "created_at, updated_at) VALUES (2026, ?, ?, ?, ?, 'Devam Ediyor', "
                     "'2026-01-01T00:00:00', '2026-01-01T00:00:00')",
                     -1, &file, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO hakedis_records(contract_id, contract_no, hakedis_no, period_start, "
                     "period_end, status, contractor_name, contract_total, net_total, cumulative_net_total, "
                     "payload, created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'Kesinleşti', ?, '1000.00', "
                     "'1200.00', ?, ?, '2026-02-01T00:00:00', '2026-02-01T00:00:00')",
                     -1, &record, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO hakedis_drafts (draft_key, contract_id, hakedis_no, status, payload, created_at, "
                     "updated_at) VALUES (?, ?, '11', ?, ?, '2026-03-01T10:00:00', ?)",
                     -1, &draft, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO prices(tarih, yakit_tipi, birim, fiyat, kaynak, sorgu_no, raw_hash, updated_at) "
                     "VALUES (?, ?, 'TL/LT', ?, 'EPDK', ?, '', '2026-03-01T09:00:00')",
                     -1, &price, nullptr);
  auto text = [](sqlite3_stmt* st, int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. Many callers pass temporaries that are
    // gone by the time the statement is stepped.
    sqlite3_bind_text(st, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  };
  auto step = [db](sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "generator: %s\n", sqlite3_errmsg(db));
      std::exit(2);
    }
    // A reset makes the statement ready for the next row but keeps its bindings, so a parameter
    // left unbound would silently repeat the previous row's value.
    sqlite3_reset(st);
  };
  // Rounds up so that the last contracts have a company too: 2,000 contracts need 200, 2,001 need
  // 201.
  for (int c = 1; c <= (n.Contracts + 9) / 10; ++c) {
    text(company, 1, "Firma " + std::to_string(c) + " Petrol Ltd. Şti.");
    step(company);
  }
  for (int c = 1; c <= n.Contracts; ++c) {
    const std::string no = "2026/" + std::to_string(c);
    // Ten contracts share a company: 1 to 10 give id 1, 11 to 20 give id 2. This holds only while
    // the companies were inserted in order into an empty table.
    sqlite3_bind_int64(contract, 1, (c - 1) / 10 + 1);
    text(contract, 2, no);
    text(contract, 3, "Akaryakıt Alımı " + std::to_string(c));
    text(contract, 4, c % 5 == 0 ? "Hizmet Alımı" : "Akaryakıt Mal Alımı");
    step(contract);
    sqlite3_bind_int64(file, 1, c);
    text(file, 2, no);
    sqlite3_bind_int64(file, 3, c);
    text(file, 4, "Dosya " + std::to_string(c));
    step(file);
    for (int h = 1; h <= n.StatementsPerContract; ++h) {
      sqlite3_bind_int64(record, 1, c);
      text(record, 2, no);
      text(record, 3, std::to_string(h));
      char start[16], end[16];
      // Statement h covers month h of 2025, wrapping after twelve. Ending on the 28th gives a
      // valid date in every month.
      std::snprintf(start, sizeof start, "2025-%02d-01", (h - 1) % 12 + 1);
      std::snprintf(end, sizeof end, "2025-%02d-28", (h - 1) % 12 + 1);
      text(record, 4, start);
      text(record, 5, end);
      text(record, 6, "Firma " + std::to_string((c - 1) / 10 + 1));
      // The running total matches the fixed net_total of 1200.00 per statement: the third one
      // carries 3600.00.
      text(record, 7, std::to_string(1200 * h) + ".00");
      text(record, 8, payload(h));
      step(record);
    }
  }
  // One draft per contract at most, so a store with fewer contracts than drafts gets no draft
  // without its contract.
  for (int d = 1; d <= std::min(n.Drafts, n.Contracts); ++d) {
    const int c = d;
    // The key joins contract and statement number, as in "ID5::11". The 11 is also fixed in the
    // INSERT and follows the ten statements of each contract; change them together.
    text(draft, 1, "ID" + std::to_string(c) + "::11");
    sqlite3_bind_int64(draft, 2, c);
    text(draft, 3, d % 2 == 0 ? "Taslak" : "Hesaplandı");
    text(draft, 4, payload(d));
    char updated[24];
    // Days stay within 1 to 28: d = 27 gives the 28th, d = 28 the 1st.
    std::snprintf(updated, sizeof updated, "2026-03-%02dT10:00:00", 1 + d % 28);
    text(draft, 5, updated);
    step(draft);
  }
  // Ten years of days, 28 fuels a day.
  static const char* const kFuels[] = {"Motorin", "Kurşunsuz Benzin 95 Oktan", "Motorin (Diğer)", "Gazyağı",
                                       "Fuel Oil", "Kalorifer Yakıtı", "Otogaz", "Kurşunsuz Benzin 97 Oktan"};
  const int fuels = 28;
  for (int i = 0; i < n.Prices; ++i) {
    // Prices fill one day after another. The default 100,000 end at i = 99,999, which is day 3571
    // (10 December 2025), fuel 11, so the last day has only 12 fuels.
    const int day = i / fuels, fuel = i % fuels;
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::year{2016} / 3 / 1} +
                                          std::chrono::days{day}};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    text(price, 1, date);
    // The eight names are reused with a number to make 28 distinct fuels: fuel 0 is "Motorin", 8
    // is "Motorin 1" and 27 is "Gazyağı 3".
    text(price, 2, std::string(kFuels[fuel % 8]) + (fuel < 8 ? "" : " " + std::to_string(fuel / 8)));
    // Adding 10000 and cutting off the leading 1 keeps the zeros of the four decimals: i = 7 gives
    // 30.0007, i = 1234 gives 42.1234.
    text(price, 3, std::to_string(30 + (i % 2000) / 100) + "." + std::to_string(10000 + i % 10000).substr(1));
    sqlite3_bind_int64(price, 4, i + 1);
    step(price);
  }
  // sqlite3_close refuses to close a connection that still has prepared statements.
  for (sqlite3_stmt* st : {company, contract, file, record, draft, price}) sqlite3_finalize(st);
  // The recursive query counts from 1 to Operations, so one statement inserts all the log rows.
  Exec(db, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
               std::to_string(n.Operations) +
               ") INSERT INTO operations (operation_type, title, created_at) "
               "SELECT 'price_query', 'EPDK sorgusu ' || i, '2026-03-01T09:00:00' FROM k");
  // Version 1 of every statement, as the archive service's first start leaves it.
  Exec(db, "UPDATE hakedis_records SET file_id = contract_id");
  // Copies file_id from the records, so it has to run after the UPDATE above. That update can use
  // the contract id because each contract got one work file, in the same order.
  Exec(db,
       "INSERT INTO hakedis_versions(record_id, file_id, contract_id, hakedis_no, version_no, status, payload, "
       "payload_hash, report_path, source_action, created_at) SELECT id, file_id, contract_id, hakedis_no, 1, "
       "status, payload, '', '', 'ilk sürüm', updated_at FROM hakedis_records");
  // Contract 7 and file 7 exist only if the store has at least seven contracts, which also limits
  // how small ZORVET_BENCH_CONTRACTS may be.
  Exec(db,
       "INSERT OR REPLACE INTO app_settings(key, value, updated_at) VALUES ('active_contract_id', '7', "
       "'2026-03-01T00:00:00')");
  Exec(db,
       "INSERT OR REPLACE INTO app_settings(key, value, updated_at) VALUES ('active_file_id', '7', "
       "'2026-03-01T00:00:00')");
  // Until here nothing is visible to other connections; a process that exits earlier leaves the
  // tables without these rows.
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

}  // namespace zorvet::bench
