// What the pages read on a large store: the statements' listing in pages
// (ids first, the shown rows later), counts from aggregates, and the
// indexes those queries rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "store/company_documents.hpp"
#include "store/contracts.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_records.hpp"
#include "store/page_counts.hpp"
#include "store/priceflow.hpp"
#include "store/record_builders.hpp"
#include "store/schema.hpp"
#include "store/workfiles.hpp"

namespace zs = zorvet::store;
using zs::testing::RecordTest;
using zs::testing::StatementRow;

namespace {

// Two companies and three contracts are ready before a test starts, with no statement among them.
// A test that needs the awkward numbers and names calls Fill itself; the others add just the rows
// they measure, so their expected sizes stay small and readable.
class PageReads : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // Yıldız Petrol is added before Ankara Yakıt although its name sorts after it, so a listing
    // ordered by name cannot pass by accident with the order of insertion. The contracts below
    // need these ids.
    yildiz = AddCompany("Yıldız Petrol");
    ankara = AddCompany("Ankara Yakıt");
    fuel = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", yildiz, "K-45");
    petrol = AddContract("Benzin İşi", "Akaryakıt Mal Alımı", yildiz, "K-46");
    blank_no = AddContract(" Motorin İşi ", "Akaryakıt Mal Alımı", ankara, "");
    // One letter is enough: the file has to exist on disk, its content is not read as a workbook
    // here.
    std::ofstream(dir_ / "var.xlsx") << "x";
  }

  int64_t Add(int64_t contract_id, const std::string& no, const std::string& status = "Kesinleşti",
              const std::string& path = "") {
    StatementRow r;
    r.contract_id = contract_id;
    r.hakedis_no = no;
    r.status = status;
    r.file_path = path;
    // The month digit comes from the length of the number, which spreads the periods without
    // another parameter. "10" has two characters, so 2 % 9 + 1 gives "01.03.2026"; twenty nines
    // give 20 % 9 + 1 = 3 as well. The remainder keeps the digit between 1 and 9, so the text
    // stays a real date.
    r.period_start = "01.0" + std::to_string(no.size() % 9 + 1) + ".2026";
    r.payload = R"({"rows":[]})";
    return AddStatement(r);
  }

  // Numbers out of order, drafts, a record without a contract, one whose
  // stored contractor name differs from its company, blank and odd numbers.
  void Fill() {
    Add(fuel, "10");
    // One path names the file written in SetUp and the next one a file that was not created, so
    // the FileExists comparison in ExpectSame meets both cases.
    Add(fuel, "2", "Taslak", (dir_ / "var.xlsx").string());
    Add(fuel, "9", "Kesinleşti", (dir_ / "yok.xlsx").string());
    Add(petrol, "1a");
    Add(petrol, " 3");
    Add(petrol, "");
    // Equal numbers by the chain's reading: ties go by the number as SQL reads it, then by id.
    for (const char* odd : {"7", "x7", "\t7", "-1", "+2", "99999999999999999999", "abc", " 10", "010"})
      Add(fuel, odd);
    Add(blank_no, "1");
    int64_t renamed = Add(blank_no, "2");
    // The row keeps its link to the contract while its own text columns now say something else, so
    // the full and the paged reads must choose between stored and linked names in the same way.
    Run("UPDATE hakedis_records SET contractor_name = 'Eski Ad', contract_no = 'E-7' WHERE id = ?", renamed);
    // Names whose ends need the full trim: a tab, a no-break space.
    for (auto [no, name] : {std::pair{"5", "\tYıldız Petrol"}, {"6", "Yıldız Petrol\u00a0"}, {"8", " Ankara Yakıt"}}) {
      int64_t spaced = Add(petrol, no);
      Run("UPDATE hakedis_records SET contractor_name = ? WHERE id = ?", std::string(name), spaced);
    }
    int64_t orphan = Add(0, "4");
    Run("UPDATE hakedis_records SET contractor_name = ' Kapanmış Firma ' WHERE id = ?", orphan);
  }

  // SQLite puts the readable step of a plan in the last column of each row, hence back(). Nothing
  // is bound here, so a caller writes any value into the text first.
  std::vector<std::string> Plan(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : Sql("EXPLAIN QUERY PLAN " + sql)) out.push_back(row.back());
    return out;
  }

  // Matches a part of a line, because a plan line carries the table and the constraint around the
  // index name.
  static bool Mentions(const std::vector<std::string>& plan, const std::string& text) {
    for (const auto& line : plan)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  int64_t yildiz = 0, ankara = 0, fuel = 0, petrol = 0, blank_no = 0;
};

// Compares field by field with EXPECT, so one run shows each differing field, and the caller's
// traces name the company and the position. A field added to CompanyDocument goes unchecked by the
// paging test until it is listed here too.
void ExpectSame(const zs::CompanyDocument& a, const zs::CompanyDocument& b) {
  EXPECT_EQ(a.RecordID, b.RecordID);
  EXPECT_EQ(a.ContractID, b.ContractID);
  EXPECT_EQ(a.CompanyName, b.CompanyName);
  EXPECT_EQ(a.WorkName, b.WorkName);
  EXPECT_EQ(a.ContractNo, b.ContractNo);
  EXPECT_EQ(a.HakedisNo, b.HakedisNo);
  EXPECT_EQ(a.PeriodStart, b.PeriodStart);
  EXPECT_EQ(a.PeriodEnd, b.PeriodEnd);
  EXPECT_EQ(a.Status, b.Status);
  EXPECT_EQ(a.NetTotal, b.NetTotal);
  EXPECT_EQ(a.PayableTotal, b.PayableTotal);
  EXPECT_EQ(a.FilePath, b.FilePath);
  EXPECT_EQ(a.FileExists, b.FileExists);
  EXPECT_EQ(a.UpdatedAt, b.UpdatedAt);
}

TEST_F(PageReads, ThePagedListingGivesTheFullListsDocumentsInItsOrder) {
  Fill();
  // 0 asks for all companies and 999 is a company that was not added, where both reads must agree
  // as well. The first value is written int64_t{0} because a plain 0 would give the braced list
  // two element types.
  for (int64_t company : {int64_t{0}, yildiz, ankara, int64_t{999}}) {
    SCOPED_TRACE(company);
    auto full = zs::ListCompanyDocuments(store(), company);
    auto ids = zs::ListCompanyDocumentIds(store(), company);
    ASSERT_TRUE(full.ok() && ids.ok());
    auto paged = zs::GetCompanyDocuments(store(), *ids);
    ASSERT_TRUE(paged.ok()) << paged.error().Text();
    // The sizes must match before the loop, which indexes both lists with one counter.
    ASSERT_EQ(paged->size(), full->size());
    for (size_t i = 0; i < full->size(); ++i) {
      SCOPED_TRACE(i);
      ExpectSame((*paged)[i], (*full)[i]);
    }
  }
  auto all = zs::ListCompanyDocumentIds(store(), 0);
  ASSERT_TRUE(all.ok());
  // Fill adds six plain rows, nine odd ones, two for the contract without a number, three with
  // spaced names and one without a contract: 21. The fixed count keeps the comparison above from
  // passing on two equally short lists.
  EXPECT_EQ(all->size(), 21u);
}

TEST_F(PageReads, DocumentsComeInTheAskedOrderWithoutTheMissingOnes) {
  int64_t a = Add(fuel, "1"), b = Add(fuel, "2"), c = Add(petrol, "1");
  auto docs = zs::GetCompanyDocuments(store(), {c, 9999, a, b});
  ASSERT_TRUE(docs.ok());
  ASSERT_EQ(docs->size(), 3u);
  EXPECT_EQ((*docs)[0].RecordID, c);
  EXPECT_EQ((*docs)[1].RecordID, a);
  EXPECT_EQ((*docs)[2].RecordID, b);
  EXPECT_EQ((*docs)[0].WorkName, "Benzin İşi");
  EXPECT_TRUE(zs::GetCompanyDocuments(store(), {})->empty());

  // More ids than one query binds.
  Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
      "INSERT INTO hakedis_records (contract_id, hakedis_no, payload, created_at, updated_at) "
      "SELECT ?, i + 10, '{}', 'x', 'x' FROM n",
      fuel);
  auto ids = zs::ListCompanyDocumentIds(store(), yildiz);
  ASSERT_TRUE(ids.ok());
  // 450 generated rows on fuel plus a, b and c, since both contracts belong to this company.
  ASSERT_EQ(ids->size(), 453u);
  // Asking in reverse shows that the order follows the request across the separate queries, not
  // the order in which the table yields its rows.
  std::vector<int64_t> reversed(ids->rbegin(), ids->rend());
  auto many = zs::GetCompanyDocuments(store(), reversed);
  ASSERT_TRUE(many.ok());
  ASSERT_EQ(many->size(), reversed.size());
  for (size_t i = 0; i < reversed.size(); ++i) ASSERT_EQ((*many)[i].RecordID, reversed[i]) << i;
}

TEST_F(PageReads, AFailedListingIsReported) {
  // With the table renamed, the queries no longer find it. Each read has to hand the error back,
  // since an empty list or a zero count would look like an empty store.
  Run("ALTER TABLE hakedis_records RENAME TO gone");
  EXPECT_FALSE(zs::ListCompanyDocumentIds(store(), 0).ok());
  EXPECT_FALSE(zs::GetCompanyDocuments(store(), {1}).ok());
  EXPECT_FALSE(zs::CountHakedisRecords(store(), 0, true).ok());
}

TEST_F(PageReads, CountsEqualTheSizesOfTheirLists) {
  Fill();
  // i % 3 == 0 picks the numbers 20, 23 and 26 as "Kesinleşti" and leaves four as "Taslak", so the
  // lists below work on mixed statuses.
  for (int i = 0; i < 7; ++i) AddHakedisDraft(fuel, std::to_string(20 + i), i % 3 == 0 ? "Kesinleşti" : "Taslak",
                                              "2026-03-0" + std::to_string(i + 1) + "T10:00:00");
  AddHakedisDraft(petrol, "30", "Hesaplandı", "2026-03-09T10:00:00");
  Run("INSERT INTO hakedis_drafts (draft_key, hakedis_no, status, payload, created_at, updated_at) "
      "VALUES ('genel', '1', NULL, '{}', 'x', 'x')");
  for (int i = 0; i < 5; ++i)
    Run("INSERT INTO operations (operation_type, title, created_at) VALUES ('price_query', 'x', 'x')");
  AddWorkFile(fuel, 2026, 1);
  AddWorkFile(petrol, 2026, 2);
  AddWorkFile(blank_no, 2026, 3);
  Run("UPDATE work_files SET status = 'Kilitli' WHERE file_seq = 2");
  Run("UPDATE work_files SET status = 'Onaylandı' WHERE file_seq = 3");

  struct RecordCase {
    int64_t contract;
    bool drafts;
  };
  for (RecordCase c : {RecordCase{0, true}, {0, false}, {fuel, true}, {fuel, false}, {petrol, false}, {777, true}}) {
    SCOPED_TRACE(std::to_string(c.contract) + (c.drafts ? " with drafts" : ""));
    // A failed count turns into -1, which no list size can equal, so an error shows up as a plain
    // mismatch.
    EXPECT_EQ(zs::CountHakedisRecords(store(), c.contract, c.drafts).value_or(-1),
              static_cast<int64_t>(zs::ListHakedisRecords(store(), c.contract, "", c.drafts)->size()));
  }
  struct DraftCase {
    int64_t contract, limit;
  };
  // The limit belongs to the count too: limit 3 has to give the size of the shortened list, and 0
  // has to mean whatever it means to the list.
  for (DraftCase c : {DraftCase{0, 100}, {0, 3}, {fuel, 100}, {petrol, 100}, {0, 0}, {777, 10}}) {
    SCOPED_TRACE(std::to_string(c.contract) + " limit " + std::to_string(c.limit));
    EXPECT_EQ(zs::CountOpenHakedisDrafts(store(), c.contract, c.limit).value_or(-1),
              static_cast<int64_t>(zs::ListOpenHakedisDrafts(store(), c.contract, "", c.limit)->size()));
  }
  // Five operations exist, so 1000 leaves the list whole and 3 cuts it.
  for (int64_t limit : {1000, 3, 0}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(zs::CountOperations(store(), limit).value_or(-1),
              static_cast<int64_t>(zs::ListOperations(store(), limit)->size()));
  }
  auto files = zs::CountFiles(store());
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(files->All, static_cast<int64_t>(zs::ListFiles(store(), "", "")->size()));
  // The files set to "Kilitli" and "Onaylandı" count as closed; the first file keeps its initial
  // status and does not.
  EXPECT_EQ(files->Closed, 2);
}

TEST_F(PageReads, ContractChoicesKeepTheListsOrderAndItsShownFields) {
  // 'y' sorts after any timestamp that begins with a digit, which makes this contract the newest
  // without touching the clock.
  Run("UPDATE contracts SET updated_at = 'y' WHERE id = ?", petrol);
  auto full = zs::ListContracts(store(), 0, "");
  auto choices = zs::ListContractChoices(store());
  ASSERT_TRUE(full.ok() && choices.ok());
  ASSERT_EQ(choices->size(), full->size());
  EXPECT_EQ(choices->front().ID, petrol);
  for (size_t i = 0; i < full->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*choices)[i].ID, (*full)[i].ID);
    EXPECT_EQ((*choices)[i].CompanyID, (*full)[i].CompanyID);
    EXPECT_EQ((*choices)[i].CompanyName, (*full)[i].CompanyName);
    EXPECT_EQ((*choices)[i].ContractNo, (*full)[i].ContractNo);
    EXPECT_EQ((*choices)[i].WorkName, (*full)[i].WorkName);
  }
}

// The registry's ids in the full lists' orders, and the rows read back by id
// in the order asked, the missing left out.
TEST_F(PageReads, RegistryIdsKeepTheListsOrdersAndRowsComeBackById) {
  Run("UPDATE contracts SET updated_at = 'y' WHERE id = ?", fuel);
  auto companies = zs::ListCompanies(store());
  auto company_ids = zs::ListCompanyIds(store());
  auto contracts = zs::ListContracts(store(), 0, "");
  auto owners = zs::ListContractOwners(store());
  ASSERT_TRUE(companies.ok() && company_ids.ok() && contracts.ok() && owners.ok());
  ASSERT_EQ(company_ids->size(), companies->size());
  for (size_t i = 0; i < companies->size(); ++i) EXPECT_EQ((*company_ids)[i], (*companies)[i].ID);
  ASSERT_EQ(owners->size(), contracts->size());
  EXPECT_EQ(owners->front().ID, fuel);
  for (size_t i = 0; i < contracts->size(); ++i) {
    EXPECT_EQ((*owners)[i].ID, (*contracts)[i].ID);
    EXPECT_EQ((*owners)[i].CompanyID, (*contracts)[i].CompanyID);
  }

  // The unknown id leaves no gap, so a result's position is not the position of its id in the
  // request: fuel was third and arrives second.
  auto some = zs::GetContracts(store(), {blank_no, 9999, fuel});
  ASSERT_TRUE(some.ok());
  ASSERT_EQ(some->size(), 2u);
  EXPECT_EQ((*some)[0].ID, blank_no);
  EXPECT_EQ((*some)[0].CompanyName, "Ankara Yakıt");
  EXPECT_EQ((*some)[0].WorkName, " Motorin İşi ");
  EXPECT_EQ((*some)[1].ID, fuel);
  auto both = zs::GetCompanies(store(), {yildiz, 0, ankara});
  ASSERT_TRUE(both.ok());
  ASSERT_EQ(both->size(), 2u);
  EXPECT_EQ((*both)[0].Name, "Yıldız Petrol");
  EXPECT_EQ((*both)[1].Name, "Ankara Yakıt");
  EXPECT_TRUE(zs::GetContracts(store(), {}).value().empty());

  // The companies' order comes from the name's own index, no sorting; the
  // contracts' (a few thousand rows at most) is sorted as ListContracts' is.
  const std::vector<std::string> plan = Plan("SELECT id FROM companies ORDER BY name");
  // This is the index SQLite makes by itself for a uniqueness constraint. Covering means the query
  // is answered without visiting the table, and a TEMP B-TREE line would mean a separate sort.
  EXPECT_TRUE(Mentions(plan, "COVERING INDEX sqlite_autoindex_companies_1")) << ::testing::PrintToString(plan);
  EXPECT_FALSE(Mentions(plan, "TEMP B-TREE")) << ::testing::PrintToString(plan);
}

TEST_F(PageReads, TheListingAndTheMonthCountReadIndexesOnly) {
  struct Case {
    std::string sql;
    std::string index;
  } cases[] = {
      {zs::CompanyDocumentOrderQuery(0), "COVERING INDEX idx_hakedis_records_listing"},
      {zs::CompanyDocumentOrderQuery(yildiz), "COVERING INDEX idx_hakedis_records_listing"},
      // The archive's "this month" count: the index is on this very expression.
      {"SELECT COUNT(*) FROM hakedis_records WHERE substr(COALESCE(updated_at, created_at), 1, 7) = '2026-03'",
       "SEARCH hakedis_records USING INDEX idx_hakedis_records_month"},
      // The versions' list without a search: its order from the index, no payload read.
      {"SELECT v.id FROM hakedis_versions v ORDER BY v.created_at DESC, v.id DESC LIMIT 500",
       "COVERING INDEX idx_hakedis_versions_created"},
  };
  for (const Case& c : cases) {
    std::string sql = c.sql;
    // Plan binds nothing, so the company's id replaces the placeholder in the text. A query
    // without one is left as it is.
    if (auto at = sql.find('?'); at != std::string::npos) sql.replace(at, 1, std::to_string(yildiz));
    SCOPED_TRACE(sql);
    const std::vector<std::string> plan = Plan(sql);
    EXPECT_TRUE(Mentions(plan, c.index)) << ::testing::PrintToString(plan);
    for (const auto& line : plan) {
      // Compared as whole lines on purpose: "SCAN r USING COVERING INDEX ..." reads the index
      // alone and is allowed, while a bare "SCAN r" walks the table with its payloads.
      EXPECT_NE(line, "SCAN r") << "a full read of the statements";
      EXPECT_NE(line, "SCAN hakedis_records") << "a full read of the statements";
    }
  }
}

TEST_F(PageReads, AnOlderFileGetsTheAddedIndexesOnItsNextOpening) {
  for (std::string_view sql : zs::kUpgradeIndexes) {
    const std::string text(sql);
    // Cuts the name out of the statement's text, from "idx_" to the next space. An entry in
    // kUpgradeIndexes must therefore have a space right after the index name.
    const auto name_at = text.find("idx_");
    const std::string name = text.substr(name_at, text.find(' ', name_at) - name_at);
    Run("DROP INDEX " + name);
    // Confirms that the drop took effect; otherwise the 1 after reopening would prove nothing.
    EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM sqlite_master WHERE name = '" + name + "'"), "0");
    Reopen();
    EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM sqlite_master WHERE name = '" + name + "'"), "1") << name;
  }
}

}  // namespace
