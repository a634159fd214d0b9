/*
 * Builds the outer pieces of a list tab from shell widgets: a card placed in its column and handed
 * back for filling, a table, a button row, and a last pass over the finished labels.
 */
#include "ui/screens/history/tab_parts.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"

namespace zorvet::ui {

QVBoxLayout* PlacedTableCard(QVBoxLayout* column, const Palette& p, const QString& title, const QString& subtitle,
                             int stretch) {
  return Column(PlacedCardBody(column, p, title, subtitle, stretch), 8);
}

DataTable* NewListTable(std::vector<std::string> headers, std::vector<float> widths, const QString& name,
                        std::string_view empty_text, QWidget* parent) {
  auto* table = new DataTable(std::move(headers), std::move(widths), parent);
  table->setObjectName(name);
  table->setAccessibleName(name);
  table->SetEmptyText(Q(empty_text));
  return table;
}

QWidget* ButtonRow(const std::vector<QPushButton*>& buttons, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(8);
  for (QPushButton* b : buttons) box->addWidget(b);
  // The stretch takes the spare width, so the buttons stay at the left.
  box->addStretch(1);
  return row;
}

void MakeLabelsPlain(QWidget* root) {
  // The search is recursive but finds just the labels that exist now, so call it once the tab is
  // filled.
  for (QLabel* label : root->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

}  // namespace zorvet::ui
