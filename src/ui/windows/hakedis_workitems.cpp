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
void ClearBox(QVBoxLayout* box) {
  while (QLayoutItem* item = box->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

QLabel* CellLabel(const std::string& text, bool trailing, bool bold = false) {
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

QWidget* HakedisWindow::BuildRowsCard() {
  const Palette p = app_.Palette();
  bool fuel = session_->UsesFuel();
  rows_holder_ = new QWidget;
  rows_box_ = new QVBoxLayout(rows_holder_);
  rows_box_->setContentsMargins(0, 0, 0, 0);
  rows_box_->setSpacing(0);
  auto* rows_scroll = new QScrollArea;
  rows_scroll->setWidgetResizable(true);
  rows_scroll->setFrameShape(QFrame::NoFrame);
  rows_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_scroll->setWidget(rows_holder_);
  rows_scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(liter_source_);
  box->addWidget(rows_scroll);
  return fuel ? PanelCard(p, "Yapılan İşler / Litre Girişi",
                          "Litreler Fiyat Farkı kaydından otomatik aktarılır; aktarılan satırlar salt okunurdur.", body)
              : PanelCard(p, "Yapılan İşler / Metraj Girişi",
                          "Satırlar sözleşmenin birim fiyat cetvelinden gelir. Bu dönemde gerçekleşen miktarı girin.",
                          body);
}

QWidget* HakedisWindow::BuildSummaryCard() {
  auto* body = new QWidget;
  summary_box_ = new QVBoxLayout(body);
  summary_box_->setContentsMargins(0, 0, 0, 0);
  summary_box_->setSpacing(0);
  auto* none = new QLabel("Hesaplama yapılmadı.");
  none->setObjectName("summaryEmpty");
  summary_box_->addWidget(none);
  return PanelCard(app_.Palette(), "Hakediş Özeti (Ör No 4-8)", "", body);
}

void HakedisWindow::BuildGroupRows() { RenderRows(session_->BuildRows(ReadForm())); }

void HakedisWindow::RenderRows(const hakedis::RowsView& view) {
  const Palette p = app_.Palette();
  // Rows added to a shown container are each shown and laid out on their own
  // later; added to a hidden one they are shown and laid out once, together.
  const bool shown = rows_holder_->isVisible();
  if (shown) rows_holder_->hide();
  RetireRows({});
  QStringList headers;
  for (const std::string& h : view.headers) headers << Q(h);
  rows_box_->addWidget(TableHeaderRow(p, headers));
  for (size_t i = 0; i < view.cells.size(); ++i) {
    std::vector<QWidget*> cells;
    for (size_t c = 0; c < view.cells[i].size(); ++c) {
      cells.push_back(CellLabel(view.cells[i][c], c < view.trailing.size() && view.trailing[c]));
    }
    QLineEdit* e = EntryWith(view.entries[i]);
    e->setPlaceholderText("0");
    e->setObjectName(QString("rowEntry%1").arg(i));
    e->setAccessibleName(headers.back());
    e->setEnabled(!view.locked[i]);
    cells.push_back(e);
    liter_entries_.push_back(e);
    liter_locked_.push_back(view.locked[i]);
    rows_box_->addWidget(TableDataRow(p, cells, i % 2 == 1));
  }
  if (view.cells.empty()) {
    auto* empty = new QLabel(Q(view.empty_text));
    empty->setObjectName("rowsEmpty");
    empty->setWordWrap(true);
    rows_box_->addWidget(empty);
  }
  if (shown) rows_holder_->show();
  liter_source_->setText(Q(view.liter_source));
  // The rows scroll sideways only: the card grows with them.
  if (auto* scroll = qobject_cast<QScrollArea*>(rows_holder_->parentWidget()->parentWidget())) {
    scroll->setFixedHeight(rows_box_->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
  }
}

// A long statement has thousands of row widgets: they go in short batches.
void HakedisWindow::RetireRows(std::function<void()> done) {
  liter_entries_.clear();
  liter_locked_.clear();
  const bool shown = isVisible();
  std::vector<QPointer<QWidget>> rows;
  rows.reserve(static_cast<size_t>(rows_box_->count()));
  while (QLayoutItem* item = rows_box_->takeAt(rows_box_->count() - 1)) {
    if (QWidget* row = item->widget()) {
      if (shown) row->hide();
      rows.emplace_back(row);
    }
    delete item;
  }
  DeleteInBatches(this, std::move(rows), std::move(done));
}

void HakedisWindow::RenderSummary() {
  const Palette p = app_.Palette();
  const std::vector<hakedis::SummaryLine>& lines = session_->Summary();
  if (lines.empty()) return;
  ClearBox(summary_box_);
  summary_box_->addWidget(TableHeaderRow(p, {"Kalem", "Tutar"}));
  for (size_t i = 0; i < lines.size(); ++i) {
    QLabel* label = CellLabel(lines[i].label, false, lines[i].total);
    QLabel* amount = CellLabel(lines[i].amount, true, true);
    label->setObjectName(QString("summaryLabel%1").arg(i));
    amount->setObjectName(QString("summaryAmount%1").arg(i));
    summary_box_->addWidget(lines[i].total ? TotalsRow(p, {label, amount})
                                           : TableDataRow(p, {label, amount}, i % 2 == 1));
  }
}

}  // namespace zorvet::ui
