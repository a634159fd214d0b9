// "Rapor Arşivi": the operations log, newest first, with the document of the
// selected entry and the archive folder opened through the system.
#include <cstdint>
#include <map>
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
    // The ids at once, the rows a block at a time as they are shown.
    OperationIdsRead read = ReadReportArchive(app.RecordStore());
    Replay(app, read.messages);
    ids_ = std::move(read.ids);

    // The card in its place before it is filled.
    QVBoxLayout* box = PlacedTableCard(Column(this, 12), app.Palette(), QStringLiteral("Rapor Arşivi"),
                                       QStringLiteral("Oluşturulan tüm Excel ve PDF raporları"), 1);
    // The file's name in a column of its own: the folder is the same for most rows.
    table_ = NewListTable({"Tarih", "Tür", "Başlık", "Kayıt", "Toplam", "Dosya", "Klasör"},
                          {160, 160, 360, 80, 150, 300, 320},
                          QStringLiteral("reportArchiveTable"), kReportArchiveEmpty, box->parentWidget());
    table_->SetPagedRows(static_cast<int>(ids_.size()),
                         [this](int first, int count) { return RowsFrom(first, count); });
    table_->on_select = [this](int row) { selected_ = row; };
    box->addWidget(table_->Fill(180), 1);
    box->addWidget(ButtonRow({NewButton(QStringLiteral("Dosyayı Aç"), "", [this] { OpenSelected(); }),
                              NewButton(QStringLiteral("Arşiv Klasörünü Aç"), "", [this] { OpenFolder(); })},
                             box->parentWidget()));
    MakeLabelsPlain(this);
  }

 private:
  std::vector<TableRow> RowsFrom(int first, int count) {
    return RowsByIds(
        ids_, first, count,
        [this](const std::vector<int64_t>& wanted) {
          Feedbacks messages;
          std::vector<store::Operation> operations = ReadOperations(app_.RecordStore(), wanted, messages);
          Replay(app_, messages);
          return operations;
        },
        ReportArchiveCells, seen_);
  }

  void OpenSelected() {
    const store::Operation* chosen = nullptr;
    if (selected_ >= 0 && selected_ < static_cast<int>(ids_.size())) {
      table_->Model()->EnsureRow(static_cast<size_t>(selected_));
      if (auto it = seen_.find(ids_[static_cast<size_t>(selected_)]); it != seen_.end()) chosen = &it->second;
    }
    Replay(app_, OpenOperationFile(app_.Desktop(), chosen));
  }
  void OpenFolder() { Replay(app_, OpenStoredPath(app_.Desktop(), app_.Folders().HistoryReportDir, true)); }

  PageContext& app_;
  std::vector<int64_t> ids_;
  std::map<int64_t, store::Operation> seen_;  // those read so far
  int selected_ = -1;
  DataTable* table_ = nullptr;
};

}  // namespace

QWidget* ReportArchiveTab(PageContext& app, QWidget* parent) { return new ReportArchiveView(app, parent); }

}  // namespace zorvet::ui
