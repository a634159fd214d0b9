#pragma once
// Pieces the history centre's list tabs share: the card holding a table with
// an optional row above and below it, the rows of a loaded list, and labels
// that never read store text as markup.
#include <vector>

#include <QString>

#include "ui/shell/table.hpp"
#include "ui/shell/theme.hpp"

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zorvet::ui {

// A card titled `title` (and `subtitle`, may be empty) added to `column`
// before it is filled (`stretch` 1 for the card that takes the spare height).
// Its body's column takes the row above the table, the table (made with the
// column's widget as its parent) and the row below, in that order: a card
// filled first and added later costs its whole content again.
QVBoxLayout* PlacedTableCard(QVBoxLayout* column, const Palette& p, const QString& title, const QString& subtitle,
                             int stretch);
// A table with its headers, widths, object name and empty-state text.
DataTable* NewListTable(std::vector<std::string> headers, std::vector<float> widths, const QString& name,
                        std::string_view empty_text, QWidget* parent = nullptr);
// Plain buttons side by side, left-aligned; made under `parent` when given.
QWidget* ButtonRow(const std::vector<QPushButton*>& buttons, QWidget* parent = nullptr);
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
