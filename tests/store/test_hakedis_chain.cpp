/*
 * Tests the chain of a contract's statements, where each cumulative net should be the previous one
 * plus the statement's own net. The first tests work on rows in memory: `chainFindings` reports
 * the breaks, and `planChainRepair` turns the rows into a plan of deletions, new numbers and new
 * totals. The later ones store statements through `ChainStore`, then check, plan and apply against
 * the database. A plan is made from the records read at that time and applied in a second call, so
 * a change between the two can make it fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/drafts.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_repair.hpp"
#include "store/record_builders.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::RecordTest;
using zs::testing::StatementRow;

namespace {

// Builds a row without a store. Amounts and dates stay texts, since their reading is part of what
// is tested. Unless a test gives them, there is no document and all rows carry the same stamp,
// which leaves the id to decide between duplicates.
zs::HakedisRecordRow Rec(int64_t id, std::string no, std::string start, std::string end, std::string net,
                         std::string cumulative, std::string path = "", std::string updated = "2026-04-01T10:00:00") {
  zs::HakedisRecordRow r;
  r.ID = id;
  r.HakedisNo = std::move(no);
  r.PeriodStart = std::move(start);
  r.PeriodEnd = std::move(end);
  r.NetTotal = std::move(net);
  r.CumulativeNetTotal = std::move(cumulative);
  r.FilePath = std::move(path);
  r.UpdatedAt = std::move(updated);
  return r;
}

struct FindingCase {
  // Used as the test's name, so it takes letters and digits only, without blanks, and must differ
  // in each case.
  const char* name;
  std::vector<zs::HakedisRecordRow> chain;
  std::vector<std::string> titles;  // expected findings, in order
  std::string first_detail;         // of the first finding, when given
};

class ChainFindings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(ChainFindings, FollowTheFourRules) {
  const auto& c = GetParam();
  // The check goes on from the stored cumulative, not the corrected one. In
  // OneBreakGivesOneFinding the second row holds 250 where 100 + 100 = 200 is due; the third is
  // measured from 250, and 250 + 100 = 350 matches, so one break is not reported again down the
  // chain.
  auto findings = zs::chainFindings(c.chain);
  std::vector<std::string> titles;
  for (const auto& f : findings) titles.push_back(f.Title);
  EXPECT_EQ(titles, c.titles);
  if (!c.first_detail.empty() && !findings.empty()) {
    EXPECT_EQ(findings.front().Detail, c.first_detail);
  }
}

const char* kCumulative = "Kümülatif toplam zincirle uyuşmuyor";
const char* kPeriod = "Aynı dönem birden çok kez kaydedilmiş";
const char* kNumber = "Aynı hakediş numarası birden çok kayıtta";
const char* kOrder = "Dönem sırası numara sırasıyla uyuşmuyor";

// Sums are compared after rounding to two places: 100,004 counts as 100,00, while 100,01 is a
// break. A blank cumulative is not checked itself, and the chain goes on with the net added: 0 +
// 100, then 100 + 50 = 150. Periods count as equal by their trimmed text, so 01.03.2026 and
// 2026-03-01 are no duplicate, but both are read as dates for the order rule, which fires only
// when a start lies before the previous end, not on the same day.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainFindings,
    ::testing::Values(
        FindingCase{"WrongFirstCumulative",
                    {Rec(1, "1", "01.03.2026", "31.03.2026", "100", "150")},
                    {kCumulative},
                    "1 no.lu hakedişte kayıtlı kümülatif 150,00 TL; bir önceki kümülatif (0,00) ile bu hakediş "
                    "(100,00) toplamı 100,00 TL olmalıydı."},
        FindingCase{"TurkishCumulativeMatches", {Rec(1, "1", "01.03.2026", "31.03.2026", "100", "100,00")}, {}, ""},
        FindingCase{
            "OneBreakGivesOneFinding",
            {Rec(1, "1", "", "", "100", "100"), Rec(2, "2", "", "", "100", "250"), Rec(3, "3", "", "", "100", "350")},
            {kCumulative},
            "2 no.lu hakedişte kayıtlı kümülatif 250,00 TL; bir önceki kümülatif (100,00) ile bu hakediş "
            "(100,00) toplamı 200,00 TL olmalıydı."},
        FindingCase{"RoundingToTwoPlacesOnly", {Rec(1, "1", "", "", "100", "100,004")}, {}, ""},
        FindingCase{"OneKurusOffIsABreak", {Rec(1, "1", "", "", "100", "100,01")}, {kCumulative}, ""},
        FindingCase{
            "BlankCumulativeAddsTheNet", {Rec(1, "1", "", "", "100", " "), Rec(2, "2", "", "", "50", "150")}, {}, ""},
        FindingCase{
            "PeriodTextsDifferNoDuplicate",
            {Rec(1, "1", "01.03.2026", "31.03.2026", "0", ""), Rec(2, "2", "2026-03-01", "31.03.2026", "0", "")},
            {kOrder},
            ""},
        FindingCase{
            "DuplicatePeriod",
            {Rec(1, "1", "01.03.2026", "31.03.2026", "0", ""), Rec(2, "2", " 01.03.2026", "31.03.2026 ", "0", "")},
            {kPeriod, kOrder},
            "01.03.2026 - 31.03.2026 dönemi 2 kez kayıtlı (hakediş no: 1, 2). Kümülatif sütun bu dönemi "
            "tekrar tekrar topluyor."},
        FindingCase{"NumbersDifferingInBlanks",
                    {Rec(1, "2", "", "", "0", ""), Rec(2, " 2", "", "", "0", "")},
                    {kNumber},
                    "2 no.lu hakediş 2 kez kayıtlı. Resmî icmalde her numara tek bir hakedişe aittir."},
        FindingCase{
            "UndatedRecordsAreNoDuplicatePeriod", {Rec(1, "1", "", "", "0", ""), Rec(2, "2", "", "", "0", "")}, {}, ""},
        FindingCase{
            "StartOnPreviousEndIsFine",
            {Rec(1, "1", "01.03.2026", "31.03.2026", "0", ""), Rec(2, "2", "31.03.2026", "30.04.2026", "0", "")},
            {},
            ""},
        FindingCase{
            "StartBeforePreviousEnd",
            {Rec(1, "1", "01.03.2026", "31.03.2026", "0", ""), Rec(2, "2", "30.03.2026", "30.04.2026", "0", "")},
            {kOrder},
            "2 no.lu hakediş 30.03.2026 tarihinde başlıyor; bir önceki (1 no.lu) hakediş 31.03.2026 "
            "tarihinde bitmişti."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChainFindings, DuplicateNumberCarriesTheTrimmedNumberAndBothRecords) {
  auto findings = zs::chainFindings({Rec(4, "2", "", "", "0", ""), Rec(9, " 2", "", "", "0", "")});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Severity, "hata");
  EXPECT_EQ(findings[0].HakedisNo, "2");
  EXPECT_EQ(findings[0].RecordIDs, (std::vector<int64_t>{4, 9}));
  EXPECT_EQ(findings[0].Suggestion, "Fazla kayıtları silin veya numaraları düzeltin.");
}

TEST(ChainOrder, NumbersWithoutDigitsComeLast) {
  // A leading sign counts and other characters are dropped, so the digits of 1.5 join to 15 and No
  // 3 gives 3. Without a digit the value is 1 << 30, far above the numbers used here, which puts
  // such rows last.
  struct Case {
    const char* text;
    int64_t order;
  } cases[] = {{"10", 10},  {" 9 ", 9},  {"+7", 7},       {"-3", -3},    {"2A", 2},
               {"No 3", 3}, {"1.5", 15}, {"ek", 1 << 30}, {"", 1 << 30}, {"+", 1 << 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zs::hakedisNoOrder(c.text), c.order);
  }
  std::vector<zs::HakedisRecordRow> chain{Rec(1, "10", "", "", "0", ""), Rec(2, "9", "", "", "0", ""),
                                          Rec(3, "ek", "", "", "0", ""), Rec(4, "2A", "", "", "0", "")};
  zs::sortChain(chain);
  std::vector<std::string> numbers;
  for (const auto& r : chain) numbers.push_back(r.HakedisNo);
  EXPECT_EQ(numbers, (std::vector<std::string>{"2A", "9", "10", "ek"}));
}

TEST(ChainReport, SummaryCountsErrorsAndWarnings) {
  zs::ChainReport empty;
  EXPECT_EQ(empty.Summary(), "Hakediş zinciri tutarlı (0 kayıt).");
  EXPECT_FALSE(empty.HasErrors());
  zs::ChainReport report;
  report.RecordCount = 3;
  // Three findings come from the second row: it repeats the March period, starts before the first
  // one ends, and stores 300 where 100 + 100 = 200 is due. One of them is an error and two are
  // warnings. The third row fits, as 300 + 100 = 400.
  report.Findings = zs::chainFindings({Rec(1, "1", "01.03.2026", "31.03.2026", "100", "100"),
                                       Rec(2, "2", "01.03.2026", "31.03.2026", "100", "300"),
                                       Rec(3, "3", "01.04.2026", "30.04.2026", "100", "400")});
  EXPECT_EQ(report.Summary(), "Hakediş zincirinde 1 hata, 2 uyarı bulundu (3 kayıt).");
  EXPECT_TRUE(report.HasErrors());
}

// ---- the repair plan ----

std::vector<int64_t> Deleted(const zs::RepairPlan& plan) {
  std::vector<int64_t> ids;
  for (const auto& a : plan.Actions) {
    if (a.Delete) ids.push_back(a.RecordID);
  }
  return ids;
}

// Gives each kept record as id:number:cumulative in plan order, so one comparison covers order,
// numbering and totals; `3:1:50` is record 3 with the new number 1 and a cumulative of 50.
std::vector<std::string> Kept(const zs::RepairPlan& plan) {
  std::vector<std::string> out;
  for (const auto& a : plan.Actions) {
    if (!a.Delete) out.push_back(std::to_string(a.RecordID) + ":" + a.NewHakedisNo + ":" + a.NewCumulativeNet);
  }
  return out;
}

TEST(RepairPlan, NoRecordsNeedNothing) {
  auto plan = zs::planChainRepair(5, {});
  EXPECT_TRUE(plan.Actions.empty());
  EXPECT_TRUE(plan.Empty());
  EXPECT_EQ(plan.Summary(), "Hakediş zinciri zaten tutarlı; değişiklik gerekmiyor.");
}

// Among records of one period the first difference decides. In the first case record 3 stays
// although record 4 changed a month later, because only 3 has a path. In the second, 3 stays for
// its April stamp despite the lower id.
TEST(RepairPlan, KeepsTheRecordWithADocumentThenTheLaterThenTheHigherId) {
  struct Case {
    const char* name;
    std::vector<zs::HakedisRecordRow> records;
    std::vector<int64_t> deleted;
  } cases[] = {
      {"document wins over a later change",
       {Rec(3, "1", "01.03.2026", "31.03.2026", "100", "100", "/x/h1.xlsx", "2026-03-02T10:00:00"),
        Rec(4, "2", "01.03.2026", "31.03.2026", "100", "200", "", "2026-04-02T10:00:00")},
       {4}},
      {"later change wins",
       {Rec(3, "1", "01.03.2026", "31.03.2026", "100", "100", "", "2026-04-02T10:00:00"),
        Rec(4, "2", "01.03.2026", "31.03.2026", "100", "200", "", "2026-03-02T10:00:00")},
       {4}},
      {"higher id wins on equal stamps",
       {Rec(7, "1", "01.03.2026", "31.03.2026", "100", "100"), Rec(9, "2", "01.03.2026", "31.03.2026", "100", "200")},
       {7}},
      {"start typed in both forms is one period",
       {Rec(7, "1", "01.03.2026", "31.03.2026", "100", "100"), Rec(9, "2", "2026-03-01", "31.03.2026", "100", "200")},
       {7}},
      {"undated records are never duplicates",
       {Rec(7, "1", "", "", "100", "100"), Rec(9, "2", "", "", "100", "200"), Rec(11, "3", "ek", "", "5", "205")},
       {}},
  };
  // The plan compares starts by date: 01.03.2026 and 2026-03-01 are one period here, although
  // `chainFindings` does not report them as a duplicate. A start that is no date, empty or `ek`,
  // makes no duplicate.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto plan = zs::planChainRepair(1, c.records);
    EXPECT_EQ(Deleted(plan), c.deleted);
    for (const auto& a : plan.Actions) {
      if (a.Delete) {
        EXPECT_EQ(a.Reason, "Aynı dönem için birden çok kayıt var; bu kayıt fazlalık.");
      }
    }
  }
}

TEST(RepairPlan, NumbersKeptRecordsInPeriodOrderWithRunningNet) {
  auto plan =
      zs::planChainRepair(1, {Rec(1, "1", "01.03.2026", "31.03.2026", "100,10", "100,1"), Rec(2, "2", "", "", "7", ""),
                              Rec(3, "3", "01.02.2026", "28.02.2026", "50", "150.1"), Rec(4, "4", "b", "", "1", ""),
                              Rec(5, "5", "a", "", "2", "")});
  // Dated records come first by start, so February's record 3 leads; the rest follow in the order
  // of their start text: empty, a, b. The net runs 50, then 50 + 100,10 = 150.1, + 7 = 157.1, + 2
  // = 159.1, + 1 = 160.1. New totals are written with a point and without trailing zeros.
  EXPECT_EQ(Kept(plan), (std::vector<std::string>{"3:1:50", "1:2:150.1", "2:3:157.1", "5:4:159.1", "4:5:160.1"}));
  EXPECT_EQ(plan.Deletions(), 0);
  EXPECT_EQ(plan.Renumbers(), 5);
  EXPECT_EQ(plan.Recalculations(), 5);
  EXPECT_EQ(plan.Summary(),
            "0 kayıt silinecek, 5 kaydın numarası değişecek, 5 kaydın kümülatifi yeniden hesaplanacak.");
  EXPECT_EQ(plan.Actions[0].Period, "01.02.2026 - 28.02.2026");
}

TEST(RepairPlan, ConsistentChainIsEmptyAndTurkishCumulativesCompareByValue) {
  auto plan = zs::planChainRepair(1, {Rec(1, "1", "01.03.2026", "31.03.2026", "1500", "1.500,00"),
                                      Rec(2, "2", "01.04.2026", "30.04.2026", "0,5", "1500.5")});
  // A kept record gets an action even when nothing changes, so `Empty()` goes by the changes and
  // not by the length of the list. Stored 1.500,00 equals 1500, and 1500 + 0,5 equals 1500.5.
  ASSERT_EQ(plan.Actions.size(), 2u);
  EXPECT_FALSE(plan.Actions[0].Changed());
  EXPECT_EQ(plan.Recalculations(), 0);
  EXPECT_TRUE(plan.Empty());
}

// ---- against the store ----

class ChainStore : public RecordTest {
 protected:
  void SetUp() override {
    // The base must run first, since `AddContract` needs the store to write to.
    RecordTest::SetUp();
    contract = AddContract("Akaryakıt 2026");
  }
  int64_t contract = 0;

  int64_t Add(std::string no, std::string start, std::string end, std::string net, std::string cum,
              std::string path = "", std::string updated = "2026-04-01T10:00:00") {
    StatementRow r;
    r.contract_id = contract;
    r.hakedis_no = std::move(no);
    r.period_start = std::move(start);
    r.period_end = std::move(end);
    r.net_total = std::move(net);
    // The contract total equals the net, and each price difference is 1. After a repair the
    // running contract total must therefore match the running net, and the running price
    // difference must equal the statement's place in the chain.
    r.contract_total = r.net_total;
    r.price_diff_total = "1";
    r.cumulative_net = std::move(cum);
    r.file_path = std::move(path);
    r.updated_at = std::move(updated);
    return AddStatement(r);
  }
};

TEST_F(ChainStore, WithoutAnyContractCheckAndRepairRefuse) {
  // A contract with a record exists, so the refusal comes from the missing choice and not from an
  // empty store. Neither 0 nor -1 names a contract, and no active one is set.
  Add("1", "01.03.2026", "31.03.2026", "100", "100");
  auto report = zs::CheckHakedisChain(store(), 0);
  ASSERT_FALSE(report.ok());
  EXPECT_TRUE(report.error().Is(zc::ErrorKind::UserInput));
  EXPECT_EQ(report.error().Text(), "Hakediş zincirini denetlemek için önce bir iş / sözleşme seçin.");
  auto plan = zs::PlanHakedisChainRepair(store(), -1);
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.error().Text(), "Hakediş zincirini onarmak için önce bir iş / sözleşme seçin.");
}

TEST_F(ChainStore, ZeroMeansTheActiveContract) {
  Add("1", "01.03.2026", "31.03.2026", "100", "150");
  Run("INSERT INTO app_settings (key, value, updated_at) VALUES ('active_contract_id', ?, 'x')",
      std::to_string(contract));
  auto report = zs::CheckHakedisChain(store(), 0);
  ASSERT_TRUE(report.ok()) << report.error().Text();
  EXPECT_EQ(report->ContractID, contract);
  EXPECT_EQ(report->RecordCount, 1);
  EXPECT_EQ(report->Findings.size(), 1u);
}

TEST_F(ChainStore, CheckCountsDraftsAndOnlyTheContract) {
  // The other contract's statement has number 1 too: if it were read along, the count would be 3
  // and the summary would report a duplicate number. The draft here is a statement with the status
  // Taslak, not a row of `hakedis_drafts`.
  int64_t other = AddContract("Başka iş");
  StatementRow foreign;
  foreign.contract_id = other;
  foreign.hakedis_no = "1";
  AddStatement(foreign);
  StatementRow draft;
  draft.contract_id = contract;
  draft.hakedis_no = "2";
  draft.status = "Taslak";
  AddStatement(draft);
  Add("1", "01.03.2026", "31.03.2026", "100", "100");
  auto report = zs::CheckHakedisChain(store(), contract);
  ASSERT_TRUE(report.ok()) << report.error().Text();
  EXPECT_EQ(report->RecordCount, 2);
  EXPECT_EQ(report->Summary(), "Hakediş zinciri tutarlı (2 kayıt).");
}

TEST_F(ChainStore, PeriodExistsSkipsTheOwnNumber) {
  Add("3", " 01.03.2026", "31.03.2026", "0", "");
  // Number and period are compared without outer blanks: ` 3` is the record's own number, so the
  // match is passed over, and with number 4 the same period is found. Without a start date nothing
  // matches.
  auto same = zs::HakedisPeriodExists(store(), contract, "01.03.2026", "31.03.2026", " 3");
  EXPECT_FALSE(same.Found);
  auto other = zs::HakedisPeriodExists(store(), contract, "01.03.2026 ", "31.03.2026", "4");
  EXPECT_TRUE(other.Found);
  EXPECT_EQ(other.HakedisNo, "3");
  EXPECT_FALSE(zs::HakedisPeriodExists(store(), contract, "", "31.03.2026", "4").Found);
}

TEST_F(ChainStore, RepairEndToEnd) {
  int64_t march = Add("1", "01.03.2026", "31.03.2026", "100", "100");
  int64_t feb = Add("2", "01.02.2026", "28.02.2026", "50", "150");
  int64_t april_doc = Add("3", "01.04.2026", "30.04.2026", "30", "180", "/arsiv/h3.xlsx", "2026-04-01T10:00:00");
  // Changed later than `april_doc`, but without a document, so this is the one deleted.
  int64_t april_dup = Add("4", "01.04.2026", "30.04.2026", "30", "210", "", "2026-05-01T10:00:00");
  Run("INSERT INTO hakedis_record_items (record_id, row_no) VALUES (?, 1)", april_dup);

  auto plan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(plan.ok()) << plan.error().Text();
  EXPECT_EQ(plan->Deletions(), 1);
  // February and March swap 1 and 2; April already has 3.
  EXPECT_EQ(plan->Renumbers(), 2);
  ASSERT_TRUE(zs::ApplyHakedisChainRepair(store(), *plan).ok());

  EXPECT_EQ(Column("hakedis_records", "id", april_dup), "<no row>");
  EXPECT_EQ(Count("hakedis_record_items"), 0);
  // In chain order: 50, then 50 + 100 = 150, then 150 + 30 = 180. `april_doc` already had number 3
  // and net 180, yet its other totals and its stamp are written too.
  struct Expect {
    int64_t id;
    const char *no, *net, *contract, *price_diff;
  } expect[] = {{feb, "1", "50", "50", "1"}, {march, "2", "150", "150", "2"}, {april_doc, "3", "180", "180", "3"}};
  for (const auto& e : expect) {
    SCOPED_TRACE(e.no);
    EXPECT_EQ(Column("hakedis_records", "hakedis_no", e.id), e.no);
    EXPECT_EQ(Column("hakedis_records", "cumulative_net_total", e.id), e.net);
    EXPECT_EQ(Column("hakedis_records", "cumulative_contract_total", e.id), e.contract);
    EXPECT_EQ(Column("hakedis_records", "cumulative_price_diff_total", e.id), e.price_diff);
    EXPECT_EQ(Column("hakedis_records", "updated_at", e.id), "2026-03-14T09:05:07");
  }
  EXPECT_EQ(Count("hakedis_records WHERE hakedis_no LIKE 'onarim-%'"), 0);

  // A second check and a second plan find nothing, so repeating the repair would change nothing
  // more.
  auto again = zs::CheckHakedisChain(store(), contract);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->Findings.empty());
  auto replan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(replan.ok());
  EXPECT_TRUE(replan->Empty());
}

TEST_F(ChainStore, DraftsFollowTheirStatementsThroughARepair) {
  Add("1", "01.03.2026", "31.03.2026", "100", "100");
  Add("2", "01.04.2026", "30.04.2026", "30", "130", "/arsiv/h2.xlsx");
  Add("3", "01.04.2026", "30.04.2026", "30", "160");  // the surplus April
  Add("4", "01.05.2026", "31.05.2026", "40", "200");
  auto draft = [&](const char* no, const char* liters) {
    zc::ValueMap payload{{"liters", zc::Value(liters)}};
    auto d = zs::SaveHakedisAutosaveDraft(store(), contract, "K-1", no, payload, "Taslak", "test");
    // The ASSERT returns only from this lambda, not from the test.
    ASSERT_TRUE(d.ok()) << d.error().Text();
  };
  // The draft of number 3 belongs to the surplus April and goes with it. Statement 4 becomes 3, so
  // its draft moves to the key the deleted one held, and the `hakedis_no` inside its payload
  // changes with it.
  draft("3", "nisan-fazla");
  draft("4", "mayis");
  auto plan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(plan.ok()) << plan.error().Text();
  ASSERT_TRUE(zs::ApplyHakedisChainRepair(store(), *plan).ok());

  auto third = zs::LoadHakedisAutosaveDraft(store(), contract, "K-1", "3");
  ASSERT_TRUE(third.ok() && third->has_value());
  EXPECT_EQ(*(*third)->Payload["liters"].As<std::string>(), "mayis");
  EXPECT_EQ(*(*third)->Payload["hakedis_no"].As<std::string>(), "3");
  EXPECT_EQ((*third)->DraftKey, "ID" + std::to_string(contract) + "::3");
  EXPECT_EQ(Count("hakedis_drafts"), 1);
  EXPECT_EQ(Count("hakedis_drafts WHERE hakedis_no = '4'"), 0);
}

// Statement 3 becomes 2. Its draft then meets, on the key of number 2, a
// second draft of the same statement stored under the contract number, or a
// draft saved without a contract before the keys changed: the newer stays.
TEST_F(ChainStore, DraftsMeetingOnOneKeyKeepTheNewerAndTheRepairSucceeds) {
  const std::string id = "ID" + std::to_string(contract);
  struct Draft {
    int64_t contract;  // 0: none
    // An empty key leaves it to the helper, which builds one from ID, contract and number, as the
    // expected lines show with `::3`.
    std::string no, key, updated, liters;
  };
  struct Case {
    const char* name;
    Draft first, second;
    const char* kept;  // liters of the draft left under the new key
    std::string line;
  };
  const std::string older = "2026-04-01T10:00:00", newer = "2026-05-01T10:00:00";
  const std::string lost =
      "Zincir onarımında iki hakediş taslağı aynı anahtara (" + id + "::2) düştü; eski olan silindi: ";
  const std::string by_number = "R-" + std::to_string(contract) + "::3";
  // Each pair is tried with either draft newer, so the outcome cannot rest on which was inserted
  // first: the first is kept in cases one and three, the second in two and four.
  const Case cases[] = {
      {"number key newer",
       {contract, "3", by_number, newer, "numara"},
       {contract, "3", "", older, "kimlik"},
       "numara",
       lost + id + "::3 (son kayıt " + older + ")."},
      {"id key newer",
       {contract, "3", by_number, older, "numara"},
       {contract, "3", "", newer, "kimlik"},
       "kimlik",
       lost + by_number + " (son kayıt " + older + ")."},
      {"contract-less newer",
       {0, "2", id + "::2", newer, "sozlesmesiz"},
       {contract, "3", "", older, "kimlik"},
       "sozlesmesiz",
       lost + id + "::3 (son kayıt " + older + ")."},
      {"contract-less older",
       {0, "2", id + "::2", older, "sozlesmesiz"},
       {contract, "3", "", newer, "kimlik"},
       "kimlik",
       lost + id + "::2 (son kayıt " + older + ")."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run("DELETE FROM hakedis_drafts");
    Run("DELETE FROM hakedis_records");
    Add("1", "01.01.2026", "31.01.2026", "10", "10");
    // Second by period, so number 3 becomes 2; its total 10 + 20 = 30 already fits.
    Add("3", "01.02.2026", "28.02.2026", "20", "30");
    for (const Draft& d : {c.first, c.second}) {
      AddHakedisDraft(d.contract, d.no, "Taslak", d.updated, "{\"liters\":\"" + d.liters + "\"}", d.key);
    }
    auto plan = zs::PlanHakedisChainRepair(store(), contract);
    ASSERT_TRUE(plan.ok()) << plan.error().Text();
    std::vector<std::string> lines;
    auto applied = zs::ApplyHakedisChainRepair(store(), *plan, [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(applied.ok()) << applied.error().Text();
    EXPECT_EQ(Count("hakedis_records WHERE hakedis_no = '2'"), 1);
    // group_concat joins all drafts, so a second one left over would lengthen the text and fail
    // the comparison.
    EXPECT_EQ(SqlOne("SELECT group_concat(draft_key || '=' || json_extract(payload, '$.liters')) FROM hakedis_drafts"),
              id + "::2=" + c.kept);
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }
}

TEST_F(ChainStore, RenumbersTwoRecordsIntoEachOthersNumbers) {
  int64_t a = Add("2", "01.03.2026", "31.03.2026", "10", "30");
  // By period the order is January, February, March, so `b` must become 2 while `a` still holds
  // it, and `a` must become 3. Writing either number directly would meet the other record, so the
  // swap takes a step between.
  int64_t b = Add("3", "01.02.2026", "28.02.2026", "20", "20");
  Add("1", "01.01.2026", "31.01.2026", "0", "0");
  auto plan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(plan.ok());
  ASSERT_TRUE(zs::ApplyHakedisChainRepair(store(), *plan).ok());
  EXPECT_EQ(Column("hakedis_records", "hakedis_no", a), "3");
  EXPECT_EQ(Column("hakedis_records", "hakedis_no", b), "2");
  EXPECT_EQ(Count("hakedis_records WHERE hakedis_no LIKE 'onarim-%'"), 0);
}

TEST_F(ChainStore, AFailedApplyLeavesTheChainAsItWas) {
  int64_t a = Add("5", "01.03.2026", "31.03.2026", "10", "10");
  auto plan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(plan.ok());
  Add("1", "", "", "0", "");  // added after planning, holding the number the plan gives
  // The apply works from the plan, not from a fresh one, so it runs into the new number 1. What it
  // did before that is undone: `a` is 5 again, with no intermediate number left.
  EXPECT_FALSE(zs::ApplyHakedisChainRepair(store(), *plan).ok());
  EXPECT_EQ(Column("hakedis_records", "hakedis_no", a), "5");
  EXPECT_EQ(Count("hakedis_records WHERE hakedis_no LIKE 'onarim-%'"), 0);
}

TEST_F(ChainStore, EmptyPlanWritesNothing) {
  // The old stamp would be replaced if the apply wrote the record, so its survival shows that
  // nothing was written.
  int64_t a = Add("1", "01.03.2026", "31.03.2026", "10", "10", "", "2026-01-01T00:00:00");
  auto plan = zs::PlanHakedisChainRepair(store(), contract);
  ASSERT_TRUE(plan.ok());
  ASSERT_TRUE(plan->Empty());
  ASSERT_TRUE(zs::ApplyHakedisChainRepair(store(), *plan).ok());
  EXPECT_EQ(Column("hakedis_records", "updated_at", a), "2026-01-01T00:00:00");
}

}  // namespace
