/*
 * Holds the price-difference rows as plain data and shows them in one table, with the liters
 * column as the sole entry. Typed liters arrive through setData, are read at once for a refusal,
 * and the change signal lets the view widen or narrow the row's refusal cell. A rebuild goes
 * through SetRows and resets the model; a calculation goes through Update and keeps the rows.
 * Which column a change signal starts at matters: the view's handler acts on signals from the
 * liters column and passes over those that start further right.
 */
#include "ui/windows/pricediff_rows_model.hpp"

#include <algorithm>
#include <set>

#include <QFontMetrics>
#include <QHeaderView>

#include "core/typed_amount.hpp"
#include "ui/shell/components.hpp"

namespace zorvet::ui {

std::string LitersRefusal(std::string_view text, int row) {
  // Negative liters are computed with their sign, as they always were.
  auto read = core::ReadTypedAmount(text, {"litresi", row, true});
  // The amount itself is dropped; just the reason for a failed read is kept.
  return read.ok() ? std::string() : read.error().message;
}

// ---- model ----

PriceDiffRowsModel::PriceDiffRowsModel(Palette palette, QObject* parent)
    : QAbstractTableModel(parent), palette_(std::move(palette)) {}

int PriceDiffRowsModel::rowCount(const QModelIndex& parent) const {
  // The rows are flat: a valid parent is a cell, and cells have no rows under them.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PriceDiffRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(PriceDiffSession::HeaderRow().size());
}

QVariant PriceDiffRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  const int col = index.column();
  if (role == kEntryCellRole) return col == kLitersColumn;
  // The liters column answers from the typed text and returns for every role, so the code below
  // deals with the other columns only.
  if (col == kLitersColumn) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
      case Qt::AccessibleTextRole:
        return Q(row.liters);
      case kEntryRefusedRole:
        return !row.refusal.empty();
      case Qt::ToolTipRole:
        return row.refusal.empty() ? QVariant() : QVariant(Q(row.refusal));
      default:
        return {};
    }
  }
  const bool result = col >= kFirstResultColumn;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // A row whose liters do not read shows why instead of its figures.
      if (result && !row.refusal.empty()) return col == kFirstResultColumn ? Q(row.refusal) : QString();
      if (col == kFirstResultColumn) return Q(row.view.price_diff);
      if (col == kFirstResultColumn + 1) return Q(row.view.vat);
      if (col == kFirstResultColumn + 2) return Q(row.view.total);
      // Columns 0 to 3 are looked up in `cells` by their own number; where the list is shorter the
      // cell stays blank.
      return col < static_cast<int>(row.view.cells.size()) ? Q(row.view.cells[static_cast<std::size_t>(col)])
                                                           : QString();
    case Qt::ToolTipRole:
      if (!row.refusal.empty()) return Q(row.refusal);
      // The fuel's whole name, wherever its column is narrower than it.
      if (col == 1 && col < static_cast<int>(row.view.cells.size())) return Q(row.view.cells[1]);
      return {};
    case Qt::ForegroundRole:
      if (result && !row.refusal.empty()) return ToQColor(palette_.danger);
      return {};
    case Qt::TextAlignmentRole: {
      // Period and fuel stand left, prices and figures right. A refusal is text in a figure's
      // place, so it stands left as well.
      const bool left = col <= 1 || (result && !row.refusal.empty());
      return QVariant::fromValue(Qt::Alignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    }
    default:
      return {};
  }
}

bool PriceDiffRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // flags() decides, so a read-only table and the other columns refuse a direct call too, not just
  // an editor.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const std::size_t r = static_cast<std::size_t>(index.row());
  const std::string text = value.toString().toStdString();
  // Unchanged text counts as accepted but sends no signal.
  if (rows_[r].liters == text) return true;
  rows_[r].liters = text;
  Read(r);
  // The refusal or the figures beside the entry follow it as it is typed.
  emit dataChanged(this->index(index.row(), kLitersColumn), this->index(index.row(), columnCount() - 1));
  return true;
}

Qt::ItemFlags PriceDiffRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() != kLitersColumn) return Qt::ItemIsEnabled;
  // The cell is disabled as a whole here, while the other columns stay enabled and merely cannot
  // be edited.
  if (read_only_) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant PriceDiffRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const std::vector<std::string>& header = PriceDiffSession::HeaderRow();
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(header.size())) return {};
  if (role == Qt::DisplayRole) return Q(header[static_cast<std::size_t>(section)]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  return {};
}

bool PriceDiffRowsModel::Read(std::size_t row) {
  // Indexes count from 0 and refusals from 1: index 0 is named as row 1.
  std::string refusal = LitersRefusal(rows_[row].liters, static_cast<int>(row) + 1);
  if (refusal == rows_[row].refusal) return false;
  rows_[row].refusal = std::move(refusal);
  return true;
}

void PriceDiffRowsModel::SetRows(const std::vector<PriceDiffRowView>& rows, const std::vector<std::string>& liters) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Liters go to rows by position: with 3 rows and 2 texts the third row starts blank. The
    // refusal starts empty and is filled by the read that follows, before the reset ends and the
    // view looks at it.
    rows_.push_back({rows[i], i < liters.size() ? liters[i] : std::string(), std::string()});
    Read(i);
  }
  endResetModel();
}

void PriceDiffRowsModel::Update(const std::vector<PriceDiffRowView>& rows, const std::vector<std::string>& liters,
                                const std::vector<std::string>* read) {
  // Touches just the rows both sides have: 5 new rows against 3 held change 3 and add none. A
  // different set of rows has to come through SetRows.
  const std::size_t n = std::min(rows.size(), rows_.size());
  std::vector<int> retyped;
  for (std::size_t i = 0; i < n; ++i) {
    rows_[i].view.price_diff = rows[i].price_diff;
    rows_[i].view.vat = rows[i].vat;
    rows_[i].view.total = rows[i].total;
    if (i >= liters.size()) continue;
    // `read` is what the action was given. If it was given "120" and hands back "120" while the
    // user has since typed "125", nothing changed and "125" stays; had the action returned "130",
    // that would replace it.
    const bool changed = read == nullptr || i >= read->size() || (*read)[i] != liters[i];
    if (changed && liters[i] != rows_[i].liters) {
      rows_[i].liters = liters[i];
      Read(i);
      retyped.push_back(static_cast<int>(i));
    }
  }
  // The figures as one change; an entry only where its text changed, so an
  // editor open on another row keeps what is being typed in it.
  const int last = columnCount() - 1;
  // Starts right of the liters column, so the view repaints the figures but leaves spans and
  // editors alone.
  if (n > 0) emit dataChanged(index(0, kFirstResultColumn), index(static_cast<int>(n) - 1, last));
  for (int r : retyped) emit dataChanged(index(r, kLitersColumn), index(r, last));
}

void PriceDiffRowsModel::SetReadOnly(bool read_only) {
  if (read_only_ == read_only) return;
  read_only_ = read_only;
  // Editability is no data of its own, so the liters column is announced as changed; the view then
  // follows the editable cells anew.
  if (!rows_.empty()) emit dataChanged(index(0, kLitersColumn), index(rowCount() - 1, kLitersColumn));
}

std::vector<std::string> PriceDiffRowsModel::Liters() const {
  std::vector<std::string> out;
  out.reserve(rows_.size());
  for (const Row& row : rows_) out.push_back(row.liters);
  return out;
}

const std::string& PriceDiffRowsModel::Refusal(int row) const {
  // Static, so the reference returned for a row out of range stays valid after the call.
  static const std::string none;
  return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].refusal : none;
}

int PriceDiffRowsModel::FirstRefused() const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].refusal.empty()) return static_cast<int>(i);
  return -1;
}

QString PriceDiffRowsModel::WidestFuel(const QFontMetrics& metrics) const {
  // A set, so a fuel repeated over a thousand rows is measured once.
  std::set<std::string> names;
  for (const Row& row : rows_)
    if (row.view.cells.size() > 1) names.insert(row.view.cells[1]);
  QString widest;
  for (const std::string& name : names) {
    const QString text = Q(name);
    if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
  }
  return widest;
}

// ---- view ----

PriceDiffRowsView::PriceDiffRowsView(const Palette& palette, QWidget* parent)
    : EntryRowsView(QStringLiteral("pricediffRows"), palette, parent) {
  model_ = new PriceDiffRowsModel(palette, this);
  // Set before the resize modes below: a mode for a single column needs that column to exist.
  setModel(model_);
  setAccessibleName(QStringLiteral("Fiyat Farkı Satırları"));
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QHeaderView* header = horizontalHeader();
  header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  // Two lines: the longer captions wrap rather than being cut.
  header->setFixedHeight(44);
  header->setSectionResizeMode(QHeaderView::Stretch);
  // Fixed, so the widths FitColumns gives these three hold; the other columns share what is left.
  for (int col : {0, 1, PriceDiffRowsModel::kLitersColumn}) header->setSectionResizeMode(col, QHeaderView::Fixed);

  QObject::connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    // Spans belong to the view and not to the model, so those of the old rows go before the new
    // refusals are spanned. With no refusal the loop starts at -1 and does not run.
    clearSpans();
    for (int r = model_->FirstRefused(); r >= 0 && r < model_->rowCount(); ++r)
      if (model_->Refused(r)) ShowRefusal(r);
    FollowEditable();
    FitColumns();
  });
  QObject::connect(model_, &QAbstractItemModel::dataChanged, this,
                   [this](const QModelIndex& from, const QModelIndex& to) {
                     if (from.column() > PriceDiffRowsModel::kLitersColumn) return;
                     for (int r = from.row(); r <= to.row(); ++r) ShowRefusal(r);
                     FollowEditable();
                   });
}

// The refusal takes the three result cells of its row; a mended row has its
// cells back.
void PriceDiffRowsView::ShowRefusal(int row) {
  // The model puts the refusal's text in the first result column and blanks the other two, so a
  // span of 3 gives it their room. A span that is already right is left alone, as this runs for
  // each change of liters.
  const int spanned = model_->Refused(row) ? 3 : 1;
  if (columnSpan(row, PriceDiffRowsModel::kFirstResultColumn) != spanned)
    setSpan(row, PriceDiffRowsModel::kFirstResultColumn, 1, spanned);
}

void PriceDiffRowsView::FitColumns() {
  const QFontMetrics cells(font());
  QFont bold = horizontalHeader()->font();
  bold.setBold(true);
  const QFontMetrics captions(bold);
  const std::vector<std::string>& header = PriceDiffSession::HeaderRow();
  // The cell's padding on both sides and the style's own text margin.
  const int room = 2 * Pad() + 8;
  // The wider of text and caption wins: a text of 140 pixels under a caption of 60 gives 140 plus
  // the padding. Captions are measured in bold, cells in the table's own font.
  auto fit = [&](int col, const QString& widest) {
    const int caption = captions.horizontalAdvance(Q(header[static_cast<std::size_t>(col)]));
    horizontalHeader()->resizeSection(col, std::max(cells.horizontalAdvance(widest), caption) + room);
  };
  // Period and liters are sized by sample texts, so their widths do not depend on the rows; just
  // the fuel column has to be measured again after a reset.
  fit(0, QStringLiteral("00.00.0000 - 00.00.0000"));
  fit(1, model_->WidestFuel(cells));
  fit(PriceDiffRowsModel::kLitersColumn, QStringLiteral("0.000.000,00000"));
}

}  // namespace zorvet::ui
