// Long lists on a large store: a table reads its rows in blocks as they are
// shown, the history centre builds a tab when it is first shown, and its
// statements tab reads only the statements on screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QTabWidget>

#include <set>
#include <string>
#include <vector>

#include "store/contracts.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/table.hpp"

namespace zorvet::ui::testing {
namespace {

TEST(PagedTable, RowsAreReadBlockByBlockWhenAsked) {
  zorvet::testing::TestApplication();
  DataTable table({"No", "Ad"}, {60, 120});
  std::vector<int> asked;
  table.SetPagedRows(250, [&](int first, int count) {
    asked.push_back(first);
    std::vector<TableRow> rows;
    for (int i = first; i < first + count; ++i) rows.push_back({std::to_string(i), "Satır " + std::to_string(i)});
    return rows;
  });
  EXPECT_EQ(table.RowCount(), 250);
  EXPECT_FALSE(table.EmptyShown());
  EXPECT_EQ(asked, std::vector<int>{0}) << "the first block is read at once";
  EXPECT_EQ(table.Model()->Rows()[99][0], "99");
  EXPECT_TRUE(table.Model()->Rows()[100].empty());

  struct Case {
    int row;
    const char* text;
    std::vector<int> asked;
  } cases[] = {
      {249, "Satır 249", {0, 200}},       // the last, short block
      {150, "Satır 150", {0, 200, 100}},  // a block in between
      {120, "Satır 120", {0, 200, 100}},  // read once only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(table.Model()->data(table.Model()->index(c.row, 1), Qt::DisplayRole).toString().toStdString(), c.text);
    EXPECT_EQ(asked, c.asked);
  }

  // Plain rows replace the paged ones and the pager is no longer asked.
  table.SetRows({{"1", "Tek"}});
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.Model()->data(table.Model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Tek"));
  EXPECT_EQ(asked.size(), 3u);
  table.SetPagedRows(0, [&](int first, int) {
    asked.push_back(first);
    return std::vector<TableRow>{};
  });
  EXPECT_TRUE(table.EmptyShown());
  EXPECT_EQ(asked.size(), 3u);
}

class LongHistory : public ScreenTest {
 protected:
  // `n` statements of one contract, numbered 1..n.
  int64_t Statements(int n) {
    const int64_t contract =
        ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
        ") INSERT INTO hakedis_records (contract_id, contract_no, hakedis_no, period_start, period_end, status, "
        "net_total, payload, created_at, updated_at) SELECT " +
        std::to_string(contract) +
        ", 'S-1', i, '01.01.2026', '31.01.2026', 'Kesinleşti', i * 10, '{}', 'x', 'x' FROM n");
    return contract;
  }
  QTabWidget* Open(const std::string& key) {
    for (const DestinationRow& row : Destinations())
      if (row.key == key) Shell().Context().Open(row.destination);
    f_.Drain();
    return dynamic_cast<QTabWidget*>(Shell().Frame()->CurrentPage());
  }
  // The keys of the tabs whose content exists.
  static std::set<std::string> Built(QTabWidget* tabs) {
    std::set<std::string> out;
    for (int i = 0; i < tabs->count(); ++i) {
      QWidget* holder = tabs->widget(i);
      if (holder && holder->layout() && holder->layout()->count() > 0) {
        std::string name = holder->objectName().toStdString();
        out.insert(name.substr(0, name.find("TabHolder")));
      }
    }
    return out;
  }
};

TEST_F(LongHistory, ATabIsBuiltWhenFirstShown) {
  struct Case {
    const char* key;
    std::set<std::string> built;
  } cases[] = {{"history", {"records"}}, {"reports", {"reports"}}, {"calendar", {"calendar"}}, {"backup", {"backup"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QTabWidget* tabs = Open(c.key);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(Built(tabs), c.built);
  }
  QTabWidget* tabs = Open("history");
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(2);  // "Sürüm Arşivi"
  tabs->setCurrentIndex(0);
  tabs->setCurrentIndex(2);
  EXPECT_EQ(Built(tabs), (std::set<std::string>{"records", "versions"}));
  EXPECT_NE(Find(tabs, "recordsTable"), nullptr);
}

TEST_F(LongHistory, TheStatementsTabReadsTheShownBlockAndTheSelectedRow) {
  Statements(250);
  QTabWidget* tabs = Open("history");
  ASSERT_NE(tabs, nullptr);
  auto* table = Find<DataTable>(tabs, "recordsTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RowCount(), 250);
  EXPECT_EQ(Find<QLabel>(tabs, "recordsCount")->text().toStdString(), "250 hakediş listeleniyor.");
  EXPECT_EQ(table->Model()->Rows()[0][0], "1");
  EXPECT_TRUE(table->Model()->Rows()[240].empty()) << "rows beyond the first block wait until shown";

  // Selecting an unread row (as the End key does) reads its block and shows its detail.
  table->SelectRow(240);
  f_.Drain();
  EXPECT_EQ(table->Model()->Rows()[240][0], "241");
  EXPECT_EQ(Find<QLabel>(tabs, "recordsDetail")->text().toStdString().rfind("Hakediş No: 241", 0), 0u)
      << Find<QLabel>(tabs, "recordsDetail")->text().toStdString();
}

}  // namespace
}  // namespace zorvet::ui::testing
