#include "ui/shell/design.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvet::ui {

namespace {

QVBoxLayout* PaddedColumn(QWidget* on, int pad) {
  auto* box = new QVBoxLayout(on);
  box->setContentsMargins(pad, pad, pad, pad);
  box->setSpacing(Pad());
  return box;
}

QGridLayout* PaddedGrid(QWidget* on) {
  auto* grid = new QGridLayout(on);
  const int pad = Pad();
  grid->setContentsMargins(pad, pad / 2, pad, pad / 2);
  grid->setHorizontalSpacing(pad);
  return grid;
}

void EqualColumns(QGridLayout* grid, int n) {
  for (int i = 0; i < n; ++i) grid->setColumnStretch(i, 1);
}

}  // namespace

QWidget* panelCard(const Palette& p, const QString& title, const QString& subtitle, QWidget* content) {
  Surface* card = cardSurface(p);
  QVBoxLayout* box = PaddedColumn(card, Pad() * 2);
  box->setSpacing(0);
  if (!title.isEmpty() || !subtitle.isEmpty()) {
    if (!title.isEmpty()) box->addWidget(scaledLabel(title, p.Text, 14, true));
    if (!subtitle.isEmpty()) box->addWidget(mutedNote(p, subtitle));
    box->addWidget(transparentSpacer(6));
  }
  if (content != nullptr) box->addWidget(content);
  return card;
}

QWidget* kpiCard(const Palette& p, const QString& title, std::string_view icon, QLabel* value, const QString& caption) {
  Surface* card = cardSurface(p);
  card->setMinimumSize(150, 96);
  QVBoxLayout* box = PaddedColumn(card, Pad() * 2);
  box->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(scaledLabel(Q(upperTR(title.toStdString())), p.Muted, 10, true), 1);
  top->addWidget(emblem(p, icon, 15), 0, Qt::AlignRight | Qt::AlignVCenter);
  box->addLayout(top);
  box->addWidget(transparentSpacer(4));
  if (value != nullptr) {
    if (value->accessibleDescription().isEmpty()) value->setAccessibleDescription(title);
    box->addWidget(value);
  }
  box->addWidget(scaledLabel(caption, p.Muted, 10));
  box->addStretch(1);
  return card;
}

QLabel* kpiValue(const Palette& p, const QString& text) {
  QLabel* l = textLabel(text, p.Text, 27, true);
  l->setObjectName(QStringLiteral("kpiValue"));
  return l;
}

Rgba PillTone(const Palette& p, int tone) {
  switch (tone) {
    case 1:
      return p.Success;
    case 2:
      return p.Warning;
    case 3:
      return p.Danger;
    case 4:
      return p.Accent;
    default:
      return p.Muted;
  }
}

PillPadding::PillPadding(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
PillPadding::~PillPadding() {
  for (QLayoutItem* i : items_) delete i;
}
void PillPadding::addItem(QLayoutItem* item) { items_.push_back(item); }
QLayoutItem* PillPadding::itemAt(int i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)] : nullptr;
}
QLayoutItem* PillPadding::takeAt(int i) {
  if (i < 0 || i >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<size_t>(i)];
  items_.erase(items_.begin() + i);
  return item;
}
QSize PillPadding::minimumSize() const {
  if (items_.empty()) return QSize(0, 0);
  return items_.front()->sizeHint() + QSize(24, 6);
}
void PillPadding::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  if (items_.empty()) return;
  const QSize s = items_.front()->sizeHint();
  items_.front()->setGeometry(
      QRect(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height()));
}

QWidget* statusPill(const Palette& p, const QString& text, int tone) {
  const Rgba c = PillTone(p, tone);
  auto* pill = new Surface;
  pill->setFill(ToQColor(blendColors(c, p.CardBG, 0.82f)));
  pill->setRadius(999);
  auto* layout = new PillPadding(pill);
  QLabel* l = textLabel(text, c, 10, true);
  l->setAlignment(Qt::AlignCenter);
  layout->addWidget(l);
  pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  pill->setObjectName(QStringLiteral("statusPill"));
  return pill;
}

TappableRow* stepChip(const Palette& p, const QString& label, const std::string& state, std::function<void()> on_tap) {
  auto* row = new TappableRow(label, std::move(on_tap));
  Rgba bg = p.ButtonBG;
  Rgba fg = p.Muted;
  if (state == "done") {
    bg = hex("#1E9E4A");
    fg = p.AccentFG;
  } else if (state == "current") {
    bg = p.Accent;
    fg = p.AccentFG;
  }
  row->TextSize = 12;
  row->TextColor = ToQColor(fg);
  row->Bold = true;
  row->Align = Qt::AlignHCenter;
  row->Background = ToQColor(bg);
  row->HoverColor = ToQColor(darken(bg, 0.12f));
  row->CornerRadius = 8;
  row->MinHeight = 34;
  row->Indent = 4;
  // The ring in the text colour shows on every fill of the chip.
  row->FocusColor = ToQColor(p.Text);
  row->refresh();
  return row;
}

QWidget* numberedStep(const Palette& p, const QString& number, const QString& title, const QString& description) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Pad() + 4);
  auto* square = new Surface;
  square->setFill(ToQColor(p.Accent));
  square->setRadius(8);
  square->setFixedSize(28, 28);
  auto* sq = new QVBoxLayout(square);
  sq->setContentsMargins(0, 0, 0, 0);
  QLabel* n = textLabel(number, p.AccentFG, 13, true);
  n->setAlignment(Qt::AlignCenter);
  sq->addWidget(n);
  auto* left = new QVBoxLayout;
  left->addWidget(square);
  left->addStretch(1);
  row->addLayout(left);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  col->addWidget(textLabel(title, p.Text, 12, true));
  auto* d = new QLabel(description);
  d->setWordWrap(true);
  col->addWidget(d);
  col->addStretch(1);
  row->addLayout(col, 1);
  w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  return w;
}

QWidget* sectionLabel(const Palette& p, const QString& text, std::string_view icon) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  const int pad = Pad();
  row->setContentsMargins(pad, pad, pad, pad / 2);
  row->setSpacing(pad);
  if (!icon.empty()) row->addWidget(emblem(p, icon, 13));
  row->addWidget(scaledLabel(text, p.Muted, 10, true), 1);
  return w;
}

TappableRow* navItem(const Palette& p, const std::string& key, const std::string& active_key, const QString& label,
                     std::function<void()> on_tap) {
  auto* row = new TappableRow(label, std::move(on_tap));
  row->setObjectName(QStringLiteral("nav_") + Q(key));
  row->TextSize = 12;
  row->HoverColor = ToQColor(tint(p, 0.88f));
  row->CornerRadius = 8;
  row->MinHeight = 34;
  row->Indent = 12;
  row->FocusColor = ToQColor(ThemeColor(p, "focus"));
  markNavItem(row, p, key == active_key);
  return row;
}

void markNavItem(TappableRow* row, const Palette& p, bool active) {
  row->TextColor = ToQColor(active ? p.Accent : p.Text);
  row->Bold = active;
  row->Background = ToQColor(active ? tint(p, 0.94f) : p.CardBG);
  row->BorderColor = active ? QColor() : ToQColor(p.Border);
  row->BorderWidth = active ? 0 : 1;
  row->AccentBar = active ? ToQColor(p.Accent) : QColor();
  row->setProperty("active", active);
  row->refresh();
}

TappableRow* navSubItem(const Palette& p, const std::string& key, const std::string& active_key, const QString& label,
                        std::function<void()> on_tap) {
  auto* row = new TappableRow(QStringLiteral("• ") + label, std::move(on_tap));
  row->setObjectName(QStringLiteral("nav_") + Q(key));
  row->TextSize = 12;
  row->HoverColor = ToQColor(tint(p, 0.9f));
  row->CornerRadius = 8;
  row->MinHeight = 28;
  row->Indent = 26;
  row->FocusColor = ToQColor(ThemeColor(p, "focus"));
  markNavSubItem(row, p, key == active_key);
  row->setAccessibleName(label);
  return row;
}

void markNavSubItem(TappableRow* row, const Palette& p, bool active) {
  row->TextColor = ToQColor(active ? p.Accent : p.Text);
  row->Bold = active;
  row->Background = active ? ToQColor(tint(p, 0.93f)) : QColor();
  row->AccentBar = active ? ToQColor(p.Accent) : QColor();
  row->setProperty("active", active);
  const QString name = row->accessibleName();
  row->refresh();
  row->setAccessibleName(name);
}

TappableRow* navGroupHeader(const Palette& p, const QString& title, bool open, std::function<void()> on_tap) {
  auto* row = new TappableRow((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + title, std::move(on_tap));
  row->setObjectName(QStringLiteral("navgroup_") + title);
  row->TextSize = 10;
  row->TextColor = ToQColor(p.Accent);
  row->Bold = true;
  row->HoverColor = ToQColor(tint(p, 0.9f));
  row->CornerRadius = 8;
  row->MinHeight = 30;
  row->Indent = 12;
  row->FocusColor = ToQColor(ThemeColor(p, "focus"));
  row->refresh();
  row->setAccessibleName(title);
  return row;
}

QWidget* windowHeader(const Palette& p, const QString& title, const QString& subtitle, const QStringList& lines) {
  auto* band = new Surface;
  band->setFill(ToQColor(p.HeroBG));
  band->setMinimumHeight(64);
  auto* row = new QHBoxLayout(band);
  const int pad = Pad() * 2;
  row->setContentsMargins(pad, pad, pad, pad);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(transparentSpacer(4));
  left->addWidget(textLabel(title, p.HeroText, 16, true));
  left->addWidget(textLabel(subtitle, p.HeroSub, 11));
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    QLabel* l = textLabel(line, p.HeroSub, 11);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(QStringLiteral("headerLine"));
    right->addWidget(l);
  }
  right->addStretch(1);
  row->addLayout(right);
  return band;
}

QWidget* tableHeaderRow(const Palette& p, const QStringList& titles) {
  auto* band = new Surface;
  band->setFill(ToQColor(darken(p.HeroBG, -0.15f)));
  band->setMinimumHeight(32);
  QGridLayout* grid = PaddedGrid(band);
  for (int i = 0; i < titles.size(); ++i) {
    QLabel* l = textLabel(titles[i], p.HeroText, 11, true);
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l, 0, i, Qt::AlignCenter);
  }
  EqualColumns(grid, static_cast<int>(titles.size()));
  return band;
}

QWidget* tableDataRow(const Palette& p, const std::vector<QWidget*>& cells, bool alternate) {
  auto* band = new Surface;
  band->setFill(ToQColor(alternate ? p.CardAlt : p.CardBG));
  band->setMinimumHeight(36);
  QGridLayout* grid = PaddedGrid(band);
  for (size_t i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], 0, static_cast<int>(i));
  EqualColumns(grid, static_cast<int>(cells.size()));
  return band;
}

QWidget* totalsBar(const Palette& p, QLabel* label) {
  auto* band = new Surface;
  band->setFill(ToQColor(tint(p, 0.9f)));
  band->setRadius(8);
  band->setMinimumHeight(40);
  auto* box = new QVBoxLayout(band);
  const int pad = Pad();
  box->setContentsMargins(pad * 2, pad, pad * 2, pad);
  box->addWidget(label);
  return band;
}

QWidget* totalsRow(const Palette& p, const std::vector<QWidget*>& cells) {
  auto* band = new Surface;
  band->setFill(ToQColor(tint(p, 0.88f)));
  band->setRadius(8);
  band->setMinimumHeight(40);
  QGridLayout* grid = PaddedGrid(band);
  for (size_t i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], 0, static_cast<int>(i));
  EqualColumns(grid, static_cast<int>(cells.size()));
  return band;
}

}  // namespace zorvet::ui
