/*
 * Shows the open drafts in a table and lets the user continue or delete the selected one. The
 * constructor reads the list once and keeps it beside the table, whose selection callback stores
 * the row index. Both buttons go through Selected, which turns that index into a draft or replays
 * the warning. Continuing leads on to the Hakedis destination, while deleting builds this page
 * anew.
 */
#include "ui/screens/drafts/drafts_screen.hpp"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/drafts/drafts_logic.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

void ShowDraftsScreen(PageContext& app) {
  app.SetContentFixed(Destination::Drafts, new DraftsScreen(app, app.PageParent(true)));
}

DraftsScreen::DraftsScreen(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("draftsScreen"));
  OpenDrafts open = LoadOpenDrafts(app.RecordStore());
  Replay(app, open.messages);
  // Has to come before the subtitle and the rows, as both are made from drafts_.
  drafts_ = std::move(open.drafts);

  const QString subtitle =
      drafts_.empty()
          ? QStringLiteral("Açık taslak yok. Hakediş ekranında yapılan çalışmalar otomatik olarak buraya düşer.")
          : QStringLiteral("Kaydedilmiş fakat henüz kesinleşmemiş hakedişler.");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The card in place before it is filled, the table made in it: a filled
  // widget added to the page is walked again with all it holds.
  QVBoxLayout* box = PlacedCard(column, app.Palette(), QStringLiteral("Açık Taslaklar"), subtitle, 1);
  box->setSpacing(8);
  QWidget* body = box->parentWidget();
  body->parentWidget()->setObjectName(QStringLiteral("draftsCard"));

  table_ = new DataTable({"Hakediş No", "Dönem", "İş", "Yüklenici", "Son İşlem", "Güncelleme"},
                         {110, 200, 300, 260, 260, 170}, body);
  table_->setObjectName(QStringLiteral("draftsTable"));
  table_->SetEmptyText(QStringLiteral("Açık taslak yok."));
  std::vector<TableRow> rows;
  rows.reserve(drafts_.size());
  // The rows follow the order of drafts_, because the row number reported by the table is later
  // used as an index into drafts_.
  for (const store::HakedisDraft& d : drafts_) rows.push_back(DraftRow(d));
  table_->SetRows(std::move(rows));
  table_->on_select = [this](int row) { selected_ = row; };
  box->addWidget(table_->Fill(200), 1);
  box->addWidget(ActionBar(
      {
          PrimaryButton(QStringLiteral("Seçili Taslağa Devam Et"), "", [this] { ContinueSelected(); }),
          NewButton(QStringLiteral("Seçili Taslağı Sil"), "", [this] { DeleteSelected(); }),
      },
      body));
}

// The pointer leads into drafts_ and so lives no longer than this page; DeleteSelected copies the
// draft for that reason.
const store::HakedisDraft* DraftsScreen::Selected() {
  Feedbacks messages;
  const store::HakedisDraft* draft = SelectedDraft(drafts_, selected_, messages);
  Replay(app_, messages);
  return draft;
}

void DraftsScreen::ContinueSelected() {
  const store::HakedisDraft* draft = Selected();
  if (!draft) return;
  DraftOutcome out = ContinueDraft(app_.RecordStore(), *draft);
  Replay(app_, out.messages);
  // After a failed activation the page stays open with its selection, and neither the change
  // notice nor the page switch happens.
  if (!out.ok) return;
  app_.StoreChanged();
  app_.Open(Destination::Hakedis);
}

void DraftsScreen::DeleteSelected() {
  const store::HakedisDraft* draft = Selected();
  if (!draft) return;
  // The answer may come after the page is gone: it holds only the context and a copy.
  PageContext& app = app_;
  // Capturing the reference by reference binds to the context itself and not to the local name, so
  // the callback does not depend on this method's frame. The draft is copied because drafts_ goes
  // away with the page.
  app_.Confirm("Taslak", "Taslak silinsin mi? Bu işlem geri alınamaz.", [&app, chosen = *draft](bool yes) {
    if (!yes) return;
    DraftOutcome out = DeleteDraft(app.RecordStore(), chosen);
    Replay(app, out.messages);
    // Showing the page again reads the list from the store, which drops the deleted row and clears
    // the selection. After a failure the present page is kept.
    if (out.ok) ShowDraftsScreen(app);
  });
}

}  // namespace zorvet::ui
