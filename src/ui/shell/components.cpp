/*
 * Builds the labels, surfaces and spacers of the pages, and keeps text measures so that repeated
 * layout passes need not wrap the same text again. A question to a WrapLabel first drops stale
 * results in Follow, then tries the label's own slots, then a table shared across labels, and last
 * QLabel itself. The tables take no lock, so measuring belongs on the UI thread, as Qt widgets
 * require. The interface scale is read when a font or padding is made; a later change does not
 * reach widgets already built.
 */
#include "ui/shell/components.hpp"

#include <atomic>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/shell/icons.hpp"

namespace zorvet::ui {

namespace {
std::atomic<float> g_scale{1.0f};

// WrapLabel cannot override these QLabel setters, so Follow notices a change by comparing this
// snapshot. The buddy counts because with one, QLabel reads an ampersand as a shortcut mark
// instead of drawing it.
WrapShape ShapeOf(const QLabel& l) {
  return WrapShape{l.margin(),
                   l.indent(),
                   static_cast<int>(l.alignment()),
                   static_cast<int>(l.textFormat()),
                   static_cast<int>(l.textInteractionFlags()),
                   static_cast<int>(l.layoutDirection()),
                   l.minimumWidth(),
                   l.maximumWidth(),
                   l.wordWrap(),
                   l.buddy() != nullptr};
}

// Measures of texts across labels: a page is built afresh on each visit, and
// its layouts ask the same hints and widths again with the same text and font.
struct WrapKey {
  QString text;
  QString font;
  QMargins margins;
  WrapShape shape;
  // A font sized in points takes up other pixels at another DPI.
  int dpi = 0;
  // Stays 0 for hints, which are not asked for a width.
  int width = 0;
  bool operator==(const WrapKey&) const = default;
};

// The defaulted operator== takes in a new field by itself, but this list does not. A field missing
// here still gives right lookups, with more collisions.
size_t qHash(const WrapKey& k, size_t seed = 0) {
  const WrapShape& s = k.shape;
  return qHashMulti(seed, k.text, k.font, k.dpi, k.width, k.margins.left(), k.margins.top(), k.margins.right(),
                    k.margins.bottom(), s.margin, s.indent, s.align, s.format, s.interaction, s.direction,
                    s.min_width, s.max_width, s.wrap, s.buddy);
}

// Bounded: a long session meets many texts.
template <class V>
void Keep(QHash<WrapKey, V>& known, WrapKey key, V value) {
  // At 4096 entries the whole table is emptied rather than one entry evicted. Labels keep their
  // own slots, and other texts are measured again when asked for.
  if (known.size() >= 4096) known.clear();
  known.insert(std::move(key), std::move(value));
}

QHash<WrapKey, int>& WrapHeights() {
  static QHash<WrapKey, int> heights;
  return heights;
}

// A label's size hint and minimum size hint.
QHash<WrapKey, std::pair<QSize, QSize>>& WrapHints() {
  static QHash<WrapKey, std::pair<QSize, QSize>> hints;
  return hints;
}
}  // namespace

QVBoxLayout* Column(QWidget* w, int spacing) {
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(spacing);
  return box;
}

QFont UnitFont(float size, bool bold) {
  QFont f = QApplication::font();
  // Qt wants a pixel size above zero, so a size that rounds to 0 becomes 1; 13.6 becomes 14.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  f.setBold(bold);
  return f;
}

QFont ScaledFont(float size, bool bold) { return UnitFont(size * CurrentScale(), bold); }

// Zero, negative and NaN scales fail the comparison and become 1.
void SetCurrentScale(float scale) { g_scale = scale > 0 ? scale : 1.0f; }
float CurrentScale() { return g_scale; }
int Pad() { return static_cast<int>(std::lround(ThemeSize("padding", CurrentScale()))); }

void SetLabelColor(QLabel* label, Rgba color) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, ToQColor(color));
  pal.setColor(QPalette::Text, ToQColor(color));
  label->setPalette(pal);
}

// A WrapLabel: its measures are kept, wrapped or not.
QLabel* TextLabel(const QString& text, Rgba color, float size, bool bold) {
  auto* l = new WrapLabel(text);
  l->setFont(UnitFont(size, bold));
  SetLabelColor(l, color);
  // QLabel otherwise guesses the format and would draw a text containing tags as rich text.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLabel* ScaledLabel(const QString& text, Rgba color, float size, bool bold, QWidget* parent) {
  // The font set once: a form makes hundreds of these per visit.
  auto* l = new WrapLabel(text, parent);
  l->setFont(ScaledFont(size, bold));
  SetLabelColor(l, color);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLabel* MutedText(const Palette& p, const QString& text, float size) { return TextLabel(text, p.muted, size); }
QLabel* AccentText(const Palette& p, const QString& text, bool bold, float size) {
  return TextLabel(text, p.accent, size, bold);
}
QLabel* StrongText(const Palette& p, const QString& text, float size) { return TextLabel(text, p.text, size, true); }

Surface::Surface(QWidget* parent) : QWidget(parent) {}

void Surface::paintEvent(QPaintEvent*) {
  if (fill_.alpha() == 0 && (border_width_ <= 0 || border_.alpha() == 0)) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on the outline, so half its width would fall outside the widget: a border
  // of 1 moves the rectangle in by 0.5.
  const qreal inset = border_width_ > 0 ? border_width_ / 2 : 0;
  QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // Caps the radius at half the shorter side: a borderless surface 100 by 20 with radius 50 is
  // drawn with 10, as a pill.
  const qreal radius = std::min(radius_, std::min(r.width(), r.height()) / 2);
  painter.setPen(border_width_ > 0 ? QPen(border_, border_width_) : Qt::NoPen);
  painter.setBrush(fill_);
  painter.drawRoundedRect(r, radius, radius);
}

Surface* CardSurface(const Palette& p, QWidget* parent) {
  auto* s = new Surface(parent);
  s->SetFill(ToQColor(p.card_bg));
  s->SetBorder(ToQColor(p.border), 1);
  s->SetRadius(12);
  return s;
}

QWidget* TransparentSpacer(int height) {
  auto* w = new QWidget;
  w->setFixedHeight(std::max(0, height));
  w->setMinimumWidth(0);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return w;
}

QWidget* DividerLine(const Palette& p, QWidget* parent) {
  auto* s = new Surface(parent);
  s->SetFill(ToQColor(p.border));
  s->setFixedHeight(1);
  s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return s;
}

// Must run before a kept measure is read or a WrapKey is built, since the keys use text_, margins_
// and shape_. The font is not compared here; its changes arrive through changeEvent.
void WrapLabel::Follow() const {
  const WrapShape shape = ShapeOf(*this);
  const QMargins m = contentsMargins();
  if (shape == shape_ && m == margins_ && text() == text_) return;
  shape_ = shape;
  margins_ = m;
  text_ = text();
  Forget();
}

// Clears this label's results only. The shared tables keep theirs, filed under the text, font and
// shape they were taken for.
void WrapLabel::Forget() const {
  for (Known& k : known_) k = Known{};
  hinted_ = false;
}

int WrapLabel::heightForWidth(int width) const {
  Follow();
  for (const Known& k : known_) {
    if (k.width == width) return k.height;
  }
  WrapKey key{text_, font().key(), margins_, shape_, logicalDpiY(), width};
  QHash<WrapKey, int>& shared = WrapHeights();
  int height = 0;
  if (auto found = shared.constFind(key); found != shared.constEnd()) {
    height = *found;
  } else {
    height = QLabel::heightForWidth(width);
    Keep(shared, std::move(key), height);
  }
  // The four slots are overwritten in turn, so a layout that alternates between a few widths finds
  // them here, and a fifth width replaces the oldest.
  known_[next_] = Known{width, height};
  next_ = (next_ + 1) % static_cast<int>(std::size(known_));
  return height;
}

void WrapLabel::Hint() const {
  // Polished first, as the toolkit's own hint is: the style may set the font.
  ensurePolished();
  // Follows polishing, where a font set by the style reaches Forget through changeEvent, and
  // precedes the hinted_ test, which would otherwise accept old hints.
  Follow();
  if (hinted_) return;
  if (!pixmap().isNull()) {
    // A picture's size is not its text's: measured by the toolkit each time.
    min_hint_ = QLabel::minimumSizeHint();
    hint_ = QLabel::sizeHint();
    // Leaves hinted_ false, so the next call measures again, and stores nothing in the shared
    // table, whose key does not include the picture.
    return;
  }
  WrapKey key{text_, font().key(), margins_, shape_, logicalDpiY(), 0};
  auto& shared = WrapHints();
  if (auto found = shared.constFind(key); found != shared.constEnd()) {
    std::tie(hint_, min_hint_) = *found;
  } else {
    min_hint_ = QLabel::minimumSizeHint();  // works out both
    hint_ = QLabel::sizeHint();
    Keep(shared, std::move(key), std::pair(hint_, min_hint_));
  }
  hinted_ = true;
}

QSize WrapLabel::sizeHint() const {
  Hint();
  return hint_;
}

QSize WrapLabel::minimumSizeHint() const {
  Hint();
  return min_hint_;
}

void WrapLabel::changeEvent(QEvent* e) {
  // Only what moves the text's lines: a page being shown sends parent,
  // palette and activation changes to every label, and dropping the measures
  // then lays each hint out again for the same widths.
  switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
      // Text, margin and shape changes need no case here, as Follow finds them by comparison.
      Forget();
      break;
    default:
      break;
  }
  QLabel::changeEvent(e);
}

FlexText::FlexText(const QString& text, QWidget* parent) : WrapLabel(text, parent) {
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize FlexText::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  // Before the first resize no width is known, so the height of one line stands in. Afterwards the
  // height follows the last width, and resizeEvent has the layout ask again.
  const int h = last_width_ > 0 ? heightForWidth(last_width_) : fontMetrics().height() + m.top() + m.bottom();
  return QSize(kMinWidth, h);
}

QSize FlexText::sizeHint() const { return minimumSizeHint(); }

void FlexText::resizeEvent(QResizeEvent* e) {
  const bool changed = e->size().width() != last_width_;
  last_width_ = e->size().width();
  QLabel::resizeEvent(e);
  // A change of height alone leaves the hint as it was, so asking for another layout pass then
  // would be wasted and could repeat itself.
  if (changed) updateGeometry();
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ElidedLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  const QFontMetrics fm = fontMetrics();
  // The text is not consulted, so a new status leaves the hint alone. With an average character of
  // 7 pixels the width is 44 * 7 = 308 plus margins.
  return QSize(fm.averageCharWidth() * kHintChars + m.left() + m.right(), fm.height() + m.top() + m.bottom());
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return QSize(fontMetrics().averageCharWidth() * 6, hint.height());
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// Draws in place of QLabel, so a pixmap, margin() or indent set on this label has no effect on
// what is painted.
void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

FlexText* MutedNote(const Palette& p, const QString& text, QWidget* parent) {
  auto* t = new FlexText(text, parent);
  // The scale already goes into ThemeSize; ScaledFont would apply it a second time.
  t->setFont(UnitFont(ThemeSize("helperText", CurrentScale()), false));
  SetLabelColor(t, p.muted);
  return t;
}

FlexText* WarningNote(const Palette& p, const QString& text) {
  auto* t = new FlexText(text);
  t->setFont(UnitFont(ThemeSize("helperText", CurrentScale()), false));
  SetLabelColor(t, ThemeColor(p, "warning"));
  return t;
}

QWidget* Emblem(const Palette& p, std::string_view icon_name, int size) {
  const QIcon icon = icon_name.empty() ? QIcon() : MutedIcon(icon_name, p);
  if (icon.isNull()) {
    // An empty widget rather than null, so the result can be added to a layout unchecked.
    auto* w = new QWidget;
    w->setFixedSize(0, 0);
    return w;
  }
  auto* l = new QLabel;
  l->setFixedSize(size, size);
  // Asked for at the label's pixel ratio to stay sharp: size 32 at ratio 2 calls for 64 by 64
  // pixels.
  l->setPixmap(icon.pixmap(QSize(size, size), l->devicePixelRatioF()));
  l->setAlignment(Qt::AlignCenter);
  return l;
}

void SetImportance(QPushButton* button, int level) {
  const std::string name = ImportanceName(level);
  // An invalid QVariant removes the dynamic property, so a level without a name leaves no old
  // importance behind.
  button->setProperty("importance", name.empty() ? QVariant() : QVariant(Q(name)));
  // Qt does not reapply style sheet rules when a property changes, so the button is unpolished and
  // polished again.
  button->style()->unpolish(button);
  button->style()->polish(button);
}

void NameControl(QWidget* w, const QString& label) {
  // The object name also serves lookups, such as DatePicker::DayButton.
  w->setObjectName(label);
  w->setAccessibleName(label);
}

}  // namespace zorvet::ui
