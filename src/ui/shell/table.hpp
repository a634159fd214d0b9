#pragma once
// The one list widget of the system: text cells under a fixed header row,
// optional tones per cell, a row-selection callback and a centred text over
// the body while there are no rows. A QTableView over our own model, so only
// the visible cells are ever drawn.
//
// A row is chosen only by a selection the user makes (a click, the arrow
// keys, SelectRow); the current index Qt sets when the focus enters is no
// choice. Tab and Shift+Tab (also with Ctrl) leave the table; the arrows move
// inside it. The columns keep the shares of their widths within the visible
// width, the last one takes what is left.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include "ui/shell/table_row.hpp"
#include "ui/shell/theme.hpp"

class QKeyEvent;
class QLabel;
class QScrollArea;
class QTableView;

namespace zorvet::ui {

// Tone of a cell: an importance level (0 normal ... 5 success).
using ColumnToneFn = std::function<int(int column, const std::string& text)>;

// 3 for "Hata", "İptal", "Silindi", "Reddedildi"; 5 for "Aktif",
// "Kesinleşti", "Tamamlandı", "Devam Ediyor"; else 0 (trimmed, exact case).
int StatusWordImportance(const std::string& text);
// 4 for "Evet", else 5 (the empty text included).
int LockWordImportance(const std::string& text);

class DataTableModel : public QAbstractTableModel {
 public:
  DataTableModel(std::vector<std::string> headers, Palette palette, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetRows(std::vector<TableRow> rows);
  // `count` rows read through the pager a block at a time, when first shown;
  // the first block is read at once.
  void SetPagedRows(int count, RowPager pager);
  // Reads the block of the row of a paged list unless it was read.
  void EnsureRow(size_t row) const;
  void SetHeaders(std::vector<std::string> headers);
  // The rows; of a paged list, those not read yet are empty.
  const std::vector<TableRow>& Rows() const { return rows_; }
  const std::vector<std::string>& Headers() const { return headers_; }
  // The tone of a cell, as its label shows it (0 for a missing cell).
  int CellTone(int row, int column) const;

  ColumnToneFn tone;

 private:
  std::vector<std::string> headers_;
  mutable std::vector<TableRow> rows_;  // of a paged list, filled as blocks are read
  Palette palette_;
  static constexpr size_t kBlock = 100;
  RowPager pager_;                    // empty: rows_ holds every row
  mutable std::vector<bool> loaded_;  // per block of a paged list
  mutable bool filling_ = false;
};

class DataTable : public QWidget {
 public:
  DataTable(std::vector<std::string> headers, std::vector<float> widths, QWidget* parent = nullptr);
  ~DataTable() override;

  // Called with the 0-based row the user chose; a walk with a held arrow key
  // reports only the row it stops on.
  std::function<void(int)> on_select;
  // Decides each cell's tone; unset means every cell is normal.
  ColumnToneFn column_tone;

  // Replaces the rows (taken over, not copied). Nothing is selected afterwards.
  void SetRows(std::vector<TableRow> rows);
  // The same for a long list: `count` rows, read through the pager in blocks
  // as they are shown.
  void SetPagedRows(int count, RowPager pager);
  // New headers and widths; the rows are cleared, the empty text keeps its
  // visibility until the next SetRows.
  void SetColumns(std::vector<std::string> headers, std::vector<float> widths);
  void SetEmptyText(const QString& text);
  // This widget, never smaller than the given size, for the page's layout;
  // Fill is Wrap with no minimum width.
  QWidget* Wrap(int min_width, int min_height);
  QWidget* Fill(int min_height) { return Wrap(0, min_height); }

  // Selects a row as the user would (OnSelect runs); ignored when out of range.
  void SelectRow(int row);
  // Marks the row a page keeps on purpose (no OnSelect); -1 or out of range:
  // nothing is marked.
  void MarkRow(int row);
  // The selected row, -1 when none.
  int SelectedRow() const;
  int RowCount() const;

  QTableView* Table() const { return view_; }
  DataTableModel* Model() const { return model_; }
  bool EmptyShown() const { return empty_shown_; }
  QString EmptyText() const;
  // The empty text's overlay, made now if the table has not been shown empty yet.
  QWidget* EmptyBox();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildEmptyState();
  void RefreshEmptyState();
  void ApplyWidths();
  void PlaceOverlay();
  void SelectionChanged();
  void Report();
  void ChooseAgain(int row);
  bool LeaveByTab(QKeyEvent* event);

  QTableView* view_;
  DataTableModel* model_;
  std::vector<float> widths_;
  std::vector<double> title_widths_;  // measured when first needed, for these headers
  QPointer<QScrollArea> empty_box_;   // made when first shown empty
  QLabel* empty_label_ = nullptr;
  QString empty_text_ = QStringLiteral("Kayıt yok.");
  bool empty_shown_ = true;
  bool marking_ = false;  // MarkRow is selecting
  bool walking_ = false;  // an arrow key is held
  bool pending_ = false;  // a walk changed the selection, reported on release
  bool marked_ = false;   // the selection is MarkRow's, not loaded by the page
  int chosen_ = -1;       // the row last reported or marked
};

}  // namespace zorvet::ui
