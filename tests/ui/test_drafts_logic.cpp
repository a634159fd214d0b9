// The open-drafts page's list, its rows, and continuing or deleting a draft.
#include <gtest/gtest.h>

#include "store/workfiles.hpp"
#include "ui/logic_fixture.hpp"
#include "ui/screens/drafts/drafts_logic.hpp"

namespace zorvet::ui::testing {
namespace {

using DraftsLogicTest = LogicTest;

// Of the 103 stored drafts, 102 are open, so the limit of 100 drops two of the January ones. The
// finalised draft carries the newest date: if the status were ignored, it would come first and
// push "2" out of its place.
TEST_F(DraftsLogicTest, OnlyOpenDraftsAreListedNewestFirstAtMostAHundred) {
  const int64_t c = AddContract("Yakıt Alımı", "Akaryakıt Mal Alımı", AddCompany("Yıldız Petrol"));
  AddHakedisDraft(c, "1", "Kesinleşti", "2026-03-09T10:00:00");
  AddHakedisDraft(c, "2", "Hesaplandı", "2026-03-08T10:00:00");
  AddHakedisDraft(c, "3", "Taslak", "2026-03-07T10:00:00");
  for (int i = 0; i < 100; ++i) AddHakedisDraft(c, "eski" + std::to_string(i), "Taslak", "2026-01-01T10:00:00");
  OpenDrafts open = LoadOpenDrafts(store());
  EXPECT_TRUE(open.messages.Empty());
  ASSERT_EQ(open.drafts.size(), 100u);
  EXPECT_EQ(open.drafts[0].HakedisNo, "2");
  EXPECT_EQ(open.drafts[1].HakedisNo, "3");
}

TEST_F(DraftsLogicTest, RowsShowDashesForBlanksAndTheTimeWithASpace) {
  const int64_t c = AddContract("Yakıt Alımı", "Akaryakıt Mal Alımı", AddCompany("Yıldız Petrol"));
  // The stored time 2026-03-08T10:11:12 becomes "08.03.2026 10:11" in the row: the day comes
  // first, the T turns into a space and the seconds are dropped.
  const int64_t d = AddHakedisDraft(c, "4", "Taslak", "2026-03-08T10:11:12");
  Sql("UPDATE hakedis_drafts SET period_start = '01.02.2026', period_end = '28.02.2026', last_action = 'Hesapla' "
      "WHERE id = " + std::to_string(d));
  // Only contract c was added, so c + 50 matches none. The work name and the company both come
  // from the contract and become dashes, as do the blank number, period and last action; only the
  // time is left.
  AddHakedisDraft(c + 50, "", "Taslak", "2026-03-01T08:00:00", "{}", "GENEL::TASLAK");
  OpenDrafts open = LoadOpenDrafts(store());
  ASSERT_EQ(open.drafts.size(), 2u);
  EXPECT_EQ(DraftRow(open.drafts[0]), (TableRow{"4", "01.02.2026 - 28.02.2026", "Yakıt Alımı", "Yıldız Petrol",
                                                "Hesapla", "08.03.2026 10:11"}));
  // A draft whose contract is gone.
  EXPECT_EQ(DraftRow(open.drafts[1]), (TableRow{"-", "-", "-", "-", "-", "01.03.2026 08:00"}));
}

TEST_F(DraftsLogicTest, AFailedReadIsOnlyLoggedAndGivesAnEmptyList) {
  // Without the table the query itself fails, which is a different case from a table with no rows.
  Sql("DROP TABLE hakedis_drafts");
  OpenDrafts open = LoadOpenDrafts(store());
  EXPECT_TRUE(open.drafts.empty());
  ASSERT_EQ(open.messages.Items().size(), 1u);
  EXPECT_EQ(open.messages.Items()[0].kind, K::Log);
  // Only the start of the text is compared, because the rest is the database's own error message.
  EXPECT_EQ(open.messages.Items()[0].text.rfind("Açık taslaklar okunamadı: ", 0), 0u);
}

TEST_F(DraftsLogicTest, ASelectionOutsideTheListWarns) {
  std::vector<store::HakedisDraft> drafts(2);
  // The list has indices 0 and 1, so -1 and 2 are the nearest values outside it on either side; -1
  // is also what Qt views give for no row.
  for (int index : {-1, 2}) {
    Feedbacks messages;
    EXPECT_EQ(SelectedDraft(drafts, index, messages), nullptr);
    EXPECT_EQ(messages.Items(), (Expected{{K::Warning, "Önce bir taslak seçin."}}));
  }
  Feedbacks messages;
  // The result points into the caller's vector instead of at a copy, so it stays valid only while
  // that vector is unchanged.
  EXPECT_EQ(SelectedDraft(drafts, 1, messages), &drafts[1]);
  EXPECT_TRUE(messages.Empty());
}

TEST_F(DraftsLogicTest, ContinuingMakesTheDraftsContractActiveWithItsOwnFile) {
  const int64_t with_file = AddContract("Dosyalı");
  const int64_t without_file = AddContract("Dosyasız");
  const int64_t other = AddContract("Başka");
  const int64_t file = AddWorkFile(with_file, 2026, 1);
  const int64_t other_file = AddWorkFile(other, 2026, 2);
  // The work starts on a third contract's file. If continuing switched only the contract, this
  // file would stay active beside a contract it does not belong to.
  ASSERT_TRUE(store::SetActiveFile(store(), other_file).ok());

  store::HakedisDraft d;
  d.ContractID = with_file;
  EXPECT_TRUE(ContinueDraft(store(), d).ok);
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(with_file));
  EXPECT_EQ(Setting("active_file_id"), std::to_string(file));

  d.ContractID = without_file;
  DraftOutcome out = ContinueDraft(store(), d);
  EXPECT_TRUE(out.ok);
  EXPECT_TRUE(out.messages.Empty());
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(without_file));
  // A contract without a work file sets the active file to "0", so the previous contract's file is
  // not carried over. No message is given for this.
  EXPECT_EQ(Setting("active_file_id"), "0");

  // Without a stored contract the active work stays.
  for (int64_t id : {int64_t{0}, other + 100}) {
    // 0 is a draft with no contract, and other + 100 is an id none of the three contracts has.
    // Continuing still succeeds in both cases, and the contract set in the previous step remains.
    d.ContractID = id;
    EXPECT_TRUE(ContinueDraft(store(), d).ok);
    EXPECT_EQ(Setting("active_contract_id"), std::to_string(without_file));
  }
}

TEST_F(DraftsLogicTest, AFailedActivationIsShownAndNothingOpens) {
  const int64_t c = AddContract("İş");
  // Both kinds of write are refused, so saving the setting fails whether its row exists already or
  // has to be created.
  RefuseUpdates("app_settings");
  RefuseInserts("app_settings");
  store::HakedisDraft d;
  d.ContractID = c;
  DraftOutcome out = ContinueDraft(store(), d);
  EXPECT_FALSE(out.ok);
  ASSERT_EQ(out.messages.Items().size(), 1u);
  EXPECT_EQ(out.messages.Items()[0].kind, K::Error);
}

TEST_F(DraftsLogicTest, DeletingRemovesTheDraftAndLogsItsNumber) {
  const int64_t c = AddContract("İş");
  const int64_t keep = AddHakedisDraft(c, "1", "Taslak", "2026-03-01T10:00:00");
  const int64_t gone = AddHakedisDraft(c, "2", "Taslak", "2026-03-02T10:00:00");
  // A draft with just these two fields is enough: the ID selects the row to delete, and the number
  // is needed for the log text.
  store::HakedisDraft d;
  d.ID = gone;
  d.HakedisNo = "2";
  DraftOutcome out = DeleteDraft(store(), d);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Log, "Taslak silindi: 2"}}));
  // Comparing the remaining ids, not a count, proves that the right one of the contract's two
  // drafts was removed.
  EXPECT_EQ(Sql("SELECT id FROM hakedis_drafts"), (store::testing::RawRows{{std::to_string(keep)}}));
}

}  // namespace
}  // namespace zorvet::ui::testing
