// The hakediş window's rows card (fuel rows or work items with their entry)
// and its summary card (the lines A ... NET).
#include <memory>
#include <string_view>

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/windows/hakedis_rows_model.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {
namespace {

constexpr std::string_view kPreparingRows = "Hakediş satırları hazırlanıyor...";

// Removes every item of the box; the widgets go with the next event turn.
void ClearBox(QVBoxLayout* box) {
  // takeAt hands over ownership of the item and gives null once the box is empty, which ends the
  // loop. A layout item does not own its widget, so both have to be released: without the
  // deleteLater the old widgets would stay on the card as children of its parent.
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

// liter_source_ is only placed here, so it has to exist before this call. rows_ and rows_empty_
// are created here, and RenderRows and BuildGroupRowsSoon use them unchecked, so the card must be
// built before either runs.
void HakedisWindow::BuildRowsCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box =
      session_->UsesFuel()
          ? PlacedCard(column, p, "Yapılan İşler / Litre Girişi",
                       "Litreler Fiyat Farkı kaydından otomatik aktarılır; aktarılan satırlar salt okunurdur.")
          : PlacedCard(column, p, "Yapılan İşler / Metraj Girişi",
                       "Satırlar sözleşmenin birim fiyat cetvelinden gelir. Bu dönemde gerçekleşen miktarı girin.");
  box->addWidget(liter_source_);
  rows_ = new HakedisRowsView(p, box->parentWidget());
  box->addWidget(rows_);
  rows_empty_ = new QLabel(box->parentWidget());
  rows_empty_->setObjectName("rowsEmpty");
  rows_empty_->setWordWrap(true);
  rows_empty_->hide();
  box->addWidget(rows_empty_);
}

void HakedisWindow::BuildSummaryCard(QVBoxLayout* column) {
  summary_box_ = PlacedCard(column, app_.Palette(), "Hakediş Özeti (Ör No 4-8)", "");
  summary_box_->setSpacing(0);
  auto* none = new QLabel("Hesaplama yapılmadı.", summary_box_->parentWidget());
  none->setObjectName("summaryEmpty");
  summary_box_->addWidget(none);
}

// Dropping the pending period first turns a timer still waiting from BuildGroupRowsSoon into a
// no-op. Otherwise it would later replace these rows with those of the period at the open.
void HakedisWindow::BuildGroupRows() {
  pending_period_.reset();
  RenderRows(session_->BuildRows(ReadForm()));
}

void HakedisWindow::BuildGroupRowsSoon() {
  // A work's items are few: no reason to wait.
  if (!session_->UsesFuel()) {
    BuildGroupRows();
    return;
  }
  // The period the window opened on, whatever the selection does meanwhile.
  pending_period_ = host_->Selection().Period();
  rows_empty_->setText(Q(std::string(kPreparingRows)));
  rows_empty_->show();
  // A timer of a millisecond: a zero one is a posted call, run in the same
  // turn as the shown window's first layout and paint.
  QTimer::singleShot(1, this, [this] { EnsureRows(); });
}

// The timer and RowsTable both end up here, and the first to arrive does the work. The period is
// copied out and cleared before the rows are built, so a later or nested call returns at once.
void HakedisWindow::EnsureRows() {
  if (!pending_period_ || closing_) return;
  const core::Period period = *pending_period_;
  pending_period_.reset();
  RenderRows(session_->BuildRows(ReadForm(), period));
}

void HakedisWindow::RefreshGroupRows() {
  // The entries are widgets, so they are read here on the UI thread. The task gets only the copied
  // form, the session and a shared view to fill, and the completion moves that view into the table
  // if the window still exists.
  auto form = std::make_shared<hakedis::Form>(ReadForm());
  auto view = std::make_shared<hakedis::RowsView>();
  hakedis::Session* session = session_.get();
  QPointer<HakedisWindow> self(this);
  RunTask({"Hakediş satırları", std::string(kPreparingRows),
           [session, form, view](std::stop_token) { *view = session->BuildRows(*form); },
           [self, view] {
             if (self) self->RenderRows(std::move(*view));
           }});
}

void HakedisWindow::RenderRows(hakedis::RowsView view) {
  // Emptiness is noted and both texts are taken before SetRows, because the view is moved into it.
  // The last line then also hides the preparing text once there are rows.
  const bool empty = view.cells.empty();
  rows_empty_->setText(Q(view.empty_text));
  liter_source_->setText(Q(view.liter_source));
  rows_->SetRows(std::move(view));
  rows_empty_->setVisible(empty);
}

void HakedisWindow::RenderSummary() {
  const Palette p = app_.Palette();
  const std::vector<hakedis::SummaryLine>& lines = session_->Summary();
  // With no lines the card keeps what it shows, be it the placeholder or an earlier summary, so
  // this check has to come before ClearBox.
  if (lines.empty()) return;
  ClearBox(summary_box_);
  if (const std::string& warning = session_->HistoryWarning(); !warning.empty()) {
    FlexText* note = WarningNote(p, Q(warning));
    note->setObjectName("summaryHistoryWarning");
    note->setContentsMargins(0, 0, 0, Pad());
    summary_box_->addWidget(note);
  }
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
