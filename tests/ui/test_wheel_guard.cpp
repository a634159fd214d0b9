// The mouse wheel over a select, spin box or slider of a scrolling page
// scrolls the page and leaves the value alone, unless the control has the
// keyboard focus: scrolling past "Tür" never turns a fuel work into another.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/screen_helpers.hpp"
#include "ui/shell/wheel_guard.hpp"

namespace zorvet::ui::testing {
namespace {

// One notch of the wheel, downwards, over the middle of `w`. A real pointer
// over a select or spin box reaches its entry first and the control after;
// a sent event stays where it is sent, so tests send to both.
void WheelDown(QWidget* w) {
  const QPointF local(w->width() / 2.0, w->height() / 2.0);
  // Qt counts wheel turns in eighths of a degree, so -120 is 15 degrees, one notch of a common
  // mouse, and the minus sign means downwards. The pixel delta stays null, as with a wheel that
  // reports only steps.
  QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  // Sending delivers the event before it returns, so callers can check values and scroll positions
  // on the next line.
  QApplication::sendEvent(w, &e);
}

// The entry is an inner QLineEdit, which spin boxes and editable selects have. A plain select or a
// slider has none, so its list holds just the control.
std::vector<QWidget*> UnderThePointer(QWidget* control) {
  std::vector<QWidget*> out;
  if (auto* entry = control->findChild<QLineEdit*>()) out.push_back(entry);
  out.push_back(control);
  return out;
}

// A widget has focus only inside the active window, so the focus checks mean nothing until this
// succeeds. A failed ASSERT here returns from this helper only; the calling test goes on.
void Activate(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

class WheelOnThePage : public ScreenTest {};

TEST_F(WheelOnThePage, PassingOverTheWorkTypeScrollsThePageAndKeepsTheType) {
  // A fixed window size keeps the page taller than its view, which the scroll range check below
  // depends on.
  Shell().Context().MainWindow()->resize(1366, 768);
  Activate(Shell().Context().MainWindow());
  Shell().Context().Open(Destination::NewWork);
  f_.Drain();
  QWidget* page = Shell().Frame()->CurrentPage();
  auto* type = Find<QComboBox>(page, "HakedisType");
  ASSERT_NE(type, nullptr);
  const QString chosen = type->currentText();
  // A QComboBox has WheelFocus by default, which lets a wheel turn give it the focus. The first
  // notch would then make it focused, and the "only when focused" rule would no longer protect the
  // value.
  EXPECT_EQ(type->focusPolicy(), Qt::StrongFocus);
  QScrollBar* bar = Shell().Frame()->SharedScroll()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the page must be taller than the window";
  // Starting at the top means that one notch down must leave the bar above zero.
  bar->setValue(0);

  WheelDown(type);
  EXPECT_EQ(type->currentText(), chosen);
  EXPECT_GT(bar->value(), 0);
  EXPECT_FALSE(type->hasFocus()) << "a wheel turn gives no focus";

  // Focused, the select takes the wheel as before.
  type->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(type->hasFocus());
  const int scrolled = bar->value();
  WheelDown(type);
  // This needs the preselected type to have an entry after it; on the last entry a downward notch
  // would change nothing.
  EXPECT_NE(type->currentText(), chosen);
  // A focused select uses up the event, so the page must not move as well.
  EXPECT_EQ(bar->value(), scrolled);
}

struct Control {
  const char* name;
  std::function<QWidget*()> make;
  // Returning a double lets one comparison serve an index, a whole number and a decimal value.
  std::function<double(QWidget*)> value;
};

// Each control starts where a downward notch can still move it: the selects at index 0 with
// entries after it, the spin boxes at 50 of 100, the slider at 8 of 16. At a limit, the final
// check that the value changes would fail.
std::vector<Control> Controls() {
  return {
      {"select",
       [] {
         auto* c = new QComboBox;
         c->addItems({"Akaryakıt Mal Alımı", "Bakım / Onarım", "Yapım İşi"});
         return c;
       },
       [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
      {"editable select",
       [] {
         auto* c = new QComboBox;
         c->setEditable(true);
         c->addItems({"Motorin", "Benzin"});
         return c;
       },
       [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
      {"spin box",
       [] {
         auto* s = new QSpinBox;
         s->setRange(0, 100);
         s->setValue(50);
         return s;
       },
       [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }},
      {"decimal spin box",
       [] {
         auto* s = new QDoubleSpinBox;
         s->setRange(0, 100);
         s->setValue(50);
         return s;
       },
       [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->value(); }},
      {"slider",
       [] {
         auto* s = new QSlider(Qt::Horizontal);
         s->setRange(0, 16);
         s->setValue(8);
         return s;
       },
       [](QWidget* w) { return static_cast<QSlider*>(w)->value(); }},
  };
}

TEST_F(WheelOnThePage, EveryValueControlOfAScrollingAreaPassesTheWheelOnUntilFocused) {
  for (const Control& kind : Controls()) {
    SCOPED_TRACE(kind.name);
    auto area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    // The scroll area takes over this widget through setWidget, and the layout hands its contents
    // to it, so freeing the area frees the entry and the control too.
    auto* inner = new QWidget;
    auto* box = new QVBoxLayout(inner);
    auto* entry = new QLineEdit;  // where the user typed last
    box->addWidget(entry);
    QWidget* control = kind.make();
    box->addWidget(control);
    // The spacing makes the content far taller than the 300 pixel area, leaving room for the bar
    // to move on every notch.
    box->addSpacing(2000);
    area->setWidget(inner);
    area->resize(400, 300);
    Activate(area.get());
    // Focus is parked on another widget, so the control under test surely starts without it.
    entry->setFocus(Qt::TabFocusReason);
    const double before = kind.value(control);
    EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);

    int scrolled = 0;
    for (QWidget* under : UnderThePointer(control)) {
      WheelDown(under);
      EXPECT_EQ(kind.value(control), before);
      // Each notch must move the bar beyond the last position; comparing with zero would let the
      // second event be swallowed unnoticed.
      EXPECT_GT(area->verticalScrollBar()->value(), scrolled);
      scrolled = area->verticalScrollBar()->value();
    }

    control->setFocus(Qt::TabFocusReason);
    WheelDown(control);
    EXPECT_NE(kind.value(control), before);
  }
}

// QScrollBar and QSlider share the base class QAbstractSlider, so a test for that base would catch
// scroll bars as well, and the wheel would stop scrolling over them. An inner entry leads to the
// control that owns it, while a free-standing QLineEdit leads to none.
TEST(WheelGuardedControl, ValueControlsAndTheirEntriesButNeverScrollBars) {
  zorvet::testing::TestApplication();
  QComboBox select;
  select.setEditable(true);
  QSpinBox spin;
  QSlider slider;
  QScrollBar bar;
  QLineEdit entry;
  EXPECT_EQ(WheelGuardedControl(&select), &select);
  EXPECT_EQ(WheelGuardedControl(select.lineEdit()), &select);
  EXPECT_EQ(WheelGuardedControl(spin.findChild<QLineEdit*>()), &spin);
  EXPECT_EQ(WheelGuardedControl(&slider), &slider);
  EXPECT_EQ(WheelGuardedControl(&bar), nullptr);
  EXPECT_EQ(WheelGuardedControl(&entry), nullptr);
}

}  // namespace
}  // namespace zorvet::ui::testing
