/*
 * Saves payment reports through SaveHakedisReport and reads the result back from the operations,
 * operation_rows and hakedis_drafts tables; the second half lists statement records through
 * ListCompanyDocuments. The report tests start from one shared header, row builder and summary,
 * and change a field where a case needs it. The document tests share two companies with one
 * contract each. Expected values are compared as stored text, so trimming and number formatting
 * are part of what is checked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "store/company_documents.hpp"
#include "store/json.hpp"
#include "store/record_builders.hpp"
#include "support/decimals.hpp"
#include "support/summaries.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::kNull;
using zs::testing::RecordTest;
using zs::testing::StatementRow;

namespace {

using zorvet::testing::Dec;

// The amounts agree with each other: 900 + 334.50 = 1234.50 net, 20% of that is 246.90, and
// together they make 1481.40 gross. The trailing zeros are there on purpose: "1000.50" must be
// logged as "1000.5".
zc::HakedisSummary Summary() {
  return zorvet::testing::MakeSummary({.KDVRate = "0.20",
                                       .TotalLiters = "1000.50",
                                       .CurrentContractTotal = "900",
                                       .CurrentPriceDiffTotal = "334.50",
                                       .CurrentNetTotal = "1234.50",
                                       .CurrentVATTotal = "246.90",
                                       .CurrentGrossTotal = "1481.40",
                                       .PayableTotal = "1400"});
}

class ReportLog : public RecordTest {
 protected:
  zc::Meta Header() {
    zc::Meta h;
    // The spaces must not survive: the title is expected to say "No: 3", and the draft tests
    // expect this header to match keys ending in "::3".
    h.Set("hakedis_no", " 3 ");
    h.Set("start_date", "01.03.2026");
    h.Set("end_date", "31.03.2026");
    h.Set("contractor_name", "Yıldız Petrol");
    h.Set("contract_no", "K-45");
    // Plain text under the key that the notes use for the totals. The saved notes must hold the
    // summary object there, not this text.
    h.Set("summary", "yazılacak");
    return h;
  }

  // Works for n up to 9: the day is appended to "2026-03-0", so a tenth row would get a malformed
  // date.
  std::vector<zc::Row> Rows(int n) {
    std::vector<zc::Row> rows;
    for (int i = 1; i <= n; ++i) {
      zc::Row r;
      r.Set("start_date", "2026-03-0" + std::to_string(i));
      r.Set("yakit_tipi", "Motorin");
      r.Set("liters", zc::Value(static_cast<int64_t>(100 * i)));
      // Row 2 has a blank current net, which forces the fallback to row_total; the other rows get
      // 10, 30, 40 and so on.
      r.Set("current_net", i == 2 ? "" : std::to_string(10 * i));
      r.Set("row_total", "99");
      rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(ReportLog, LogsTheReportWithItsRowsAndNotes) {
  auto id = zs::SaveHakedisReport(store(), Header(), Rows(5), "/arsiv/h3.xlsx", Summary());
  ASSERT_TRUE(id.ok()) << id.error().Text();
  auto op =
      Sql("SELECT operation_type, title, start_date, end_date, fuel_filter, firma, contract_price, a1_net, "
          "kdv_rate, total_liters, price_diff_total, vat_total, grand_total, record_count, file_path, "
          "created_at, file_id FROM operations WHERE id = " +
          std::to_string(*id));
  ASSERT_EQ(op.size(), 1u);
  // The header sets no fuel filter, so "Tüm Yakıtlar" is the default. The grand_total column
  // receives the net total 1234.5, not the gross 1481.4, and a missing file_id is stored as NULL.
  EXPECT_EQ(op[0], (std::vector<std::string>{"hakedis_report",
                                             "Aylık Hakediş / Ödeme İcmali | No: 3 | 01.03.2026 - "
                                             "31.03.2026",
                                             "01.03.2026", "31.03.2026", "Tüm Yakıtlar", "Yıldız Petrol", "", "", "0.2",
                                             "1000.5", "334.5", "246.9", "1234.5", "5", "/arsiv/h3.xlsx",
                                             "2026-03-14T09:05:07", kNull}));
  auto rows = Sql("SELECT row_no, start_date, yakit_tipi, liters, total FROM operation_rows ORDER BY row_no");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "2026-03-01", "Motorin", "100", "10"}));
  EXPECT_EQ(rows[1][4], "99");  // no current net: the row total
  EXPECT_EQ(rows[4][0], "5");

  zc::ValueMap notes = zs::ReadJsonObject(Column("operations", "notes", *id));
  EXPECT_EQ(notes.at("hakedis_status").Text(), "Excel Oluşturuldu");
  EXPECT_EQ(notes.at("contract_no").Text(), "K-45");
  const auto* summary = notes.at("summary").As<zc::ValueMap>();
  ASSERT_NE(summary, nullptr);
  // Summary() sets fewer fields than this, so unset amounts are written too: the deduction below
  // appears as "0" instead of being left out.
  EXPECT_EQ(summary->size(), 12u);
  EXPECT_EQ(summary->at("current_net_total").Text(), "1234.5");
  EXPECT_EQ(summary->at("payable_total").Text(), "1400");
  EXPECT_EQ(summary->at("deduction_amount").Text(), "0");
}

TEST_F(ReportLog, FileIdIsLoggedOnlyWhenPositive) {
  // Zero, empty and non-numeric ids all become NULL. A usable id is stored as a whole number: 7.0
  // gives "7" and " 12 " gives "12".
  struct Case {
    zc::Value file_id;
    std::string logged;
  } cases[] = {{zc::Value(static_cast<int64_t>(0)), kNull},
               {zc::Value(""), kNull},
               {zc::Value("abc"), kNull},
               {zc::Value(7.0), "7"},
               {zc::Value(" 12 "), "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_id.Text());
    zc::Meta h = Header();
    h.Set("file_id", c.file_id);
    h.Set("fuel_filter", "Motorin");
    // No rows and an empty file path are accepted; the report is still logged.
    auto id = zs::SaveHakedisReport(store(), h, {}, "", Summary());
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(Column("operations", "file_id", *id), c.logged);
    EXPECT_EQ(Column("operations", "fuel_filter", *id), "Motorin");
  }
}

TEST_F(ReportLog, RemovesOnlyTheDraftUnderTheOlderKey) {
  int64_t contract = AddContract("Akaryakıt", "Akaryakıt Mal Alımı", 0, "K-45");
  // This key is built from the contract number, "K-45::3", which is the form the save clears away.
  // The next draft gets its key from the helper's default and must stay.
  int64_t older = AddHakedisDraft(contract, "3", "Hesaplandı", "2026-03-01T10:00:00", "{}", "K-45::3");
  int64_t current = AddHakedisDraft(contract, "3", "Excel Oluşturuldu", "2026-03-01T10:00:00");
  int64_t general = AddHakedisDraft(0, "3", "Taslak", "2026-03-01T10:00:00", "{}", "GENEL::3");
  ASSERT_TRUE(zs::SaveHakedisReport(store(), Header(), Rows(1), "", Summary()).ok());
  EXPECT_EQ(Column("hakedis_drafts", "id", older), "<no row>");
  // The draft had this status before the save, so the check shows that the row survived, not that
  // it was updated.
  EXPECT_EQ(Column("hakedis_drafts", "status", current), "Excel Oluşturuldu");
  EXPECT_NE(Column("hakedis_drafts", "id", general), "<no row>");
}

// The older key of a typed number can hold another number's draft, which stays.
TEST_F(ReportLog, RemovesOnlyTheOlderKeyedDraftOfItsOwnNumber) {
  struct Case {
    const char* logged;  // the contract number of the report
    const char* key;     // the older draft
    const char* owner;
    bool removed;
  };
  // "NO:ID1::3" is ambiguous: it is the prefixed form for the number ID1 and the plain form for
  // the number NO:ID1. The contract_no stored on the draft decides: a report for ID1 removes it
  // when the owner is ID1 and keeps it when the owner is NO:ID1.
  const Case cases[] = {
      {"ID1", "NO:ID1::3", "ID1", true},       {"ID1", "NO:ID1::3", "NO:ID1", false},
      {"NO:ID1", "NO:ID1::3", "NO:ID1", true}, {"NO:ID1", "NO:NO:ID1::3", "NO:ID1", true},
      {"ID1", "ID1::3", "ID1", true},          {"K-45", "K-45::3", "K-45", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.logged) + " " + c.key + " " + c.owner);
    // Cases reuse the same key, so a draft kept by one case must not be there for the next.
    Run("DELETE FROM hakedis_drafts");
    int64_t draft =
        Run("INSERT INTO hakedis_drafts (draft_key, contract_no, hakedis_no, status, payload, created_at, updated_at) "
            "VALUES (?, ?, '3', 'Taslak', '{}', 't', 't')",
            std::string(c.key), std::string(c.owner));
    zc::Meta h = Header();
    h.Set("contract_no", c.logged);
    ASSERT_TRUE(zs::SaveHakedisReport(store(), h, Rows(1), "", Summary()).ok());
    EXPECT_EQ(Column("hakedis_drafts", "id", draft) == "<no row>", c.removed);
  }
}

TEST_F(ReportLog, AFailedRowLeavesNoReport) {
  // Without this table the row insert fails. Rows(2) must not be empty, or that insert might never
  // be tried; the operations row has to disappear along with the failed rows.
  Run("DROP TABLE operation_rows");
  auto id = zs::SaveHakedisReport(store(), Header(), Rows(2), "", Summary());
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(Count("operations"), 0);
}

// ---- company documents ----

class CompanyDocuments : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // Yıldız is added before Ankara, so a listing in insertion order would fail the sorting test.
    company = AddCompany("Yıldız Petrol");
    contract = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", company, "K-45");
    other_company = AddCompany("Ankara Yakıt");
    other_contract = AddContract("Benzin İşi", "Akaryakıt Mal Alımı", other_company, "B-1");
  }

  int64_t Add(int64_t contract_id, const std::string& no, const std::string& path = "") {
    StatementRow r;
    r.contract_id = contract_id;
    r.hakedis_no = no;
    r.file_path = path;
    r.status = "Taslak";
    return AddStatement(r);
  }

  std::vector<std::string> Numbers(const std::vector<zs::CompanyDocument>& docs) {
    std::vector<std::string> out;
    for (const auto& d : docs) out.push_back(d.CompanyName + "/" + d.HakedisNo);
    return out;
  }

  int64_t company = 0, contract = 0, other_company = 0, other_contract = 0;
};

TEST_F(CompanyDocuments, ListedByCompanyWorkAndNumber) {
  // Added as 10, 2, 9, which is also their order as text. The expected 2, 9, 10 therefore needs a
  // numeric comparison.
  Add(contract, "10");
  Add(contract, "2");
  Add(contract, "9");
  Add(other_contract, "1");
  // A statement without a contract has no company to look up, so its name must come from its own
  // contractor_name, set in the next line.
  int64_t orphan = Add(0, "4");
  Run("UPDATE hakedis_records SET contractor_name = 'Eski Firma' WHERE id = ?", orphan);

  auto mine = zs::ListCompanyDocuments(store(), company);
  ASSERT_TRUE(mine.ok()) << mine.error().Text();
  EXPECT_EQ(Numbers(*mine), (std::vector<std::string>{"Yıldız Petrol/2", "Yıldız Petrol/9", "Yıldız Petrol/10"}));
  EXPECT_EQ((*mine)[0].ContractNo, "K-45");
  EXPECT_EQ((*mine)[0].WorkName, "Akaryakıt Alımı");

  // Company id 0 means no filter, so the statement without a contract is listed too.
  auto all = zs::ListCompanyDocuments(store(), 0);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(Numbers(*all), (std::vector<std::string>{"Ankara Yakıt/1", "Eski Firma/4", "Yıldız Petrol/2",
                                                     "Yıldız Petrol/9", "Yıldız Petrol/10"}));
  EXPECT_EQ((*all)[1].ContractID, 0);
}

TEST_F(CompanyDocuments, FileStateAndPeriodLabel) {
  auto existing = dir_ / "h1.xlsx";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // listing looks for it.
  std::ofstream(existing) << "x";
  Add(contract, "1", existing.string());
  Add(contract, "2", (dir_ / "yok.xlsx").string());
  // A path of blanks counts as no file.
  Add(contract, "3", "  ");
  auto docs = zs::ListCompanyDocuments(store(), company);
  ASSERT_TRUE(docs.ok());
  ASSERT_EQ(docs->size(), 3u);
  EXPECT_TRUE((*docs)[0].FileExists);
  EXPECT_FALSE((*docs)[1].FileExists);
  EXPECT_FALSE((*docs)[2].FileExists);

  zs::CompanyDocument d;
  // Without dates the label is a single dash; with a start alone the separator stays and the end
  // is left blank.
  EXPECT_EQ(d.PeriodLabel(), "-");
  d.PeriodStart = "01.03.2026";
  EXPECT_EQ(d.PeriodLabel(), "01.03.2026 - ");
}

}  // namespace
