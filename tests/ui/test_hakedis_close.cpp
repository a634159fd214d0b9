// Closing the hakediş window and rebuilding its rows: what the user sees
// changes at once, the window goes on the next event-loop turn, and nothing
// reaches it or its session meanwhile.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

#include "store/contracts.hpp"
#include "store/work_items.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/support/hakedis_rows.hpp"
#include "ui/windows/hakedis_rows_model.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {
namespace {

// A long statement: a row widget each would take the UI thread for long.
constexpr int kItems = 300;

class HakedisCloseTest : public ::testing::Test {
 protected:
  HakedisCloseTest() : f_(std::make_unique<testing::AppFixture>()) {
    int64_t id = zorvet::testing::ContractBuilder()
                     .Company("Deniz Ltd.")
                     .Number("S-1")
                     .Work("Yol yapımı")
                     .Type("Yapım İşi")
                     .AddActive(f_->RecordStore());
    for (int i = 0; i < kItems; ++i) {
      store::ContractWorkItem item;
      item.ContractID = id;
      item.ItemName = "Kalem " + std::to_string(i + 1);
      item.UnitPrice = "10";
      EXPECT_TRUE(store::UpsertContractWorkItem(f_->RecordStore(), item).ok());
    }
  }

  std::unique_ptr<testing::AppFixture> f_;
};

TEST_F(HakedisCloseTest, ClosingHidesAtOnceAndTheWindowGoesOnTheNextTurn) {
  QPointer<HakedisWindow> w = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(w);
  ASSERT_EQ(testing::RowCount(w), kItems);
  ASSERT_TRUE(testing::TypeRowEntry(w, 3, "7"));
  QPointer<QWidget> editor = w->RowsTable()->OpenEditor();
  ASSERT_TRUE(editor);
  QPointer<QLineEdit> field = w->Entry(hakedis::Field::InvoiceAmount);

  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w && w->isVisible());
  // The closing window's buttons start nothing: its session goes with it.
  if (w) {
    if (QPushButton* calc = w->findChild<QPushButton*>("Hesapla")) calc->click();
    EXPECT_TRUE(f_->Shell().Context().RunningLongJob().empty());
  }

  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return w.isNull(); }));
  EXPECT_TRUE(editor.isNull());
  EXPECT_TRUE(field.isNull());
}

TEST_F(HakedisCloseTest, RebuildingTheRowsKeepsTheCardAsHighAsItsRows) {
  HakedisWindow* w = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(w);
  QPointer<HakedisWindow> alive(w);
  HakedisRowsView* table = w->RowsTable();
  // No inner scrolling: the window scrolls the card with its rows.
  const int height = table->height();
  EXPECT_GT(height, kItems * 30);
  EXPECT_EQ(table->maximumHeight(), height);
  EXPECT_EQ(table->verticalScrollBar()->maximum(), 0);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "5"));
  QPointer<QWidget> editor = table->OpenEditor();
  ASSERT_TRUE(editor);

  QPushButton* refresh = w->findChild<QPushButton*>("İş Kalemlerini Yenile");
  ASSERT_TRUE(refresh);
  // The rows are read again on the task's thread; the button waits meanwhile.
  auto rebuilt = [&] {
    EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return f_->Shell().Context().RunningLongJob().empty(); }));
    f_->Drain();
  };
  refresh->click();
  EXPECT_FALSE(refresh->isEnabled());
  rebuilt();
  ASSERT_TRUE(refresh->isEnabled());
  refresh->click();  // a second rebuild right after the first
  rebuilt();
  ASSERT_EQ(testing::RowCount(w), kItems);
  EXPECT_EQ(table->OpenEditor(), nullptr);
  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return editor.isNull(); }));
  ASSERT_TRUE(alive);
  EXPECT_EQ(table->height(), height);
  EXPECT_TRUE(table->isVisibleTo(w));
  w->close();
  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return alive.isNull(); }));
}

TEST_F(HakedisCloseTest, ANewWindowOpenedRightAfterACloseKeepsItsRows) {
  QPointer<HakedisWindow> first = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(first);
  QPointer<HakedisRowsView> first_rows = first->RowsTable();
  first->close();
  QPointer<HakedisWindow> second = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(second);
  ASSERT_NE(first.data(), second.data());
  ASSERT_EQ(testing::RowCount(second), kItems);

  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return first.isNull(); }));
  EXPECT_TRUE(first_rows.isNull());
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(testing::RowCount(second), kItems);
  EXPECT_TRUE(testing::SetRowEntry(second, kItems - 1, "2"));
  second->close();
  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return second.isNull(); }));
}

// The program ends with a closed window not deleted yet: it goes with it.
TEST_F(HakedisCloseTest, QuittingRightAfterACloseIsClean) {
  QPointer<HakedisWindow> closed = OpenHakedisWindow(f_->Shell());
  QPointer<HakedisWindow> open = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(closed && open);
  open->BuildGroupRows();
  closed->close();
  ASSERT_TRUE(closed);

  f_.reset();
  EXPECT_TRUE(closed.isNull());
  EXPECT_TRUE(open.isNull());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace zorvet::ui
