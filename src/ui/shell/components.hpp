#pragma once
// Small building blocks every component is made of: coloured texts of a
// fixed size, painted surfaces (rounded cards, pills, bands), spacers,
// divider lines, muted notes and icon emblems.
#include <string_view>

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "ui/shell/theme.hpp"

class QPushButton;
class QVBoxLayout;

namespace zorvet::ui {

QColor ToQColor(Rgba c);
// UTF-8 text as a QString.
inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// A vertical layout on `w` without margins, its items `spacing` apart.
QVBoxLayout* Column(QWidget* w, int spacing);

// The application font at a fixed pixel size.
QFont UnitFont(float size, bool bold);
// The same at the interface scale: captions, card titles and navigation
// texts grow with the theme's own text sizes, so a scaled subtitle never
// outgrows a fixed title.
QFont ScaledFont(float size, bool bold);
// The current interface scale and the theme padding at that scale.
void SetCurrentScale(float scale);
float CurrentScale();
int Pad();

// A label in a colour, size and weight; scaledLabel at the interface scale,
// made under `parent` when given (see TitledFormGrid).
QLabel* TextLabel(const QString& text, Rgba color, float size, bool bold = false);
QLabel* ScaledLabel(const QString& text, Rgba color, float size, bool bold = false, QWidget* parent = nullptr);
void SetLabelColor(QLabel* label, Rgba color);

QLabel* MutedText(const Palette& p, const QString& text, float size);
QLabel* AccentText(const Palette& p, const QString& text, bool bold, float size);
QLabel* StrongText(const Palette& p, const QString& text, float size);

// A filled, optionally outlined and rounded rectangle that holds a layout.
class Surface : public QWidget {
 public:
  explicit Surface(QWidget* parent = nullptr);
  void SetFill(QColor c) {
    fill_ = c;
    update();
  }
  void SetBorder(QColor c, qreal width) {
    border_ = c;
    border_width_ = width;
    update();
  }
  void SetRadius(qreal r) {
    radius_ = r;
    update();
  }
  QColor Fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_ = Qt::transparent;
  QColor border_ = Qt::transparent;
  qreal border_width_ = 0;
  qreal radius_ = 0;
};

// The rounded card rectangle (CardBG, Border 1, radius 12).
Surface* CardSurface(const Palette& p, QWidget* parent = nullptr);

// A transparent block of height h and no minimum width.
QWidget* TransparentSpacer(int height);
inline QWidget* LayoutSpacer(int height) { return TransparentSpacer(height); }
// A one-unit line in Border.
QWidget* DividerLine(const Palette& p, QWidget* parent = nullptr);

// What a label's measures follow besides its text, font and margins.
struct WrapShape {
  int margin = 0;
  int indent = 0;
  int align = 0;
  int format = 0;
  int interaction = 0;
  int direction = 0;
  int min_width = 0;
  int max_width = 0;
  bool wrap = false;
  bool buddy = false;
  bool operator==(const WrapShape&) const = default;
};

// A label whose hints and heights by width are kept until its text, font,
// margins, shape or style change: nested layouts ask a label the same
// measures many times while a page is laid out, and each answer lays its text
// out again. Pages built again meet the same texts: the measures are shared
// across labels too.
class WrapLabel : public QLabel {
 public:
  explicit WrapLabel(const QString& text = QString(), QWidget* parent = nullptr) : QLabel(text, parent) {}
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  // Forgets the measures when the text or its shape moved since they were taken.
  void Follow() const;
  void Forget() const;
  // Fills hint_ and min_hint_.
  void Hint() const;

  struct Known {
    int width = -1;
    int height = 0;
  };
  mutable QString text_;  // what the measures were taken for
  mutable WrapShape shape_;
  mutable QMargins margins_;
  mutable Known known_[4];
  mutable int next_ = 0;
  mutable bool hinted_ = false;
  mutable QSize hint_, min_hint_;
};

// Word-wrapped text that asks for little width (180) and the height of its
// text wrapped at the width it last received.
class FlexText : public WrapLabel {
 public:
  explicit FlexText(const QString& text, QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  int LastWidth() const { return last_width_; }
  static constexpr int kMinWidth = 180;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  int last_width_ = 0;
};

// A one-line label for a changing status beside other controls: it asks for
// the same room whatever it says and elides what does not fit, so a long
// text never pushes its neighbours onto another line. text() stays whole.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The text as drawn at the present width.
  QString ShownText() const;
  static constexpr int kHintChars = 44;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A flexible text in Muted at the theme's helper size; infoNote is the same.
FlexText* MutedNote(const Palette& p, const QString& text, QWidget* parent = nullptr);
inline FlexText* InfoNote(const Palette& p, const QString& text, QWidget* parent = nullptr) {
  return MutedNote(p, text, parent);
}
// The same in the theme's warning colour.
FlexText* WarningNote(const Palette& p, const QString& text);

// A muted icon in a square of the given size; no room without an icon.
QWidget* Emblem(const Palette& p, std::string_view icon_name, int size);

// Sets the importance property of a button (0..5) and repolishes it.
void SetImportance(QPushButton* button, int level);

// objectName and accessibleName of a driven control.
void NameControl(QWidget* w, const QString& label);

}  // namespace zorvet::ui
