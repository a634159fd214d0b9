/*
 * Builds the shared widgets of the pages: two layouts that reflow with their width, a tappable
 * row, collapsing containers, form columns and buttons. Both layouts remember the width of their
 * last placement, report a minimum height for it, and ask the parent to measure again when a new
 * width changes the arrangement. The form builders put a caption above a control and feed the
 * results into the adaptive grid. Widgets made without a parent belong to the caller until a
 * layout adopts them.
 */
#include "ui/shell/widgets.hpp"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/shell/icons.hpp"

namespace zorvet::ui {

namespace {

// The maximum is applied last and so wins: a hint of 100, a minimum of 120 and a maximum of 110
// give 110.
QSize ItemSize(const QLayoutItem* item) {
  return item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
}

// Wrapping content is measured at the given width and raised to its minimum; the item's maximum
// height is not applied in that case.
int ItemHeight(const QLayoutItem* item, int width) {
  if (item->hasHeightForWidth()) return std::max(item->heightForWidth(width), item->minimumSize().height());
  return ItemSize(item).height();
}

// Frees the layout items only. The widgets they wrap belong to their parent widget.
void DeleteItems(std::vector<QLayoutItem*>& items) {
  for (QLayoutItem* item : items) delete item;
  items.clear();
}

// Ownership of the item passes to the caller. Null for an index out of range is what ends the
// usual loop that empties a layout with takeAt(0).
QLayoutItem* TakeItem(std::vector<QLayoutItem*>& items, int i) {
  if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
  QLayoutItem* item = items[static_cast<size_t>(i)];
  items.erase(items.begin() + i);
  return item;
}

}  // namespace

// ---- adaptive grid ----

AdaptiveGridLayout::AdaptiveGridLayout(int max_columns, int spacing, int target_width, QWidget* parent)
    : QLayout(parent), max_columns_(max_columns), spacing_(spacing), target_(target_width > 0 ? target_width : 300) {
  setContentsMargins(0, 0, 0, 0);
}

// QLayout does not delete the items of a subclass, so each layout frees its own.
AdaptiveGridLayout::~AdaptiveGridLayout() { DeleteItems(items_); }

// Whole targets that fit, from 1 up to the maximum: a width of 1000 with a target of 300 and at
// most 4 columns gives 3, a width of 250 gives 1. Spacing is not counted, so cells can end up
// narrower than the target: 600 gives two columns of 294 with a spacing of 12.
int AdaptiveGridLayout::ColumnsFor(int max_columns, int target_width, int width) {
  if (width <= 0) return 1;
  const int target = target_width > 0 ? target_width : 300;
  return std::min(std::max(max_columns, 1), std::max(width / target, 1));
}

// Before the first placement there is no width to go by, so the full number of columns is assumed,
// which gives the fewest rows.
int AdaptiveGridLayout::Columns() const {
  return last_width_ <= 0 ? std::max(max_columns_, 1) : ColumnsFor(last_width_);
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) { items_.push_back(item); }
QLayoutItem* AdaptiveGridLayout::itemAt(int i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)] : nullptr;
}
QLayoutItem* AdaptiveGridLayout::takeAt(int i) { return TakeItem(items_, i); }

// Items of hidden widgets count as empty, so the remaining ones close up instead of leaving a
// hole.
std::vector<QLayoutItem*> AdaptiveGridLayout::Visible() const {
  std::vector<QLayoutItem*> out;
  for (QLayoutItem* item : items_) {
    if (!item->isEmpty()) out.push_back(item);
  }
  return out;
}

// An estimate from the items' size hints, without wrapping text to a cell width; LayoutRows does
// that. Five items in two columns make three rows with two gaps.
int AdaptiveGridLayout::HeightForColumns(int c) const {
  const auto items = Visible();
  if (items.empty()) return 0;
  c = std::max(c, 1);
  int height = 0;
  int rows = 0;
  for (size_t start = 0; start < items.size(); start += static_cast<size_t>(c)) {
    int row_h = 0;
    for (size_t i = start; i < std::min(items.size(), start + static_cast<size_t>(c)); ++i) {
      row_h = std::max(row_h, ItemSize(items[i]).height());
    }
    height += row_h;
    ++rows;
  }
  return height + spacing_ * (rows - 1);
}

// Places (or only measures) the visible items in `inner`; gives the height used.
int AdaptiveGridLayout::LayoutRows(const QRect& inner, bool place) const {
  const auto items = Visible();
  if (items.empty()) return 0;
  const int c = ColumnsFor(inner.width());
  // Kept fractional: an inner width of 1000 with three columns and a spacing of 12 gives 325.33
  // per cell. The lower limit of 1 holds when the gaps alone use up the width.
  const double cell = std::max(1.0, (inner.width() - (c - 1) * static_cast<double>(spacing_)) / c);
  const int cell_w = static_cast<int>(cell);
  double y = 0;
  for (size_t start = 0; start < items.size(); start += static_cast<size_t>(c)) {
    const size_t end = std::min(items.size(), start + static_cast<size_t>(c));
    int row_h = 0;
    // Measured at the cell width rounded down, so wrapped text is not given less width than it was
    // measured for.
    for (size_t i = start; i < end; ++i) row_h = std::max(row_h, ItemHeight(items[i], cell_w));
    if (place) {
      double x = 0;
      for (size_t i = start; i < end; ++i) {
        // Both edges are rounded from the running position, not from a rounded width, so the error
        // does not add up. The three cells above span 0 to 325, 337 to 663 and 675 to 1000, and
        // the last one meets the right edge exactly.
        const int left = inner.x() + static_cast<int>(std::lround(x));
        const int right = inner.x() + static_cast<int>(std::lround(x + cell));
        // The row's height goes to each of its items, so neighbours share top and bottom lines.
        items[i]->setGeometry(QRect(left, inner.y() + static_cast<int>(y), right - left, row_h));
        x += cell + spacing_;
      }
    }
    y += row_h;
    if (end < items.size()) y += spacing_;
  }
  return static_cast<int>(y);
}

// Measures through the same code that places the items, so the height promised for a width matches
// the one used at it. The rectangle's own height is not read.
int AdaptiveGridLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const QRect inner(0, 0, width - m.left() - m.right(), 0);
  return LayoutRows(inner, false) + m.top() + m.bottom();
}

QSize AdaptiveGridLayout::minimumSize() const {
  if (Visible().empty()) return QSize(0, 0);
  const QMargins m = contentsMargins();
  // The width is a fixed 180 and not the sum of the columns; otherwise a grid once laid out wide
  // could not be narrowed to fewer columns.
  return QSize(180 + m.left() + m.right(), HeightForColumns(Columns()) + m.top() + m.bottom());
}

QSize AdaptiveGridLayout::sizeHint() const { return minimumSize(); }

void AdaptiveGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // Must be taken before last_width_ changes, since Columns() derives its answer from it.
  const int before = Columns();
  last_width_ = rect.width();
  LayoutRows(rect.marginsRemoved(contentsMargins()), true);
  // The minimum height follows the number of rows: let the parent ask again.
  if (Columns() != before && parentWidget() != nullptr) parentWidget()->updateGeometry();
}

// ---- wrap box ----

WrapBoxLayout::WrapBoxLayout(int spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

WrapBoxLayout::~WrapBoxLayout() { DeleteItems(items_); }

void WrapBoxLayout::addItem(QLayoutItem* item) { items_.push_back(item); }
QLayoutItem* WrapBoxLayout::itemAt(int i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)] : nullptr;
}
QLayoutItem* WrapBoxLayout::takeAt(int i) { return TakeItem(items_, i); }

// Fills each row greedily. With a width of 200 and a spacing of 8, items of 90, 90 and 60 give 188
// for the first two; the third would make 256 and starts a new row. A width of zero or less means
// no limit and one single row.
std::vector<std::vector<QLayoutItem*>> WrapBoxLayout::WrapRows(int width) const {
  std::vector<std::vector<QLayoutItem*>> rows;
  std::vector<QLayoutItem*> row;
  int running = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const int w = ItemSize(item).width();
    // The test for an empty row lets an item wider than the whole width have a row to itself,
    // instead of pushing an empty row first.
    if (width > 0 && !row.empty() && running + spacing_ + w > width) {
      rows.push_back(std::move(row));
      // A moved-from vector has no promised content, so it is emptied explicitly before reuse.
      row.clear();
      running = 0;
    }
    if (!row.empty()) running += spacing_;
    running += w;
    row.push_back(item);
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

int WrapBoxLayout::RowsHeight(const std::vector<std::vector<QLayoutItem*>>& rows) const {
  if (rows.empty()) return 0;
  int h = 0;
  for (const auto& row : rows) {
    int row_h = 0;
    for (const QLayoutItem* item : row) row_h = std::max(row_h, ItemSize(item).height());
    h += row_h;
  }
  return h + spacing_ * static_cast<int>(rows.size() - 1);
}

int WrapBoxLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return RowsHeight(WrapRows(width - m.left() - m.right())) + m.top() + m.bottom();
}

// As narrow as the widest single item, because everything else can wrap below it. The height is
// for the last placed width, or for one row before any placement.
QSize WrapBoxLayout::minimumSize() const {
  int w = 0;
  bool any = false;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    any = true;
    w = std::max(w, ItemSize(item).width());
  }
  if (!any) return QSize(0, 0);
  const QMargins m = contentsMargins();
  const int inner = last_width_ > 0 ? last_width_ - m.left() - m.right() : 0;
  return QSize(w + m.left() + m.right(), RowsHeight(WrapRows(inner)) + m.top() + m.bottom());
}

QSize WrapBoxLayout::sizeHint() const { return minimumSize(); }

void WrapBoxLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inner = rect.marginsRemoved(contentsMargins());
  // Counts the rows at the old width, so this has to run before last_width_ is overwritten. The
  // comparison at the end then asks the parent for a new measurement only when the number of rows
  // changed, not on every placement.
  const size_t before =
      WrapRows(last_width_ > 0 ? last_width_ - contentsMargins().left() - contentsMargins().right() : 0).size();
  last_width_ = rect.width();
  const auto rows = WrapRows(inner.width());
  int y = inner.y();
  for (const auto& row : rows) {
    int x = inner.x();
    int row_h = 0;
    for (QLayoutItem* item : row) {
      const QSize s = ItemSize(item);
      // Items keep their own size and share the row's top line; they are not stretched to its
      // height as in the grid.
      item->setGeometry(QRect(QPoint(x, y), s));
      x += s.width() + spacing_;
      row_h = std::max(row_h, s.height());
    }
    y += row_h + spacing_;
  }
  if (rows.size() != before && parentWidget() != nullptr) parentWidget()->updateGeometry();
}

namespace {

// The layout is installed before the items are added, so each item becomes a child of the holder
// as it goes in. Null entries are skipped, which lets a caller pass an optional widget without
// testing it.
QWidget* LayoutHolder(QLayout* layout, const std::vector<QWidget*>& items, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setLayout(layout);
  for (QWidget* item : items) {
    if (item != nullptr) layout->addWidget(item);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  w->setSizePolicy(policy);
  return w;
}

}  // namespace

QWidget* NewAdaptiveGrid(const std::vector<QWidget*>& items, int max_columns, int spacing, int target_width,
                         QWidget* parent) {
  return LayoutHolder(new AdaptiveGridLayout(max_columns, spacing, target_width), items, parent);
}
QWidget* FormGrid(const std::vector<QWidget*>& items, int max_columns, QWidget* parent) {
  // A target of 0 selects the layout's default of 300.
  return NewAdaptiveGrid(items, max_columns, 12, 0, parent);
}
QWidget* MetricGrid(const std::vector<QWidget*>& items, QWidget* parent) {
  // All seven columns appear from a width of 1330 on, since 7 times 190 is 1330.
  return NewAdaptiveGrid(items, 7, 12, 190, parent);
}
QWidget* NewWrapBox(const std::vector<QWidget*>& items, QWidget* parent) {
  return LayoutHolder(new WrapBoxLayout(8), items, parent);
}
QWidget* ActionBar(const std::vector<QWidget*>& buttons, QWidget* parent) { return NewWrapBox(buttons, parent); }

// ---- tappable row ----

namespace {

// A row is a button to assistive technology (not a filler) and can be pressed.
class TappableRowAccessible final : public QAccessibleWidget {
 public:
  explicit TappableRowAccessible(TappableRow* row) : QAccessibleWidget(row, QAccessible::Button) {}
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // Looked up on each request, so the press action comes and goes with the callback.
    if (RowWidget()->on_tapped) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      // Takes the same path as mouse and keyboard, so a row without a callback ignores it.
      RowWidget()->Tap();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  TappableRow* RowWidget() const { return static_cast<TappableRow*>(widget()); }
};

// The row has no meta-object of its own: it is asked for as a QWidget.
QAccessibleInterface* RowAccessibleFactory(const QString& class_name, QObject* object) {
  // Plain widgets arrive under this class name too. Null declines them and leaves the answer to
  // the other factories.
  if (class_name != QLatin1String("QWidget")) return nullptr;
  auto* row = dynamic_cast<TappableRow*>(object);
  return row != nullptr ? new TappableRowAccessible(row) : nullptr;
}

}  // namespace

TappableRow::TappableRow(const QString& text, std::function<void()> on_tapped, QWidget* parent)
    : QWidget(parent), text(text), on_tapped(std::move(on_tapped)) {
  // A static local is initialized once per process, so the factory is installed with the first row
  // and not again for later ones.
  [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(RowAccessibleFactory), true);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Refresh();
}

// Cursor, focus policy and accessible name are derived from text and on_tapped, so this has to run
// after either is changed.
void TappableRow::Refresh() {
  setCursor(on_tapped ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(on_tapped ? Qt::TabFocus : Qt::NoFocus);
  // A row that lost its action under the pointer would otherwise keep the hover colour until the
  // pointer leaves.
  if (!on_tapped) hovered_ = false;
  const QString plain = text.trimmed();
  // Set only while empty: the object name stays as first given, while the accessible name follows
  // later texts.
  if (objectName().isEmpty()) setObjectName(plain);
  setAccessibleName(plain);
  updateGeometry();
  update();
}

void TappableRow::Tap() {
  if (on_tapped) on_tapped();
}

// Left-aligned text starts after the indent and, if there is one, the 3 pixel bar: an indent of 12
// gives 15. Centred text uses the full width and ignores both.
int TappableRow::LabelX() const {
  if (align & Qt::AlignHCenter) return 0;
  return static_cast<int>(indent) + (accent_bar.isValid() ? 3 : 0);
}

QColor TappableRow::CurrentFill() const {
  if (hovered_ && hover_color.isValid()) return hover_color;
  return background.isValid() ? background : QColor(Qt::transparent);
}

QFont TappableRow::TextFont() const { return ScaledFont(text_size, bold); }

// Height is the larger of min_height and the font's line plus 12: a line of 18 with a min_height
// of 24 gives 30. Because the minimum hint is the same size, text is shortened only when a row is
// forced below it.
QSize TappableRow::sizeHint() const {
  const QFontMetrics fm(TextFont());
  const int w = fm.horizontalAdvance(text) + 2 * static_cast<int>(indent) + 8;
  const int h = std::max(static_cast<int>(min_height), fm.height() + 12);
  return QSize(w, h);
}

QSize TappableRow::minimumSizeHint() const { return sizeHint(); }

void TappableRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen draws half its width on either side of the path, so the path moves in by that half to
  // keep the outline inside the widget.
  const QRectF r = QRectF(rect()).adjusted(border_width / 2, border_width / 2, -border_width / 2, -border_width / 2);
  const bool outline = border_width > 0 && border_color.isValid();
  p.setPen(outline ? QPen(border_color, border_width) : Qt::NoPen);
  p.setBrush(CurrentFill());
  p.drawRoundedRect(r, corner_radius, corner_radius);
  if (accent_bar.isValid()) p.fillRect(QRect(0, 0, 3, height()), accent_bar);
  if (hasFocus()) {
    const QColor ring = focus_color.isValid() ? focus_color : palette().color(QPalette::Highlight);
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    // The ring is 2 pixels wide and is moved in by 1 for the same reason; its radius shrinks along
    // but does not go below zero.
    const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.drawRoundedRect(inner, std::max<qreal>(corner_radius - 1, 0), std::max<qreal>(corner_radius - 1, 0));
  }
  const QFont f = TextFont();
  p.setFont(f);
  p.setPen(text_color);
  const QFontMetrics fm(f);
  const int h = fm.height();
  const int x = LabelX();
  const QRect text_rect(x, (height() - h) / 2, width() - x, h);
  // Not clipped to the line: the dots of İ and Ö reach above the ascent.
  const int flags = Qt::AlignVCenter | Qt::TextDontClip;
  if (align & Qt::AlignHCenter) {
    p.drawText(text_rect, Qt::AlignHCenter | flags, text);
  } else {
    // Only left-aligned text is shortened with an ellipsis, with 4 pixels left free at the right
    // edge.
    p.drawText(text_rect, Qt::AlignLeft | flags, fm.elidedText(text, Qt::ElideRight, text_rect.width() - 4));
  }
}

void TappableRow::enterEvent(QEnterEvent*) {
  if (!on_tapped) return;
  hovered_ = true;
  update();
}

void TappableRow::leaveEvent(QEvent*) {
  // Rows without an action never set the flag, so leaving them costs no repaint.
  if (!hovered_) return;
  hovered_ = false;
  update();
}

void TappableRow::mouseReleaseEvent(QMouseEvent* e) {
  // Acts on release and only inside the row, so dragging off before letting go cancels the tap.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Tap();
}

void TappableRow::keyPressEvent(QKeyEvent* e) {
  // A row without a callback passes these keys on to the base class instead of swallowing them.
  if (on_tapped && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
    Tap();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---- collapsible panel ----

CollapsiblePanel::CollapsiblePanel(const Palette& p, const QString& title, const QString& subtitle, QWidget* header,
                                   QWidget* body, bool expanded, QWidget* parent)
    : Surface(parent), header_(nullptr), body_(nullptr), expanded_(expanded) {
  SetFill(ToQColor(p.card_bg));
  SetBorder(ToQColor(p.border), 1);
  SetRadius(12);
  auto* box = new QVBoxLayout(this);
  const int pad = Pad();
  box->setContentsMargins(pad * 2, pad * 2, pad * 2, pad * 2);
  box->setSpacing(pad);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(ScaledLabel(title, p.text, 14, true), 1);
  toggle_ = new QPushButton;
  SetImportance(toggle_, 2);
  // With the panel as context, the connection ends when the panel is destroyed.
  QObject::connect(toggle_, &QPushButton::clicked, this, [this] { Flip(); });
  top->addWidget(toggle_, 0, Qt::AlignRight);
  box->addLayout(top);
  if (!subtitle.isEmpty()) box->addWidget(MutedNote(p, subtitle));
  box->addWidget(TransparentSpacer(4));

  container_ = new QWidget;
  container_box_ = new QVBoxLayout(container_);
  container_box_->setContentsMargins(0, 0, 0, 0);
  container_box_->setSpacing(pad);
  box->addWidget(container_);
  ApplyToggleLabel();
  // Comes last because it adds to the container's layout and then applies the expanded state.
  SetParts(header, body);
}

// Either part may be null. Both go into the layout before visibility is applied: showing a widget
// that has no parent yet would open it as a window of its own.
void CollapsiblePanel::SetParts(QWidget* header, QWidget* body) {
  header_ = header;
  body_ = body;
  if (header_ != nullptr) container_box_->addWidget(header_);
  if (body_ != nullptr) container_box_->addWidget(body_);
  ApplyVisibility();
}

void CollapsiblePanel::ApplyToggleLabel() {
  toggle_->setText(expanded_ ? QStringLiteral("▾ Gizle") : QStringLiteral("▸ Göster"));
  // The name is given again with each text, so it tells the same state as the button.
  NameControl(toggle_, toggle_->text());
}

// Collapsing hides the body only; the header part stays in view. The cached sizes are then dropped
// and the outer layout is told, so the panel's space follows.
void CollapsiblePanel::ApplyVisibility() {
  if (header_ != nullptr) header_->setVisible(true);
  if (body_ != nullptr) body_->setVisible(expanded_);
  container_box_->invalidate();
  updateGeometry();
}

void CollapsiblePanel::Flip() {
  // The state changes first, since both calls below read it.
  expanded_ = !expanded_;
  ApplyToggleLabel();
  ApplyVisibility();
}

// ---- accordion ----

CollapsibleSection::CollapsibleSection(const Palette& p, bool multi_open, QWidget* parent)
    : QWidget(parent), palette_(p), multi_open_(multi_open) {
  box_ = new QVBoxLayout(this);
  box_->setContentsMargins(0, 0, 0, 0);
  box_->setSpacing(0);
}

int CollapsibleSection::AddItem(const QString& title, QWidget* body, bool open) {
  auto* header = new QPushButton;
  header->setProperty("accordion", true);
  header->setCursor(Qt::PointingHandCursor);
  NameControl(header, title);
  // Header and body get their parent here, ahead of the visibility change in ApplyItem.
  box_->addWidget(header);
  box_->addWidget(body);
  items_.push_back(Item{title, header, body});
  const int index = Count() - 1;
  // The index is captured by value and stays right because items are only appended, never removed
  // or reordered here.
  QObject::connect(header, &QPushButton::clicked, this, [this, index] { SetOpen(index, !IsOpen(index)); });
  // Each item starts closed; opening then goes through SetOpen, so that the rule of one open item
  // also holds for items added open.
  ApplyItem(items_.back(), false);
  if (open) SetOpen(index, true);
  return index;
}

void CollapsibleSection::ApplyItem(const Item& item, bool open) {
  item.header->setText((open ? QStringLiteral("▾  ") : QStringLiteral("▸  ")) + item.title);
  item.body->setVisible(open);
  // This property is the record of the open state that IsOpen reads. The body's visibility would
  // not serve, as it reads false whenever a parent is hidden.
  item.header->setProperty("open", open);
}

// With multi_open_ off, opening item 2 closes an open item 0 first. Closing affects the given item
// alone, so all of them may be closed at once. An index out of range is ignored.
void CollapsibleSection::SetOpen(int index, bool open) {
  if (index < 0 || index >= Count()) return;
  if (open && !multi_open_) {
    for (int i = 0; i < Count(); ++i) {
      if (i != index && IsOpen(i)) ApplyItem(items_[static_cast<size_t>(i)], false);
    }
  }
  ApplyItem(items_[static_cast<size_t>(index)], open);
  updateGeometry();
}

bool CollapsibleSection::IsOpen(int index) const {
  if (index < 0 || index >= Count()) return false;
  return items_[static_cast<size_t>(index)].header->property("open").toBool();
}

// ---- form elements ----

namespace {

// The caption, the control `make` gives (made under the field's box or moved
// into it) and the hint, in a column under `parent`.
QWidget* FieldBox(const Palette& p, const QString& label, const QString& hint,
                  const std::function<QWidget*(QWidget*)>& make, bool top_aligned, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* box = Column(w, Pad() / 2 + 1);
  box->addWidget(ScaledLabel(label, p.muted, 10, true, w));
  // The result is used straight away, so make must return a widget and not null.
  QWidget* field_widget = make(w);
  if (qobject_cast<QLabel*>(field_widget) != nullptr) {
    // A value shown under a caption: the reader reads the value and
    // describes it by the caption (an accessible name would hide the value).
    if (field_widget->objectName().isEmpty()) field_widget->setObjectName(label);
    if (field_widget->accessibleDescription().isEmpty()) field_widget->setAccessibleDescription(label);
  } else {
    if (field_widget->objectName().isEmpty()) NameControl(field_widget, label);
    // Also reached by a control that already had an object name: it keeps that name but still gets
    // the caption as its accessible name.
    if (field_widget->accessibleName().isEmpty()) field_widget->setAccessibleName(label);
  }
  box->addWidget(field_widget);
  if (!hint.isEmpty()) {
    // As ScaledLabel makes it, with its heights kept.
    auto* h = new WrapLabel(hint, w);
    SetLabelColor(h, p.muted);
    h->setTextFormat(Qt::PlainText);
    h->setFont(ScaledFont(10, false));
    h->setWordWrap(true);
    box->addWidget(h);
  }
  // A taller neighbour in the grid row leaves the room below: the caption
  // and the control keep the row's top lines.
  box->setAlignment(Qt::AlignTop);
  // The stretch takes the spare height of a tall row, so the control is not enlarged by it.
  if (top_aligned) box->addStretch(1);
  return w;
}

}  // namespace

QWidget* FieldWithHint(const Palette& p, const QString& label, const QString& hint, QWidget* field_widget) {
  // The finished control is wrapped in a function that ignores the offered parent; adding it to
  // the column moves it there. The box has no parent until the caller places it.
  return FieldBox(
      p, label, hint, [field_widget](QWidget*) { return field_widget; }, false, nullptr);
}

QWidget* FieldWithHint(const Palette& p, const FormField& field, QWidget* parent) {
  return FieldBox(p, field.label, field.hint, field.make, field.top_aligned, parent);
}

QWidget* FieldWithLabel(const Palette& p, const QString& label, QWidget* field_widget) {
  return FieldWithHint(p, label, QString(), field_widget);
}

QWidget* SectionHeader(const Palette& p, const QString& title, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* box = Column(w, 0);
  // Room, not widgets: with no spacing in the column the two are the same,
  // and every widget of a form is polished and laid out on each visit.
  box->addSpacing(8);
  box->addWidget(ScaledLabel(title, p.accent, 11, true, w));
  box->addSpacing(4);
  box->addWidget(DividerLine(p, w));
  box->addSpacing(4);
  return w;
}

QWidget* TitledFormGrid(const Palette& p, const QString& title, int max_columns, const std::vector<QWidget*>& fields,
                        QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* box = Column(w, Pad());
  box->addWidget(SectionHeader(p, title, w));
  // The grid in place before its fields, so they are added once.
  QWidget* grid = FormGrid({}, max_columns, w);
  box->addWidget(grid);
  for (QWidget* f : fields) {
    // Null fields are left out and take no cell.
    if (f != nullptr) grid->layout()->addWidget(f);
  }
  return w;
}

QWidget* TitledFormGrid(const Palette& p, const QString& title, int max_columns,
                        std::initializer_list<FormField> fields, QWidget* parent) {
  // The list's array lives until the calling expression ends, so a span over it is valid during
  // this call.
  return TitledFormGrid(p, title, max_columns, std::span<const FormField>(fields.begin(), fields.size()), parent);
}

QWidget* TitledFormGrid(const Palette& p, const QString& title, int max_columns, std::span<const FormField> fields,
                        QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* box = Column(w, Pad());
  box->addWidget(SectionHeader(p, title, w));
  QWidget* grid = FormGrid({}, max_columns, w);
  box->addWidget(grid);
  // Each field is made directly under the grid, so its box need not change parent when added.
  for (const FormField& f : fields) grid->layout()->addWidget(FieldWithHint(p, f, grid));
  return w;
}

QWidget* Labeled(const QString& caption, QWidget* control) {
  return Labeled(
      caption, [control](QWidget*) { return control; }, nullptr);
}

QWidget* Labeled(const QString& caption, const std::function<QWidget*(QWidget*)>& make, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* box = Column(w, Pad() / 2 + 1);
  auto* l = new QLabel(caption, w);
  // Bold and nothing else its own, whatever the parent sets.
  QFont f;
  f.setBold(true);
  l->setFont(f);
  box->addWidget(l);
  // As in FieldBox, null is not allowed here, and a control that already has an object name keeps
  // it.
  QWidget* control = make(w);
  if (control->objectName().isEmpty()) NameControl(control, caption);
  box->addWidget(control);
  return w;
}

namespace {

QPushButton* MakeButton(const QString& text, std::string_view icon, std::function<void()> on_tap, int importance) {
  auto* b = new QPushButton(text);
  NameControl(b, text);
  b->setCursor(Qt::PointingHandCursor);
  if (!icon.empty()) {
    // Icon colours come from the theme in force when the button is made.
    const Palette p = PaletteFor(CurrentThemeName());
    // Importance 1 takes the accent's foreground colour; the others use the normal button text
    // colour.
    const Rgba fg = importance == 1 ? p.accent_fg : p.button_fg;
    b->setIcon(GlyphIcon(icon, ToQColor(fg), ToQColor(p.muted)));
  }
  if (importance != 0) SetImportance(b, importance);
  // The callback is moved into the connection and lives as long as the button. An empty one is not
  // connected, since calling it would throw.
  if (on_tap) QObject::connect(b, &QPushButton::clicked, b, [fn = std::move(on_tap)] { fn(); });
  return b;
}

}  // namespace

QPushButton* NewButton(const QString& text, std::string_view icon, std::function<void()> on_tap) {
  return MakeButton(text, icon, std::move(on_tap), 0);
}
QPushButton* PrimaryButton(const QString& text, std::string_view icon, std::function<void()> on_tap) {
  return MakeButton(text, icon, std::move(on_tap), 1);
}
QPushButton* SecondaryButton(const QString& text, std::string_view icon, std::function<void()> on_tap) {
  // Importance 0, exactly as NewButton.
  return MakeButton(text, icon, std::move(on_tap), 0);
}

QWidget* SplitActionBar(QWidget* content, QWidget* action) {
  auto* w = new QWidget;
  auto* box = new QHBoxLayout(w);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(Pad());
  // The content takes all spare width; the action keeps its own.
  box->addWidget(content, 1);
  box->addWidget(action, 0);
  return w;
}

QLineEdit* EntryWith(const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  // A line edit leaves the cursor at the end of its text, which would scroll a long value to its
  // tail; from 0 the beginning shows.
  e->setCursorPosition(0);
  return e;
}

QLineEdit* EntryWith(std::string_view text, QWidget* parent) { return EntryWith(Q(text), parent); }
// String literals match this overload exactly, so they are read as UTF-8 without a choice between
// the other two.
QLineEdit* EntryWith(const char* text, QWidget* parent) { return EntryWith(QString::fromUtf8(text), parent); }

}  // namespace zorvet::ui
