#include "ui/shell/program_style.hpp"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace zorvet::ui {

namespace {

// Every menu bar asks for its overflow arrows when it is made, and reading
// their image files probes every image plugin of the machine: milliseconds
// of each start for arrows shown only when the menus do not fit.
bool ReadWhenDrawn(QStyle::StandardPixmap which) {
  return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

// The style's own icon, read the first time it is drawn or measured.
class LaterIcon final : public QIconEngine {
 public:
  LaterIcon(const QProxyStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Real().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new LaterIcon(*this); }
  QString key() const override { return QStringLiteral("zorvet.later"); }

 private:
  const QIcon& Real() {
    if (!read_) {
      read_ = true;
      // The style that made it may have been replaced by a theme change since.
      const QStyle* base = style_ ? style_->baseStyle() : QApplication::style();
      if (base) real_ = base->standardIcon(which_);
    }
    return real_;
  }

  QPointer<const QProxyStyle> style_;
  QStyle::StandardPixmap which_;
  bool read_ = false;
  QIcon real_;
};

class ProgramStyle final : public QProxyStyle {
 public:
  explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (ReadWhenDrawn(which)) return QIcon(new LaterIcon(this, which));
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

QStyle* NewProgramStyle() { return new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

}  // namespace zorvet::ui
