// "Sürüm Arşivi": the archived versions of the statements, newest first, with
// a search over file number, company, work and statement number.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/tab_parts.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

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
  void RunSearch() {
    preparing_->setVisible(app_.ArchivePreparing());
    store::Archive* archive = app_.VersionArchive();
    if (!archive) return;
    VersionsRead read = SearchVersions(*archive, search_->text().toStdString());
    Replay(app_, read.messages);
    if (read.versions) table_->SetRows(RowsOf(*read.versions, VersionCells));
  }

  PageContext& app_;
  QLineEdit* search_ = nullptr;
  QLabel* preparing_ = nullptr;
  DataTable* table_ = nullptr;
};

}  // namespace

QWidget* VersionsTab(PageContext& app, QWidget* parent) { return new VersionsView(app, parent); }

}  // namespace zorvet::ui
