/*
 * Works out where a secondary window goes and carries the size a dialog should open at.
 * PlaceSubWindow gathers the anchor's frame and its screen's free area and leaves the arithmetic
 * to PlacedRect, which treats both axes alike through Axis. The wanted size travels separately, as
 * a dynamic property on the content widget that RequestDialogSize writes and RequestedDialogSize
 * reads.
 */
#include "ui/shell/window_place.hpp"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/shell/window_size.hpp"

namespace zorvet::ui {

namespace {

constexpr char kRequestedSize[] = "requestedDialogSize";

int Axis(int length, int over_start, int over_length, int area_start, int area_length) {
  const int centred = over_start + (over_length - length) / 2;
  // Tested before the clamp, whose upper bound would otherwise fall below its lower one, which
  // std::clamp does not allow. An 800 long window over a span of 600 from 1500 centres at 1400; in
  // an area of 1920 from 0 it is pulled back to 1120.
  if (length >= area_length) return area_start;
  return std::clamp(centred, area_start, area_start + area_length - length);
}

}  // namespace

QRect PlacedRect(QSize size, const QRect& over, const QRect& available) {
  if (!available.isValid()) {
    return QRect(QPoint(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2),
                 size);
  }
  const int x = Axis(size.width(), over.x(), over.width(), available.x(), available.width());
  const int y = Axis(size.height(), over.y(), over.height(), available.y(), available.height());
  return QRect(QPoint(x, y), size);
}

void PlaceSubWindow(QWidget* window, const QWidget* over) {
  if (window == nullptr) return;
  const QWidget* anchor = over != nullptr ? over->window() : nullptr;
  QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect target = anchor != nullptr ? anchor->frameGeometry() : available;
  // The frame counts: before the first show it is not known yet, and the
  // main window's frame is the best guess of the one it will get.
  QSize frame = window->frameGeometry().size();
  // The decoration is the frame less the client area: a 1616 x 939 frame around 1600 x 900 adds 16
  // x 39.
  if (!window->isVisible() && anchor != nullptr && anchor->isVisible())
    frame = window->size() + (anchor->frameGeometry().size() - anchor->geometry().size());
  window->move(PlacedRect(frame, target, available).topLeft());
}

void RequestDialogSize(Platform& platform, QWidget* content, float width, float height) {
  if (content == nullptr) return;
  const WindowSize fitted = FitSubWindowSize(platform, width, height);
  content->setProperty(kRequestedSize, QSize(static_cast<int>(std::lround(fitted.width)),
                                             static_cast<int>(std::lround(fitted.height))));
}

QSize RequestedDialogSize(const QWidget* content) {
  if (content == nullptr) return QSize();
  return content->property(kRequestedSize).toSize();
}

}  // namespace zorvet::ui
