// The yardstick of the start-up bench: a bare Qt Widgets window. Writes one
// line when its first paint arrives, then leaves.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::fputs("painted\n", stdout);
      std::fflush(stdout);
      _exit(0);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QMainWindow win;
  win.setWindowTitle(QStringLiteral("Zorvet"));
  win.resize(1366, 768);
  FirstPaint probe;
  win.installEventFilter(&probe);
  win.show();
  return app.exec();
}
