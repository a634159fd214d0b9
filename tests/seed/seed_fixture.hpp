#pragma once
// A user-data root on a temporary folder with its store and archive service,
// and helpers to put statements into the store the way a user would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/paths.hpp"
#include "seed/progress.hpp"
#include "seed/record_set.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_documents.hpp"
#include "store/hakedis_records.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"
#include "support/contracts.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::seed::testing {

namespace fs = std::filesystem;

class SeedTest : public ::testing::Test {
 protected:
  using ContractBuilder = zorvet::testing::ContractBuilder;

  void SetUp() override {
    fs::create_directories(root() / "data");
    auto s = store::Store::Open(root() / "data" / "zorvet.db", clock_);
    ASSERT_TRUE(s.ok()) << s.error().Text();
    store_ = std::move(*s);
    auto a = store::NewArchive(*store_, root());
    ASSERT_TRUE(a.ok()) << a.error().Text();
    archive_ = std::move(*a);
  }
  void TearDown() override {
    archive_.reset();
    store_.reset();
  }

  const fs::path& root() const { return dir_.path(); }
  store::Store& store() { return *store_; }
  ArchiveService* archive() { return archive_.get(); }
  fs::path reportFolder() const { return root() / "exports" / core::PathFromText(kReportFolder); }

  std::vector<store::HakedisRecordRow> records(int64_t contract_id, bool drafts = true) {
    auto r = store::ListHakedisRecords(*store_, contract_id, "", drafts);
    EXPECT_TRUE(r.ok()) << r.error().Text();
    return r.value_or({});
  }

  // The statement of the set stored under a number with the official totals,
  // as the hakediş window of an earlier session could have saved it.
  int64_t storeOfficial(int64_t contract_id, const OfficialStatement& st, const std::string& number,
                        const std::string& invoice_no = "use-official", const std::string& status = "Kesinleşti") {
    auto contract = store::GetContract(*store_, contract_id);
    EXPECT_TRUE(contract.ok() && contract->has_value());
    core::Meta header = officialMeta(baseMeta(0, **contract, st), number, st);
    if (invoice_no != "use-official") header.Set("invoice_no", invoice_no);
    auto id = store::SaveHakedisRecordHeader(*store_, contract_id, number, header, statementRows(st), status);
    EXPECT_TRUE(id.ok()) << id.error().Text();
    return id.value_or(0);
  }

  // A statement of one fuel row outside the set (such as June).
  int64_t storeOther(int64_t contract_id, const std::string& number, const std::string& start, const std::string& end,
                     const std::string& liters, const std::string& status = "Kesinleşti",
                     const std::string& file_path = "") {
    core::Meta header;
    header.Set("start_date", start);
    header.Set("end_date", end);
    header.Set("kdv_rate", "0.20");
    core::Row row;
    row.Set("fuel_name", "Motorin");
    row.Set("yakit_tipi", "Motorin");
    row.Set("unit", "Litre");
    row.Set("liters", liters);
    row.Set("contract_price", "49.90");
    row.Set("price_diff", "100");
    row.Set("start_date", start);
    row.Set("end_date", end);
    auto saved = store::CalculateAndSaveHakedisRecord(*store_, contract_id, number, header, {row}, status, file_path);
    EXPECT_TRUE(saved.ok()) << saved.error().Text();
    return saved.ok() ? saved->RecordID : 0;
  }

  // Every row of the tables the seed operations write, as text: equal
  // fingerprints mean nothing was written in between.
  std::string Fingerprint() {
    std::string out;
    for (const char* table :
         {"companies", "contracts", "contract_fuel_items", "hakedis_records", "hakedis_record_items", "operations",
          "hakedis_versions", "app_settings", "work_files", "work_file_events", "backup_history"}) {
      out += std::string("#") + table + "\n" + Sql(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
    }
    return out;
  }
  // Rows of a query on the store's file through a connection of its own,
  // cells separated by "|" and rows by "\n".
  std::string Sql(const std::string& sql) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(core::PathText(root() / "data" / "zorvet.db").c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
      sqlite3_busy_timeout(h, 8000);
      auto collect = [](void* o, int n, char** values, char**) {
        auto* text = static_cast<std::string*>(o);
        for (int i = 0; i < n; ++i) *text += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
        *text += "\n";
        return 0;
      };
      char* err = nullptr;
      if (sqlite3_exec(h, sql.c_str(), collect, &out, &err) != SQLITE_OK) ADD_FAILURE() << (err ? err : "") << sql;
      sqlite3_free(err);
    } else {
      ADD_FAILURE() << "raw open failed";
    }
    sqlite3_close(h);
    return out;
  }

  zorvet::testing::TempDir dir_{"zorvet-seed"};
  core::FixedClock clock_{core::DateTime{{2026, 6, 10}, 14, 5, 9}};
  std::unique_ptr<store::Store> store_;
  std::unique_ptr<ArchiveService> archive_;
};

}  // namespace zorvet::seed::testing
