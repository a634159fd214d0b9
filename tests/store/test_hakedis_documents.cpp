/*
 * Checks how a stored statement is split into a header and rows, and when its document file counts
 * as stale. Each test starts with one contract, then inserts statements and item rows itself, so
 * payload text, path and update time can take awkward values. Staleness rests on two inputs that
 * must agree to the second: the modification time given to a file on disk and the updated_at text
 * of its record. The last test runs a chain repair between two such checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/hakedis_documents.hpp"
#include "store/hakedis_repair.hpp"
#include "store/record_builders.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
namespace fs = std::filesystem;
using zs::testing::RecordTest;
using zs::testing::StatementRow;

namespace {

// Sets the file's modification time to a local year-month-dayThh:mm:ss.
void SetWritten(const fs::path& path, int day, int hour, int minute, int second) {
  // The month is fixed to March because tm_mon counts from 0, so day 10 at 12:00:00 matches the
  // text 2026-03-10T12:00:00 in local time.
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // With -1 mktime works out itself whether daylight saving applies; a fixed value could move the
  // file time by an hour in some zones.
  tm.tm_isdst = -1;
  auto sys = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(sys));
}

class HakedisDocuments : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    contract = AddContract("Akaryakıt");
  }

  // The defaults give a non-draft statement without a document, so a test names just the fields it
  // varies.
  int64_t Add(const std::string& no, const std::string& payload, const std::string& path = "",
              const std::string& updated = "2026-03-10T12:00:00", const std::string& status = "Kesinleşti") {
    StatementRow r;
    r.contract_id = contract;
    r.hakedis_no = no;
    r.period_start = "01.03.2026";
    r.period_end = "31.03.2026";
    r.payload = payload;
    r.file_path = path;
    r.updated_at = updated;
    r.status = status;
    return AddStatement(r);
  }

  // The columns hold fixed values, so a quantity of 12,5 shows that a row came from the columns
  // and not from its payload.
  void AddItem(int64_t record, int row_no, const std::string& payload) {
    Run("INSERT INTO hakedis_record_items (record_id, row_no, fuel_name, unit, quantity, net_amount, payload) "
        "VALUES (?, ?, 'Motorin', 'Ton', '12,5', '100', ?)",
        record, row_no, payload);
  }

  fs::path Document(const std::string& name, int day, int hour, int minute, int second) {
    fs::path p = dir_ / name;
    std::ofstream(p) << "x";
    SetWritten(p, day, hour, minute, second);
    return p;
  }

  std::vector<std::string> Reasons(int64_t contract_id) {
    auto stale = zs::ListStaleHakedisDocuments(store(), contract_id);
    EXPECT_TRUE(stale.ok());
    std::vector<std::string> out;
    if (stale.ok()) {
      for (const auto& s : *stale) out.push_back(s.HakedisNo + ":" + s.Reason);
    }
    return out;
  }

  int64_t contract = 0;
};

TEST_F(HakedisDocuments, HeaderWithoutRowsAndRowsFromTheItems) {
  // The list inside the payload must not surface: the header loses its rows member, and the rows
  // come from the item table.
  int64_t id = Add("1", R"({"hakedis_no":"1","kdv_rate":0.2,"rows":[{"liters":"eski"}]})");
  AddItem(id, 2, R"({"liters":"20","yakit_tipi":"Motorin"})");
  // Row 1 is inserted after row 2, so finding it at index 0 shows ordering by row_no.
  AddItem(id, 1, "{}");
  AddItem(id, 3, "bozuk");
  auto p = zs::HakedisRecordPayload(store(), id);
  ASSERT_TRUE(p.ok()) << p.error().Text();
  ASSERT_TRUE(p->Header.has_value());
  EXPECT_EQ(p->Header->count("rows"), 0u);
  EXPECT_EQ(p->Header->Get("kdv_rate"), "0.2");
  ASSERT_EQ(p->Rows.size(), 3u);
  const zc::Row& built = p->Rows[0];
  EXPECT_EQ(built.size(), 11u);
  EXPECT_EQ(built.Get("quantity"), "12,5");
  EXPECT_EQ(built.Get("liters"), "12,5");
  EXPECT_EQ(built.Get("unit"), "Ton");
  EXPECT_EQ(built.Get("yakit_tipi"), "Motorin");
  EXPECT_EQ(built.Get("net_amount"), "100");
  // A readable payload is used alone and not merged with the columns, hence two members and not
  // eleven.
  EXPECT_EQ(p->Rows[1].size(), 2u);
  EXPECT_EQ(p->Rows[1].Get("liters"), "20");
  EXPECT_EQ(p->Rows[2].Get("fuel_name"), "Motorin");  // unreadable payload: from the columns
}

TEST_F(HakedisDocuments, EmptyPayloadsAndMissingRecords) {
  for (const char* payload : {"{}", " ", "[1]"}) {
    SCOPED_TRACE(payload);
    int64_t id = Add(std::string("n") + payload, payload);
    auto p = zs::HakedisRecordPayload(store(), id);
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(p->Header.has_value());
    EXPECT_TRUE(p->Header->empty());
    EXPECT_TRUE(p->Rows.empty());
  }
  int64_t null_payload = Add("nul", "{}");
  // The NULL is written afterwards because Add can pass on text but no NULL.
  Run("UPDATE hakedis_records SET payload = NULL WHERE id = ?", null_payload);
  AddItem(null_payload, 1, "");
  auto p = zs::HakedisRecordPayload(store(), null_payload);
  ASSERT_TRUE(p.ok() && p->Header.has_value());
  EXPECT_EQ(p->Rows.size(), 1u);
  auto missing = zs::HakedisRecordPayload(store(), 999);
  ASSERT_TRUE(missing.ok());
  // A missing record is a success without a header, while a record with an unusable payload has an
  // empty header.
  EXPECT_FALSE(missing->Header.has_value());
}

TEST_F(HakedisDocuments, StaleReasons) {
  fs::create_directory(dir_ / "klasor");
  Add("1", "{}", "");
  Add("2", "{}", (dir_ / "yok.xlsx").string());
  Add("3", "{}", (dir_ / "klasor").string());
  // Equal times count as up to date; statement 5, whose file is one second older, is stale.
  Add("4", "{}", Document("same.xlsx", 10, 12, 0, 0).string(), "2026-03-10T12:00:00");
  Add("5", "{}", Document("older.xlsx", 10, 11, 59, 59).string(), "2026-03-10T12:00:00");
  Add("6", "{}", Document("odd.xlsx", 1, 0, 0, 0).string(), "10.03.2026 12:00");
  Add("7", "{}", "", "2026-03-10T12:00:00", "Taslak");
  // The spaces around the path must be trimmed, or this newer file would be reported as not found.
  Add("8", "{}", " " + Document("later.xlsx", 11, 0, 0, 0).string() + " ");
  EXPECT_EQ(Reasons(contract), (std::vector<std::string>{
                                   "1:Evrak üretilmemiş.", "2:Evrak dosyası bulunamadı.", "3:Evrak dosyası bulunamadı.",
                                   "5:Kayıt evraktan sonra güncellendi.", "6:Kayıt evraktan sonra güncellendi."}));
  auto stale = zs::ListStaleHakedisDocuments(store(), contract);
  EXPECT_EQ((*stale)[0].Period, "01.03.2026 - 31.03.2026");
  // Contract id 0 lifts the contract filter, and the same five statements come back.
  EXPECT_EQ(Reasons(0).size(), 5u);
}

TEST_F(HakedisDocuments, ARepairMakesEveryKeptDocumentStale) {
  Add("2", "{}", Document("a.xlsx", 12, 0, 0, 0).string(), "2026-03-10T12:00:00");
  Add("1", "{}", Document("b.xlsx", 12, 0, 0, 0).string(), "2026-03-10T12:00:00");
  // Number 2 now covers February and number 1 March, so the numbers run against the periods and
  // the repair has something to change.
  Run("UPDATE hakedis_records SET period_start = '01.02.2026', period_end = '28.02.2026' WHERE hakedis_no = '2'");
  EXPECT_TRUE(Reasons(contract).empty());
  auto plan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(plan.ok());
  ASSERT_TRUE(zs::ApplyHakedisChainRepair(store(), *plan).ok());
  EXPECT_EQ(Reasons(contract),
            (std::vector<std::string>{"1:Kayıt evraktan sonra güncellendi.", "2:Kayıt evraktan sonra güncellendi."}));
}

}  // namespace
