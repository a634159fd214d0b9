// Draws the program icon (256 x 256 PNG): a blue tile with a white "Z" on a
// sheet of paper and an amber drop for the fuel prices. Run once and commit
// zorvet.png; the program embeds that file.
//   g++ -std=c++20 -fPIC make_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_icon
//   QT_QPA_PLATFORM=offscreen ./make_icon zorvet.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const char* out = argc > 1 ? argv[1] : "zorvet.png";
  QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient bg(0, 0, 256, 256);
  bg.setColorAt(0, QColor("#1E40AF"));
  bg.setColorAt(1, QColor("#3B82F6"));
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
  p.setBrush(QColor("#BFDBFE"));
  p.drawPath(fold);

  // The "Z".
  QPen z(QColor("#111112"), 20, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(z);
  p.setBrush(Qt::NoBrush);
  QPainterPath zp;
  zp.moveTo(92, 96);
  zp.lineTo(162, 96);
  zp.lineTo(92, 170);
  zp.lineTo(162, 170);
  p.drawPath(zp);

  // The amber drop.
  QPainterPath drop;
  drop.moveTo(196, 150);
  drop.cubicTo(210, 172, 226, 186, 226, 204);
  drop.cubicTo(226, 222, 212, 232, 196, 232);
  drop.cubicTo(180, 232, 166, 222, 166, 204);
  drop.cubicTo(166, 186, 182, 172, 196, 150);
  p.setPen(QPen(QColor("#1E40AF"), 6));
  p.setBrush(QColor("#F59E0B"));
  p.drawPath(drop);
  p.end();
  return img.save(QString::fromLocal8Bit(out), "PNG") ? 0 : 1;
}
