// The hakediş window's rows card (fuel rows or work items with their entry)
// and its summary card (the lines A ... NET).
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/shell/batch_delete.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {
namespace {

// Removes every item of the box; the widgets go with the next event turn.
void clearBox(QVBoxLayout* box) {
  while (QLayoutItem* item = box->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

QLabel* cellLabel(const std::string& text, bool trailing, bool bold = false) {
  auto* l = new QLabel(Q(text));
  l->setAlignment((trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

}  // namespace

QWidget* HakedisWindow::buildRowsCard() {
  const Palette p = app_.Palette();
  bool fuel = session_->UsesFuel();
  rowsHolder_ = new QWidget;
  rowsBox_ = new QVBoxLayout(rowsHolder_);
  rowsBox_->setContentsMargins(0, 0, 0, 0);
  rowsBox_->setSpacing(0);
  auto* rows_scroll = new QScrollArea;
  rows_scroll->setWidgetResizable(true);
  rows_scroll->setFrameShape(QFrame::NoFrame);
  rows_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_scroll->setWidget(rowsHolder_);
  rows_scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(literSource_);
  box->addWidget(rows_scroll);
  return fuel ? panelCard(p, "Yapılan İşler / Litre Girişi",
                          "Litreler Fiyat Farkı kaydından otomatik aktarılır; aktarılan satırlar salt okunurdur.", body)
              : panelCard(p, "Yapılan İşler / Metraj Girişi",
                          "Satırlar sözleşmenin birim fiyat cetvelinden gelir. Bu dönemde gerçekleşen miktarı girin.",
                          body);
}

QWidget* HakedisWindow::buildSummaryCard() {
  auto* body = new QWidget;
  summaryBox_ = new QVBoxLayout(body);
  summaryBox_->setContentsMargins(0, 0, 0, 0);
  summaryBox_->setSpacing(0);
  auto* none = new QLabel("Hesaplama yapılmadı.");
  none->setObjectName("summaryEmpty");
  summaryBox_->addWidget(none);
  return panelCard(app_.Palette(), "Hakediş Özeti (Ör No 4-8)", "", body);
}

void HakedisWindow::buildGroupRows() { renderRows(session_->BuildRows(readForm())); }

void HakedisWindow::renderRows(const hakedis::RowsView& view) {
  const Palette p = app_.Palette();
  // Rows added to a shown container are each shown and laid out on their own
  // later; added to a hidden one they are shown and laid out once, together.
  const bool shown = rowsHolder_->isVisible();
  if (shown) rowsHolder_->hide();
  retireRows({});
  QStringList headers;
  for (const std::string& h : view.headers) headers << Q(h);
  rowsBox_->addWidget(tableHeaderRow(p, headers));
  for (size_t i = 0; i < view.cells.size(); ++i) {
    std::vector<QWidget*> cells;
    for (size_t c = 0; c < view.cells[i].size(); ++c) {
      cells.push_back(cellLabel(view.cells[i][c], c < view.trailing.size() && view.trailing[c]));
    }
    QLineEdit* e = entryWith(view.entries[i]);
    e->setPlaceholderText("0");
    e->setObjectName(QString("rowEntry%1").arg(i));
    e->setAccessibleName(headers.back());
    e->setEnabled(!view.locked[i]);
    cells.push_back(e);
    literEntries_.push_back(e);
    literLocked_.push_back(view.locked[i]);
    rowsBox_->addWidget(tableDataRow(p, cells, i % 2 == 1));
  }
  if (view.cells.empty()) {
    auto* empty = new QLabel(Q(view.emptyText));
    empty->setObjectName("rowsEmpty");
    empty->setWordWrap(true);
    rowsBox_->addWidget(empty);
  }
  if (shown) rowsHolder_->show();
  literSource_->setText(Q(view.literSource));
  // The rows scroll sideways only: the card grows with them.
  if (auto* scroll = qobject_cast<QScrollArea*>(rowsHolder_->parentWidget()->parentWidget())) {
    scroll->setFixedHeight(rowsBox_->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
  }
}

// A long statement has thousands of row widgets: they go in short batches.
void HakedisWindow::retireRows(std::function<void()> done) {
  literEntries_.clear();
  literLocked_.clear();
  const bool shown = isVisible();
  std::vector<QPointer<QWidget>> rows;
  rows.reserve(static_cast<size_t>(rowsBox_->count()));
  while (QLayoutItem* item = rowsBox_->takeAt(rowsBox_->count() - 1)) {
    if (QWidget* row = item->widget()) {
      if (shown) row->hide();
      rows.emplace_back(row);
    }
    delete item;
  }
  DeleteInBatches(this, std::move(rows), std::move(done));
}

void HakedisWindow::renderSummary() {
  const Palette p = app_.Palette();
  const std::vector<hakedis::SummaryLine>& lines = session_->Summary();
  if (lines.empty()) return;
  clearBox(summaryBox_);
  summaryBox_->addWidget(tableHeaderRow(p, {"Kalem", "Tutar"}));
  for (size_t i = 0; i < lines.size(); ++i) {
    QLabel* label = cellLabel(lines[i].label, false, lines[i].total);
    QLabel* amount = cellLabel(lines[i].amount, true, true);
    label->setObjectName(QString("summaryLabel%1").arg(i));
    amount->setObjectName(QString("summaryAmount%1").arg(i));
    summaryBox_->addWidget(lines[i].total ? totalsRow(p, {label, amount})
                                          : tableDataRow(p, {label, amount}, i % 2 == 1));
  }
}

}  // namespace zorvet::ui
