// "Rapor Arşivi": the operations log, newest first, with the document of the
// selected entry and the archive folder opened through the system.
#include <vector>

#include <QVBoxLayout>
#include <QWidget>

#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/tab_parts.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

class ReportArchiveView : public QWidget {
 public:
  ReportArchiveView(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("reportArchiveTab"));
    OperationsRead read = ReadReportArchive(app.RecordStore());
    Replay(app, read.messages);
    operations_ = std::move(read.operations);

    // The card in its place before it is filled.
    QVBoxLayout* box = PlacedTableCard(Column(this, 12), app.Palette(), QStringLiteral("Rapor Arşivi"),
                                       QStringLiteral("Oluşturulan tüm Excel ve PDF raporları"), 1);
    table_ = NewListTable({"Tarih", "Tür", "Başlık", "Kayıt", "Toplam", "Dosya"}, {160, 160, 400, 80, 150, 380},
                          QStringLiteral("reportArchiveTable"), kReportArchiveEmpty, box->parentWidget());
    table_->SetRows(RowsOf(operations_, ReportArchiveCells));
    table_->on_select = [this](int row) { selected_ = row; };
    box->addWidget(table_->Fill(180), 1);
    box->addWidget(ButtonRow({NewButton(QStringLiteral("Dosyayı Aç"), "", [this] { OpenSelected(); }),
                              NewButton(QStringLiteral("Arşiv Klasörünü Aç"), "", [this] { OpenFolder(); })},
                             box->parentWidget()));
    MakeLabelsPlain(this);
  }

 private:
  void OpenSelected() { Replay(app_, OpenOperationFile(app_.Desktop(), operations_, selected_)); }
  void OpenFolder() { Replay(app_, OpenStoredPath(app_.Desktop(), app_.Folders().HistoryReportDir, true)); }

  PageContext& app_;
  std::vector<store::Operation> operations_;
  int selected_ = -1;
  DataTable* table_ = nullptr;
};

}  // namespace

QWidget* ReportArchiveTab(PageContext& app, QWidget* parent) { return new ReportArchiveView(app, parent); }

}  // namespace zorvet::ui
