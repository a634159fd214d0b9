#include "ui/screens/history/tab_parts.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"

namespace zorvet::ui {

QWidget* TableCard(const Palette& p, const QString& title, const QString& subtitle, QWidget* top, DataTable* table,
                   int min_height, QWidget* bottom) {
  auto* body = new QWidget;
  auto* box = Column(body, 8);
  if (top) box->addWidget(top);
  box->addWidget(table->Fill(min_height), 1);
  if (bottom) box->addWidget(bottom);
  return PanelCard(p, title, subtitle, body);
}

DataTable* NewListTable(std::vector<std::string> headers, std::vector<float> widths, const QString& name,
                        std::string_view empty_text, QWidget* parent) {
  auto* table = new DataTable(std::move(headers), std::move(widths), parent);
  table->setObjectName(name);
  table->setAccessibleName(name);
  table->SetEmptyText(Q(empty_text));
  return table;
}

QWidget* ButtonRow(const std::vector<QPushButton*>& buttons) {
  auto* row = new QWidget;
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(8);
  for (QPushButton* b : buttons) box->addWidget(b);
  box->addStretch(1);
  return row;
}

void StackCards(QWidget* tab, const std::vector<QWidget*>& cards, int stretch_index) {
  auto* box = Column(tab, 12);
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) box->addWidget(cards[i], i == stretch_index ? 1 : 0);
}

void MakeLabelsPlain(QWidget* root) {
  for (QLabel* label : root->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

}  // namespace zorvet::ui
