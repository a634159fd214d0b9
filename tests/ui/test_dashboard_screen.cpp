// The page "Ana Sayfa": the start page of the main window, its process strip
// and figures on a fresh store and after a new work, stepping between files.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "ui/screen_helpers.hpp"
#include "ui/screens/dashboard/dashboard_screen.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/work_helpers.hpp"

namespace zorvet::ui::testing {
namespace {

// Drives the dashboard page through the real shell and reads its labels, chips and buttons by
// name. The first fixture changes the store, by forms or by SQL, opens the page and compares what
// it shows; a page is fetched again after an action that may replace it. The second fixture starts
// the program with filling held back until the window's first paint. There the order of painting,
// draining the event loop and opening pages is what is tested, because a page is filled by queued
// work that must reach the page now shown and no other.
class DashboardScreenTest : public ScreenTest {
 protected:
  DashboardScreen* Open() {
    Shell().Context().Open(Destination::Dashboard);
    return Shown<DashboardScreen>();
  }
  std::vector<std::string> Figures(QWidget* page) {
    std::vector<std::string> out;
    // The index is part of the label's name and fixes the order of the figures: 4 is the closed
    // files and 6 the logged operations, as later tests rely on.
    for (int i = 0; i < 7; ++i) out.push_back(LabelIn(page, "kpiValue" + std::to_string(i)));
    return out;
  }
  std::vector<std::string> Chips(QWidget* page) {
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i) {
      auto* chip = Find<TappableRow>(page, "processChip" + std::to_string(i));
      out.push_back(chip ? chip->property("state").toString().toStdString() : "<none>");
    }
    return out;
  }
};

TEST_F(DashboardScreenTest, TheMainWindowOpensOnTheDashboardOfAFreshStore) {
  auto* page = Shown<DashboardScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Dashboard);
  EXPECT_EQ(Shell().Frame()->Breadcrumb()->text().toStdString(), "Ana Sayfa");
  EXPECT_EQ(LabelIn(page, "processCount"), "0 / 5 adım tamamlandı");
  EXPECT_EQ(LabelIn(page, "processNext"), "Sıradaki işlem: firma ve sözleşme tanımı.");
  EXPECT_EQ(Find<QProgressBar>(page, "processBar")->value(), 0);
  EXPECT_EQ(Chips(page), (std::vector<std::string>{"current", "pending", "pending", "pending", "pending"}));
  // A counted zero is written as "0". An empty label would mean something else: that the page has
  // not been filled yet.
  EXPECT_EQ(Figures(page), std::vector<std::string>(7, "0"));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("activeFileNo")), nullptr);
  EXPECT_NE(Find<QPushButton>(page, "Yeni İş Oluştur"), nullptr);
}

TEST_F(DashboardScreenTest, ANewWorkMakesTwoStepsDoneAndShowsItsFile) {
  Shell().Context().Open(Destination::NewWork);
  QWidget* form = Shown<QWidget>();
  Type(form, "CompanyName", "Alfa Petrol");
  Type(form, "WorkName", "2026 Yılı Akaryakıt Alımı İşi");
  Type(form, "ContractNo", "2026/15");
  Click(form, "İşi Oluştur ve Başlat");
  ASSERT_EQ(Shell().Context().ActivePage(), Destination::Workflow);

  DashboardScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "processCount"), "2 / 5 adım tamamlandı");
  EXPECT_EQ(LabelIn(page, "processNext"), "Sıradaki işlem: fiyat farkı hesabı.");
  EXPECT_EQ(Chips(page), (std::vector<std::string>{"done", "done", "current", "pending", "pending"}));
  // Creating a work raises the file count alone. The last figure has to stay 0, because a logged
  // operation would move the strip from 2 finished steps to 4.
  EXPECT_EQ(Figures(page), (std::vector<std::string>{"1", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(LabelIn(page, "activeFileNo"), "2026/1");
  EXPECT_EQ(LabelIn(page, "activeFileLock"), "Düzenlemeye açık");
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("activeFileRevision")), nullptr);

  Click(page, "İş Akışı");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
}

TEST_F(DashboardScreenTest, PriceWorkAndLoggedOperationsMoveTheStrip) {
  const int64_t file = AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  Sql("INSERT INTO price_difference_drafts (file_id, start_date, end_date, fuel_filter, payload, created_at, "
      "updated_at) VALUES (" +
      std::to_string(file) + ", '2026-03-01', '2026-03-31', 'Motorin', '{}', 'x', 'x')");
  DashboardScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "processNext"), "Sıradaki işlem: hakediş oluştur.");
  Sql("INSERT INTO operations (operation_type, title, created_at) VALUES ('price_query', 'x', 'x')");
  // Opening the dashboard again builds a new page that reads the inserted row, so the pointer is
  // replaced too. The operation takes the strip from 3 finished steps to 4.
  page = Open();
  EXPECT_EQ(LabelIn(page, "processCount"), "4 / 5 adım tamamlandı");
  EXPECT_EQ(LabelIn(page, "processNext"), "Sıradaki işlem: onay ve arşiv.");
  EXPECT_EQ(LabelIn(page, "kpiValue6"), "1");
}

TEST_F(DashboardScreenTest, StepsBetweenFilesInNumberOrderAndSaysSoAtTheEnd) {
  const int64_t first = AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()), false);
  const int64_t second = AddFile(
      RecordStore(),
      ContractBuilder().Company("Beta").Work("Başka İş").Number("Başka İş / S").Fuel().Add(RecordStore()), false);
  // Both files are added with false as the last argument and the active one is set by hand, so the
  // walk starts at 2026/1 with one neighbour above and none below.
  ASSERT_TRUE(store::SetActiveFile(RecordStore(), first).ok());
  DashboardScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "activeFileNo"), "2026/1");

  Click(page, "Önceki");
  EXPECT_EQ(Status(), "Bu yönde başka dosya yok.");
  EXPECT_EQ(Setting("active_file_id"), std::to_string(first));
  // The same pointer shows that a refused step leaves the page standing and does not rebuild it.
  EXPECT_EQ(Shown<DashboardScreen>(), page);

  Click(page, "Sonraki");
  EXPECT_EQ(Setting("active_file_id"), std::to_string(second));
  page = Shown<DashboardScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "activeFileNo"), "2026/2");
  EXPECT_EQ(Shell().Frame()->NavStatusLabel()->text().toStdString(), "2026/2");
}

TEST_F(DashboardScreenTest, ALockedFileInRevisionTwoShowsItsBadgesAndRevision) {
  const int64_t file = AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  // Status and lock are separate columns with separate badges, which here happen to read the same.
  // The revision label exists at revision 2 but is absent for a newly created work.
  Sql("UPDATE work_files SET status = 'Kilitli', is_locked = 1, revision_no = 2 WHERE id = " + std::to_string(file));
  DashboardScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "activeFileStatus"), "Kilitli");
  EXPECT_EQ(LabelIn(page, "activeFileLock"), "Kilitli");
  EXPECT_EQ(LabelIn(page, "activeFileRevision"), "Revizyon 2");
  EXPECT_EQ(LabelIn(page, "kpiValue4"), "1");
}

TEST_F(DashboardScreenTest, QuickActionsAndChipsOpenTheirPages) {
  struct Case {
    const char* control;
    Destination nav;
  };
  for (const Case& c : {Case{"quick: İş Akışını Aç", Destination::Workflow},
                        Case{"quick: Firma / Sözleşme Seç", Destination::Contracts},
                        Case{"quick: Yeni İş Oluştur", Destination::NewWork},
                        Case{"quick: EPDK Fiyatlarını Çek", Destination::Prices}}) {
    SCOPED_TRACE(c.control);
    // Opened anew in each round, since the click before it has left the dashboard.
    DashboardScreen* page = Open();
    Click(page, c.control);
    EXPECT_EQ(Shell().Context().ActivePage(), c.nav);
  }
  DashboardScreen* page = Open();
  // The store is fresh, so this chip is still pending; it must open its page all the same. Drain()
  // lets queued work run before the active page is checked.
  Find<TappableRow>(page, "processChip1")->Tap();
  f_.Drain();
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Contracts);
}

// The program's start: the dashboard the window opens on shows its frame at
// the first paint and its figures right after it.
class DashboardAtStartTest : public ::testing::Test {
 protected:
  // Static because it runs inside the initializer of f_, while the fixture object is still being
  // built. The store gets its work and file here, so the first dashboard already has something to
  // count.
  static zorvet::testing::AppFixtureOptions AtStart() {
    zorvet::testing::AppFixtureOptions o = WithPages();
    o.after_first_paint = true;
    o.prepare_store = [](store::Store& s) { AddFile(s, YildizFuelWork().Add(s)); };
    return o;
  }
  DashboardScreen* Page() { return dynamic_cast<DashboardScreen*>(f_.Shell().Frame()->CurrentPage()); }
  std::vector<std::string> Figures() {
    std::vector<std::string> out;
    for (int i = 0; i < 7; ++i)
      out.push_back(Page()->findChild<QLabel*>(QStringLiteral("kpiValue%1").arg(i))->text().toStdString());
    return out;
  }
  void Paint() {
    QWidget* win = f_.Shell().Context().MainWindow();
    // repaint() paints at once but does nothing for a hidden widget, so the window has to be shown
    // first.
    win->show();
    win->repaint();
  }
  zorvet::testing::AppFixture f_{AtStart()};
};

TEST_F(DashboardAtStartTest, FiguresAreEmptyUntilTheFirstPaintThenRightAndLaterPagesFillOnceRead) {
  f_.Drain();  // turns of the loop before the paint fill nothing
  // Figures() follows Page() without a check, so the page is asserted before the figures are read.
  ASSERT_NE(Page(), nullptr);
  EXPECT_FALSE(Page()->Filled());
  EXPECT_EQ(Figures(), std::vector<std::string>(7, ""));
  EXPECT_EQ(Page()->findChild<QLabel*>(QStringLiteral("processCount"))->text().toStdString(), "");
  EXPECT_EQ(Page()->findChild<QLabel*>(QStringLiteral("processNext"))->text().toStdString(), "");
  // Chips and quick buttons do not exist before the fill, while the figure labels are there with
  // empty text. Hence null is expected here and "" above.
  EXPECT_EQ(Page()->findChild<TappableRow*>(QStringLiteral("processChip0")), nullptr);
  EXPECT_EQ(Page()->findChild<QPushButton*>(QStringLiteral("quick: Tam Yedek Al")), nullptr);
  // The active file is no figure: it is there from the start.
  EXPECT_EQ(Page()->findChild<QLabel*>(QStringLiteral("activeFileNo"))->text().toStdString(), "2026/1");

  Paint();
  f_.Drain();
  // Fatal on purpose: the chip looked up below exists only on a filled page and is dereferenced
  // directly.
  ASSERT_TRUE(Page()->Filled());
  EXPECT_EQ(Figures(), (std::vector<std::string>{"1", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Page()->findChild<QLabel*>(QStringLiteral("processCount"))->text().toStdString(), "2 / 5 adım tamamlandı");
  EXPECT_EQ(Page()->findChild<TappableRow*>(QStringLiteral("processChip2"))->property("state").toString(),
            QStringLiteral("current"));
  EXPECT_NE(Page()->findChild<QPushButton*>(QStringLiteral("quick: Tam Yedek Al")), nullptr);

  // Later pages wait for no paint, only for their read beside the UI thread.
  f_.Shell().Context().Open(Destination::Dashboard);
  EXPECT_FALSE(Page()->Filled());
  f_.Drain();
  EXPECT_TRUE(Page()->Filled());
  EXPECT_EQ(Figures()[0], "1");
}

TEST_F(DashboardAtStartTest, APageReplacedBeforeThePaintIsNotFilledAndItsSuccessorIs) {
  f_.Drain();
  // QPointer turns null when its object is destroyed, which lets the test see the old page go
  // without touching freed memory.
  QPointer<DashboardScreen> first = Page();
  ASSERT_NE(first, nullptr);
  // A change of the store rebuilds the dashboard shown, before the window painted.
  f_.Shell().Context().StoreChanged();
  f_.Drain();
  DashboardScreen* second = Page();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.data());
  EXPECT_TRUE(first.isNull());  // the fill queued for it must not reach it
  // Draining alone must not fill the successor either: it waits for the same first paint as the
  // page it replaced.
  EXPECT_FALSE(second->Filled());

  Paint();
  f_.Drain();
  EXPECT_TRUE(Page()->Filled());
  EXPECT_EQ(Figures()[0], "1");
}

TEST_F(DashboardAtStartTest, AnotherPageOpenedBeforeThePaintLeavesNothingQueuedForTheDashboard) {
  f_.Drain();
  f_.Shell().Context().Open(Destination::Contracts);
  f_.Drain();
  EXPECT_EQ(f_.Shell().Context().ActivePage(), Destination::Contracts);
  Paint();
  f_.Drain();
  // The paint releases waiting fills, and none of them may bring the dashboard back over the page
  // opened since.
  EXPECT_EQ(f_.Shell().Context().ActivePage(), Destination::Contracts);
  f_.Shell().Context().Open(Destination::Dashboard);
  ASSERT_NE(Page(), nullptr);
  f_.Drain();
  EXPECT_TRUE(Page()->Filled());

  // Left while its figures are read: what the read found reaches no page.
  f_.Shell().Context().Open(Destination::Dashboard);
  // No Drain() between the two calls, so the dashboard is replaced while its read is still
  // outstanding; draining in between would finish the fill and test nothing.
  f_.Shell().Context().Open(Destination::Contracts);
  f_.Drain();
  EXPECT_EQ(f_.Shell().Context().ActivePage(), Destination::Contracts);
}

}  // namespace
}  // namespace zorvet::ui::testing
