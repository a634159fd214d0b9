/*
 * Shows a table with one column of entries that look like line edits but are painted, a real
 * QLineEdit existing only where a cell is being edited. The delegate paints the boxes, makes the
 * editors and moves text between them and the model, whose flags and roles say which cells are
 * entries, locked or refused. The view keeps the keyboard on editable rows: Tab, Enter and the
 * arrows go through NextEntry, reached from moveCursor and closeEditor, and past either end Tab
 * and Enter hand the focus on.
 */
#include "ui/windows/entry_rows.hpp"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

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

// Measured once, at the first call, from a polished but never shown line edit, so the QApplication
// must exist by then and later calls return the same values.
const EntryLook& Look() {
  static const EntryLook look = [] {
    QLineEdit probe;
    probe.setPlaceholderText(QStringLiteral("0"));
    probe.ensurePolished();
    return EntryLook{probe.sizeHint().height(), probe.palette().color(QPalette::PlaceholderText)};
  }();
  return look;
}

// The role alone decides: a locked entry is still an entry and gets its box.
bool IsEntryCell(const QModelIndex& index) { return index.isValid() && index.data(kEntryCellRole).toBool(); }

}  // namespace

// ---- delegate ----

EntryCellDelegate::EntryCellDelegate(Palette palette, QObject* parent)
    : QStyledItemDelegate(parent), palette_(std::move(palette)) {}

// Shared by paint and updateEditorGeometry, so that the text does not jump when an editor opens
// over the painted box. With a pad of 12, a cell 120 wide starting at 100 gives a box from 106,
// 102 wide; a cell lower than the line edit limits the box to its own height.
QRect EntryCellDelegate::EntryRect(const QRect& cell) {
  const int pad = Pad();
  const int height = std::min(Look().height, cell.height());
  return {cell.left() + pad / 2, cell.top() + (cell.height() - height) / 2, cell.width() - pad / 2 - pad, height};
}

int EntryCellDelegate::RowHeight() { return std::max(36, Look().height + Pad()); }

void EntryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  // Neither the current nor a selected cell is highlighted; the open editor shows where the user
  // is.
  opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
  if (!IsEntryCell(index)) {
    // The cells keep the padding of the card's other tables; the style adds
    // its own text margin.
    const int pad = Pad();
    const int margin =
        opt.widget ? opt.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1 : 0;
    // The style's margin is taken off the wanted padding so the two are not added up. With a pad
    // of 12 and a margin of 3 the first column moves in by 9, the others by 3. The max keeps a
    // wide margin from stretching the cell outwards.
    opt.rect.adjust(std::max(0, (index.column() == 0 ? pad : pad / 2) - margin), 0, -std::max(0, pad / 2 - margin), 0);
    QStyledItemDelegate::paint(painter, opt, index);
    return;
  }
  const EntryLook& look = Look();
  const bool locked = !(index.flags() & Qt::ItemIsEditable);
  const bool refused = index.data(kEntryRefusedRole).toBool();
  // Half a unit inwards puts the middle of the one-unit pen on the pixel centres, which keeps the
  // border sharp and inside the box.
  const QRectF box = QRectF(EntryRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // A refused value outranks everything else for the border, while locking only changes the fill
  // and the text colour.
  painter->setPen(QPen(ToQColor(refused ? palette_.danger : palette_.border_strong), refused ? 2 : 1));
  painter->setBrush(ToQColor(locked ? palette_.card_alt : palette_.entry_bg));
  painter->drawRoundedRect(box, 5, 5);
  const QString text = index.data(Qt::DisplayRole).toString();
  // Border, the theme's padding and the line edit's own margin.
  const QRect inner = EntryRect(option.rect).adjusted(1 + Scaled(6) + 1, 1, -(1 + Scaled(6) + 1), -1);
  // Text too long for the box is cut at the padding instead of running over the border; restore
  // lifts the clip again.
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

// The column's header text becomes the accessible name, as the editor has no label of its own, and
// the row number makes the object name distinct.
QWidget* EntryCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* e = new QLineEdit(parent);
  e->setPlaceholderText(QStringLiteral("0"));
  e->setObjectName(QStringLiteral("rowEntry%1").arg(index.row()));
  e->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
  return e;
}

void EntryCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  const QString text = index.data(Qt::EditRole).toString();
  // Its own text coming back from the model leaves the cursor where it is.
  if (e == nullptr || e->text() == text) return;
  e->setText(text);
  // setText leaves the cursor at the end, which would scroll a long value's start out of sight.
  e->setCursorPosition(0);
}

void EntryCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // The text goes over as typed; parsing and refusing it are left to the model.
  if (auto* e = qobject_cast<QLineEdit*>(editor)) model->setData(index, e->text(), Qt::EditRole);
}

void EntryCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  editor->setGeometry(EntryRect(option.rect));
}

bool EntryCellDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor != nullptr && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Commit comes before close, because closing gives up the editor and its text. The hint then
      // brings the view's closeEditor to the next entry, so Enter works like Tab.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- view ----

EntryRowsView::EntryRowsView(const QString& name, const Palette& palette, QWidget* parent) : QTableView(parent) {
  setObjectName(name);
  setItemDelegate(new EntryCellDelegate(palette, this));
  setSelectionMode(QAbstractItemView::NoSelection);
  // With CurrentChanged, making a cell current is enough to open its editor; EditEntry and the Tab
  // path build on this.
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
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

  QHeaderView* rows = verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(EntryCellDelegate::RowHeight());

  QHeaderView* header = horizontalHeader();
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setFixedHeight(32);
}

bool EntryRowsView::Editable(int row) const {
  if (model() == nullptr || row < 0 || row >= model()->rowCount()) return false;
  return model()->flags(model()->index(row, EntryColumn())) & Qt::ItemIsEditable;
}

// The policy is settled at the time of the call, so it has to be called again after rows are
// added, removed, locked or unlocked.
void EntryRowsView::FollowEditable() {
  // A table of locked rows only (or none) is passed over by Tab.
  bool editable = false;
  for (int r = 0; model() != nullptr && r < model()->rowCount() && !editable; ++r) editable = Editable(r);
  setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

QWidget* EntryRowsView::OpenEditor() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  const QModelIndex current = currentIndex();
  return current.isValid() ? indexWidget(current) : nullptr;
}

// Hands the text being typed to the model while the editor stays open, for callers about to read
// the model.
void EntryRowsView::CommitOpenEditor() {
  if (QWidget* editor = OpenEditor()) commitData(editor);
}

bool EntryRowsView::EditEntry(int row) {
  if (!Editable(row)) return false;
  const QModelIndex index = model()->index(row, EntryColumn());
  setFocus(Qt::OtherFocusReason);
  if (currentIndex() != index) {
    setCurrentIndex(index);  // opens its editor
  }
  // Needed when the row was already current: no change is signalled then, so no editor opens by
  // itself. The state test avoids a second edit call on a cell already being edited.
  if (state() != QAbstractItemView::EditingState) edit(index);
  return OpenEditor() != nullptr;
}

// The search starts beside the given row, so -1 forward begins at the first row and the row count
// backward begins at the last. With only rows 0 and 3 editable, going forward from 0 gives 3 and
// from 3 an invalid index.
QModelIndex EntryRowsView::NextEntry(int row, bool forward) const {
  const int column = EntryColumn();
  const int count = model() ? model()->rowCount() : 0;
  for (int r = forward ? row + 1 : row - 1; r >= 0 && r < count; r += forward ? 1 : -1) {
    if (Editable(r)) return model()->index(r, column);
  }
  return {};
}

QModelIndex EntryRowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const QModelIndex current = currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  const int count = model() ? model()->rowCount() : 0;
  switch (action) {
    case MoveNext:
    case MoveDown:
      return NextEntry(row, true);
    case MovePrevious:
    case MoveUp:
      // Without a current cell, going back starts behind the last row; the -1 that serves going
      // forward would find nothing.
      return NextEntry(current.isValid() ? row : count, false);
    case MoveHome:
    case MovePageUp:
      return NextEntry(-1, true);
    case MoveEnd:
    case MovePageDown:
      return NextEntry(count, false);
    // Left and right stay put, as there is one entry per row.
    default:
      return current;
  }
}

void EntryRowsView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool onward = hint == QAbstractItemDelegate::EditNextItem;
  // Looked up before the base class acts on the hint, since it would find no cell to move to.
  if ((onward || hint == QAbstractItemDelegate::EditPreviousItem) &&
      !NextEntry(currentIndex().row(), onward).isValid()) {
    // Past the last (or before the first) entry: the focus leaves the table.
    QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    // Called on QWidget because the item view's own version turns Tab into a cell move while tab
    // navigation is on.
    QWidget::focusNextPrevChild(onward);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

void EntryRowsView::mousePressEvent(QMouseEvent* event) {
  // A press below the last row gives an invalid index, which has no flags, and is swallowed as
  // well.
  const QModelIndex index = indexAt(event->position().toPoint());
  // Only the entries take a click; the texts beside them are no cells to choose.
  if (!(index.flags() & Qt::ItemIsEditable)) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

// Tabbing in edits the first entry, tabbing back in the last one.
void EntryRowsView::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  const bool tab = reason == Qt::TabFocusReason;
  const bool backtab = reason == Qt::BacktabFocusReason;
  QModelIndex target = currentIndex();
  // A current cell that is already editable is kept, so tabbing back into the table returns to it;
  // the first or last entry is looked up only otherwise.
  if ((tab || backtab) && !(target.flags() & Qt::ItemIsEditable)) {
    target = tab ? NextEntry(-1, true) : NextEntry(model() ? model()->rowCount() : 0, false);
    // Set before the base class handles the focus, so that it finds a current cell and does not
    // choose one itself.
    if (target.isValid()) selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  }
  QTableView::focusInEvent(event);
  // The change of current cell may have opened the editor already, hence the state test. With
  // every row locked the target is invalid and nothing is edited.
  if ((tab || backtab) && target.isValid() && state() != QAbstractItemView::EditingState) edit(target);
}

}  // namespace zorvet::ui
