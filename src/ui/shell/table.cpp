/*
 * Shows rows of text in a Qt table and tells the page which row was chosen. The model holds either
 * complete rows or empty places that a pager fills block by block when a cell is read. Selection
 * changes pass through one handler, which holds them back while a movement key is down and keeps
 * quiet while the program marks a row. Column widths are fitted to the viewport again when it is
 * resized or the columns change, and an overlay made on demand covers the table while it is empty.
 */
#include "ui/shell/table.hpp"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include "core/text.hpp"
#include "ui/shell/components.hpp"

namespace zorvet::ui {

// Words are compared whole and with their case after trimming: "Aktif" gives 5, "aktif" gives 0.
// As a cell tone, 0 means the view's normal text colour.
int StatusWordImportance(const std::string& text) {
  const std::string t = core::TrimSpace(text);
  if (t == "Hata" || t == "İptal" || t == "Silindi" || t == "Reddedildi") return 3;
  if (t == "Aktif" || t == "Kesinleşti" || t == "Tamamlandı" || t == "Devam Ediyor") return 5;
  return 0;
}

int LockWordImportance(const std::string& text) { return core::TrimSpace(text) == "Evet" ? 4 : 5; }

// ---- model ----

DataTableModel::DataTableModel(std::vector<std::string> headers, Palette palette, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), palette_(std::move(palette)) {}

int DataTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent asks for the children of a cell, and a flat table has none.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

// Fills the block holding this row if a pager is set and the block was not asked for before. It
// sends no change signal, because its callers read the row straight after it returns.
void DataTableModel::EnsureRow(size_t row) const {
  if (!pager_ || row >= rows_.size()) return;
  const size_t block = row / kBlock;
  if (loaded_[block] || filling_) return;
  // Marked before the pager runs, so a block is requested once per reset even when the answer is
  // short or empty. filling_ stops a read made from inside the pager from starting another fetch.
  loaded_[block] = true;
  filling_ = true;
  const size_t first = block * kBlock;
  // The last block may be shorter: if kBlock were 100, row 230 of 250 would ask for 50 rows
  // starting at 200.
  const size_t n = std::min(kBlock, rows_.size() - first);
  std::vector<TableRow> got = pager_(static_cast<int>(first), static_cast<int>(n));
  filling_ = false;
  // Rows the pager did not deliver stay empty and show as blank cells.
  for (size_t i = 0; i < n && i < got.size(); ++i) rows_[first + i] = std::move(got[i]);
}

int DataTableModel::CellTone(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return 0;
  EnsureRow(static_cast<size_t>(row));
  const TableRow& r = rows_[static_cast<size_t>(row)];
  // A row may have fewer cells than there are headers; the absent ones get no tone.
  if (column >= static_cast<int>(r.size())) return 0;
  return tone ? tone(column, r[static_cast<size_t>(column)]) : 0;
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const size_t col = static_cast<size_t>(index.column());
  if (row >= rows_.size()) return {};
  EnsureRow(row);
  const TableRow& r = rows_[row];
  const bool present = col < r.size();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      // The tooltip carries the full text, which the view may have cut with an ellipsis.
      return present ? Q(r[col]) : QString();
    case Qt::ForegroundRole: {
      const int level = CellTone(index.row(), index.column());
      // An invalid value leaves the colour to the view's own palette and style.
      if (level == 0) return {};
      return ToQColor(ImportanceColor(palette_, level));
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    if (section < 0 || section >= static_cast<int>(headers_.size())) return QString();
    return Q(headers_[static_cast<size_t>(section)]);
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

void DataTableModel::SetRows(std::vector<TableRow> rows) {
  beginResetModel();
  // Without a pager EnsureRow returns at once, so these rows are never overwritten by a fetch.
  pager_ = nullptr;
  loaded_.clear();
  rows_ = std::move(rows);
  endResetModel();
}

void DataTableModel::SetPagedRows(int count, RowPager pager) {
  beginResetModel();
  pager_ = std::move(pager);
  // Every row exists from the start as an empty place, so the scroll bar covers the full count
  // before anything is fetched. A negative count becomes 0.
  rows_.assign(static_cast<size_t>(std::max(count, 0)), TableRow{});
  // Rounded up so that a part block has its own flag: 250 rows in blocks of 100 would need 3.
  loaded_.assign((rows_.size() + kBlock - 1) / kBlock, false);
  endResetModel();
  if (!rows_.empty()) EnsureRow(0);
}

void DataTableModel::SetHeaders(std::vector<std::string> headers) {
  beginResetModel();
  headers_ = std::move(headers);
  // The old rows and pager were made for the old columns, so they go together with the headers.
  pager_ = nullptr;
  loaded_.clear();
  rows_.clear();
  endResetModel();
}

// ---- table ----

namespace {

// The keys that move the selection from row to row.
bool IsWalkKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// The widths header sections need to show their titles whole: the style's
// room around a title (the sheet's section padding) asked once, and each
// title's own width, as asking the style per title costs far more.
std::vector<double> TitleWidths(const QHeaderView* header, const DataTableModel& model) {
  QStyleOptionHeader opt;
  opt.initFrom(header);
  opt.orientation = Qt::Horizontal;
  opt.fontMetrics = header->fontMetrics();
  const int room = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
  std::vector<double> out;
  for (int i = 0; i < model.columnCount(); ++i)
    out.push_back(room + opt.fontMetrics.horizontalAdvance(model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()));
  return out;
}

// The planned widths fitted into `visible`: each keeps its share, but none
// goes below what its title needs (nor above its plan) while the others can
// give the room; where even the titles do not fit, plain shares.
std::vector<double> FitWidths(const std::vector<double>& planned, const std::vector<double>& titles, double visible) {
  double total = 0;
  for (double w : planned) total += w;
  // Plans that fit are returned unchanged; ApplyWidths then gives the spare room to the last
  // column.
  if (visible <= 0 || total <= visible) return planned;
  std::vector<double> floor(planned.size());
  double floors = 0;
  // A column's floor is its title width, but never more than its plan, so a narrow plan is not
  // widened for a long title.
  for (size_t i = 0; i < planned.size(); ++i) floors += floor[i] = std::min(planned[i], titles[i]);
  std::vector<double> out(planned.size());
  // Plans of 100 and 300 with titles of 90 and 130 need 220; in a view of 200 they get plain
  // shares, 50 and 150.
  if (floors >= visible) {
    for (size_t i = 0; i < planned.size(); ++i) out[i] = planned[i] * visible / total;
    return out;
  }
  // Columns held at their titles leave the rest to the shares of the others.
  std::vector<bool> held(planned.size(), false);
  // Holding a column above its share leaves less for the others, which may push another below its
  // title, so the scale is worked out again. Plans of 100 and 300 with titles of 80 and 100 in a
  // view of 240 start at scale 0.6; the first would get 60 and is held at 80, and the second then
  // gets 160. Each repeat holds at least one more column, so the loop ends.
  for (;;) {
    double held_width = 0, free_plan = 0;
    for (size_t i = 0; i < planned.size(); ++i) {
      if (held[i]) {
        held_width += floor[i];
      } else {
        free_plan += planned[i];
      }
    }
    const double scale = free_plan > 0 ? (visible - held_width) / free_plan : 0;
    bool more = false;
    for (size_t i = 0; i < planned.size(); ++i) {
      if (!held[i] && planned[i] * scale < floor[i]) held[i] = more = true;
    }
    if (more) continue;
    for (size_t i = 0; i < planned.size(); ++i) out[i] = held[i] ? floor[i] : planned[i] * scale;
    return out;
  }
}

}  // namespace

DataTable::DataTable(std::vector<std::string> headers, std::vector<float> widths, QWidget* parent)
    : QWidget(parent), widths_(std::move(widths)) {
  model_ = new DataTableModel(std::move(headers), PaletteFor(CurrentThemeName()), this);
  // Looks up column_tone at each call, so the page can set or replace it after the table is built.
  model_->tone = [this](int column, const std::string& text) { return column_tone ? column_tone(column, text) : 0; };
  view_ = new QTableView(this);
  view_->setModel(model_);
  view_->setObjectName(QStringLiteral("dataTable"));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves on to the next widget instead of walking from cell to cell.
  view_->setTabKeyNavigation(false);
  view_->setTextElideMode(Qt::ElideRight);
  view_->setWordWrap(false);
  view_->setAlternatingRowColors(true);
  view_->setShowGrid(false);
  view_->setCornerButtonEnabled(false);
  view_->verticalHeader()->setVisible(false);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One fixed height for all rows, taken from the font: a text height of 16 gives rows of 28
  // pixels.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 12);
  QHeaderView* header = view_->horizontalHeader();
  header->setVisible(true);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);  // applyWidths gives the last column the rest
  header->setSectionResizeMode(QHeaderView::Interactive);
  QFont hf = header->font();
  // Set before ApplyWidths, which may measure the titles in this font and keep the result.
  hf.setBold(true);
  header->setFont(hf);
  ApplyWidths();

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(view_);

  // The selection model exists only after setModel above, and giving the view another model would
  // replace it and leave this connection behind.
  QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { SelectionChanged(); });
  // A click on the marked row loads it: the page kept it without loading.
  QObject::connect(view_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
    // Pressing a row that is already selected changes no selection, so SelectionChanged would not
    // run for it. Choosing a different row clears marked_ in Report, which keeps that press from
    // reporting twice.
    if (marked_ && index.isValid() && index.row() == chosen_) ChooseAgain(chosen_);
  });
  // Keys and focus events reach the view itself, while resizes of the visible area reach its
  // viewport; eventFilter handles both.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  // Scrolling the viewport moves its children: keep the overlay in place.
  QObject::connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceOverlay(); });
}

DataTable::~DataTable() {
  // The view dies with the children after this body: no more events to us.
  view_->viewport()->removeEventFilter(this);
  view_->removeEventFilter(this);
}

void DataTable::ApplyWidths() {
  const int columns = model_->columnCount();
  if (columns <= 0) return;
  QHeaderView* header = view_->horizontalHeader();
  std::vector<double> base(static_cast<size_t>(columns), header->defaultSectionSize());
  // Columns without a planned width keep the header's default, and negative widths count as 0.
  for (size_t i = 0; i < base.size() && i < widths_.size(); ++i) base[i] = std::max(0.0f, widths_[i]);
  const int visible = view_->viewport()->width();
  // Wider than the view: every column keeps its share, so the last one is
  // never pushed behind the scroll bar, and a title is not cut while other
  // columns have room to give. The last one takes what is left.
  double total = 0;
  for (double w : base) total += w;
  std::vector<double> fitted = base;
  if (visible > 0 && total > visible) {
    // Titles are measured only when the plan does not fit, then kept for later resizes.
    if (title_widths_.size() != base.size()) title_widths_ = TitleWidths(header, *model_);
    fitted = FitWidths(base, title_widths_, visible);
  }
  int used = 0;
  for (int i = 0; i + 1 < columns; ++i) {
    view_->setColumnWidth(i, static_cast<int>(fitted[static_cast<size_t>(i)]));
    used += view_->columnWidth(i);  // as the header's minimum left it
  }
  // With 500 pixels visible and 380 used, the last column gets 120, including what the whole-pixel
  // widths cut off. Before the view has a width, it gets its plan.
  const int last = visible > 0 ? std::max(visible - used, header->minimumSectionSize())
                               : static_cast<int>(base.back());
  view_->setColumnWidth(columns - 1, last);
}

// While MarkRow works, the new row is recorded without telling the page. While a movement key is
// held, the report is postponed, so running down through fifty rows loads only the row where the
// key is released.
void DataTable::SelectionChanged() {
  if (marking_) {
    chosen_ = SelectedRow();
    return;
  }
  if (walking_) {
    pending_ = true;
    return;
  }
  Report();
}

void DataTable::Report() {
  pending_ = false;
  const int row = SelectedRow();
  // A cleared selection is not reported, nor is a walk that ends on the row it started from.
  if (row < 0 || row == chosen_) return;
  chosen_ = row;
  marked_ = false;
  if (on_select) on_select(row);
}

bool DataTable::LeaveByTab(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
  // Plain Tab leaves through the focus chain already; with Ctrl the view
  // would keep it, so move on as Tab does.
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  // Shift+Tab normally arrives as Backtab; the modifier check also covers a Tab key sent with
  // Shift.
  const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
  QWidget* w = view_;
  // The focus chain is a ring, so the search stops when it comes back to the view.
  for (QWidget* next = back ? w->previousInFocusChain() : w->nextInFocusChain(); next && next != view_;
       next = back ? next->previousInFocusChain() : next->nextInFocusChain()) {
    // Skips the table's own children, such as the empty-state box, and widgets of other windows.
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && !isAncestorOf(next) &&
        next->window() == window()) {
      next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return true;
    }
  }
  // The key counts as handled even when no other widget can take the focus, so the view does not
  // act on it.
  return true;
}

void DataTable::BuildEmptyState() {
  const Palette p = PaletteFor(CurrentThemeName());
  // As a child of the viewport the box covers the cells but leaves the column headers visible, and
  // it is deleted with the viewport.
  auto* box = new QScrollArea(view_->viewport());
  box->setObjectName(QStringLiteral("emptyState"));
  box->setFrameShape(QFrame::NoFrame);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setWidgetResizable(true);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, ToQColor(p.card_bg));
  box->setPalette(pal);
  box->viewport()->setPalette(pal);
  box->viewport()->setAutoFillBackground(true);
  empty_label_ = new QLabel(empty_text_);
  empty_label_->setObjectName(QStringLiteral("emptyText"));
  empty_label_->setAlignment(Qt::AlignCenter);
  empty_label_->setFont(UnitFont(12, false));
  empty_label_->setAutoFillBackground(false);
  SetLabelColor(empty_label_, p.muted);
  box->setWidget(empty_label_);
  empty_box_ = box;
  // Its Tab stop right after the table's, where it stood when made with it.
  QWidget::setTabOrder(view_, box);
  PlaceOverlay();
  // EmptyBox can ask for the box while the table has rows; it then stays hidden until
  // RefreshEmptyState shows it.
  box->setVisible(empty_shown_);
}

// The overlay is made the first time the table is shown empty: most tables
// have their rows by then, and it is a scroll area of its own.
void DataTable::showEvent(QShowEvent* event) {
  if (empty_shown_ && !empty_box_) BuildEmptyState();
  QWidget::showEvent(event);
}

void DataTable::PlaceOverlay() {
  // Covers the visible area, not the scrolled content, so it has to be placed again after each
  // resize or sideways scroll.
  if (empty_box_) empty_box_->setGeometry(view_->viewport()->rect());
}

bool DataTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::Resize) {
    PlaceOverlay();
    ApplyWidths();
  }
  if (watched == view_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (LeaveByTab(key)) return true;
        // The filter runs before the view handles the key, so walking_ is already set when the
        // view moves the selection.
        if (IsWalkKey(key->key())) walking_ = true;
        break;
      }
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key can send repeated releases marked as auto-repeat; only the real one ends the
        // walk.
        if (IsWalkKey(key->key()) && !key->isAutoRepeat()) {
          walking_ = false;
          if (pending_) Report();
        }
        break;
      }
      case QEvent::FocusOut:
        // After the focus has left, the key's release may go to another widget, so the waiting row
        // is reported now.
        walking_ = false;
        if (pending_) Report();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DataTable::RefreshEmptyState() {
  const bool empty = model_->rowCount() == 0;
  if (empty == empty_shown_) return;
  empty_shown_ = empty;
  if (empty_box_) {
    empty_box_->setVisible(empty);
  } else if (empty && isVisible()) {
    BuildEmptyState();
  }
}

void DataTable::SetRows(std::vector<TableRow> rows) {
  model_->SetRows(std::move(rows));
  view_->selectionModel()->clear();
  // Forgetting the old choice lets row 0 of the new rows be reported even if row 0 was chosen
  // before.
  chosen_ = -1;
  pending_ = false;
  RefreshEmptyState();
  ApplyWidths();
}

void DataTable::SetPagedRows(int count, RowPager pager) {
  model_->SetPagedRows(count, std::move(pager));
  view_->selectionModel()->clear();
  RefreshEmptyState();
}

void DataTable::SetColumns(std::vector<std::string> headers, std::vector<float> widths) {
  widths_ = std::move(widths);
  // New titles with the same number of columns would pass the size check in ApplyWidths, so the
  // kept widths must be dropped here.
  title_widths_.clear();
  model_->SetHeaders(std::move(headers));
  view_->selectionModel()->clear();
  chosen_ = -1;
  pending_ = false;
  ApplyWidths();
}

void DataTable::SetEmptyText(const QString& text) {
  empty_text_ = text;
  // A label not made yet takes the stored text when BuildEmptyState runs.
  if (empty_label_ != nullptr) empty_label_->setText(text);
}

QWidget* DataTable::Wrap(int min_width, int min_height) {
  setMinimumSize(min_width, min_height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return this;
}

void DataTable::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Taken before the selection moves, because the change runs Report at once, which sets chosen_
  // to this row and would make every call look like a repeat.
  const bool again = row == chosen_;
  view_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The row shown already (marked, or chosen before): the page loads it again.
  if (again) ChooseAgain(row);
}

// Calls the page directly, past the check in Report that drops a row already chosen.
void DataTable::ChooseAgain(int row) {
  marked_ = false;
  if (on_select) on_select(row);
}

// Shows a row as selected without calling on_select; a row out of range clears the selection. A
// later press on the marked row, or SelectRow with its number, does load it.
void DataTable::MarkRow(int row) {
  marking_ = true;
  if (row < 0 || row >= RowCount()) {
    view_->selectionModel()->clear();
  } else {
    view_->selectionModel()->select(model_->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  marking_ = false;
  // Read again here because selecting the row that was selected already sends no signal, so
  // SelectionChanged may not have recorded it.
  chosen_ = SelectedRow();
  marked_ = chosen_ >= 0;
}

int DataTable::SelectedRow() const {
  // Single selection allows at most one row, so the first entry is the whole answer; -1 means
  // none.
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

int DataTable::RowCount() const { return model_->rowCount(); }

QString DataTable::EmptyText() const { return empty_text_; }

QWidget* DataTable::EmptyBox() {
  // Builds the overlay on request, even for a table that was never shown empty, so the caller
  // always gets a widget.
  if (!empty_box_) BuildEmptyState();
  return empty_box_;
}

}  // namespace zorvet::ui
