#pragma once
// The calculation windows' row tables: one view for every row, each row with
// one typed entry (liters, quantity) that is an editor only while it is being
// edited. Tab, Shift+Tab and Enter go from entry to entry as in a form.
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/shell/theme.hpp"

namespace zorvet::ui {

// The model's answers the entry cells are drawn by: true on a row's entry
// cell; true where the entry's text does not read as an amount.
inline constexpr int kEntryCellRole = Qt::UserRole + 40;
inline constexpr int kEntryRefusedRole = Qt::UserRole + 41;

// Paints each entry as the line it is edited in (greyed where it cannot be
// edited, its border in the error colour where its text is refused) and edits
// it with a line edit; Enter moves on to the next entry as Tab does.
class EntryCellDelegate : public QStyledItemDelegate {
 public:
  EntryCellDelegate(Palette palette, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // The entry's box within its cell.
  static QRect EntryRect(const QRect& cell);
  // The height of a row that holds an entry.
  static int RowHeight();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  Palette palette_;
};

// Only the entries take the focus: Tab, Shift+Tab and Enter go from entry to
// entry over the rows that cannot be edited and leave the table after the
// last. The model marks its entry cells with kEntryCellRole.
class EntryRowsView : public QTableView {
 public:
  // `name` picks the table's colours and header band in the theme's style
  // sheet; it is set first, before anything polishes the table.
  EntryRowsView(const QString& name, const Palette& palette, QWidget* parent);

  // Puts the text of an entry still being edited into the model.
  void CommitOpenEditor();
  // Starts editing a row's entry (false for a locked or missing row).
  bool EditEntry(int row);
  // The line edit of the entry being edited, nullptr when none is.
  QWidget* OpenEditor() const;
  // The column of the entries.
  virtual int EntryColumn() const = 0;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

  bool Editable(int row) const;
  // The next (or previous) editable row's entry after `row`; invalid when none.
  QModelIndex NextEntry(int row, bool forward) const;
  // Takes the focus on Tab only while a row can be edited.
  void FollowEditable();
};

}  // namespace zorvet::ui
