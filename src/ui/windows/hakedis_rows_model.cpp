/*
 * Shows the statement's rows as a table in which only the last column can be edited. The model
 * holds one RowsView and answers from it; SetRows swaps it whole, setData writes a typed text into
 * it and Entries hands the texts back. The view fixes its own height to the row count after each
 * SetRows, so it has nothing to scroll. When the current cell moves, it asks the nearest enclosing
 * scroll area to bring that cell into sight.
 */
#include "ui/windows/hakedis_rows_model.hpp"

#include <QHeaderView>
#include <QScrollArea>

#include "ui/shell/components.hpp"

namespace zorvet::ui {

// ---- model ----

int HakedisRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_.cells.size());
}

int HakedisRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_.headers.size());
}

bool HakedisRowsModel::IsEntry(const QModelIndex& index) const {
  // Without headers EntryColumn is -1, which no valid index has, so an empty view has no entry
  // cell.
  return index.isValid() && index.column() == EntryColumn() && index.row() < rowCount();
}

bool HakedisRowsModel::Locked(int row) const {
  return row >= 0 && static_cast<size_t>(row) < view_.locked.size() && view_.locked[static_cast<size_t>(row)];
}

QVariant HakedisRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const size_t col = static_cast<size_t>(index.column());
  // Answered for every cell before the entry branch, whose default would return an empty value for
  // this role.
  if (role == kEntryCellRole) return IsEntry(index);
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
  // IsEntry has already proved the row is below cells.size(), so one entry per row makes the write
  // below fall in range.
  if (row >= view_.entries.size()) view_.entries.resize(view_.cells.size());
  view_.entries[row] = value.toString().toStdString();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags HakedisRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Other cells are enabled but neither selectable nor editable.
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
  // One entry and one lock per row, whatever came in: with 4 rows and 2 entries, the last two
  // start empty. This happens inside the reset, so no reader sees uneven lists.
  view_.entries.resize(view_.cells.size());
  view_.locked.resize(view_.cells.size(), false);
  endResetModel();
}

// A copy, so a task on another thread can keep it while the user types on.
std::vector<std::string> HakedisRowsModel::Entries() const { return view_.entries; }

QString HakedisRowsModel::EmptyText() const { return Q(view_.empty_text); }

// ---- view ----

HakedisRowsView::HakedisRowsView(const Palette& palette, QWidget* parent)
    : EntryRowsView(QStringLiteral("hakedisRows"), palette, parent) {
  model_ = new HakedisRowsModel(this);
  setModel(model_);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The window scrolls the whole page: the table itself never moves.
  setAutoScroll(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FitHeight();
}

void HakedisRowsView::SetRows(hakedis::RowsView view) {
  model_->SetRows(std::move(view));
  FollowEditable();
  FitHeight();
}

// Frame above and below, header, then the rows at the default height: frame 1, header 30 and 10
// rows of 28 give 2 + 30 + 280 = 312. It reads the model, so it must run after the model has its
// new rows.
void HakedisRowsView::FitHeight() {
  const int rows = model_->rowCount();
  setFixedHeight(2 * frameWidth() + horizontalHeader()->height() + rows * verticalHeader()->defaultSectionSize());
}

void HakedisRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid()) Reveal(current);
}

void HakedisRowsView::Reveal(const QModelIndex& index) {
  // The table is not itself a QScrollArea, so the climb starts at its parent and stops at the
  // first area that holds a widget. Outside such an area nothing happens.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(w);
    if (area == nullptr || area->widget() == nullptr) continue;
    const QRect cell = visualRect(index);
    const QPoint centre = viewport()->mapTo(area->widget(), cell.center());
    // The margins count from the cell's centre: a cell 100 wide and 28 high asks for 58 on each
    // side and 28 above and below, so the whole cell shows with some room around it.
    area->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + 8, cell.height());
    return;
  }
}

}  // namespace zorvet::ui
