// Where dialogs and secondary windows open: at their size before they are
// shown, centred over the main window, within the screen; the file dialogs
// large enough for their columns and at the size the user last gave them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/pages.hpp"
#include "ui/placement_checks.hpp"
#include "ui/screens/open_by_number/open_by_number.hpp"
#include "ui/shell/calendar.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/window_place.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {
namespace {

using Kind = ScriptedDialogs::Kind;

// Checks placement twice over: as bare arithmetic on rectangles, and on real top-level widgets
// measured against the primary screen. The fixture builds the app, puts its main window in the
// middle of the screen and tells the app's desktop object a smaller screen than the real one, so a
// cut size can be told from an uncut one. Opened windows are remembered by guarded pointers and
// closed in TearDown, so a test that stops early leaves none behind. The dialog tests use either
// the scripted service, which records the asked sizes, or a QtDialogs object that shows real
// dialogs.
TEST(PlacedRect, CentredOverTheWindowAndKeptOnTheScreen) {
  const QRect screen(0, 0, 1366, 728);
  struct Case {
    const char* name;
    QSize size;
    QRect over;
    // Worked from centring and then clamping: a width of 800 over a window at x 1200 and 600 wide
    // gives 1200 + (600 - 800) / 2 = 1100, pulled back to 1366 - 800 = 566. When the size exceeds
    // the screen the left or top edge wins: 1500 wide gives -150, which becomes 0, and the size
    // itself stays uncut.
    QPoint top_left;
  } cases[] = {
      {"room on every side", {600, 400}, {100, 50, 1000, 600}, {300, 150}},
      {"main window at the left edge", {800, 500}, {0, 0, 400, 300}, {0, 0}},
      {"main window past the right edge", {800, 500}, {1200, 100, 600, 500}, {566, 100}},
      {"main window below the bottom", {600, 400}, {300, 600, 600, 400}, {300, 328}},
      {"wider than the screen", {1500, 400}, {100, 50, 1000, 600}, {0, 150}},
      {"taller than the screen", {600, 900}, {100, 50, 1000, 600}, {300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed = PlacedRect(c.size, c.over, screen);
    EXPECT_EQ(placed.size(), c.size);
    EXPECT_EQ(placed.topLeft(), c.top_left);
  }
  // A screen two monitors away from the origin.
  EXPECT_EQ(PlacedRect({400, 300}, {1900, 100, 300, 200}, {1920, 0, 1280, 1024}).topLeft(), QPoint(1920, 50));
}

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorvet::testing::AppFixtureOptions o;
    o.now = {{2026, 3, 14}, 9, 5, 7, 0};
    o.show_dashboard = false;
    o.register_actions = RegisterAllPages;
    fx_ = std::make_unique<zorvet::testing::AppFixture>(std::move(o));
    // The real free area, against which frames are checked; the sizes given to Desktop() below are
    // 100 smaller each way.
    available_ = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window in the middle of the screen; the sub-windows are cut to a smaller room.
    fx_->Desktop().screen_width = static_cast<float>(available_.width() - 100);
    fx_->Desktop().screen_height = static_cast<float>(available_.height() - 100);
    Main()->resize(available_.width() / 2, available_.height() / 2);
    Main()->show();
    // For a top-level window move() places the frame, not the client area, so the centring is done
    // on the frame rectangle.
    QRect frame = Main()->frameGeometry();
    frame.moveCenter(available_.center());
    Main()->move(frame.topLeft());
  }
  // A window that was already deleted reads as null here and is skipped. The drain comes last,
  // while the app still exists.
  void TearDown() override {
    for (auto& w : opened_) {
      if (w) w->close();
    }
    fx_->Drain();
  }
  QMainWindow* Main() { return fx_->Shell().Context().MainWindow(); }
  App& Shell() { return fx_->Shell(); }
  QWidget* Keep(QWidget* w) {
    opened_.emplace_back(w);
    return w;
  }
  // The one visible top-level of the type opened by `open`.
  template <class W>
  W* Opened() {
    // If several windows match, the last one found wins, and QDialog also matches a QFileDialog.
    // The tests therefore dismiss one dialog before they open the next.
    W* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<W*>(w); d != nullptr && d->isVisible()) found = d;
    }
    if (found != nullptr) Keep(found);
    return found;
  }

  std::unique_ptr<zorvet::testing::AppFixture> fx_;
  QRect available_;
  // Guarded and not owning: a window that deletes itself after closing turns its entry to null.
  std::vector<QPointer<QWidget>> opened_;
};

TEST_F(PlacementTest, SecondaryWindowsOpenCentredOverTheMainWindowWithinTheScreen) {
  struct Case {
    const char* name;
    const char* work_type;
    std::function<QWidget*(App&)> open;
  } cases[] = {
      {"hakediş window", "Yapım İşi", [](App& a) -> QWidget* { return OpenHakedisWindow(a); }},
      {"price-difference window", "Akaryakıt Mal Alımı",
       [](App& a) -> QWidget* {
         ShowEpdkScreen(a);
         return OpenPriceDifferenceWindow(a);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fx_->ActivateWork(zorvet::testing::ContractBuilder()
                          .Number("S-1")
                          .Work("Akaryakıt Alımı")
                          .Company("Deneme Petrol")
                          .Type(c.work_type));
    // Kept before the checks, since a failed ASSERT leaves the test at once and TearDown must
    // still find the window.
    QWidget* w = Keep(c.open(Shell()));
    ASSERT_NE(w, nullptr);
    fx_->Drain();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(testing::Inside(w->frameGeometry(), available_));
    EXPECT_TRUE(testing::CentredOver(w->frameGeometry(), Main()->frameGeometry()));
    w->close();
    fx_->Drain();
  }
}

TEST_F(PlacementTest, TheOpenByNumberAndDatePickerDialogsAskTheirSizeBeforeTheyShow) {
  ShowOpenByFileNoDialog(Shell());
  QLineEdit entry("01.03.2026");
  ShowDatePicker(Shell(), "Başlangıç Tarihi", &entry, {});
  const auto& records = fx_->DialogService().records;
  ASSERT_EQ(records.size(), 2u);
  // 980 x 720 asked, cut to the room the screen leaves.
  const QSize room(available_.width() - 100 - 24, available_.height() - 100 - 24);
  EXPECT_EQ(records[0].size, QSize(980, 720).boundedTo(room));
  EXPECT_EQ(records[1].size, QSize(360, 420));
}

TEST_F(PlacementTest, AContentDialogOpensAtTheAskedSizeCentredOverItsParent) {
  QtDialogs real;
  // The second size is far beyond common screens and so takes the cutting path.
  for (QSize asked : {QSize(420, 300), QSize(5000, 3000)}) {
    SCOPED_TRACE(asked.width());
    auto* content = new QLabel("İçerik");
    RequestDialogSize(Shell().Context().Desktop(), content, static_cast<float>(asked.width()),
                      static_cast<float>(asked.height()));
    // Read back before the dialog exists: the size travels with the content widget, and the shown
    // dialog must match this fitted size, not the asked one.
    const QSize fitted = RequestedDialogSize(content);
    ASSERT_TRUE(fitted.isValid());
    real.ShowCustom(Main(), "Deneme", content, "Kapat", {});
    auto* dialog = Opened<QDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), fitted);
    EXPECT_TRUE(testing::Inside(dialog->frameGeometry(), available_));
    EXPECT_TRUE(testing::CentredOver(dialog->frameGeometry(), Main()->frameGeometry()));
    dialog->reject();
    fx_->Drain();
  }
}

TEST_F(PlacementTest, FileDialogsShowTheirColumnsAndKeepTheSizeTheUserGave) {
  QtDialogs real;
  real.SaveFile(Main(), "Kaydet", fx_->Root().string().c_str(), "rapor.xlsx", {"Excel (*.xlsx)"}, [](auto) {});
  auto* save = Opened<QFileDialog>();
  ASSERT_NE(save, nullptr);
  // Bounded by the real free area less 24: 1366 x 728 leaves the full 960 x 600, while 800 x 600
  // would give 776 x 576.
  const QSize first(std::min(960, available_.width() - 24), std::min(600, available_.height() - 24));
  EXPECT_EQ(save->size(), first);
  EXPECT_TRUE(testing::Inside(save->frameGeometry(), available_));
  EXPECT_TRUE(testing::CentredOver(save->frameGeometry(), Main()->frameGeometry()));

  // Smaller than the first size both ways, for example 880 x 540, so it fits the screen and cannot
  // be mistaken for the default.
  const QSize chosen(first.width() - 80, first.height() - 60);
  save->resize(chosen);
  // Cancelled, not accepted: the size is kept even when no file was chosen.
  save->reject();
  fx_->Drain();

  // The save and the open dialog share the remembered size, also with another file name, no
  // filters and an empty folder.
  for (bool saving : {true, false}) {
    SCOPED_TRACE(saving ? "save" : "open");
    if (saving)
      real.SaveFile(Main(), "Kaydet", "", "rapor.pdf", {}, [](auto) {});
    else
      real.OpenFile(Main(), "Aç", "", {}, [](auto) {});
    auto* again = Opened<QFileDialog>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->size(), chosen);
    again->reject();
    fx_->Drain();
  }
}

}  // namespace
}  // namespace zorvet::ui
