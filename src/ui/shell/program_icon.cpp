/*
 * Paints the icon from vector shapes, back to front: gradient tile, sheet and fold, letter, drop.
 * The order of the blocks is the stacking order, and each block sets the pen or brush it needs to
 * change from the one before.
 */
#include "ui/shell/program_icon.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zorvet::ui {

void PaintProgramIcon(QPainter& p, const QRectF& target) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 256-unit grid.
  p.translate(target.topLeft());
  // A 64 by 64 target gives a factor of 0.25, so the tile's margin of 8 units becomes 2 pixels.
  // Pen widths shrink with it.
  p.scale(target.width() / 256.0, target.height() / 256.0);

  QLinearGradient bg(0, 0, 256, 256);
  bg.setColorAt(0, QColor(0x1E, 0x40, 0xAF));
  bg.setColorAt(1, QColor(0x3B, 0x82, 0xF6));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);

  // The sheet with a folded corner.
  QPainterPath sheet;
  sheet.moveTo(64, 44);
  sheet.lineTo(160, 44);
  sheet.lineTo(196, 80);
  sheet.lineTo(196, 212);
  sheet.lineTo(64, 212);
  sheet.closeSubpath();
  p.setBrush(QColor(255, 255, 255, 245));
  p.drawPath(sheet);
  QPainterPath fold;
  fold.moveTo(160, 44);
  fold.lineTo(160, 80);
  fold.lineTo(196, 80);
  fold.closeSubpath();
  p.setBrush(QColor(0xBF, 0xDB, 0xFE));
  p.drawPath(fold);

  // The "Z".
  p.setPen(QPen(QColor(0x11, 0x11, 0x12), 20, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  // Without this the open path would be filled as if closed.
  p.setBrush(Qt::NoBrush);
  QPainterPath z;
  z.moveTo(92, 96);
  z.lineTo(162, 96);
  z.lineTo(92, 170);
  z.lineTo(162, 170);
  p.drawPath(z);

  // The amber drop.
  QPainterPath drop;
  // The outline mirrors itself around x = 196 and ends at the tip where it began.
  drop.moveTo(196, 150);
  drop.cubicTo(210, 172, 226, 186, 226, 204);
  drop.cubicTo(226, 222, 212, 232, 196, 232);
  drop.cubicTo(180, 232, 166, 222, 166, 204);
  drop.cubicTo(166, 186, 182, 172, 196, 150);
  p.setPen(QPen(QColor(0x1E, 0x40, 0xAF), 6));
  p.setBrush(QColor(0xF5, 0x9E, 0x0B));
  p.drawPath(drop);
  p.restore();
}

}  // namespace zorvet::ui
