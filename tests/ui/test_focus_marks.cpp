// A control with the keyboard focus shows it: navigation rows, group
// headers, step chips and buttons of every importance draw a clear mark in
// both themes, so a keyboard user sees where Enter will act.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "ui/placement_checks.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui {
namespace {

// Two pictures of the same control are compared pixel by pixel: one painted while a neighbouring
// line edit has the focus, one while the control has it. Kinds supplies the factories, Focusable
// picks the widget that takes the focus, and Compare turns the pictures into a count of changed
// pixels and their mean strength. The test runs once per theme and builds its controls from the
// palette of a fixture started in that theme.
struct Kind {
  const char* name;
  // The result comes back unplaced; adding it to the holder's layout gives it a parent, which then
  // deletes it.
  std::function<QWidget*(const Palette&)> make;
  bool ring;  // a mark all around; else at least along the long side
};

std::vector<Kind> Kinds() {
  // Gives a factory bound to one importance; 0 leaves the button as NewButton made it.
  auto button = [](int importance) {
    return [importance](const Palette&) -> QWidget* {
      QPushButton* b = NewButton("Kaydet", "", [] {});
      if (importance != 0) SetImportance(b, importance);
      return b;
    };
  };
  return {
      {"navigation row", [](const Palette& p) { return NavItem(p, "files", "dashboard", "Dosyalar", [] {}); }, true},
      {"active navigation row", [](const Palette& p) { return NavItem(p, "files", "files", "Dosyalar", [] {}); }, true},
      {"navigation sub row", [](const Palette& p) { return NavSubItem(p, "epdk", "", "EPDK Fiyatları", [] {}); }, true},
      {"navigation group header",
       [](const Palette& p) { return NavGroupHeader(p, "AKARYAKIT İŞLEMLERİ", true, [] {}); }, true},
      {"done step", [](const Palette& p) { return StepChip(p, "1. Sözleşme", "done", [] {}); }, true},
      {"current step", [](const Palette& p) { return StepChip(p, "2. Fiyatlar", "current", [] {}); }, true},
      {"next step", [](const Palette& p) { return StepChip(p, "3. Hakediş", "next", [] {}); }, true},
      {"primary button", button(1), true},
      {"normal button", button(0), true},
      {"low button", button(2), true},
      {"danger button", button(3), true},
      {"success button", button(5), true},
      {"accordion header",
       [](const Palette& p) -> QWidget* {
         auto* section = new CollapsibleSection(p);
         // Focusable asks for header 0, so the section needs an item before it is returned.
         section->AddItem("İşlem Günlüğü", new QWidget);
         return section;
       },
       false},
  };
}

// The control that takes the focus: the accordion's header button.
QWidget* Focusable(QWidget* w) {
  if (auto* section = dynamic_cast<CollapsibleSection*>(w)) return section->HeaderButton(0);
  return w;
}

struct Change {
  int pixels = 0;
  double strength = 0;  // mean largest channel difference of the changed pixels
};

// Looks at the area both images share. A pixel going from (250,250,250) to (40,110,200) differs by
// 210, 140 and 50, so it counts with 210.
Change Compare(const QImage& a, const QImage& b) {
  Change c;
  double sum = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      // Differences up to 16 are left out of both count and mean, so faint shading cannot pass for
      // a mark or water down a strong one.
      if (d > 16) {
        ++c.pixels;
        sum += d;
      }
    }
  }
  if (c.pixels > 0) c.strength = sum / c.pixels;
  return c;
}

class FocusMarkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FocusMarkTest, EveryFocusableKindShowsAClearMark) {
  zorvet::testing::AppFixtureOptions o;
  o.settings = {{"ui_theme", GetParam()}};
  o.show_dashboard = false;
  o.build_frame = false;
  zorvet::testing::AppFixture f(std::move(o));
  const Palette p = f.Shell().Context().Palette();
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto holder = std::make_unique<QWidget>();
    auto* box = new QVBoxLayout(holder.get());
    auto* elsewhere = new QLineEdit;
    box->addWidget(elsewhere);
    QWidget* w = kind.make(p);
    box->addWidget(w);
    box->addStretch(1);
    holder->resize(300, 160);
    holder->show();
    holder->activateWindow();
    QApplication::setActiveWindow(holder.get());
    // A widget in an inactive window does not get the focus, so hasFocus() below depends on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(holder.get()));
    QWidget* target = Focusable(w);
    ASSERT_NE(target->focusPolicy() & Qt::TabFocus, 0) << "Tab must reach it";

    elsewhere->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage plain = testing::Painted(target, ToQColor(p.card_bg));
    // The reason reaches the control's focus event, so a mark drawn for keyboard focus alone is
    // seen too.
    target->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(target->hasFocus());
    QCoreApplication::processEvents();
    const QImage focused = testing::Painted(target, ToQColor(p.card_bg));

    const Change c = Compare(plain, focused);
    const int side = std::max(target->width(), target->height());
    const int around = 2 * (target->width() + target->height());
    EXPECT_GE(c.pixels, kind.ring ? around : side) << target->width() << "x" << target->height();
    EXPECT_GE(c.strength, 60.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, FocusMarkTest, ::testing::Values("light", "dark"));

}  // namespace
}  // namespace zorvet::ui
