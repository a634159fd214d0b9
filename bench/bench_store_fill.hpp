#pragma once
// The benches' large store: 2,000 contracts, each with its work file and 10
// statements (version 1 archived), contract 7 and its file active. Rows go
// straight into the tables in one transaction: the store's own operations
// would commit each of the 22,000 records separately.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/clock.hpp"
#include "store/store.hpp"

namespace zorvet::bench {

namespace fs = std::filesystem;

inline constexpr int kContracts = 2000;
inline constexpr int kStatementsPerContract = 10;

inline void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "generator: %s\n", err ? err : "?");
    std::exit(2);
  }
}

inline void Generate(const fs::path& db_path) {
  core::FixedClock clock(core::DateTime{{2026, 3, 14}, 9, 0, 0, 0});
  {
    auto s = store::Store::Open(db_path, clock);
    if (!s.ok() || !(*s)->Close().ok()) std::exit(2);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.string().c_str(), &db) != SQLITE_OK) std::exit(2);
  Exec(db, "BEGIN");
  sqlite3_stmt* company = nullptr;
  sqlite3_stmt* contract = nullptr;
  sqlite3_stmt* file = nullptr;
  sqlite3_stmt* record = nullptr;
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
  auto text = [](sqlite3_stmt* st, int i, const std::string& v) {
    sqlite3_bind_text(st, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  };
  auto step = [db](sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "generator: %s\n", sqlite3_errmsg(db));
      std::exit(2);
    }
    sqlite3_reset(st);
  };
  for (int c = 1; c <= kContracts / 10; ++c) {
    text(company, 1, "Firma " + std::to_string(c) + " Petrol Ltd. Şti.");
    step(company);
  }
  for (int c = 1; c <= kContracts; ++c) {
    const std::string no = "2026/" + std::to_string(c);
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
    for (int h = 1; h <= kStatementsPerContract; ++h) {
      sqlite3_bind_int64(record, 1, c);
      text(record, 2, no);
      text(record, 3, std::to_string(h));
      char start[16], end[16];
      std::snprintf(start, sizeof start, "2025-%02d-01", h);
      std::snprintf(end, sizeof end, "2025-%02d-28", h);
      text(record, 4, start);
      text(record, 5, end);
      text(record, 6, "Firma " + std::to_string((c - 1) / 10 + 1));
      text(record, 7, std::to_string(1200 * h) + ".00");
      text(record, 8, "{\"hakedis_no\":\"" + std::to_string(h) + "\",\"rows\":[]}");
      step(record);
    }
  }
  for (sqlite3_stmt* st : {company, contract, file, record}) sqlite3_finalize(st);
  // Version 1 of every statement, as the archive service's first start leaves it.
  Exec(db, "UPDATE hakedis_records SET file_id = contract_id");
  Exec(db,
       "INSERT INTO hakedis_versions(record_id, file_id, contract_id, hakedis_no, version_no, status, payload, "
       "payload_hash, report_path, source_action, created_at) SELECT id, file_id, contract_id, hakedis_no, 1, "
       "status, payload, '', '', 'ilk sürüm', updated_at FROM hakedis_records");
  Exec(db,
       "INSERT OR REPLACE INTO app_settings(key, value, updated_at) VALUES ('active_contract_id', '7', "
       "'2026-03-01T00:00:00')");
  Exec(db,
       "INSERT OR REPLACE INTO app_settings(key, value, updated_at) VALUES ('active_file_id', '7', "
       "'2026-03-01T00:00:00')");
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

}  // namespace zorvet::bench
