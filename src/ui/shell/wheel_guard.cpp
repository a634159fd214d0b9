/*
 * Filters wheel events for the whole application so that an unfocused select, spin box or slider
 * does not change while a page scrolls. The filter finds the control under the event, checks its
 * focus, then sends a copy of the turn to the nearest scrolling ancestor and consumes the
 * original.
 */
#include "ui/shell/wheel_guard.hpp"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace zorvet::ui {

namespace {

bool IsGuarded(QWidget* w) {
  if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return true;
  // QScrollBar is itself a QAbstractSlider and has to be excluded, or scroll bars would stop
  // taking the wheel.
  return qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w);
}

bool HoldsFocus(QWidget* control) {
  QWidget* focus = QApplication::focusWidget();
  // Focus may sit on an inner entry rather than on the control, so descendants count too.
  return focus != nullptr && (focus == control || control->isAncestorOf(focus) || control->hasFocus());
}

QAbstractScrollArea* ScrollingAncestor(QWidget* control) {
  for (QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    // The window itself has been tested by now; an area beyond it belongs to another window.
    if (w->isWindow()) break;
  }
  return nullptr;
}

// The same wheel turn, delivered to the area's viewport as if it was there.
void PassTo(QAbstractScrollArea* area, const QWheelEvent& e) {
  QWidget* viewport = area->viewport();
  // The position is recomputed for the viewport; the copy passes this filter again, but a viewport
  // is not guarded.
  QWheelEvent moved(viewport->mapFromGlobal(e.globalPosition()), e.globalPosition(), e.pixelDelta(), e.angleDelta(),
                    e.buttons(), e.modifiers(), e.phase(), e.inverted(), e.source(), e.pointingDevice());
  QCoreApplication::sendEvent(viewport, &moved);
}

class WheelGuardFilter final : public QObject {
 public:
  explicit WheelGuardFilter(QObject* owner) : QObject(owner) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    if (type == QEvent::Polish) {
      // Strong focus: Tab and a click focus the control, a wheel turn does not.
      if (IsGuarded(widget) && widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
      return false;
    }
    QWidget* control = WheelGuardedControl(widget);
    // Returning false leaves the event to the control, as also happens below when no area
    // surrounds it.
    if (control == nullptr || HoldsFocus(control)) return false;
    QAbstractScrollArea* area = ScrollingAncestor(control);
    if (area == nullptr) return false;
    PassTo(area, *static_cast<QWheelEvent*>(event));
    event->accept();
    return true;
  }
};

}  // namespace

QWidget* WheelGuardedControl(QWidget* w) {
  // A select's open list is a popup of its own and scrolls itself.
  if (w == nullptr || w->windowType() == Qt::Popup) return nullptr;
  if (IsGuarded(w)) return w;
  QWidget* parent = w->parentWidget();
  // One level up is enough for the entry inside a select or spin box.
  if (parent != nullptr && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))) return parent;
  return nullptr;
}

void InstallWheelGuard(QApplication& qapp, QObject* owner) { qapp.installEventFilter(new WheelGuardFilter(owner)); }

}  // namespace zorvet::ui
