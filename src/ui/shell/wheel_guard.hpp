#pragma once
// The mouse wheel scrolls the page, not the value under the pointer. A select,
// spin box or slider inside a scrolling area takes the wheel only while it
// has the keyboard focus (which a wheel no longer gives); otherwise the wheel
// goes on to the area, so scrolling past "Tür" never changes the work type.
class QApplication;
class QObject;
class QWidget;

namespace zorvet::ui {

// The guarded control `w` belongs to (itself, or the select or spin box whose
// entry it is); null for scroll bars and every other widget.
QWidget* WheelGuardedControl(QWidget* w);

// From now on for the whole application; the filter lives as long as `owner`.
void InstallWheelGuard(QApplication& qapp, QObject* owner);

}  // namespace zorvet::ui
