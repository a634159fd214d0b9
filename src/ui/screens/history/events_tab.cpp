// "Dosya Hareketleri": the events of the active work file, newest first.
#include <QVBoxLayout>
#include <QWidget>

#include "store/workfiles.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/tab_parts.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"

namespace zorvet::ui {

QWidget* FileEventsTab(PageContext& app, QWidget* parent) {
  auto* tab = new QWidget(parent);
  tab->setObjectName(QStringLiteral("fileEventsTab"));
  // An id of 0 or less gives no events and no message, so the tab is still built, just without
  // rows.
  EventsRead read = ReadFileEvents(app.RecordStore(), store::GetActiveFileID(app.RecordStore()));
  // A failed read arrives only as a log line here; the card and table are built all the same.
  Replay(app, read.messages);

  // The card in its place before it is filled.
  QVBoxLayout* box = PlacedTableCard(Column(tab, 12), app.Palette(), QStringLiteral("Dosya Hareketleri"),
                                     Q(FileEventsSubtitle(app.ActiveFile())), 1);
  // The three titles, the three widths and the three cells of FileEventCells match by position, so
  // a new column has to be added to each of them.
  DataTable* table = NewListTable({"Tarih", "İşlem", "Ayrıntı"}, {180, 320, 520}, QStringLiteral("fileEventsTable"),
                                  kFileEventsEmpty, box->parentWidget());
  table->SetRows(RowsOf(read.events, FileEventCells));
  box->addWidget(table->Fill(180), 1);
  MakeLabelsPlain(tab);
  return tab;
}

}  // namespace zorvet::ui
