// The page "Açık Taslaklar": the empty state, continuing a draft (contract and
// file switched together) and deleting one after the question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "ui/screen_helpers.hpp"
#include "ui/screens/drafts/drafts_screen.hpp"
#include "ui/shell/table.hpp"
#include "ui/work_helpers.hpp"

namespace zorvet::ui::testing {
namespace {

// Adds the helpers these tests share to ScreenTest. Drafts are written straight into the table
// before the page is opened, so the page has to read them from the store as it would in the
// program.
class DraftsScreenTest : public ScreenTest {
 protected:
  // Navigates the way the program does and then looks up the page on display. The tests check the
  // result for null before they use it.
  DraftsScreen* Open() {
    Shell().Context().Open(Destination::Drafts);
    return Shown<DraftsScreen>();
  }
  // Compares the whole text, so a label that merely contains the sentence does not count.
  bool HasLabel(QWidget* page, const QString& text) {
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->text() == text) return true;
    return false;
  }
  // Inserts an unfinished draft with an empty payload and no period, which is why its row shows a
  // dash there. The key is built from the contract id and the number, for example "ID7::3". The
  // new row has the highest id, so MAX(id) returns it.
  int64_t Draft(int64_t contract_id, const std::string& no, const std::string& updated) {
    Sql("INSERT INTO hakedis_drafts (draft_key, contract_id, hakedis_no, status, payload, created_at, updated_at) "
        "VALUES ('ID" +
        std::to_string(contract_id) + "::" + no + "', " + std::to_string(contract_id) + ", '" + no +
        "', 'Taslak', '{}', '" + updated + "', '" + updated + "')");
    return std::stoll(SqlOne("SELECT MAX(id) FROM hakedis_drafts"));
  }
  // Counts only visible windows, found by object name, so one that is closed but not yet deleted
  // is left out.
  int HakedisWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("HakedisWindow") && w->isVisible()) ++n;
    return n;
  }
};

TEST_F(DraftsScreenTest, WithoutDraftsThePageSaysSoAndBothButtonsAskForASelection) {
  DraftsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Shell().Frame()->Breadcrumb()->text().toStdString(), "Açık Taslaklar");
  EXPECT_TRUE(HasLabel(
      page, QStringLiteral("Açık taslak yok. Hakediş ekranında yapılan çalışmalar otomatik olarak buraya düşer.")));
  EXPECT_TRUE(page->Table()->EmptyShown());
  EXPECT_EQ(page->Table()->EmptyText().toStdString(), "Açık taslak yok.");
  Click(page, "Seçili Taslağa Devam Et");
  Click(page, "Seçili Taslağı Sil");
  // Two equal messages, one for each button: neither does anything without a selected row, and no
  // window opens.
  EXPECT_EQ(Said(Kind::Information), (std::vector<std::string>{"Önce bir taslak seçin.", "Önce bir taslak seçin."}));
  EXPECT_EQ(HakedisWindows(), 0);
}

TEST_F(DraftsScreenTest, ContinuingSwitchesContractAndFileTogether) {
  const int64_t mine = YildizFuelWork().Add(RecordStore());
  const int64_t other =
      ContractBuilder().Company("Beta").Work("Başka İş").Number("Başka İş / S").Fuel().Add(RecordStore());
  const int64_t mine_file = AddFile(RecordStore(), mine, false);
  const int64_t other_file = AddFile(RecordStore(), other, false);
  // Starts on the first contract's file, so the settings checked at the end can only come from
  // continuing the other draft.
  ASSERT_TRUE(store::SetActiveFile(RecordStore(), mine_file).ok());
  Draft(mine, "3", "2026-03-10T10:00:00");
  Draft(other, "5", "2026-03-12T10:00:00");

  DraftsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(HasLabel(page, QStringLiteral("Kaydedilmiş fakat henüz kesinleşmemiş hakedişler.")));
  ASSERT_EQ(page->Table()->RowCount(), 2);
  EXPECT_EQ(page->Table()->Model()->Rows()[0], (TableRow{"5", "-", "Başka İş", "Beta", "-", "12.03.2026 10:00"}));

  // Row 0 is draft "5" of the other contract, because the newer update time, 12 March against 10
  // March, puts it on top.
  page->Table()->SelectRow(0);
  Click(page, "Seçili Taslağa Devam Et");
  EXPECT_TRUE(Said(Kind::Error).empty());
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(other));
  EXPECT_EQ(Setting("active_file_id"), std::to_string(other_file));
  EXPECT_EQ(Shell().Frame()->NavStatusLabel()->text().toStdString(), "2026/2");
  EXPECT_EQ(HakedisWindows(), 1);
}

TEST_F(DraftsScreenTest, DeletingAsksFirstThenRemovesTheRowAndLogsIt) {
  const int64_t mine = YildizFuelWork().Add(RecordStore());
  const int64_t keep = Draft(mine, "3", "2026-03-10T10:00:00");
  Draft(mine, "4", "2026-03-12T10:00:00");
  DraftsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  page->Table()->SelectRow(0);

  // The scripted dialogs take their answers from this list, so it must be filled before the click
  // that asks the question.
  f_.DialogService().answers = {false};
  Click(page, "Seçili Taslağı Sil");
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].title.toStdString(), "Taslak");
  EXPECT_EQ(Said(Kind::Confirm), (std::vector<std::string>{"Taslak silinsin mi? Bu işlem geri alınamaz."}));
  // After a no, both drafts are still stored.
  EXPECT_EQ(Count("hakedis_drafts"), 2);

  f_.DialogService().answers = {true};
  Click(page, "Seçili Taslağı Sil");
  // Row 0 was the newer draft "4", so the older one is what remains.
  EXPECT_EQ(Sql("SELECT id FROM hakedis_drafts"), (store::testing::RawRows{{std::to_string(keep)}}));
  EXPECT_EQ(Shell().LogLines().back(), "09:05:07  Taslak silindi: 4");
  // Deleting builds the page again, so the earlier pointer must not be used any more; the new page
  // is looked up before its table is read.
  page = Shown<DraftsScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Table()->RowCount(), 1);
  // The rebuilt page has no selection.
  Click(page, "Seçili Taslağı Sil");
  EXPECT_EQ(Said(Kind::Information), (std::vector<std::string>{"Önce bir taslak seçin."}));
  EXPECT_EQ(Count("hakedis_drafts"), 1);
}

}  // namespace
}  // namespace zorvet::ui::testing
