#pragma once
// The hakediş window's rows card as a model and a view: the plain rows of the
// statement as cells, the last column the row's entry (liters or quantity).
// One view for every row, so a statement of a thousand rows builds, shows
// and closes in about the time of a few.
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/shell/theme.hpp"
#include "ui/windows/hakedis_flow.hpp"

namespace zorvet::ui {

class HakedisRowsModel : public QAbstractTableModel {
 public:
  explicit HakedisRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Replaces every row (the view taken over, not copied).
  void SetRows(hakedis::RowsView view);
  // The entries' texts, one per row, as the user left them.
  std::vector<std::string> Entries() const;
  int EntryColumn() const { return static_cast<int>(view_.headers.size()) - 1; }
  bool IsEntry(const QModelIndex& index) const;
  bool Locked(int row) const;
  QString EmptyText() const;

 private:
  hakedis::RowsView view_;
};

// Paints each entry as the line it is edited in and edits it with a line
// edit; Enter moves on to the next entry as Tab does.
class HakedisEntryDelegate : public QStyledItemDelegate {
 public:
  HakedisEntryDelegate(Palette palette, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // The entry's box within its cell.
  static QRect EntryRect(const QRect& cell);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  Palette palette_;
};

// The rows as one table as high as its rows (the window scrolls, the table
// never does). Only the entries take the focus: Tab, Shift+Tab and Enter go
// from entry to entry over the locked rows and leave the table after the last.
class HakedisRowsView : public QTableView {
 public:
  HakedisRowsView(const Palette& palette, QWidget* parent = nullptr);

  HakedisRowsModel* Rows() const { return model_; }
  // Shows the rows and takes the height they need.
  void SetRows(hakedis::RowsView view);
  // Puts the text of an entry still being edited into the model.
  void CommitOpenEditor();
  // Starts editing a row's entry (false for a locked or missing row).
  bool EditEntry(int row);
  // The line edit of the entry being edited, nullptr when none is.
  QWidget* OpenEditor() const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The next (or previous) unlocked row's entry after `row`; invalid when none.
  QModelIndex NextEntry(int row, bool forward) const;
  void FitHeight();
  // Brings the edited entry into sight in the window's scrolling page.
  void Reveal(const QModelIndex& index);

  HakedisRowsModel* model_;
};

}  // namespace zorvet::ui
