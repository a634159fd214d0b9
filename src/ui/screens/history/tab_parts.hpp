#pragma once
// Pieces the history centre's list tabs share: the card holding a table with
// an optional row above and below it, the rows of a loaded list, and labels
// that never read store text as markup.
#include <vector>

#include <QString>

#include "ui/shell/table.hpp"
#include "ui/shell/theme.hpp"

class QPushButton;
class QWidget;

namespace zorvet::ui {

// A card titled `title` (and `subtitle`, may be empty) with `top` (may be
// null), the table filling the rest (at least `min_height` high) and
// `bottom` (may be null) under it.
QWidget* TableCard(const Palette& p, const QString& title, const QString& subtitle, QWidget* top, DataTable* table,
                   int min_height, QWidget* bottom);
// A table with its headers, widths, object name and empty-state text.
DataTable* NewListTable(std::vector<std::string> headers, std::vector<float> widths, const QString& name,
                        std::string_view empty_text, QWidget* parent = nullptr);
// Plain buttons side by side, left-aligned.
QWidget* ButtonRow(const std::vector<QPushButton*>& buttons);
// Lays the cards out on the tab one below the other without outer margins;
// the card at `stretch_index` takes the spare height.
void StackCards(QWidget* tab, const std::vector<QWidget*>& cards, int stretch_index);
// Every label below `root` shows its text as typed (store texts may hold "<").
void MakeLabelsPlain(QWidget* root);

template <class T, class CellsFn>
std::vector<TableRow> RowsOf(const std::vector<T>& items, CellsFn cells) {
  std::vector<TableRow> rows;
  rows.reserve(items.size());
  for (const T& item : items) rows.push_back(cells(item));
  return rows;
}

}  // namespace zorvet::ui
