#pragma once
// Where secondary windows and dialogs open: centred over the main window and
// within the available area of its screen, at a size given before they are
// shown (a window resized after showing keeps its old top-left corner and
// runs off the screen).
#include <QRect>
#include <QSize>

class QWidget;

namespace zorvet::ui {

class Platform;

// The rectangle of a window of `size` centred over `over` and moved into
// `available`; a window larger than the area keeps to its top-left corner.
QRect PlacedRect(QSize size, const QRect& over, const QRect& available);

// Moves the top-level `window` centred over `over`'s window, within the
// available area of that window's screen (the primary screen without one).
void PlaceSubWindow(QWidget* window, const QWidget* over);

// Asks the dialog that will show `content` to open at this size, cut to the
// screen's room (fitSubWindowSize). Call before handing the content over.
void RequestDialogSize(Platform& platform, QWidget* content, float width, float height);
// The size asked for `content`; invalid when none was.
QSize RequestedDialogSize(const QWidget* content);

}  // namespace zorvet::ui
