// Closing the hakediş window and rebuilding its rows: what the user sees
// changes at once, the row widgets go over the following event-loop turns,
// and nothing reaches them or the closing window meanwhile.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "store/contracts.hpp"
#include "store/work_items.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {
namespace {

// Enough rows that deleting them takes more than one batch in a test build.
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

  static std::vector<QPointer<QLineEdit>> Rows(HakedisWindow* w) {
    return {w->LiterEntries().begin(), w->LiterEntries().end()};
  }
  static bool AllGone(const std::vector<QPointer<QLineEdit>>& rows) {
    for (const auto& r : rows) {
      if (r) return false;
    }
    return true;
  }
  static bool WaitGone(const std::vector<QPointer<QLineEdit>>& rows) {
    return testing::AppFixture::WaitUntil([&] { return AllGone(rows); });
  }

  std::unique_ptr<testing::AppFixture> f_;
};

TEST_F(HakedisCloseTest, ClosingHidesAtOnceAndTheWidgetsGoAfterTheBatches) {
  QPointer<HakedisWindow> w = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(w);
  ASSERT_EQ(w->LiterEntries().size(), static_cast<size_t>(kItems));
  std::vector<QPointer<QLineEdit>> rows = Rows(w);
  QPointer<QLineEdit> field = w->Entry(hakedis::Field::InvoiceAmount);

  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_TRUE(w && w->LiterEntries().empty());
  // The closing window's buttons start nothing: its session goes with it.
  if (w) {
    if (QPushButton* calc = w->findChild<QPushButton*>("Hesapla")) calc->click();
    EXPECT_TRUE(f_->Shell().Context().RunningLongJob().empty());
  }

  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return w.isNull(); }));
  EXPECT_TRUE(AllGone(rows));
  EXPECT_TRUE(field.isNull());
}

TEST_F(HakedisCloseTest, RebuildingTheRowsHidesTheOldOnesAndDeletesThemLater) {
  HakedisWindow* w = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(w);
  QPointer<HakedisWindow> alive(w);
  std::vector<QPointer<QLineEdit>> old_rows = Rows(w);
  w->LiterEntries()[0]->setText("5");
  // entry, row, rows' container, viewport, the rows' scroll area: as high as its rows
  auto rows_height = [w] {
    return w->LiterEntries()[0]->parentWidget()->parentWidget()->parentWidget()->parentWidget()->maximumHeight();
  };
  const int height = rows_height();
  EXPECT_GT(height, kItems * 30);

  QPushButton* refresh = w->findChild<QPushButton*>("İş Kalemlerini Yenile");
  ASSERT_TRUE(refresh);
  refresh->click();
  refresh->click();  // a second rebuild while the first one's rows are still going
  ASSERT_EQ(w->LiterEntries().size(), static_cast<size_t>(kItems));
  for (const auto& r : old_rows) {
    if (r) EXPECT_FALSE(r->isVisible());
  }
  std::vector<QPointer<QLineEdit>> new_rows = Rows(w);
  EXPECT_EQ(rows_height(), height);

  EXPECT_TRUE(WaitGone(old_rows));
  ASSERT_TRUE(alive);
  for (const auto& r : new_rows) {
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isVisibleTo(w));
  }
  w->close();
  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return alive.isNull(); }));
}

TEST_F(HakedisCloseTest, ANewWindowOpenedRightAfterACloseKeepsItsRows) {
  QPointer<HakedisWindow> first = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(first);
  std::vector<QPointer<QLineEdit>> first_rows = Rows(first);
  first->close();
  QPointer<HakedisWindow> second = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(second);
  ASSERT_NE(first.data(), second.data());
  std::vector<QPointer<QLineEdit>> second_rows = Rows(second);
  ASSERT_EQ(second_rows.size(), static_cast<size_t>(kItems));

  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return first.isNull(); }));
  EXPECT_TRUE(AllGone(first_rows));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isVisible());
  for (const auto& r : second_rows) EXPECT_TRUE(r);
  EXPECT_EQ(second->LiterEntries().size(), static_cast<size_t>(kItems));
  second->close();
  EXPECT_TRUE(testing::AppFixture::WaitUntil([&] { return second.isNull(); }));
}

// The program ends with batches still to run: what is left goes with it.
TEST_F(HakedisCloseTest, QuittingWhileRowsAreStillGoingIsClean) {
  QPointer<HakedisWindow> closed = OpenHakedisWindow(f_->Shell());
  QPointer<HakedisWindow> open = OpenHakedisWindow(f_->Shell());
  ASSERT_TRUE(closed && open);
  std::vector<QPointer<QLineEdit>> rows = Rows(closed);
  std::vector<QPointer<QLineEdit>> old_rows = Rows(open);
  open->BuildGroupRows();
  closed->close();
  ASSERT_TRUE(closed);
  ASSERT_FALSE(AllGone(rows));
  ASSERT_FALSE(AllGone(old_rows));

  f_.reset();
  EXPECT_TRUE(closed.isNull());
  EXPECT_TRUE(open.isNull());
  EXPECT_TRUE(AllGone(rows));
  EXPECT_TRUE(AllGone(old_rows));
  // No batch is left to run on what is gone.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace zorvet::ui
