// The data table: tones per cell, the empty state over the body, the header,
// selection and model resets.
#include <gtest/gtest.h>

#include <QHeaderView>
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
    EXPECT_EQ(statusWordImportance(c.text), c.status);
    EXPECT_EQ(lockWordImportance(c.text), c.lock);
  }
}

TEST_F(TableTest, EmptyStateFollowsRows) {
  DataTable t({"Dosya No", "Durum"}, {120, 90});
  t.resize(500, 300);
  t.show();
  EXPECT_TRUE(t.emptyShown());
  EXPECT_EQ(t.emptyText(), "Kayıt yok.");
  EXPECT_TRUE(t.emptyBox()->isVisible());
  EXPECT_TRUE(t.Table()->horizontalHeader()->isVisible());
  // The overlay covers the body only: the header row stays above it.
  EXPECT_EQ(t.emptyBox()->parentWidget(), t.Table()->viewport());
  EXPECT_EQ(t.Table()->columnWidth(0), 120);
  EXPECT_EQ(t.Fill(180), &t);
  EXPECT_EQ(t.minimumSize(), QSize(0, 180));
  t.SetEmptyText("Henüz dosya yok.");
  EXPECT_EQ(t.emptyText(), "Henüz dosya yok.");

  t.SetRows({{"2026/1", "Aktif"}});
  EXPECT_FALSE(t.emptyShown());
  EXPECT_FALSE(t.emptyBox()->isVisible());
  t.SetRows({{"2026/1", "Aktif"}, {"2026/2", "Hata"}});
  EXPECT_FALSE(t.emptyShown());
  t.SetColumns({"Tarih", "Fiyat", "Birim"}, {100, 80});
  EXPECT_EQ(t.rowCount(), 0);
  EXPECT_FALSE(t.emptyShown());  // until the next SetRows
  EXPECT_EQ(t.model()->columnCount(), 3);
  EXPECT_EQ(t.Table()->columnWidth(1), 80);
  t.SetRows({});
  EXPECT_TRUE(t.emptyShown());
  EXPECT_TRUE(t.emptyBox()->isVisible());
  t.SetRows({});
  EXPECT_TRUE(t.emptyShown());
}

TEST_F(TableTest, TonesInTheForegroundOnly) {
  DataTable t({"No", "Firma", "Dosya", "Durum", "Kilitli"}, {});
  std::vector<std::pair<int, std::string>> asked;
  t.ColumnTone = [&](int column, const std::string& text) {
    asked.emplace_back(column, text);
    if (column == 3) return statusWordImportance(text);
    if (column == 4) return lockWordImportance(text);
    return 0;
  };
  t.SetRows({{"1", "A", "2026/1", "Aktif", "Evet"}, {"2", "B"}});
  DataTableModel* m = t.model();
  const Palette& p = LightPalette();
  EXPECT_EQ(m->data(m->index(0, 3), Qt::ForegroundRole).value<QColor>(), ToQColor(p.Success));
  EXPECT_EQ(m->data(m->index(0, 4), Qt::ForegroundRole).value<QColor>(), ToQColor(p.Warning));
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
  EXPECT_EQ(m->cellTone(0, 3), 5);
  EXPECT_EQ(m->cellTone(0, 3), 5);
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
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(t.model()->index(2, 0)).center());
  EXPECT_TRUE(selected.empty());
  t.OnSelect = [&](int row) { selected.push_back(row); };
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(t.model()->index(4, 2)).center());
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), 4);
  EXPECT_EQ(t.selectedRow(), 4);
  // A reload never leaves a stale selection behind.
  t.SetRows({{"0", "x", "y"}, {"1", "x", "y"}});
  EXPECT_EQ(t.selectedRow(), -1);
  EXPECT_FALSE(v->selectionModel()->currentIndex().isValid());
  t.SelectRow(1);
  EXPECT_EQ(selected.back(), 1);
  EXPECT_EQ(t.selectedRow(), 1);
  const size_t calls = selected.size();
  t.SelectRow(5);  // out of range: ignored
  EXPECT_EQ(selected.size(), calls);
  EXPECT_EQ(t.selectedRow(), 1);
}

TEST_F(TableTest, DarkThemeTonesAndOverlay) {
  SetCurrentThemeName("dark");
  DataTable t({"Durum"}, {100});
  t.ColumnTone = [](int, const std::string& text) { return statusWordImportance(text); };
  t.SetRows({{"Hata"}});
  EXPECT_EQ(t.model()->data(t.model()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
            ToQColor(DarkPalette().Danger));
  EXPECT_EQ(t.emptyBox()->palette().color(QPalette::Window), ToQColor(DarkPalette().CardBG));
}

}  // namespace
}  // namespace zorvet::ui
