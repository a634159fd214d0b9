// The first start on a store whose statements have no archived version yet:
// a few are written before the window, many after it as the long job, with
// the version list saying it is being prepared until they are all there.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include "store/store.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/support/app_fixture.hpp"

using namespace zorvet;
using zorvet::testing::AppFixture;
using zorvet::testing::AppFixtureOptions;

namespace {

AppFixtureOptions WithStatements(int n) {
  AppFixtureOptions o;
  o.prepare_store = [n](store::Store& s) {
    if (n == 0) return;
    auto done = s.Write([&](store::Db& db) {
      return store::Exec(db,
                         "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                         "INSERT INTO hakedis_records(contract_no, hakedis_no, status, payload, created_at, updated_at) "
                         "SELECT 'S-1', i, 'Kesinleşti', '{}', '2026-02-01T00:00:00', '2026-02-01T00:00:00' FROM k",
                         n);
    });
    ASSERT_TRUE(done.ok()) << done.error().Text();
  };
  return o;
}

int64_t Versions(store::Store& s) {
  auto row = s.Read([](store::Db& db) { return store::QueryRow(db, "SELECT COUNT(*) FROM hakedis_versions"); });
  return row.ok() && *row ? (*row)->Int(0) : -1;
}

struct Case {
  const char* name;
  int statements;
  bool deferred;
};

class FirstStart : public ::testing::TestWithParam<Case> {};

TEST_P(FirstStart, FirstVersionsAreWrittenBeforeOrAfterTheWindow) {
  const Case c = GetParam();
  AppFixture f(WithStatements(c.statements));
  ui::PageContext& app = f.Shell().Context();
  ASSERT_NE(app.VersionArchive(), nullptr);
  EXPECT_EQ(app.ArchivePreparing(), c.deferred);
  EXPECT_EQ(Versions(f.RecordStore()), c.deferred ? 0 : c.statements);

  std::unique_ptr<QWidget> tab(ui::VersionsTab(app));
  auto* note = tab->findChild<QLabel*>(QStringLiteral("versionsPreparingNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text().toStdString(), "Sürüm arşivi hazırlanıyor; bitince Ara ile listeyi yenileyin.");
  EXPECT_EQ(!note->isHidden(), c.deferred);

  ASSERT_TRUE(
      AppFixture::WaitUntil([&] { return !app.ArchivePreparing() && app.RunningLongJob().empty(); }, 60000));
  f.Drain();
  EXPECT_EQ(Versions(f.RecordStore()), c.statements);
  if (c.deferred) {
    EXPECT_EQ(app.StatusText().toStdString(), "Sürüm arşivi hazır.");
  }

  // "Ara" lists them and the note goes.
  for (QPushButton* b : tab->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Ara")) QTest::mouseClick(b, Qt::LeftButton);
  f.Drain();
  EXPECT_TRUE(note->isHidden());
  auto* table = tab->findChild<ui::DataTable*>(QStringLiteral("versionsTable"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RowCount(), std::min(c.statements, 500));  // the list shows the newest 500
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstStart,
                         ::testing::Values(Case{"NoneMissing", 0, false}, Case{"FewBeforeTheWindow", 200, false},
                                           Case{"ManyAfterIt", 201, true},
                                           Case{"TenYearsAfterIt", 5000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the first versions are written, the long-job slot is theirs, under
// their name, so a backup or an import waits its turn.
TEST(FirstStartJob, HoldsTheLongJobSlotUnderItsName) {
  AppFixture f(WithStatements(5000));
  ui::PageContext& app = f.Shell().Context();
  std::string seen;
  ASSERT_TRUE(AppFixture::WaitUntil([&] {
    seen = app.RunningLongJob();
    return !seen.empty();
  }));
  EXPECT_EQ(seen, "Sürüm arşivi hazırlığı");
  ASSERT_TRUE(
      AppFixture::WaitUntil([&] { return !app.ArchivePreparing() && app.RunningLongJob().empty(); }, 60000));
}

// At the program's start the count and the writing, few or many, wait for
// the window's first paint: turns of the event loop before it write nothing.
TEST(FirstStartJob, AtTheProgramsStartBeginsOnlyOnceTheWindowHasPainted) {
  for (const Case& c : {Case{"few", 200, false}, Case{"many", 5000, true}}) {
    SCOPED_TRACE(c.name);
    AppFixtureOptions o = WithStatements(c.statements);
    o.after_first_paint = true;
    AppFixture f(std::move(o));
    ui::PageContext& app = f.Shell().Context();
    f.Drain();
    EXPECT_EQ(app.RunningLongJob(), "");
    EXPECT_EQ(Versions(f.RecordStore()), 0);
    QWidget* win = app.MainWindow();
    win->show();
    win->repaint();
    f.Drain();
    ASSERT_NE(app.VersionArchive(), nullptr);
    EXPECT_EQ(app.ArchivePreparing() || !app.RunningLongJob().empty() || Versions(f.RecordStore()) < c.statements,
              c.deferred);
    ASSERT_TRUE(
        AppFixture::WaitUntil([&] { return !app.ArchivePreparing() && app.RunningLongJob().empty(); }, 60000));
    EXPECT_EQ(Versions(f.RecordStore()), c.statements);
  }
}

}  // namespace
