// "Dosya Hareketleri": the events of the active work file, newest first.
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
  EventsRead read = ReadFileEvents(app.RecordStore(), store::GetActiveFileID(app.RecordStore()));
  Replay(app, read.messages);

  DataTable* table =
      NewListTable({"Tarih", "İşlem", "Ayrıntı"}, {180, 320, 520}, QStringLiteral("fileEventsTable"), kFileEventsEmpty);
  table->SetRows(RowsOf(read.events, FileEventCells));
  StackCards(tab,
             {TableCard(app.Palette(), QStringLiteral("Dosya Hareketleri"), Q(FileEventsSubtitle(app.ActiveFile())),
                        nullptr, table, 180, nullptr)},
             0);
  MakeLabelsPlain(tab);
  return tab;
}

}  // namespace zorvet::ui
