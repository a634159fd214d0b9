#pragma once
// A hakediş window's row entries, reached through its rows table: set as a
// program would, typed as a user would, and read back from the model.
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "ui/windows/hakedis_rows_model.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::testing {

using ui::HakedisRowsModel;
using ui::HakedisRowsView;
using ui::HakedisWindow;

inline HakedisRowsModel* RowsOf(HakedisWindow* w) { return w->RowsTable()->Rows(); }

inline int RowCount(HakedisWindow* w) { return RowsOf(w)->rowCount(); }

inline QModelIndex EntryIndex(HakedisWindow* w, int row) { return RowsOf(w)->index(row, RowsOf(w)->EntryColumn()); }

// The row's entry as the window reads it.
inline QString RowEntry(HakedisWindow* w, int row) { return EntryIndex(w, row).data(Qt::EditRole).toString(); }

// Whether the row's entry takes edits (a transferred row does not).
inline bool RowEditable(HakedisWindow* w, int row) {
  return (RowsOf(w)->flags(EntryIndex(w, row)) & Qt::ItemIsEditable) != 0;
}

// Puts the text into the row's entry without the keyboard; false when the
// row takes no edit.
inline bool SetRowEntry(HakedisWindow* w, int row, const QString& text) {
  return RowsOf(w)->setData(EntryIndex(w, row), text, Qt::EditRole);
}

// Opens the row's entry and types the text over what it held; the editor
// stays open, its text committed. false when the row takes no edit.
inline bool TypeRowEntry(HakedisWindow* w, int row, const QString& text) {
  HakedisRowsView* view = w->RowsTable();
  if (!view->EditEntry(row)) return false;
  auto* editor = qobject_cast<QLineEdit*>(view->OpenEditor());
  if (editor == nullptr) return false;
  editor->clear();
  QTest::keyClicks(editor, text);
  view->CommitOpenEditor();
  return true;
}

}  // namespace zorvet::testing
