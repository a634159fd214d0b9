// The hakediş window's rows table: entries typed from the keyboard alone,
// locked rows that take no edit, a card as high as its rows, and a long
// statement whose typed entries the window calculates with and reads back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "store/contracts.hpp"
#include "store/work_items.hpp"
#include "ui/shell/theme.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/support/hakedis_rows.hpp"
#include "ui/windows/hakedis_rows_model.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {
namespace {

// Four fuel rows, the third one transferred (locked).
hakedis::RowsView FourRows() {
  hakedis::RowsView v;
  v.headers = {"Tarih Aralığı", "Yakıt", "Birim Fiyat", "Litre"};
  v.trailing = {false, false, true, false};
  for (int i = 0; i < 4; ++i) {
    v.cells.push_back({"0" + std::to_string(i + 1) + ".03.2026", "Motorin", "48,00"});
    v.entries.push_back(i == 2 ? "1.200" : "");
    v.locked.push_back(i == 2);
  }
  return v;
}

// The table between an entry and a button in an active window, so the
// keyboard focus moves as it does for the user.
struct RowsBetweenFields {
  QWidget window;
  QLineEdit* before = new QLineEdit;
  HakedisRowsView* table = new HakedisRowsView(PaletteFor("light"));
  QPushButton* after = new QPushButton(QStringLiteral("Hesapla"));

  explicit RowsBetweenFields(hakedis::RowsView rows = FourRows()) {
    auto* box = new QVBoxLayout(&window);
    box->addWidget(before);
    box->addWidget(table);
    box->addWidget(after);
    box->addStretch(1);
    table->SetRows(std::move(rows));
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  void Key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Focus(), k, mods); }
  // The row whose entry has the focus; -1 when no entry has it.
  int EditedRow() const {
    QWidget* editor = table->OpenEditor();
    return editor != nullptr && Focus() == editor ? table->currentIndex().row() : -1;
  }
  QString Entry(int row) const {
    return table->Rows()->index(row, table->Rows()->EntryColumn()).data(Qt::EditRole).toString();
  }
  QRect EntryCell(int row) const { return table->visualRect(table->Rows()->index(row, table->Rows()->EntryColumn())); }
};

class HakedisRowsTableTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::TestApplication(); }
};

TEST_F(HakedisRowsTableTest, TypingAndEnterOrTabGoFromEntryToEntryOverTheLockedRow) {
  RowsBetweenFields w;
  w.Key(Qt::Key_Tab);
  ASSERT_EQ(w.EditedRow(), 0);
  QTest::keyClicks(w.Focus(), "12,5");
  w.Key(Qt::Key_Return);
  EXPECT_EQ(w.Entry(0), "12,5");
  ASSERT_EQ(w.EditedRow(), 1);
  QTest::keyClicks(w.Focus(), "300");
  w.Key(Qt::Key_Tab);  // the locked third row is passed over
  EXPECT_EQ(w.Entry(1), "300");
  ASSERT_EQ(w.EditedRow(), 3);
  QTest::keyClicks(w.Focus(), "7");
  w.Key(Qt::Key_Enter);  // the keypad's Enter after the last entry leaves the table
  EXPECT_EQ(w.Entry(3), "7");
  EXPECT_EQ(w.Focus(), w.after);
  EXPECT_EQ(w.table->OpenEditor(), nullptr);

  // Back in from the button, then back over the locked row.
  w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(w.EditedRow(), 3);
  w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.EditedRow(), 1);
  w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.EditedRow(), 0);
  w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.Focus(), w.before);
  EXPECT_EQ(w.Entry(2), "1.200");
}

TEST_F(HakedisRowsTableTest, ALockedRowRefusesEveryEdit) {
  RowsBetweenFields w;
  HakedisRowsModel* rows = w.table->Rows();
  const QModelIndex locked = rows->index(2, rows->EntryColumn());
  EXPECT_FALSE(rows->setData(locked, QStringLiteral("5"), Qt::EditRole));
  EXPECT_FALSE(w.table->EditEntry(2));
  QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, w.EntryCell(2).center());
  QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, w.EntryCell(2).center());
  EXPECT_EQ(w.table->OpenEditor(), nullptr);
  EXPECT_EQ(w.Entry(2), "1.200");
  // An open row next to it still takes a click.
  QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, w.EntryCell(1).center());
  EXPECT_EQ(w.EditedRow(), 1);
}

TEST_F(HakedisRowsTableTest, AllLockedRowsAreNoStopForTab) {
  hakedis::RowsView v = FourRows();
  v.locked.assign(4, true);
  RowsBetweenFields w(std::move(v));
  w.Key(Qt::Key_Tab);
  EXPECT_EQ(w.Focus(), w.after);
  EXPECT_EQ(w.table->OpenEditor(), nullptr);
}

TEST_F(HakedisRowsTableTest, TheTableShowsItsHeadersFiguresRightAndIsAsHighAsItsRows) {
  RowsBetweenFields w;
  HakedisRowsModel* rows = w.table->Rows();
  ASSERT_EQ(rows->columnCount(), 4);
  EXPECT_EQ(rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Tarih Aralığı");
  EXPECT_EQ(rows->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Litre");
  EXPECT_EQ(rows->index(1, 0).data().toString(), "02.03.2026");
  auto align = [rows](int column) {
    return rows->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(align(1), Qt::AlignLeft);
  EXPECT_EQ(align(2), Qt::AlignRight);
  EXPECT_TRUE(w.table->alternatingRowColors());
  // Every row in sight of the window: nothing to scroll inside the table.
  const int row = w.table->rowHeight(0);
  EXPECT_EQ(w.table->height(), w.table->horizontalHeader()->height() + 4 * row);
  EXPECT_EQ(w.table->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(w.table->viewport()->rect().contains(w.EntryCell(3)));
}

// A long work-item statement in the real window.
class HakedisLongStatementTest : public ::testing::Test {
 protected:
  static constexpr int kItems = 400;
  HakedisLongStatementTest() {
    int64_t id = zorvet::testing::ContractBuilder()
                     .Company("Deniz Ltd.")
                     .Number("S-1")
                     .Work("Yol yapımı")
                     .Type("Yapım İşi")
                     .AddActive(f_.RecordStore());
    for (int i = 0; i < kItems; ++i) {
      store::ContractWorkItem item;
      item.ContractID = id;
      item.ItemName = "Kalem " + std::to_string(i + 1);
      item.UnitPrice = "10";
      EXPECT_TRUE(store::UpsertContractWorkItem(f_.RecordStore(), item).ok());
    }
  }
  ~HakedisLongStatementTest() override {
    if (w_) w_->close();
    f_.Drain();
  }
  void Settle() {
    auto idle = [this] { return f_.Shell().Context().RunningLongJob().empty(); };
    do {
      f_.Drain();
      EXPECT_TRUE(testing::AppFixture::WaitUntil(idle));
      f_.Drain();
    } while (!idle());
  }

  testing::AppFixture f_;
  QPointer<HakedisWindow> w_;
};

TEST_F(HakedisLongStatementTest, TypedEntriesAreCalculatedAndComeBackAfterARebuild) {
  w_ = OpenHakedisWindow(f_.Shell());
  ASSERT_TRUE(w_);
  HakedisWindow* w = w_;
  ASSERT_EQ(testing::RowCount(w), kItems);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "1"));
  ASSERT_TRUE(testing::TypeRowEntry(w, 200, "2"));
  // The last figure is still in its editor when "Hesapla" is pressed.
  ASSERT_TRUE(w->RowsTable()->EditEntry(kItems - 1));
  QTest::keyClicks(w->RowsTable()->OpenEditor(), "3");
  w->findChild<QPushButton*>("Hesapla")->click();
  Settle();
  // (1 + 2 + 3) x 10 = 60; 20 % VAT.
  EXPECT_EQ(w->findChild<QLabel*>("totalLabel")->text(), "Hakediş Toplamı: 72,00 TL");

  w->findChild<QPushButton*>("İş Kalemlerini Yenile")->click();
  Settle();
  ASSERT_EQ(testing::RowCount(w), kItems);
  EXPECT_EQ(testing::RowEntry(w, 0), "1");
  EXPECT_EQ(testing::RowEntry(w, 1), "");
  EXPECT_EQ(testing::RowEntry(w, 200), "2");
  EXPECT_EQ(testing::RowEntry(w, kItems - 1), "3");
  EXPECT_GT(w->RowsTable()->height(), kItems * 30);
}

}  // namespace
}  // namespace zorvet::ui
