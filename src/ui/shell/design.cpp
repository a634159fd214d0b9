/*
 * Builds each piece as a small widget tree: a surface or plain widget takes its colours from the
 * palette, a layout is installed on it, and labels or the caller's widgets are added, which hands
 * their ownership to the piece. The result goes back to the caller to be placed. Cards can also
 * enter the caller's column while still empty, so that their content is created under its final
 * parent. The tappable rows keep their look in public fields that are filled in first and followed
 * by Refresh(); the Mark functions rewrite the fields that depend on the active state, so a row
 * can be switched later without being rebuilt.
 */
#include "ui/shell/design.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvet::ui {

namespace {

// Constructing the layout with a widget installs it there, so `on` must not have a layout yet.
// Callers that want no gaps between items set the spacing back to 0 afterwards.
QVBoxLayout* PaddedColumn(QWidget* on, int pad) {
  auto* box = new QVBoxLayout(on);
  box->setContentsMargins(pad, pad, pad, pad);
  box->setSpacing(Pad());
  return box;
}

// The table rows and the totals row share these margins and this spacing, which is what lets their
// columns line up although each row is a grid of its own. The vertical margins are half the
// horizontal ones, rounded down: a pad of 7 gives 3.
QGridLayout* PaddedGrid(QWidget* on) {
  auto* grid = new QGridLayout(on);
  const int pad = Pad();
  grid->setContentsMargins(pad, pad / 2, pad, pad / 2);
  grid->setHorizontalSpacing(pad);
  return grid;
}

// Equal stretch makes the columns share the width evenly as long as no cell needs more than its
// share. Rows line up only when they are given the same number of columns.
void EqualColumns(QGridLayout* grid, int n) {
  for (int i = 0; i < n; ++i) grid->setColumnStretch(i, 1);
}

}  // namespace

QWidget* PanelCard(const Palette& p, const QString& title, const QString& subtitle, QWidget* content, QWidget* parent) {
  Surface* card = CardSurface(p, parent);
  QVBoxLayout* box = PaddedColumn(card, Pad() * 2);
  // Replaces the gap PaddedColumn sets, so the title and subtitle sit close together and the only
  // extra room is the one added below them.
  box->setSpacing(0);
  if (!title.isEmpty() || !subtitle.isEmpty()) {
    if (!title.isEmpty()) box->addWidget(ScaledLabel(title, p.text, 14, true, card));
    if (!subtitle.isEmpty()) box->addWidget(MutedNote(p, subtitle, card));
    box->addSpacing(6);  // the column has no spacing: room as a spacer widget would be
  }
  // Null is a normal case: PlacedCardBody asks for a card with titles alone and adds the body
  // itself.
  if (content != nullptr) box->addWidget(content);
  return card;
}

QWidget* PlacedCardBody(QBoxLayout* column, const Palette& p, const QString& title, const QString& subtitle,
                        int stretch) {
  // The card is created under the widget that `column` is installed on, so adding it to the column
  // does not move it to another parent. A column not yet installed has no parent widget, and the
  // card then starts without one.
  QWidget* card = PanelCard(p, title, subtitle, nullptr, column->parentWidget());
  column->addWidget(card, stretch);
  auto* body = new QWidget(card);
  // The cast relies on PanelCard installing a QVBoxLayout through PaddedColumn; a change of layout
  // there must be followed here. The same stretch is used inside the card, so height the card
  // gains in the column goes to the body and not to the titles.
  static_cast<QVBoxLayout*>(card->layout())->addWidget(body, stretch);
  return body;
}

QVBoxLayout* PlacedCard(QBoxLayout* column, const Palette& p, const QString& title, const QString& subtitle,
                        int stretch) {
  auto* box = new QVBoxLayout(PlacedCardBody(column, p, title, subtitle, stretch));
  // The card around the body already has its padding; the layout's default margins would indent
  // the content a second time.
  box->setContentsMargins(0, 0, 0, 0);
  return box;
}

QWidget* KpiCard(const Palette& p, const QString& title, std::string_view icon, QLabel* value, const QString& caption,
                 QWidget* parent) {
  Surface* card = CardSurface(p, parent);
  card->setMinimumSize(150, 96);
  QVBoxLayout* box = PaddedColumn(card, Pad() * 2);
  box->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  // The stretch of 1 gives the title all spare width, which pushes the icon to the right edge.
  top->addWidget(ScaledLabel(Q(UpperTR(title.toStdString())), p.muted, 10, true), 1);
  top->addWidget(Emblem(p, icon, 15), 0, Qt::AlignRight | Qt::AlignVCenter);
  box->addLayout(top);
  box->addWidget(TransparentSpacer(4));
  if (value != nullptr) {
    // Gives the bare figure a meaning for screen readers. A description the caller has already set
    // is kept.
    if (value->accessibleDescription().isEmpty()) value->setAccessibleDescription(title);
    box->addWidget(value);
  }
  box->addWidget(ScaledLabel(caption, p.muted, 10));
  // Takes up the spare height when the card is made taller than its content, so the texts stay
  // together at the top.
  box->addStretch(1);
  return card;
}

// The label is made without a parent here; it belongs to the caller until a card or another layout
// takes it.
QLabel* KpiValue(const Palette& p, const QString& text) {
  QLabel* l = TextLabel(text, p.text, 27, true);
  l->setObjectName(QStringLiteral("kpiValue"));
  return l;
}

Rgba PillTone(const Palette& p, int tone) {
  switch (tone) {
    case 1:
      return p.success;
    case 2:
      return p.warning;
    case 3:
      return p.danger;
    case 4:
      return p.accent;
    default:
      return p.muted;
  }
}

PillPadding::PillPadding(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
PillPadding::~PillPadding() {
  // A QLayout subclass has to delete its own items. This frees the layout items only: the widgets
  // they refer to belong to the parent widget.
  for (QLayoutItem* i : items_) delete i;
}
// QLayout::addWidget wraps the widget in an item and ends up here, and from then on the layout
// owns the item.
void PillPadding::addItem(QLayoutItem* item) { items_.push_back(item); }
// Qt walks a layout by raising the index until it gets null, so an index past the end must return
// null and not fail.
QLayoutItem* PillPadding::itemAt(int i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)] : nullptr;
}
// Ownership of the item passes to the caller. Later items move down by one, so emptying the layout
// means taking index 0 repeatedly.
QLayoutItem* PillPadding::takeAt(int i) {
  if (i < 0 || i >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<size_t>(i)];
  items_.erase(items_.begin() + i);
  return item;
}
QSize PillPadding::minimumSize() const {
  if (items_.empty()) return QSize(0, 0);
  // Only the first item counts. A label of 40 x 14 gives 64 x 20, that is 12 units of room left
  // and right and 3 above and below.
  return items_.front()->sizeHint() + QSize(24, 6);
}
void PillPadding::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  if (items_.empty()) return;
  const QSize s = items_.front()->sizeHint();
  // The item keeps its preferred size and the spare room is split: in a 64 x 20 rectangle at 0,0 a
  // 40 x 14 label lands at 12,3. It is not shrunk when the rectangle is smaller than the label.
  items_.front()->setGeometry(
      QRect(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height()));
}

QWidget* StatusPill(const Palette& p, const QString& text, int tone) {
  const Rgba c = PillTone(p, tone);
  auto* pill = new Surface;
  pill->SetFill(ToQColor(BlendColors(c, p.card_bg, 0.82f)));
  // Far more than half a badge's height, to ask for fully round ends whatever the size of the
  // text.
  pill->SetRadius(999);
  auto* layout = new PillPadding(pill);
  QLabel* l = TextLabel(text, c, 10, true);
  l->setAlignment(Qt::AlignCenter);
  layout->addWidget(l);
  // Both directions stay at the size PillPadding computes, so a wide layout cannot stretch the
  // badge into a bar.
  pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  pill->setObjectName(QStringLiteral("statusPill"));
  return pill;
}

TappableRow* StepChip(const Palette& p, const QString& label, const std::string& state, std::function<void()> on_tap) {
  auto* row = new TappableRow(label, std::move(on_tap));
  // The neutral look is the starting point, so an empty or unknown state needs no branch. The
  // match is exact and case-sensitive.
  Rgba bg = p.button_bg;
  Rgba fg = p.muted;
  if (state == "done") {
    bg = Hex("#1E9E4A");
    fg = p.accent_fg;
  } else if (state == "current") {
    bg = p.accent;
    fg = p.accent_fg;
  }
  row->text_size = 12;
  row->text_color = ToQColor(fg);
  row->bold = true;
  row->align = Qt::AlignHCenter;
  row->background = ToQColor(bg);
  // Derived from the background chosen above, so the hover shade follows the state of the chip.
  row->hover_color = ToQColor(Darken(bg, 0.12f));
  row->corner_radius = 8;
  row->min_height = 34;
  row->indent = 4;
  // The ring in the text colour shows on every fill of the chip.
  row->focus_color = ToQColor(p.text);
  row->Refresh();
  return row;
}

QWidget* NumberedStep(const Palette& p, const QString& number, const QString& title, const QString& description) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Pad() + 4);
  auto* square = new Surface;
  square->SetFill(ToQColor(p.accent));
  square->SetRadius(8);
  square->setFixedSize(28, 28);
  auto* sq = new QVBoxLayout(square);
  sq->setContentsMargins(0, 0, 0, 0);
  QLabel* n = TextLabel(number, p.accent_fg, 13, true);
  n->setAlignment(Qt::AlignCenter);
  sq->addWidget(n);
  // The square has a column of its own with a stretch below it, which keeps it beside the title
  // when the description wraps over several lines.
  auto* left = new QVBoxLayout;
  left->addWidget(square);
  left->addStretch(1);
  row->addLayout(left);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  col->addWidget(TextLabel(title, p.text, 12, true));
  auto* d = new WrapLabel(description);
  d->setWordWrap(true);
  col->addWidget(d);
  col->addStretch(1);
  row->addLayout(col, 1);
  // Maximum lets the step be no taller than its preferred height, so steps stacked in a tall page
  // stay compact.
  w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  return w;
}

QWidget* SectionLabel(const Palette& p, const QString& text, std::string_view icon) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  const int pad = Pad();
  // Half the padding below ties the heading to what follows it.
  row->setContentsMargins(pad, pad, pad, pad / 2);
  row->setSpacing(pad);
  if (!icon.empty()) row->addWidget(Emblem(p, icon, 13));
  row->addWidget(ScaledLabel(text, p.muted, 10, true), 1);
  return w;
}

TappableRow* NavItem(const Palette& p, const std::string& key, const std::string& active_key, const QString& label,
                     std::function<void()> on_tap) {
  auto* row = new TappableRow(label, std::move(on_tap));
  // The name is built from the key and not from the label, so a row with the key "files" is found
  // as "nav_files" whatever text it shows.
  row->setObjectName(QStringLiteral("nav_") + Q(key));
  row->text_size = 12;
  row->hover_color = ToQColor(Tint(p, 0.88f));
  row->corner_radius = 8;
  row->min_height = 34;
  row->indent = 12;
  row->focus_color = ToQColor(ThemeColor(p, "focus"));
  // Supplies the remaining fields and calls Refresh(), so the fields above must be set before it.
  MarkNavItem(row, p, key == active_key);
  return row;
}

// Each field that depends on the state is written in both cases, so a row can be switched back and
// forth without keeping anything of its former look. A default QColor is invalid and stands for no
// colour.
void MarkNavItem(TappableRow* row, const Palette& p, bool active) {
  row->text_color = ToQColor(active ? p.accent : p.text);
  row->bold = active;
  row->background = ToQColor(active ? Tint(p, 0.94f) : p.card_bg);
  row->border_color = active ? QColor() : ToQColor(p.border);
  row->border_width = active ? 0 : 1;
  row->accent_bar = active ? ToQColor(p.accent) : QColor();
  row->setProperty("active", active);
  row->Refresh();
}

TappableRow* NavSubItem(const Palette& p, const std::string& key, const std::string& active_key, const QString& label,
                        std::function<void()> on_tap) {
  auto* row = new TappableRow(QStringLiteral("• ") + label, std::move(on_tap));
  row->setObjectName(QStringLiteral("nav_") + Q(key));
  row->text_size = 12;
  row->hover_color = ToQColor(Tint(p, 0.9f));
  row->corner_radius = 8;
  row->min_height = 28;
  row->indent = 26;
  row->focus_color = ToQColor(ThemeColor(p, "focus"));
  MarkNavSubItem(row, p, key == active_key);
  // Leaves the bullet out of what a screen reader says. It comes after MarkNavSubItem, which puts
  // back the name it found; later calls then preserve this one.
  row->setAccessibleName(label);
  return row;
}

void MarkNavSubItem(TappableRow* row, const Palette& p, bool active) {
  row->text_color = ToQColor(active ? p.accent : p.text);
  row->bold = active;
  // An inactive sub-item gets no fill, unlike an inactive NavItem, which is painted in the card
  // colour with a border.
  row->background = active ? ToQColor(Tint(p, 0.93f)) : QColor();
  row->accent_bar = active ? ToQColor(p.accent) : QColor();
  row->setProperty("active", active);
  // Read before Refresh() and set again after it, so that restyling cannot replace the name
  // without the bullet.
  const QString name = row->accessibleName();
  row->Refresh();
  row->setAccessibleName(name);
}

// `open` only selects the arrow. Showing or hiding the group's rows is left to the caller.
TappableRow* NavGroupHeader(const Palette& p, const QString& title, bool open, std::function<void()> on_tap) {
  auto* row = new TappableRow((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + title, std::move(on_tap));
  row->setObjectName(QStringLiteral("navgroup_") + title);
  row->text_size = 10;
  row->text_color = ToQColor(p.accent);
  row->bold = true;
  row->hover_color = ToQColor(Tint(p, 0.9f));
  row->corner_radius = 8;
  row->min_height = 30;
  row->indent = 12;
  row->focus_color = ToQColor(ThemeColor(p, "focus"));
  row->Refresh();
  // Set after Refresh() so that the arrow stays out of the accessible name.
  row->setAccessibleName(title);
  return row;
}

QWidget* WindowHeader(const Palette& p, const QString& title, const QString& subtitle, const QStringList& lines) {
  auto* band = new Surface;
  band->SetFill(ToQColor(p.hero_bg));
  band->setMinimumHeight(64);
  auto* row = new QHBoxLayout(band);
  const int pad = Pad() * 2;
  row->setContentsMargins(pad, pad, pad, pad);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(TransparentSpacer(4));
  left->addWidget(TextLabel(title, p.hero_text, 16, true));
  left->addWidget(TextLabel(subtitle, p.hero_sub, 11));
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  for (const QString& line : lines) {
    // Trimming is only for the test: a line that is kept is shown with its own spaces.
    if (line.trimmed().isEmpty()) continue;
    QLabel* l = TextLabel(line, p.hero_sub, 11);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(QStringLiteral("headerLine"));
    right->addWidget(l);
  }
  // Keeps the lines at the top when the left side or the minimum height makes the band taller.
  right->addStretch(1);
  row->addLayout(right);
  return band;
}

QWidget* TableHeaderRow(const Palette& p, const QStringList& titles) {
  auto* band = new Surface;
  band->SetFill(ToQColor(Darken(p.hero_bg, -0.15f)));
  band->setMinimumHeight(32);
  QGridLayout* grid = PaddedGrid(band);
  for (int i = 0; i < titles.size(); ++i) {
    QLabel* l = TextLabel(titles[i], p.hero_text, 11, true);
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l, 0, i, Qt::AlignCenter);
  }
  // Must match the number of cells given to TableDataRow, or the titles drift away from their
  // columns.
  EqualColumns(grid, static_cast<int>(titles.size()));
  return band;
}

QWidget* TableDataRow(const Palette& p, const std::vector<QWidget*>& cells, bool alternate) {
  auto* band = new Surface;
  band->SetFill(ToQColor(alternate ? p.card_alt : p.card_bg));
  band->setMinimumHeight(36);
  QGridLayout* grid = PaddedGrid(band);
  // The order in the vector is the column order, and the band takes over the cells. They are added
  // without an alignment, so each may fill its column.
  for (size_t i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], 0, static_cast<int>(i));
  EqualColumns(grid, static_cast<int>(cells.size()));
  return band;
}

// For a single line of totals: the label spans the bar and does not follow the table's columns as
// TotalsRow does.
QWidget* TotalsBar(const Palette& p, QLabel* label) {
  auto* band = new Surface;
  band->SetFill(ToQColor(Tint(p, 0.9f)));
  band->SetRadius(8);
  band->setMinimumHeight(40);
  auto* box = new QVBoxLayout(band);
  const int pad = Pad();
  box->setContentsMargins(pad * 2, pad, pad * 2, pad);
  box->addWidget(label);
  return band;
}

QWidget* TotalsRow(const Palette& p, const std::vector<QWidget*>& cells) {
  auto* band = new Surface;
  band->SetFill(ToQColor(Tint(p, 0.88f)));
  band->SetRadius(8);
  band->setMinimumHeight(40);
  // The same grid as the table rows, so a total stands under its column when the cell counts
  // agree.
  QGridLayout* grid = PaddedGrid(band);
  for (size_t i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], 0, static_cast<int>(i));
  EqualColumns(grid, static_cast<int>(cells.size()));
  return band;
}

}  // namespace zorvet::ui
