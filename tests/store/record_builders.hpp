/*
 * Inserts rows with plain SQL through the store's write path and hands back their ids, then reads
 * single values through the fixture's separate connection. Builders chain by id: a company's id
 * goes into a contract, and the contract's id into its work files, statements and drafts. None of
 * the record-saving functions is called, so statuses, stamps and payloads stand exactly as the
 * test gave them.
 */
#pragma once
// Builders that write contracts, work files, statements and drafts straight
// into their tables, so a test states exactly the rows it is about.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/db.hpp"
#include "store/hakedis_records.hpp"
#include "store/store_fixture.hpp"

namespace zorvet::store::testing {

// Defaults describe a statement with an empty JSON object as payload and zero totals;
// cumulative_net alone among the totals starts as an empty text. A test overrides just the fields
// it is about.
struct StatementRow {
  int64_t contract_id = 0;
  std::string hakedis_no;
  std::string period_start;
  std::string period_end;
  std::string status = "Excel Oluşturuldu";
  std::string net_total = "0";
  std::string cumulative_net;
  std::string contract_total = "0";
  std::string price_diff_total = "0";
  std::string payable_total = "0";
  std::string file_path;
  std::string updated_at = "2026-03-01T10:00:00";
  std::string payload = "{}";
};

class RecordTest : public StoreTest {
 protected:
  // Runs one statement that must succeed and gives the inserted id.
  template <class... A>
  int64_t Run(std::string_view sql, const A&... binds) {
    // A failure is reported with ADD_FAILURE because an ASSERT cannot return from a function that
    // gives a value; the caller then gets 0 as the id.
    auto r = store().Write([&](auto& db) { return Exec(db, sql, binds...); });
    if (!r.ok()) {
      ADD_FAILURE() << r.error().Text() << " in " << sql;
      return 0;
    }
    return r->last_insert_id;
  }

  int64_t AddCompany(const std::string& name) {
    return Run("INSERT INTO companies (name, created_at, updated_at) VALUES (?, 'x', 'x')", name);
  }

  int64_t AddContract(const std::string& work_name, const std::string& type = "Akaryakıt Mal Alımı",
                      int64_t company_id = 0, const std::string& contract_no = "") {
    return Run(
        "INSERT INTO contracts (company_id, contract_no, work_name, hakedis_type, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, 'x', 'x')",
        IdOrNull(company_id), contract_no, work_name, type);
  }

  int64_t AddWorkFile(int64_t contract_id, int year, int seq, bool locked = false) {
    // The file number is derived from the other two values: year 2026 and seq 7 give "2026/7".
    return Run(
        "INSERT INTO work_files (file_year, file_seq, file_no, contract_id, is_locked, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, 'x', 'x')",
        year, seq, std::to_string(year) + "/" + std::to_string(seq), contract_id, locked);
  }

  int64_t AddStatement(const StatementRow& r) {
    // updated_at is bound twice, so created_at always equals it here; a test that needs two
    // different stamps must write its own SQL.
    return Run(
        "INSERT INTO hakedis_records (contract_id, hakedis_no, period_start, period_end, status, net_total, "
        "cumulative_net_total, contract_total, price_diff_total, payable_total, file_path, payload, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        IdOrNull(r.contract_id), r.hakedis_no, r.period_start, r.period_end, r.status, r.net_total, r.cumulative_net,
        r.contract_total, r.price_diff_total, r.payable_total, r.file_path, r.payload, r.updated_at, r.updated_at);
  }

  int64_t AddHakedisDraft(int64_t contract_id, const std::string& hakedis_no, const std::string& status,
                          const std::string& updated_at, const std::string& payload = "{}",
                          const std::string& key = "") {
    // Without a key, one is built from contract and number: contract 4 with number "2" gives
    // "ID4::2". Pass a key to store any other form.
    std::string k = key.empty() ? "ID" + std::to_string(contract_id) + "::" + hakedis_no : key;
    return Run(
        "INSERT INTO hakedis_drafts (draft_key, contract_id, hakedis_no, status, payload, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        k, IdOrNull(contract_id), hakedis_no, status, payload, updated_at, updated_at);
  }

  // A column of one row as text; kNull for NULL, "<no row>" without the row.
  std::string Column(const std::string& table, const std::string& column, int64_t id) {
    // Table and column are joined into the SQL as they are, so they must be plain identifiers.
    auto rows = Sql("SELECT " + column + " FROM " + table + " WHERE id = " + std::to_string(id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }

  // The argument is everything after FROM, such as "contracts WHERE company_id = 1". If the SQL
  // fails, SqlOne gives kNull and stoll throws.
  int64_t Count(const std::string& from_where) { return std::stoll(SqlOne("SELECT COUNT(*) FROM " + from_where)); }
};

}  // namespace zorvet::store::testing
