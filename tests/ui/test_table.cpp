// The data table: tones per cell, the empty state over the body, the header,
// selection and model resets, what counts as a choice, the keyboard and the
// column widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTableView>
#include <QTest>

#include "ui/support/app_fixture.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/table.hpp"

namespace zorvet::ui {
namespace {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApplication();
    SetCurrentThemeName("light");
  }
};

TEST(ToneWords, StatusAndLock) {
  struct Case {
    const char* text;
    int status, lock;
  } cases[] = {
      {"Hata", 3, 5},       {"İptal", 3, 5},        {"Silindi", 3, 5},    {"Reddedildi", 3, 5},
      {"Aktif", 5, 5},      {" Kesinleşti ", 5, 5}, {"Tamamlandı", 5, 5}, {"Devam Ediyor", 5, 5},
      {"kesinleşti", 0, 5}, {"Taslak", 0, 5},       {"", 0, 5},           {"Evet", 0, 4},
      {" Evet ", 0, 4},     {"evet", 0, 5},         {"Hayır", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StatusWordImportance(c.text), c.status);
    EXPECT_EQ(LockWordImportance(c.text), c.lock);
  }
}

TEST_F(TableTest, EmptyStateFollowsRows) {
  DataTable t({"Dosya No", "Durum"}, {120, 90});
  t.resize(500, 300);
  t.show();
  EXPECT_TRUE(t.EmptyShown());
  EXPECT_EQ(t.EmptyText(), "Kayıt yok.");
  EXPECT_TRUE(t.EmptyBox()->isVisible());
  EXPECT_TRUE(t.Table()->horizontalHeader()->isVisible());
  // The overlay covers the body only: the header row stays above it.
  EXPECT_EQ(t.EmptyBox()->parentWidget(), t.Table()->viewport());
  EXPECT_EQ(t.Table()->columnWidth(0), 120);
  EXPECT_EQ(t.Fill(180), &t);
  EXPECT_EQ(t.minimumSize(), QSize(0, 180));
  t.SetEmptyText("Henüz dosya yok.");
  EXPECT_EQ(t.EmptyText(), "Henüz dosya yok.");

  t.SetRows({{"2026/1", "Aktif"}});
  EXPECT_FALSE(t.EmptyShown());
  EXPECT_FALSE(t.EmptyBox()->isVisible());
  t.SetRows({{"2026/1", "Aktif"}, {"2026/2", "Hata"}});
  EXPECT_FALSE(t.EmptyShown());
  t.SetColumns({"Tarih", "Fiyat", "Birim"}, {100, 80});
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_FALSE(t.EmptyShown());  // until the next SetRows
  EXPECT_EQ(t.Model()->columnCount(), 3);
  EXPECT_EQ(t.Table()->columnWidth(1), 80);
  t.SetRows({});
  EXPECT_TRUE(t.EmptyShown());
  EXPECT_TRUE(t.EmptyBox()->isVisible());
  t.SetRows({});
  EXPECT_TRUE(t.EmptyShown());
}

// The overlay is made only once the table is shown with no rows, with the
// text set meanwhile, and takes its Tab stop right after the table's.
TEST_F(TableTest, OverlayMadeWhenFirstShownEmpty) {
  QWidget window;
  auto* box_layout = new QVBoxLayout(&window);
  auto* table = new DataTable({"Dosya No"}, {120}, &window);
  box_layout->addWidget(table);
  auto* after = new QPushButton(QStringLiteral("Sonraki"), &window);
  box_layout->addWidget(after);
  DataTable& t = *table;
  t.SetRows({{"2026/1"}});
  window.resize(400, 260);
  window.show();
  QWidget* viewport = t.Table()->viewport();
  EXPECT_EQ(viewport->findChild<QScrollArea*>(QStringLiteral("emptyState")), nullptr);
  t.SetEmptyText("Henüz dosya yok.");
  t.SetRows({});
  auto* box = viewport->findChild<QScrollArea*>(QStringLiteral("emptyState"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->geometry(), viewport->rect());
  EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("emptyText"))->text(), "Henüz dosya yok.");
  // The next Tab stop after the table is the overlay, then the button made after it.
  QWidget* next = t.Table()->nextInFocusChain();
  while (next != t.Table() && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  EXPECT_EQ(next, box);
  next = next->nextInFocusChain();
  while (next != t.Table() && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  EXPECT_EQ(next, after);

  // Emptied while hidden: made when shown again.
  DataTable later({"Dosya No"}, {120});
  later.SetRows({{"2026/1"}});
  later.show();
  later.hide();
  later.SetRows({});
  EXPECT_EQ(later.Table()->viewport()->findChild<QScrollArea*>(QStringLiteral("emptyState")), nullptr);
  later.show();
  auto* made = later.Table()->viewport()->findChild<QScrollArea*>(QStringLiteral("emptyState"));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isVisible());
  EXPECT_EQ(made->findChild<QLabel*>(QStringLiteral("emptyText"))->text(), "Kayıt yok.");
}

TEST_F(TableTest, TonesInTheForegroundOnly) {
  DataTable t({"No", "Firma", "Dosya", "Durum", "Kilitli"}, {});
  std::vector<std::pair<int, std::string>> asked;
  t.column_tone = [&](int column, const std::string& text) {
    asked.emplace_back(column, text);
    if (column == 3) return StatusWordImportance(text);
    if (column == 4) return LockWordImportance(text);
    return 0;
  };
  t.SetRows({{"1", "A", "2026/1", "Aktif", "Evet"}, {"2", "B"}});
  DataTableModel* m = t.Model();
  const Palette& p = LightPalette();
  EXPECT_EQ(m->data(m->index(0, 3), Qt::ForegroundRole).value<QColor>(), ToQColor(p.success));
  EXPECT_EQ(m->data(m->index(0, 4), Qt::ForegroundRole).value<QColor>(), ToQColor(p.warning));
  EXPECT_FALSE(m->data(m->index(0, 1), Qt::ForegroundRole).isValid());  // normal: the view's own text colour
  asked.clear();
  // A row with fewer texts: blank cells at normal tone, the tone function not asked.
  EXPECT_EQ(m->data(m->index(1, 3), Qt::DisplayRole).toString(), "");
  EXPECT_FALSE(m->data(m->index(1, 3), Qt::ForegroundRole).isValid());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toString(), "B");
  EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Firma");
  EXPECT_EQ(m->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), "");
  // The same cell asked again (a reused cell) gives the same tone every time.
  EXPECT_EQ(m->CellTone(0, 3), 5);
  EXPECT_EQ(m->CellTone(0, 3), 5);
}

TEST_F(TableTest, SelectionCallsBackAndResetClearsIt) {
  DataTable t({"A", "B", "C"}, {80, 80, 80});
  t.resize(400, 300);
  t.show();
  std::vector<TableRow> rows;
  for (int i = 0; i < 6; ++i) rows.push_back({std::to_string(i), "x", "y"});
  t.SetRows(rows);
  std::vector<int> selected;
  // Without OnSelect a click does nothing.
  QTableView* v = t.Table();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(t.Model()->index(2, 0)).center());
  EXPECT_TRUE(selected.empty());
  t.on_select = [&](int row) { selected.push_back(row); };
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(t.Model()->index(4, 2)).center());
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), 4);
  EXPECT_EQ(t.SelectedRow(), 4);
  // A reload never leaves a stale selection behind.
  t.SetRows({{"0", "x", "y"}, {"1", "x", "y"}});
  EXPECT_EQ(t.SelectedRow(), -1);
  EXPECT_FALSE(v->selectionModel()->currentIndex().isValid());
  t.SelectRow(1);
  EXPECT_EQ(selected.back(), 1);
  EXPECT_EQ(t.SelectedRow(), 1);
  const size_t calls = selected.size();
  t.SelectRow(5);  // out of range: ignored
  EXPECT_EQ(selected.size(), calls);
  EXPECT_EQ(t.SelectedRow(), 1);
}

// A window with an entry before the table and a button after it, active so
// the keyboard focus moves as it does for the user.
struct TableBetweenFields {
  QWidget window;
  QLineEdit* before = new QLineEdit;
  DataTable* table = new DataTable({"Dosya No", "İş Adı", "Durum"}, {100, 200, 100});
  QPushButton* after = new QPushButton(QStringLiteral("Dosyayı Kilitle"));
  std::vector<int> chosen;

  explicit TableBetweenFields(int rows = 8) {
    auto* box = new QVBoxLayout(&window);
    box->addWidget(before);
    box->addWidget(table, 1);
    box->addWidget(after);
    std::vector<TableRow> list;
    for (int i = 0; i < rows; ++i) list.push_back({"2026/" + std::to_string(i + 1), "İş", "Aktif"});
    table->SetRows(std::move(list));
    table->on_select = [this](int row) { chosen.push_back(row); };
    window.resize(600, 500);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  void Press(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Focus(), static_cast<Qt::Key>(k), mods); }
};

TEST_F(TableTest, TheFocusEnteringOrAClickOnEmptySpaceIsNoChoice) {
  TableBetweenFields w(3);
  QTableView* v = w.table->Table();
  w.Press(Qt::Key_Tab);
  ASSERT_EQ(w.Focus(), v);
  EXPECT_TRUE(v->currentIndex().isValid());  // Qt's current row ...
  EXPECT_EQ(w.table->SelectedRow(), -1);     // ... is not a selection
  EXPECT_TRUE(w.chosen.empty());
  const QPoint below(10, v->visualRect(w.table->Model()->index(2, 0)).bottom() + 30);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(w.table->SelectedRow(), -1);
  EXPECT_TRUE(w.chosen.empty());
  // The arrow keys select, as a click does.
  w.Press(Qt::Key_Down);
  EXPECT_EQ(w.chosen, std::vector<int>{1});
  EXPECT_EQ(w.table->SelectedRow(), 1);
}

TEST_F(TableTest, TabLeavesTheTableAndTheArrowsMoveInsideIt) {
  TableBetweenFields w;
  w.table->SelectRow(2);
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* to;  // "before", "after" or "table"
    int row;
  };
  const Case cases[] = {
      {Qt::Key_Tab, {}, "after", 2},
      {Qt::Key_Backtab, Qt::ShiftModifier, "before", 2},
      {Qt::Key_Tab, Qt::ControlModifier, "after", 2},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "before", 2},
      {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, "before", 2},
      {Qt::Key_Down, {}, "table", 3},
      {Qt::Key_Up, {}, "table", 2},
      {Qt::Key_End, Qt::ControlModifier, "table", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + c.to);
    w.table->Table()->setFocus();
    ASSERT_EQ(w.Focus(), w.table->Table());
    w.Press(c.key, c.mods);
    QWidget* want = std::string(c.to) == "before" ? static_cast<QWidget*>(w.before)
                    : std::string(c.to) == "after" ? static_cast<QWidget*>(w.after)
                                                   : static_cast<QWidget*>(w.table->Table());
    EXPECT_EQ(w.Focus(), want);
    EXPECT_EQ(w.table->SelectedRow(), c.row);
  }
  EXPECT_EQ(w.chosen, (std::vector<int>{2, 3, 2, 7}));
}

TEST_F(TableTest, AHeldArrowKeyReportsOnlyTheRowItStopsOn) {
  TableBetweenFields w;
  w.table->SelectRow(0);
  QTableView* v = w.table->Table();
  v->setFocus();
  // The first press, then the key's repeats, then one release.
  QKeyEvent first(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(v, &first);
  for (int i = 0; i < 4; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(v, &repeat);
  }
  EXPECT_EQ(w.table->SelectedRow(), 5);
  EXPECT_EQ(w.chosen, std::vector<int>{0});
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(v, &release);
  EXPECT_EQ(w.chosen, (std::vector<int>{0, 5}));
  // A walk cut short by the focus leaving still reports where it stopped.
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(v, &up);
  w.after->setFocus();
  EXPECT_EQ(w.chosen, (std::vector<int>{0, 5, 4}));
}

TEST_F(TableTest, AMarkedRowIsNoCallbackUntilTheUserPicksIt) {
  TableBetweenFields w;
  QTableView* v = w.table->Table();
  w.table->MarkRow(3);
  EXPECT_EQ(w.table->SelectedRow(), 3);
  EXPECT_TRUE(w.chosen.empty());
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(w.table->Model()->index(3, 1)).center());
  EXPECT_EQ(w.chosen, std::vector<int>{3});
  w.table->MarkRow(5);
  w.table->SelectRow(5);
  EXPECT_EQ(w.chosen, (std::vector<int>{3, 5}));
  w.table->MarkRow(-1);
  EXPECT_EQ(w.table->SelectedRow(), -1);
  EXPECT_EQ(w.chosen, (std::vector<int>{3, 5}));
}

TEST_F(TableTest, ColumnsKeepTheirSharesWithinTheVisibleWidth) {
  struct Case {
    std::vector<float> widths;
    int width;  // of the table
  };
  const Case cases[] = {
      {{100, 300, 200}, 400},
      {{100, 300, 200}, 1000},
      // The price-difference history: a narrow last column ("Rapor") must not fall behind the scroll bar.
      {{90, 190, 170, 120, 130, 150, 150, 90}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.widths.size()) + " columns in " + std::to_string(c.width));
    std::vector<std::string> headers;
    TableRow row;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      headers.push_back("Sütun " + std::to_string(i + 1));
      row.push_back("Hücre " + std::to_string(i + 1));
    }
    DataTable t(headers, c.widths);
    t.SetRows({row});
    t.resize(c.width, 300);
    t.show();
    QApplication::processEvents();
    QTableView* v = t.Table();
    const int visible = v->viewport()->width();
    QHeaderView* h = v->horizontalHeader();
    const int last = static_cast<int>(c.widths.size()) - 1;
    EXPECT_EQ(h->sectionViewportPosition(last) + h->sectionSize(last), visible);  // it ends at the edge
    EXPECT_EQ(h->length(), visible);
    EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
    float total = 0;
    for (float w : c.widths) total += w;
    const double scale = total > visible ? visible / total : 1.0;
    for (int i = 0; i < last; ++i) EXPECT_NEAR(h->sectionSize(i), c.widths[i] * scale, 1.0) << i;
    EXPECT_GE(h->sectionSize(last), static_cast<int>(c.widths[last] * scale));  // the last one takes the rest
  }
}

// Narrowed, a column gives up its share only down to its title: the room
// comes from the columns that can spare it, while there are any.
TEST_F(TableTest, ANarrowedTableKeepsItsTitlesWhole) {
  const std::vector<std::string> headers = {"No", "Firma", "Bu Hakediş (KDV Hariç)", "Evrak"};
  const std::vector<float> widths = {50, 400, 190, 80};
  struct Case {
    int width;           // of the table
    bool titles_fit;     // all four titles fit side by side
  };
  for (const Case& c : {Case{560, true}, Case{450, true}, Case{220, false}}) {
    SCOPED_TRACE(c.width);
    DataTable t(headers, widths);
    t.SetRows({{"1", "Vexal Akaryakıt Ltd. Şti.", "125.400,00", "Var"}});
    t.resize(c.width, 300);
    t.show();
    QApplication::processEvents();
    QHeaderView* h = t.Table()->horizontalHeader();
    const int visible = t.Table()->viewport()->width();
    const QFontMetrics fm(h->font());
    const int title = fm.horizontalAdvance(QString::fromUtf8(headers[2]));
    if (c.titles_fit) {
      EXPECT_EQ(h->length(), visible);
      EXPECT_GT(h->sectionSize(2), title);
      EXPECT_LE(h->sectionSize(2), 190);
      EXPECT_GT(h->sectionSize(0), fm.horizontalAdvance(QStringLiteral("No")));
      // The wide column took the cut.
      EXPECT_LT(h->sectionSize(1), 400 * visible / 720.0);
    } else {
      // No room for the titles either: plain shares.
      EXPECT_NEAR(h->sectionSize(1), 400 * visible / 720.0, 1.0);
      EXPECT_NEAR(h->sectionSize(2), 190 * visible / 720.0, 1.0);
    }
  }
}

TEST_F(TableTest, DarkThemeTonesAndOverlay) {
  SetCurrentThemeName("dark");
  DataTable t({"Durum"}, {100});
  t.column_tone = [](int, const std::string& text) { return StatusWordImportance(text); };
  t.SetRows({{"Hata"}});
  EXPECT_EQ(t.Model()->data(t.Model()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
            ToQColor(DarkPalette().danger));
  EXPECT_EQ(t.EmptyBox()->palette().color(QPalette::Window), ToQColor(DarkPalette().card_bg));
}

}  // namespace
}  // namespace zorvet::ui
