#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "store/schema.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::kNull;
using zs::testing::Raw;
using zs::testing::RawOne;
using zs::testing::StoreTest;

namespace {

std::set<std::string> Names(const std::filesystem::path& db, const std::string& type) {
  std::set<std::string> out;
  for (const auto& r :
       Raw(db, "SELECT name FROM sqlite_master WHERE type='" + type + "' AND name NOT LIKE 'sqlite_%'")) {
    out.insert(r[0]);
  }
  return out;
}

// Columns of a table in their order.
std::vector<std::string> Columns(const std::filesystem::path& db, const std::string& table) {
  std::vector<std::string> out;
  for (const auto& r : Raw(db, "PRAGMA table_info(" + table + ")")) out.push_back(r[1]);
  return out;
}

}  // namespace

using SchemaTest = StoreTest;

TEST_F(SchemaTest, NewFileHoldsTheTablesIndexesUpgradeColumnsAndTwoSeededFuels) {
  EXPECT_EQ(Names(path(), "table"), (std::set<std::string>{"prices",
                                                           "operations",
                                                           "operation_rows",
                                                           "fuel_settings",
                                                           "app_settings",
                                                           "companies",
                                                           "contracts",
                                                           "contract_fuel_items",
                                                           "contract_work_items",
                                                           "hakedis_records",
                                                           "hakedis_record_items",
                                                           "hakedis_drafts",
                                                           "work_files",
                                                           "work_file_events",
                                                           "epdk_query_snapshots",
                                                           "epdk_query_snapshot_rows",
                                                           "price_difference_drafts",
                                                           "hakedis_versions",
                                                           "calendar_events",
                                                           "backup_history"}));
  EXPECT_EQ(Names(path(), "index").size(), 11u + zs::kUpgradeIndexes.size());
  for (const auto& e : zs::kUpgradeColumns) {
    SCOPED_TRACE(std::string(e.table) + "." + std::string(e.column));
    auto has = store().Read([&](auto& db) { return zs::ColumnExists(db, e); });
    ASSERT_TRUE(has.ok());
    EXPECT_TRUE(*has);
  }
  // Upgrade columns follow the created ones in list order.
  std::vector<std::string> drafts = Columns(path(), "hakedis_drafts");
  ASSERT_EQ(drafts.size(), 23u);
  EXPECT_EQ(drafts[8], "contract_id");
  EXPECT_EQ(drafts.back(), "file_id");

  auto fuels =
      Sql("SELECT fuel_key, fuel_name, contract_price, a1_net, updated_at FROM fuel_settings ORDER BY fuel_key");
  ASSERT_EQ(fuels.size(), 2u);
  EXPECT_EQ(fuels[0], (std::vector<std::string>{"kursunsuz benzin 95 oktan", "Kurşunsuz Benzin 95 Oktan", "48,00000",
                                                "46,15000", "2026-03-14T09:05:07"}));
  EXPECT_EQ(fuels[1], (std::vector<std::string>{"motorin", "Motorin", "49,90000", "48,05000", "2026-03-14T09:05:07"}));
  EXPECT_EQ(SqlOne("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(store().Path(), dir_ / "brevol.db");
}

TEST_F(SchemaTest, ReopeningChangesNothingAndSavedPricesKeepTheirTime) {
  Sql("UPDATE fuel_settings SET contract_price='50,00000', updated_at='2026-01-01T00:00:00' WHERE fuel_key='motorin'");
  std::string before = SqlOne("SELECT group_concat(sql, ';') FROM sqlite_master");
  At(20, 10, 0, 0);
  Reopen();
  EXPECT_EQ(SqlOne("SELECT group_concat(sql, ';') FROM sqlite_master"), before);
  auto row = Sql("SELECT contract_price, a1_net, updated_at FROM fuel_settings WHERE fuel_key='motorin'");
  EXPECT_EQ(row[0], (std::vector<std::string>{"50,00000", "48,05000", "2026-01-01T00:00:00"}));
  EXPECT_EQ(SqlOne("SELECT updated_at FROM fuel_settings WHERE fuel_key='kursunsuz benzin 95 oktan'"),
            "2026-03-14T09:05:07");
}

TEST(SchemaUpgrade, OlderFileGetsTheMissingColumnsWithDefaultsAndFallbackPrices) {
  zorvet::testing::TempDir dir;
  auto db = dir / "brevol.db";
  { std::ofstream(db, std::ios::binary).close(); }
  Raw(db,
      "CREATE TABLE contracts (id INTEGER PRIMARY KEY AUTOINCREMENT, company_id INTEGER, contract_no TEXT, "
      "work_name TEXT NOT NULL, hakedis_type TEXT DEFAULT 'Akaryakıt Mal Alımı', contract_date TEXT, "
      "tender_date TEXT, tender_decision_date TEXT, delivery_date TEXT, duration_text TEXT, finish_date TEXT, "
      "contract_amount TEXT, kdv_rate TEXT DEFAULT '0.20', status TEXT DEFAULT 'Aktif', notes TEXT, "
      "created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
      "INSERT INTO contracts(work_name, created_at, updated_at) VALUES('Eski İş', 'x', 'x');"
      "CREATE TABLE fuel_settings (fuel_key TEXT PRIMARY KEY, fuel_name TEXT NOT NULL, contract_price TEXT, "
      "a1_net TEXT, updated_at TEXT NOT NULL);"
      "INSERT INTO fuel_settings VALUES('dizel / motorin', 'Dizel', '51,10000', '', 'old');"
      "INSERT INTO fuel_settings VALUES('k. benzin 95 oktanli', 'Benzin', '', '44,00000', 'old');");
  zc::FixedClock clock(zc::DateTime{{2026, 3, 14}, 9, 5, 7});
  auto store = zs::Store::Open(db, clock);
  ASSERT_TRUE(store.ok()) << store.error().Text();

  auto old = Raw(db,
                 "SELECT contract_amount_vat_mode, advance_given_total, amendments_json, extensions_json, "
                 "idare_name FROM contracts");
  EXPECT_EQ(old[0], (std::vector<std::string>{"KDV Hariç", "0", "[]", "[]", kNull}));
  auto read = zs::GetContract(**store, 1);
  ASSERT_TRUE(read.ok() && *read);
  EXPECT_EQ((*read)->ContractAmountVATMode, "KDV Hariç");
  EXPECT_EQ((*read)->IdareName, "");

  auto prices = Raw(db, "SELECT fuel_key, contract_price, a1_net FROM fuel_settings ORDER BY fuel_key");
  ASSERT_EQ(prices.size(), 4u);  // the older rows stay
  EXPECT_EQ(RawOne(db, "SELECT contract_price || '|' || a1_net FROM fuel_settings WHERE fuel_key='motorin'"),
            "51,10000|48,05000");
  EXPECT_EQ(RawOne(db,
                   "SELECT contract_price || '|' || a1_net FROM fuel_settings "
                   "WHERE fuel_key='kursunsuz benzin 95 oktan'"),
            "48,00000|44,00000");
  auto listed = zs::ListFuelSettings(**store);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].FuelName, "Kurşunsuz Benzin 95 Oktan");
  EXPECT_EQ((*listed)[1].FuelName, "Motorin");
}

TEST(SchemaOpen, FolderNamesWithUriCharactersOpenThatVeryFile) {
  zorvet::testing::TempDir dir;
#ifdef _WIN32
  // '?' and ':' cannot stand in a Windows file name.
  for (const char* folder : {"b#c", "d%20e", "f&g=h"}) {
#else
  for (const char* folder : {"a?mode=ro", "b#c", "d%20e", "file:x"}) {
#endif
    SCOPED_TRACE(folder);
    auto sub = dir / folder;
    std::filesystem::create_directories(sub);
    zc::FixedClock clock(zc::DateTime{{2026, 3, 14}, 9, 5, 7});
    auto store = zs::Store::Open(sub / "brevol.db", clock);
    ASSERT_TRUE(store.ok()) << store.error().Text();
    ASSERT_TRUE(zs::SaveAppSetting(**store, "ui_theme", "dark").ok());
    ASSERT_TRUE((*store)->Close().ok());
    EXPECT_TRUE(std::filesystem::exists(sub / "brevol.db"));
    EXPECT_EQ(RawOne(sub / "brevol.db", "SELECT value FROM app_settings WHERE key='ui_theme'"), "dark");
  }
}

TEST(SchemaOpen, MissingFolderFailsWithTheOpeningMessage) {
  zorvet::testing::TempDir dir;
  zc::FixedClock clock(zc::DateTime{{2026, 3, 14}, 9, 5, 7});
  auto store = zs::Store::Open(dir / "yok" / "brevol.db", clock);
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error().Text().rfind("veritabanı açılamadı: ", 0), 0u) << store.error().Text();
  // SQLite's own words ("unable to open database file") stay in the log.
  EXPECT_EQ(store.error().Text().rfind("veritabanı açılamadı: veritabanı dosyası açılamadı", 0), 0u)
      << store.error().Text();
}

TEST_F(SchemaTest, AfterCloseEveryOperationFailsWithTheClosedMessage) {
  ASSERT_TRUE(store().Close().ok());
  EXPECT_TRUE(store().Close().ok());
  auto listed = zs::ListFuelSettings(store());
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().Text(), "Veritabanı bağlantısı kapalı; programı yeniden başlatın.");
  EXPECT_FALSE(zs::SaveAppSetting(store(), "k", "v").ok());
  EXPECT_EQ(zs::GetAppSetting(store(), "k", "varsayılan"), "varsayılan");
}

TEST_F(SchemaTest, DuplicateColumnFailuresOfTheUpgradeAreNotFailures) {
  // A column added behind the check (as when the column list cannot be read)
  // makes ALTER TABLE fail with "duplicate column"; the opening goes on.
  auto again =
      store().Write([&](auto& db) { return zs::Exec(db, "ALTER TABLE operations ADD COLUMN file_id INTEGER"); });
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().Text(), "veritabanı komutu çalıştırılamadı");  // SQLite's words go to the log
  EXPECT_TRUE(store().Locked([&](auto& db) { return zs::ApplySchema(db); }).ok());
}
