// Writes the program icon, as the program draws it, to a 256 x 256 PNG
// (zorvet.png here, for places outside the program that want a file):
//   g++ -std=c++20 -fPIC -I../.. make_icon.cpp ../shell/program_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_icon
//   QT_QPA_PLATFORM=offscreen ./make_icon zorvet.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ui/shell/program_icon.hpp"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const char* out = argc > 1 ? argv[1] : "zorvet.png";
  QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  zorvet::ui::PaintProgramIcon(p, QRectF(0, 0, 256, 256));
  p.end();
  return img.save(QString::fromLocal8Bit(out), "PNG") ? 0 : 1;
}
