/*
 * Checks how a work file's step list and its lookup summary are derived from stored rows. The
 * fixture gives each test one company, one fuel contract and that contract's work file; a test
 * adds rows with the helpers or plain SQL, then reads the result back through GetWorkflowState or
 * LookupFileSummary. Plain SQL sets timestamps and amounts directly, which matters where the
 * newest or the usable row has to win. GetWorkflowState takes a file id, while the lookup takes
 * the number as text with a separate year.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/file_lookup.hpp"
#include "store/record_builders.hpp"
#include "store/workflow.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::RecordTest;
using zs::testing::StatementRow;

namespace {

class Workflow : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    company = AddCompany("Yıldız Petrol");
    fuel_contract = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", company, "K-1");
    // Number 1 of 2026, which the lookup tests reach both as "1" with year 2026 and as "2026/1".
    fuel_file = AddWorkFile(fuel_contract, 2026, 1);
  }

  // Joins each step's key and state in step order, so one comparison covers the number of steps,
  // their order and their states.
  std::vector<std::string> States(const zs::WorkflowState& s) {
    std::vector<std::string> out;
    for (const auto& step : s.Steps) out.push_back(step.Key + ":" + step.State);
    return out;
  }

  // Uses ADD_FAILURE because the ASSERT macros cannot be used in a function that returns a value.
  // A failed read is reported with the store's error text, an absent file as "no state".
  zs::WorkflowState State(int64_t file_id) {
    auto s = zs::GetWorkflowState(store(), file_id);
    if (!s.ok() || !s->has_value()) {
      ADD_FAILURE() << (s.ok() ? "no state" : s.error().Text());
      return {};
    }
    return **s;
  }

  // The timestamp is also part of fuel_filter, so two snapshots of one file and period still
  // differ in their filter.
  void AddSnapshot(int64_t file_id, int records, const std::string& updated) {
    Run("INSERT INTO epdk_query_snapshots (file_id, start_date, end_date, fuel_filter, record_count, created_at, "
        "updated_at) VALUES (?, '2026-03-01', '2026-03-31', ?, ?, 'x', ?)",
        file_id, "Motorin " + updated, records, updated);
  }

  // The price difference is fixed at "10,5" for each draft, so two drafts add up to 21. The litres
  // go in as raw text, which lets a test store something that is not a number.
  void AddPriceDraft(int64_t file_id, const std::string& start, const std::string& end, const std::string& liters,
                     const std::string& updated) {
    Run("INSERT INTO price_difference_drafts (file_id, start_date, end_date, fuel_filter, total_liters, "
        "price_diff_total, payload, created_at, updated_at) VALUES (?, ?, ?, 'Motorin', ?, '10,5', '{}', 'x', ?)",
        file_id, start, end, liters, updated);
  }

  // The cumulative net is the sum of the nets so far: for n = 2 the rows are 100 with 100, then
  // 100 with 200.
  void AddStatements(int64_t contract_id, int n) {
    for (int i = 1; i <= n; ++i) {
      StatementRow r;
      r.contract_id = contract_id;
      r.hakedis_no = std::to_string(i);
      r.net_total = "100";
      r.cumulative_net = std::to_string(100 * i);
      AddStatement(r);
    }
  }

  int64_t company = 0, fuel_contract = 0, fuel_file = 0;
};

TEST_F(Workflow, FreshFuelFileStartsAtThePriceQuery) {
  zs::WorkflowState s = State(fuel_file);
  EXPECT_EQ(States(s),
            (std::vector<std::string>{"epdk:Sırada", "pricediff:Bekliyor", "hakedis:Bekliyor", "close:Bekliyor"}));
  // The pair is steps done, then steps in total.
  EXPECT_EQ(s.Progress(), std::make_pair(0, 4));
  EXPECT_TRUE(s.Steps[0].Current);
  EXPECT_EQ(s.Steps[0].Title, "EPDK Fiyat Sorgusu");
  EXPECT_EQ(s.Steps[0].Detail, "Dönemin bülten fiyatları henüz çekilmedi.");
  EXPECT_EQ(s.Steps[2].Detail, "Sıradaki hakediş no: 1");
  EXPECT_EQ(s.HakedisType, "Akaryakıt Mal Alımı");
  EXPECT_TRUE(s.UsesFuel);
  EXPECT_EQ(s.CompanyName, "Yıldız Petrol");
  EXPECT_EQ(s.ChainIssues, 0);
}

// Steps are judged by their own data, not by the ones before them: the statements complete
// "hakedis" and the lock completes "close" while "epdk" is still open. The turn stays with the
// first unfinished step, so "pricediff" keeps waiting and progress is 2 of 4.
TEST_F(Workflow, LockedFileWithStatementsButNoSnapshot) {
  AddStatements(fuel_contract, 2);
  Run("UPDATE work_files SET is_locked = 1, status = 'Kilitli' WHERE id = ?", fuel_file);
  zs::WorkflowState s = State(fuel_file);
  EXPECT_EQ(States(s),
            (std::vector<std::string>{"epdk:Sırada", "pricediff:Bekliyor", "hakedis:Tamamlandı", "close:Tamamlandı"}));
  EXPECT_EQ(s.Progress(), std::make_pair(2, 4));
  EXPECT_EQ(s.Steps[2].Detail, "2 hakediş kayıtlı. Sıradaki hakediş no: 3");
  EXPECT_EQ(s.Steps[3].Detail, "Dosya kilitli. Değişiklik için revize açın.");
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.LastHakedisNo, "2");
  EXPECT_TRUE(s.IsLocked);
}

// A snapshot that holds 0 records leaves the query step open. The later one with 12 completes it
// and passes the turn to "pricediff".
TEST_F(Workflow, SnapshotCompletesThePriceQueryOnlyWithRecords) {
  AddSnapshot(fuel_file, 0, "2026-03-02T10:00:00");
  EXPECT_FALSE(State(fuel_file).Steps[0].Done);
  AddSnapshot(fuel_file, 12, "2026-03-03T10:00:00");
  zs::WorkflowState s = State(fuel_file);
  EXPECT_TRUE(s.Steps[0].Done);
  EXPECT_EQ(s.Steps[0].Detail, "2026-03-01 - 2026-03-31 dönemi için 12 fiyat kaydı alındı.");
  EXPECT_EQ(States(s)[1], "pricediff:Sırada");
}

// The two newer drafts hold "0" and "abc" litres and are passed over, so the oldest one, with
// 150,5, is the one named. Picking by updated_at alone would show the April draft.
TEST_F(Workflow, PriceDiffStepNamesTheNewestDraftWithLiters) {
  AddPriceDraft(fuel_file, "2026-02-01", "2026-02-28", "150,5", "2026-03-01T10:00:00.000001");
  AddPriceDraft(fuel_file, "2026-03-01", "2026-03-31", "0", "2026-03-05T10:00:00");
  AddPriceDraft(fuel_file, "2026-04-01", "2026-04-30", "abc", "2026-03-06T10:00:00.5");
  zs::WorkflowState s = State(fuel_file);
  ASSERT_TRUE(s.Steps[1].Done);
  EXPECT_EQ(s.Steps[1].Detail, "2026-02-01 - 2026-02-28 dönemi kayıtlı. Toplam litre: 150,5");
}

// Work without fuel has three steps, with "workitems" in place of the two price steps.
TEST_F(Workflow, GeneralWorkCountsItsWorkItems) {
  int64_t contract = AddContract("Bakım İşi", "Bakım / Onarım");
  int64_t file = AddWorkFile(contract, 2026, 2);
  for (const char* name : {"A", "B", "C"}) {
    Run("INSERT INTO contract_work_items (contract_id, item_name, created_at, updated_at) VALUES (?, ?, 'x', 'x')",
        contract, name);
  }
  // An inactive item is not counted: four rows are stored, and the detail says 3.
  Run("INSERT INTO contract_work_items (contract_id, item_name, is_active, created_at, updated_at) "
      "VALUES (?, 'D', 0, 'x', 'x')",
      contract);
  zs::WorkflowState s = State(file);
  EXPECT_FALSE(s.UsesFuel);
  EXPECT_EQ(States(s), (std::vector<std::string>{"workitems:Tamamlandı", "hakedis:Sırada", "close:Bekliyor"}));
  EXPECT_EQ(s.Steps[0].Detail, "3 iş kalemi tanımlı.");
  EXPECT_EQ(s.Progress(), std::make_pair(1, 3));
}

TEST_F(Workflow, ChainFindingsAreCountedWithTheFirstInOneLine) {
  StatementRow r;
  r.contract_id = fuel_contract;
  r.hakedis_no = "1";
  r.net_total = "100";
  // With nothing before it, a cumulative of 150 does not match a net of 100. The next statement's
  // 250 does follow from 150 + 100.
  r.cumulative_net = "150";
  AddStatement(r);
  // The trailing space does not make a new number: "1 " counts as a second record of "1". This
  // duplicate is the finding quoted first.
  r.hakedis_no = "1 ";
  r.cumulative_net = "250";
  AddStatement(r);
  zs::WorkflowState s = State(fuel_file);
  EXPECT_EQ(s.ChainIssues, 2);
  EXPECT_EQ(s.ChainFirstNote,
            "Aynı hakediş numarası birden çok kayıtta: 1 no.lu hakediş 2 kez kayıtlı. Resmî icmalde her numara tek "
            "bir hakedişe aittir.");
}

// An unknown id is a successful read without a value, not an error, so callers must check both.
TEST_F(Workflow, MissingFileHasNoState) {
  auto s = zs::GetWorkflowState(store(), 999);
  ASSERT_TRUE(s.ok());
  EXPECT_FALSE(s->has_value());
}

// ---- the file lookup card ----

TEST_F(Workflow, SummaryOfAnEmptyFile) {
  auto s = zs::LookupFileSummary(store(), "1", 2026);
  ASSERT_TRUE(s.ok() && s->has_value()) << (s.ok() ? "absent" : s.error().Text());
  const zs::FileSummary& f = **s;
  EXPECT_EQ(f.File.ID, fuel_file);
  ASSERT_TRUE(f.Contract.has_value());
  EXPECT_EQ(f.Contract->ContractNo, "K-1");
  ASSERT_TRUE(f.Company.has_value());
  EXPECT_EQ(f.Company->Name, "Yıldız Petrol");
  EXPECT_EQ(f.HakedisCount, 0);
  // With no rows to add, the totals read "0", not blank, while the period of the last statement is
  // empty.
  EXPECT_EQ(f.PayableTotal, "0");
  EXPECT_EQ(f.PriceDiffCount, 0);
  EXPECT_EQ(f.PriceDiffLiters, "0");
  EXPECT_EQ(f.PriceDiffTotal, "0");
  EXPECT_EQ(f.LastHakedisPeriod, "");
  EXPECT_EQ(f.NextHakedisNo, "1");
  EXPECT_EQ(f.LockText(), "Düzenlemeye açık");
  EXPECT_TRUE(f.UsesFuelPricing());
}

// Amounts are added across both number styles: "1.000,50" + "99.5" gives 1100, and "150,5" +
// "1.000,00" litres give 1150.5. Sums come back as plain decimals, but CumulativeNet is the last
// counted statement's own text.
TEST_F(Workflow, SummaryAddsStatementsDraftsItemsAndTheLastEvent) {
  StatementRow r;
  r.contract_id = fuel_contract;
  r.hakedis_no = "1";
  r.period_start = "01.03.2026";
  r.period_end = "31.03.2026";
  r.payable_total = "1.000,50";
  r.cumulative_net = "800";
  AddStatement(r);
  r.hakedis_no = "2";
  // Blank dates on a counted statement read as "-", unlike the empty text of a file that has no
  // statements.
  r.period_start = r.period_end = "";
  r.payable_total = "99.5";
  r.cumulative_net = "1.600,00";
  r.status = "Hesaplandı";
  AddStatement(r);
  r.hakedis_no = "3";
  // The draft takes no part in the count, the payable total or the last statement; its 5000 would
  // otherwise show up in PayableTotal.
  r.status = "Taslak";
  r.payable_total = "5000";
  AddStatement(r);
  AddPriceDraft(fuel_file, "2026-02-01", "2026-02-28", "150,5", "2026-03-01T10:00:00");
  AddPriceDraft(fuel_file, "2026-03-01", "2026-03-31", "1.000,00", "2026-03-02T10:00:00");
  Run("INSERT INTO contract_fuel_items (contract_id, fuel_name, created_at, updated_at) VALUES (?, 'Motorin', 'x', "
      "'x')",
      fuel_contract);
  Run("INSERT INTO work_file_events (file_id, action, created_at) VALUES (?, 'Eski', '2026-03-01T10:00:00')",
      fuel_file);
  Run("INSERT INTO work_file_events (file_id, action, created_at) VALUES (?, 'Yeni', '2026-03-02T10:00:00')",
      fuel_file);
  // Only the flag changes here, not the status column, so LockText follows is_locked.
  Run("UPDATE work_files SET is_locked = 1 WHERE id = ?", fuel_file);

  // The year comes from the text "2026/1"; the separate year is 0.
  auto s = zs::LookupFileSummary(store(), "2026/1", 0);
  ASSERT_TRUE(s.ok() && s->has_value());
  const zs::FileSummary& f = **s;
  EXPECT_EQ(f.HakedisCount, 2);
  EXPECT_EQ(f.PayableTotal, "1100");
  EXPECT_EQ(f.LastHakedisNo, "2");
  EXPECT_EQ(f.LastHakedisStatus, "Hesaplandı");
  EXPECT_EQ(f.LastHakedisPeriod, "-");
  EXPECT_EQ(f.CumulativeNet, "1.600,00");
  EXPECT_EQ(f.NextHakedisNo, "3");  // statement 3 is still a draft record: resumed
  EXPECT_EQ(f.PriceDiffCount, 2);
  EXPECT_EQ(f.PriceDiffLiters, "1150.5");
  EXPECT_EQ(f.PriceDiffTotal, "21");
  EXPECT_EQ(f.FuelItemCount, 1);
  EXPECT_EQ(f.WorkItemCount, 0);
  EXPECT_EQ(f.LastEventAction, "Yeni");
  EXPECT_EQ(f.LastEventAt, "2026-03-02T10:00:00");
  EXPECT_EQ(f.LockText(), "Kilitli");
}

// A year out of range is an error even with four digits, whereas a well-formed number that matches
// no file is a success without a value.
TEST_F(Workflow, SummaryOfABadOrUnknownNumber) {
  auto bad = zs::LookupFileSummary(store(), "1999/1", 0);
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().Is(zc::ErrorKind::FileNumber));
  EXPECT_EQ(bad.error().Text(), "Dosya yılını dört haneli ve geçerli girin.");
  auto unknown = zs::LookupFileSummary(store(), "2026/8", 0);
  ASSERT_TRUE(unknown.ok());
  EXPECT_FALSE(unknown->has_value());
}

}  // namespace
