// "Sürüm Arşivi": the archived versions of the statements, newest first, with
// a search over file number, company, work and statement number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/text.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/kept_read.hpp"
#include "ui/screens/history/tab_parts.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/table_row.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

constexpr const char* kListedIdsState = "history.versions.ids";
constexpr std::string_view kVersionsReading = "Sürüm arşivi okunuyor...";

class VersionsView : public QWidget {
 public:
  VersionsView(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("versionsTab"));
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Dosya no, yüklenici, iş adı veya hakediş no"));
    NameControl(search_, QStringLiteral("versionSearch"));
    connect(search_, &QLineEdit::returnPressed, this, [this] { RunSearch(); });
    auto* find = NewButton(QStringLiteral("Ara"), "", [this] { RunSearch(); });

    // While the first versions are written after the start, the list lacks some.
    preparing_ = new QLabel(QStringLiteral("Sürüm arşivi hazırlanıyor; bitince Ara ile listeyi yenileyin."));
    preparing_->setObjectName(QStringLiteral("versionsPreparingNote"));
    preparing_->setWordWrap(true);
    // The card in its place before it is filled, the search row before the table.
    QVBoxLayout* box = PlacedTableCard(Column(this, 12), app.Palette(), QStringLiteral("Hakediş Sürüm Arşivi"),
                                       QStringLiteral("Her rapor üretiminde içerik değiştiyse yeni sürüm yazılır; "
                                                      "aynı içerik tekrar arşivlenmez."),
                                       1);
    box->addWidget(SplitActionBar(search_, find));
    table_ = NewListTable({"Tarih", "Dosya", "Hakediş", "Sürüm", "Durum", "İşlem", "Özet (SHA-256)"},
                          {160, 110, 90, 80, 150, 320, 200}, QStringLiteral("versionsTable"), kVersionsEmpty,
                          box->parentWidget());
    box->addWidget(table_->Fill(180), 1);
    box->addWidget(preparing_);
    MakeLabelsPlain(this);
    RunSearch();
  }

 private:
  // The ids in their order, read beside the UI thread (a ten-year store takes
  // them longer than a frame) or kept from the last read while the store
  // stays; the rows a block at a time as they are shown. A failed read leaves
  // the table as it was.
  void RunSearch() {
    preparing_->setVisible(app_.ArchivePreparing());
    store::Archive* archive = app_.VersionArchive();
    if (!archive) return;
    const std::string text = core::TrimSpace(search_->text().toStdString());
    // Counted before a kept list is shown too, so a read still running drops its result.
    const int asked = ++asked_;
    if (const auto* kept = KeptFor<std::vector<int64_t>>(app_, kListedIdsState, text)) return Show(*kept);
    if (ids_.empty()) table_->SetEmptyText(Q(kVersionsReading));
    const uint64_t generation = app_.RecordStore().Generation();  // before the read it stands for
    app_.ReadBeside(this, [this, archive, text, generation, asked]() -> std::function<void()> {
      VersionIdsRead read = SearchVersionIds(*archive, text);
      return [this, text, generation, asked, read = std::move(read)]() mutable {
        if (asked != asked_) return;  // a later search is read instead
        Replay(app_, read.messages);
        table_->SetEmptyText(Q(kVersionsEmpty));
        if (!read.ids) return;
        Show(*Keep(app_, kListedIdsState, text, generation, std::move(*read.ids)));
      };
    });
  }

  void Show(const std::vector<int64_t>& ids) {
    ids_ = ids;
    seen_.clear();
    table_->SetPagedRows(static_cast<int>(ids_.size()), [this](int first, int count) { return RowsFrom(first, count); });
  }

  std::vector<TableRow> RowsFrom(int first, int count) {
    return RowsByIds(
        ids_, first, count,
        [this](const std::vector<int64_t>& wanted) {
          Feedbacks messages;
          std::vector<store::HakedisVersion> versions;
          if (store::Archive* archive = app_.VersionArchive()) versions = ReadVersions(*archive, wanted, messages);
          Replay(app_, messages);
          return versions;
        },
        VersionCells, seen_);
  }

  PageContext& app_;
  QLineEdit* search_ = nullptr;
  QLabel* preparing_ = nullptr;
  DataTable* table_ = nullptr;
  std::vector<int64_t> ids_;                         // the listed versions, in order
  std::map<int64_t, store::HakedisVersion> seen_;    // those read so far
  int asked_ = 0;                                    // the latest search asked for
};

}  // namespace

QWidget* VersionsTab(PageContext& app, QWidget* parent) { return new VersionsView(app, parent); }

}  // namespace zorvet::ui
