#include "ui/windows/hakedis_rows_model.hpp"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "ui/shell/components.hpp"

namespace zorvet::ui {
namespace {

int Scaled(float base) { return static_cast<int>(std::lround(base * CurrentScale())); }

// The entry's line edit as the theme styles it: its height and its
// placeholder colour, for the entries painted without one.
struct EntryLook {
  int height = 30;
  QColor placeholder;
};

const EntryLook& Look() {
  static const EntryLook look = [] {
    QLineEdit probe;
    probe.setPlaceholderText(QStringLiteral("0"));
    probe.ensurePolished();
    return EntryLook{probe.sizeHint().height(), probe.palette().color(QPalette::PlaceholderText)};
  }();
  return look;
}

}  // namespace

// ---- model ----

int HakedisRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_.cells.size());
}

int HakedisRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_.headers.size());
}

bool HakedisRowsModel::IsEntry(const QModelIndex& index) const {
  return index.isValid() && index.column() == EntryColumn() && index.row() < rowCount();
}

bool HakedisRowsModel::Locked(int row) const {
  return row >= 0 && static_cast<size_t>(row) < view_.locked.size() && view_.locked[static_cast<size_t>(row)];
}

QVariant HakedisRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const size_t col = static_cast<size_t>(index.column());
  if (IsEntry(index)) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
      case Qt::AccessibleTextRole:
        return row < view_.entries.size() ? Q(view_.entries[row]) : QString();
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
      default:
        return {};
    }
  }
  const std::vector<std::string>& cells = view_.cells[row];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      return col < cells.size() ? Q(cells[col]) : QString();
    case Qt::TextAlignmentRole: {
      const bool trailing = col < view_.trailing.size() && view_.trailing[col];
      return QVariant::fromValue(Qt::Alignment((trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
      return {};
  }
}

bool HakedisRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !IsEntry(index) || Locked(index.row())) return false;
  const size_t row = static_cast<size_t>(index.row());
  if (row >= view_.entries.size()) view_.entries.resize(view_.cells.size());
  view_.entries[row] = value.toString().toStdString();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags HakedisRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (!IsEntry(index)) return Qt::ItemIsEnabled;
  // A transferred row is shown greyed and never edited.
  if (Locked(index.row())) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant HakedisRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return Q(view_.headers[static_cast<size_t>(section)]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

void HakedisRowsModel::SetRows(hakedis::RowsView view) {
  beginResetModel();
  view_ = std::move(view);
  view_.entries.resize(view_.cells.size());
  view_.locked.resize(view_.cells.size(), false);
  endResetModel();
}

std::vector<std::string> HakedisRowsModel::Entries() const { return view_.entries; }

QString HakedisRowsModel::EmptyText() const { return Q(view_.empty_text); }

// ---- delegate ----

HakedisEntryDelegate::HakedisEntryDelegate(Palette palette, QObject* parent)
    : QStyledItemDelegate(parent), palette_(std::move(palette)) {}

QRect HakedisEntryDelegate::EntryRect(const QRect& cell) {
  const int pad = Pad();
  const int height = std::min(Look().height, cell.height());
  return {cell.left() + pad / 2, cell.top() + (cell.height() - height) / 2, cell.width() - pad / 2 - pad, height};
}

void HakedisEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
  const auto* model = dynamic_cast<const HakedisRowsModel*>(index.model());
  if (model == nullptr || !model->IsEntry(index)) {
    // The cells keep the padding of the card's other tables; the style adds
    // its own text margin.
    const int pad = Pad();
    const int margin =
        opt.widget ? opt.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1 : 0;
    opt.rect.adjust(std::max(0, (index.column() == 0 ? pad : pad / 2) - margin), 0, -std::max(0, pad / 2 - margin), 0);
    QStyledItemDelegate::paint(painter, opt, index);
    return;
  }
  const EntryLook& look = Look();
  const bool locked = model->Locked(index.row());
  const QRectF box = QRectF(EntryRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(ToQColor(palette_.border_strong), 1));
  painter->setBrush(ToQColor(locked ? palette_.card_alt : palette_.entry_bg));
  painter->drawRoundedRect(box, 5, 5);
  const QString text = index.data(Qt::DisplayRole).toString();
  // Border, the theme's padding and the line edit's own margin.
  const QRect inner = EntryRect(option.rect).adjusted(1 + Scaled(6) + 1, 1, -(1 + Scaled(6) + 1), -1);
  painter->setClipRect(inner);
  painter->setFont(option.font);
  if (text.isEmpty()) {
    painter->setPen(look.placeholder);
    painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
  } else {
    painter->setPen(ToQColor(locked ? palette_.muted : palette_.entry_fg));
    painter->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  painter->restore();
}

QWidget* HakedisEntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
  auto* e = new QLineEdit(parent);
  e->setPlaceholderText(QStringLiteral("0"));
  e->setObjectName(QStringLiteral("rowEntry%1").arg(index.row()));
  e->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
  return e;
}

void HakedisEntryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  const QString text = index.data(Qt::EditRole).toString();
  // Its own text coming back from the model leaves the cursor where it is.
  if (e == nullptr || e->text() == text) return;
  e->setText(text);
  e->setCursorPosition(0);
}

void HakedisEntryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* e = qobject_cast<QLineEdit*>(editor)) model->setData(index, e->text(), Qt::EditRole);
}

void HakedisEntryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
  editor->setGeometry(EntryRect(option.rect));
}

bool HakedisEntryDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor != nullptr && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- view ----

HakedisRowsView::HakedisRowsView(const Palette& palette, QWidget* parent) : QTableView(parent) {
  model_ = new HakedisRowsModel(this);
  setModel(model_);
  setItemDelegate(new HakedisEntryDelegate(palette, this));
  // Its colours and header band come with the theme's style sheet, by this name.
  setObjectName(QStringLiteral("hakedisRows"));
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setAlternatingRowColors(true);
  setShowGrid(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setCornerButtonEnabled(false);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The window scrolls the whole page: the table itself never moves.
  setAutoScroll(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  const int pad = Pad();
  QHeaderView* rows = verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(std::max(36, Look().height + pad));

  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Stretch);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setFixedHeight(32);
  FitHeight();
}

void HakedisRowsView::SetRows(hakedis::RowsView view) {
  model_->SetRows(std::move(view));
  // A table of locked rows only (or none) is passed over by Tab.
  bool editable = false;
  for (int r = 0; r < model_->rowCount() && !editable; ++r) editable = !model_->Locked(r);
  setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
  FitHeight();
}

void HakedisRowsView::FitHeight() {
  const int rows = model_->rowCount();
  setFixedHeight(2 * frameWidth() + horizontalHeader()->height() + rows * verticalHeader()->defaultSectionSize());
}

QWidget* HakedisRowsView::OpenEditor() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  const QModelIndex current = currentIndex();
  return current.isValid() ? indexWidget(current) : nullptr;
}

void HakedisRowsView::CommitOpenEditor() {
  if (QWidget* editor = OpenEditor()) commitData(editor);
}

bool HakedisRowsView::EditEntry(int row) {
  if (row < 0 || row >= model_->rowCount() || model_->Locked(row)) return false;
  const QModelIndex index = model_->index(row, model_->EntryColumn());
  setFocus(Qt::OtherFocusReason);
  if (currentIndex() != index) {
    setCurrentIndex(index);  // opens its editor
  }
  if (state() != QAbstractItemView::EditingState) edit(index);
  return OpenEditor() != nullptr;
}

QModelIndex HakedisRowsView::NextEntry(int row, bool forward) const {
  const int column = model_->EntryColumn();
  for (int r = forward ? row + 1 : row - 1; r >= 0 && r < model_->rowCount(); r += forward ? 1 : -1) {
    if (!model_->Locked(r)) return model_->index(r, column);
  }
  return {};
}

QModelIndex HakedisRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const QModelIndex current = currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  switch (action) {
    case MoveNext:
    case MoveDown:
      return NextEntry(row, true);
    case MovePrevious:
    case MoveUp:
      return NextEntry(current.isValid() ? row : model_->rowCount(), false);
    case MoveHome:
    case MovePageUp:
      return NextEntry(-1, true);
    case MoveEnd:
    case MovePageDown:
      return NextEntry(model_->rowCount(), false);
    default:
      return current;
  }
}

void HakedisRowsView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool onward = hint == QAbstractItemDelegate::EditNextItem;
  if ((onward || hint == QAbstractItemDelegate::EditPreviousItem) &&
      !NextEntry(currentIndex().row(), onward).isValid()) {
    // Past the last (or before the first) entry: the focus leaves the table.
    QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    QWidget::focusNextPrevChild(onward);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

void HakedisRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid()) Reveal(current);
}

void HakedisRowsView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Only the entries take a click; the texts beside them are no cells to choose.
  if (!(model_->flags(index) & Qt::ItemIsEditable)) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

// Tabbing in edits the first entry, tabbing back in the last one.
void HakedisRowsView::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  const bool tab = reason == Qt::TabFocusReason;
  const bool backtab = reason == Qt::BacktabFocusReason;
  QModelIndex target = currentIndex();
  if ((tab || backtab) && !(model_->flags(target) & Qt::ItemIsEditable)) {
    target = tab ? NextEntry(-1, true) : NextEntry(model_->rowCount(), false);
    if (target.isValid()) selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  }
  QTableView::focusInEvent(event);
  if ((tab || backtab) && target.isValid() && state() != QAbstractItemView::EditingState) edit(target);
}

void HakedisRowsView::Reveal(const QModelIndex& index) {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(w);
    if (area == nullptr || area->widget() == nullptr) continue;
    const QRect cell = visualRect(index);
    const QPoint centre = viewport()->mapTo(area->widget(), cell.center());
    area->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + 8, cell.height());
    return;
  }
}

}  // namespace zorvet::ui
