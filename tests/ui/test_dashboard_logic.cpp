// The dashboard's seven figures, its process strip and stepping between work
// files, on a temporary store with and without the archive service.
#include <gtest/gtest.h>

#include <memory>

#include "store/archive.hpp"
#include "ui/logic_fixture.hpp"
#include "ui/screens/dashboard/dashboard_logic.hpp"

namespace zorvet::ui::testing {
namespace {

using store::testing::StatementRow;

// Checks the plain functions behind the dashboard on rows written straight into a temporary store:
// the counted figures, the finished process steps, the badge tone of a file status and the move to
// a neighbouring file. The tests with a store insert rows through small helpers, then compare the
// returned counts or the settings and events a step leaves behind. The process tests need no
// store, as they pass their counts in by hand. A null archive pointer stands for running without
// the service.
class DashboardLogicTest : public LogicTest {
 protected:
  void SetUp() override {
    LogicTest::SetUp();
    // Built on the base fixture's store and directory, so the base set-up runs first. The ASSERT
    // leaves before the result is dereferenced, and GoogleTest then skips the test body.
    auto made = store::NewArchive(store(), dir_ / "root");
    ASSERT_TRUE(made.ok()) << made.error().Text();
    archive_ = std::move(*made);
  }
  // A failed read and a missing contract both become nullopt, which means no active work to the
  // counting; a broken lookup would show as 0 statements where 2 are wanted.
  std::optional<store::Contract> Contract(int64_t id) {
    auto c = store::GetContract(store(), id);
    return c.ok() ? *c : std::nullopt;
  }
  void Statement(int64_t contract_id, const std::string& no, const std::string& status,
                 const std::string& updated = "2026-03-01T10:00:00") {
    StatementRow r;
    r.contract_id = contract_id;
    r.hakedis_no = no;
    r.status = status;
    r.updated_at = updated;
    AddStatement(r);
  }
  void Event(const std::string& date, const std::string& status) {
    Run("INSERT INTO calendar_events (event_date, title, status, created_at, updated_at) VALUES (?, 'x', ?, 'x', 'x')",
        date, status);
  }
  void Operation() {
    Run("INSERT INTO operations (operation_type, title, created_at) VALUES ('price_query', 'x', 'x')");
  }

  std::unique_ptr<store::Archive> archive_;
};

TEST_F(DashboardLogicTest, AFreshStoreCountsNothing) {
  DashboardCounts c = CollectDashboardCounts(store(), archive_.get(), std::nullopt);
  for (int64_t v : {c.files, c.statements, c.open_drafts, c.this_month, c.closed_files, c.reminders, c.operations})
    EXPECT_EQ(v, 0);
}

TEST_F(DashboardLogicTest, TheSevenFiguresCountWhatTheirCardsSay) {
  const int64_t mine = AddContract("Benim İşim");
  const int64_t other = AddContract("Başka İş");
  const int64_t third = AddContract("Üçüncü İş");
  const int64_t f1 = AddWorkFile(mine, 2026, 1);
  const int64_t f2 = AddWorkFile(other, 2026, 2);
  AddWorkFile(third, 2026, 3);
  Sql("UPDATE work_files SET status = 'Kilitli' WHERE id = " + std::to_string(f1));
  Sql("UPDATE work_files SET status = 'Onaylandı' WHERE id = " + std::to_string(f2));
  Statement(mine, "1", "Kesinleşti", "2026-02-10T10:00:00");
  Statement(mine, "2", "Excel Oluşturuldu");
  Statement(mine, "3", "Taslak");
  Statement(other, "1", "Kesinleşti");
  // Four drafts, three of them for one contract. The Kesinleşti one is not open, which leaves 2
  // for the active work and 3 over all contracts.
  AddHakedisDraft(mine, "3", "Taslak", "2026-03-02T10:00:00");
  AddHakedisDraft(mine, "4", "Hesaplandı", "2026-03-03T10:00:00");
  AddHakedisDraft(mine, "2", "Kesinleşti", "2026-03-04T10:00:00");
  AddHakedisDraft(other, "2", "Taslak", "2026-03-05T10:00:00");
  Event("2026-03-14", "Bekliyor");
  Event("2026-04-01", "Bekliyor");
  Event("2026-03-13", "Bekliyor");
  Event("2026-05-01", "Tamamlandı");
  Operation();
  Operation();

  struct Case {
    const char* name;
    bool with_archive;
    std::optional<store::Contract> contract;
    DashboardCounts want;
  };
  // The figures stand in the order files, statements, open drafts, this month, closed files,
  // reminders, operations. Dropping the active work changes the second from 2 to 0 and the third
  // from 2 to 3. Dropping the archive changes the fourth from 3 to all 4 statement rows and the
  // sixth from 2 to 0.
  const Case cases[] = {
      {"archive, active work", true, Contract(mine), {3, 2, 2, 3, 2, 2, 2}},
      {"archive, no active work", true, std::nullopt, {3, 0, 3, 3, 2, 2, 2}},
      // Without the service: all statements (drafts too), no reminders.
      {"no archive", false, Contract(mine), {3, 2, 2, 4, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DashboardCounts got = CollectDashboardCounts(store(), c.with_archive ? archive_.get() : nullptr, c.contract);
    EXPECT_EQ(got.files, c.want.files);
    EXPECT_EQ(got.statements, c.want.statements);
    EXPECT_EQ(got.open_drafts, c.want.open_drafts);
    EXPECT_EQ(got.this_month, c.want.this_month);
    EXPECT_EQ(got.closed_files, c.want.closed_files);
    EXPECT_EQ(got.reminders, c.want.reminders);
    EXPECT_EQ(got.operations, c.want.operations);
  }
}

// The first two steps are a chain that stops at a gap: without a contract the result is 0, though
// the month's count is 1 and price work exists. With contract and file, price work gives 3, while
// a count for the month or a logged operation gives 4 even without price work.
TEST(DashboardProcess, TheStripCountsStepsFromTheActiveWorkAndTheTotals) {
  DashboardCounts none;
  DashboardCounts month;
  month.this_month = 1;
  DashboardCounts logged;
  logged.operations = 1;
  struct Case {
    bool contract, file;
    DashboardCounts counts;
    bool price_work;
    int want;
    const char* next;
  };
  const Case cases[] = {
      {false, false, month, true, 0, "Sıradaki işlem: firma ve sözleşme tanımı."},
      {true, false, month, true, 1, "Sıradaki işlem: çalışma dosyası aç."},
      {true, true, none, false, 2, "Sıradaki işlem: fiyat farkı hesabı."},
      {true, true, none, true, 3, "Sıradaki işlem: hakediş oluştur."},
      {true, true, month, false, 4, "Sıradaki işlem: onay ve arşiv."},
      {true, true, logged, false, 4, "Sıradaki işlem: onay ve arşiv."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const int got = CompletedProcessSteps(c.contract, c.file, c.counts, c.price_work);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(NextProcessAction(got), c.next);
  }
  // The arguments are the chip's index from 0 and the number of finished steps: an index below
  // that number is done, an equal one current, a higher one pending. With 4 steps finished, the
  // fifth chip is current.
  EXPECT_EQ(ProcessChipState(0, 0), "current");
  EXPECT_EQ(ProcessChipState(1, 0), "pending");
  EXPECT_EQ(ProcessChipState(0, 1), "done");
  EXPECT_EQ(ProcessChipState(1, 1), "current");
  EXPECT_EQ(ProcessChipState(4, 4), "current");
}

TEST(DashboardProcess, AFileStatusWithIptalOrHataIsADangerBadge) {
  // HATA and "Hatalı kayıt" get the same tone, so part of the text is matched whatever its case.
  // An empty status keeps the ordinary tone 1.
  const std::pair<const char*, int> cases[] = {
      {"İptal Edildi", 3}, {"HATA", 3}, {"Hatalı kayıt", 3}, {"Kilitli", 1}, {"Devam Ediyor", 1}, {"", 1}};
  for (const auto& [status, tone] : cases) EXPECT_EQ(FileStatusTone(status), tone) << status;
}

TEST_F(DashboardLogicTest, AnyPriceDifferenceDraftOfTheFileCountsAsPriceWork) {
  const int64_t f = AddWorkFile(AddContract("İş"), 2026, 1);
  EXPECT_FALSE(HasPriceDifferenceWork(store(), f));
  // An empty payload is enough, since the row's presence counts and not its content. Asking for f
  // + 1 afterwards proves that the lookup is bound to the file.
  Run("INSERT INTO price_difference_drafts (file_id, start_date, end_date, fuel_filter, payload, created_at, "
      "updated_at) VALUES (?, '2026-01-01', '2026-01-31', 'Motorin', '{}', 'x', 'x')",
      f);
  EXPECT_TRUE(HasPriceDifferenceWork(store(), f));
  EXPECT_FALSE(HasPriceDifferenceWork(store(), f + 1));
}

TEST_F(DashboardLogicTest, SteppingMovesInNumberOrderAndStopsAtTheEnds) {
  // 2025/9 has to come before 2026/2, so the year decides before the number; by number alone the
  // order would be reversed.
  const int64_t a = AddWorkFile(AddContract("A"), 2025, 9);
  const int64_t b = AddWorkFile(AddContract("B"), 2026, 2);
  auto file = [&](int64_t id) { return *store::GetFile(store(), id).value(); };

  StepFileOutcome none = StepFile(store(), std::nullopt, 1);
  EXPECT_FALSE(none.moved);
  EXPECT_EQ(none.messages.Items(), (Expected{{K::Warning, "Önce bir dosya seçin."}}));

  // The step starts from the file handed in, not from the saved setting, which is still null here
  // and must stay null when the step is refused.
  StepFileOutcome first = StepFile(store(), file(a), -1);
  EXPECT_FALSE(first.moved);
  EXPECT_EQ(first.messages.Items(), (Expected{{K::Status, "Bu yönde başka dosya yok."}}));
  EXPECT_EQ(Setting("active_file_id"), store::testing::kNull);

  StepFileOutcome next = StepFile(store(), file(a), 1);
  EXPECT_TRUE(next.moved);
  EXPECT_TRUE(next.messages.Empty());
  EXPECT_EQ(Setting("active_file_id"), std::to_string(b));
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(file(b).ContractID));
  EXPECT_EQ(Count("work_file_events WHERE action = 'Dosya aktif yapıldı' AND file_id = " + std::to_string(b)), 1);

  StepFileOutcome back = StepFile(store(), file(b), -1);
  EXPECT_TRUE(back.moved);
  EXPECT_EQ(Setting("active_file_id"), std::to_string(a));
}

}  // namespace
}  // namespace zorvet::ui::testing
