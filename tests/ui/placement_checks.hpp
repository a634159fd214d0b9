#pragma once
// Checks on what reaches the screen: where a window sits against another and
// the screen, and which rows of a rendered text carry ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

namespace zorvet::ui::testing {

// `inner` lies wholly within `outer`.
inline ::testing::AssertionResult Inside(const QRect& inner, const QRect& outer) {
  if (outer.contains(inner)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << inner.x() << "," << inner.y() << " " << inner.width() << "x"
                                       << inner.height() << ") is not inside (" << outer.x() << "," << outer.y() << " "
                                       << outer.width() << "x" << outer.height() << ")";
}

// The centres of the two rectangles are at most a pixel apart on each axis.
inline ::testing::AssertionResult CentredOver(const QRect& window, const QRect& over) {
  const QPoint d = window.center() - over.center();
  if (std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "centre off by " << d.x() << "," << d.y();
}

// First and last row (inclusive) on which two equally sized images differ
// clearly; {-1, -1} when they do not.
struct InkRows {
  int top = -1;
  int bottom = -1;
  int Height() const { return top < 0 ? 0 : bottom - top + 1; }
};

inline InkRows DifferingRows(const QImage& a, const QImage& b) {
  InkRows rows;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  const int h = std::min(x.height(), y.height());
  const int w = std::min(x.width(), y.width());
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const QRgb p = x.pixel(c, r);
      const QRgb q = y.pixel(c, r);
      const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
      if (diff > 24) {
        if (rows.top < 0) rows.top = r;
        rows.bottom = r;
        break;
      }
    }
  }
  return rows;
}

// The widget painted on a plain background, children included.
inline QImage Painted(QWidget* w, QColor background) {
  QImage img(w->size(), QImage::Format_ARGB32);
  img.fill(background);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// The ink rows of a text the widget shows: painted with it and painted after
// `blank` took it away, at the same geometry.
inline InkRows WidgetTextInk(QWidget* w, QColor background, const std::function<void()>& blank) {
  const QImage with = Painted(w, background);
  blank();
  const QImage without = Painted(w, background);
  return DifferingRows(with, without);
}

// The ink rows of a text drawn in the font with room all around.
inline InkRows FreeTextInk(const QFont& font, const QString& text, QColor pen, QColor background) {
  const QFontMetrics fm(font);
  const QSize size(fm.horizontalAdvance(text) + 40, fm.height() * 3 + 40);
  QImage with(size, QImage::Format_ARGB32);
  with.fill(background);
  QImage without = with;
  QPainter painter(&with);
  painter.setFont(font);
  painter.setPen(pen);
  painter.drawText(20, fm.height() + 20 + fm.ascent(), text);
  painter.end();
  return DifferingRows(with, without);
}

}  // namespace zorvet::ui::testing
