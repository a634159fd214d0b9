/*
 * Builds the backup page, lists the stored backups and starts a full backup on a worker thread.
 * Reload fills records_ from the archive and the table from records_, so a table row number is
 * also an index into records_; selected_ holds that number, or -1 for none. The task started by
 * StartBackup can reach the page only through a guarded pointer, which leads back through OnSaved
 * to Reload if the page still exists. Without an archive, BackupTab returns a page that holds just
 * a note.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text.hpp"
#include "ui/screens/history/backup_logic.hpp"
#include "ui/screens/history/backup_restore.hpp"
#include "ui/screens/history/backup_tab.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/util.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Headers and widths are filled in one pass, so both keep the order of kBackupColumns; the cells
// from BackupTableRows must follow that order too.
DataTable* NewBackupTable(QWidget* parent) {
  std::vector<std::string> headers;
  std::vector<float> widths;
  for (const BackupColumn& c : kBackupColumns) {
    headers.emplace_back(c.header);
    widths.push_back(c.width);
  }
  auto* table = new DataTable(std::move(headers), std::move(widths), parent);
  table->setObjectName(QStringLiteral("backupTable"));
  table->SetEmptyText(QStringLiteral("Henüz tam yedek alınmadı."));
  return table;
}

}  // namespace

BackupTabPage::BackupTabPage(PageContext& app, store::Archive& archive, QWidget* parent)
    : QWidget(parent), app_(app), archive_(archive) {
  setObjectName(QStringLiteral("backupTab"));
  const Palette p = app.Palette();

  // The card in place before it is filled, each part made in it: a filled
  // widget added to the page is walked again with all it holds.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* column = PlacedCard(outer, p, QStringLiteral("Tam Yedekleme"),
                                   QStringLiteral("Yedek ZIP dosyası veritabanını, rapor arşivini, dışa aktarımları "
                                                  "ve ticket klasörünü içerir."),
                                   1);
  column->setSpacing(Pad());
  QWidget* body = column->parentWidget();
  column->addWidget(Labeled(
      QStringLiteral("Açıklama"),
      [this](QWidget* at) {
        note_ = new QLineEdit(at);
        note_->setPlaceholderText(QStringLiteral("Yedek açıklaması (isteğe bağlı)"));
        return note_;
      },
      body));
  QPushButton* backup = PrimaryButton(QStringLiteral("Tam Yedek Al"), "", [this] { StartBackup(); });
  column->addWidget(
      ActionBar({backup, NewButton(QStringLiteral("Yedekten Geri Yükle"), "", [this] { ConfirmAndRestore(app_); }),
                 NewButton(QStringLiteral("Yedek Klasörünü Aç"), "", [this] { OpenFolder(); }),
                 NewButton(QStringLiteral("Seçili Yedeği Göster"), "", [this] { ShowSelected(); })},
                body));
  table_ = NewBackupTable(body);
  table_->on_select = [this](int row) { selected_ = row; };
  column->addWidget(table_->Fill(160), 1);
  auto* hint = new QLabel(
      QStringLiteral("Geri yükleme öncesinde otomatik güvenlik yedeği alınır ve uygulamanın yeniden başlatılması "
                     "gerekir."),
      body);
  hint->setTextFormat(Qt::PlainText);
  hint->setWordWrap(true);
  column->addWidget(hint);
  // Has to come last, because Reload writes to table_. If the read fails here, the page opens
  // without rows.
  Reload();
}

void BackupTabPage::Reload() {
  auto listed = archive_.ListBackups(kBackupListLimit);
  if (!listed.ok()) {
    app_.Log("Yedek geçmişi okunamadı: " + listed.error().Text());
    return;
  }
  records_ = std::move(listed.value());
  // The old index could mean a different backup in the new list. A failed read has returned above,
  // so rows, records and selection still match then.
  selected_ = -1;
  std::vector<TableRow> rows = BackupTableRows(records_);
  table_->SetRows(std::move(rows));
}

void BackupTabPage::StartBackup() {
  // Copied out of the field now, so text typed while the backup runs does not change the note it
  // is stored with.
  const std::string note = core::TrimSpace(note_->text().toStdString());
  BackupTaskHooks hooks;
  hooks.messages = &app_;
  hooks.post = [app = &app_](std::function<void()> step) { app->Post(std::move(step)); };
  // A tab rebuilt meanwhile is gone: its successor lists the new archive itself.
  hooks.saved = [tab = QPointer<BackupTabPage>(this)] {
    if (tab) tab->OnSaved();
  };
  // The task gets the archive by pointer and the rest by value, without `this`, because the tab
  // can be rebuilt while the thread runs. The result can be ignored: on a refusal StartLongJob has
  // already warned, and the note stays in its field.
  StartLongJob(app_, kBackupJobName, "Yedek alınıyor...",
               [archive = &archive_, note, hooks](std::stop_token stop) {
                 RunFullBackupTask(*archive, note, hooks, std::move(stop));
               });
}

void BackupTabPage::OnSaved() {
  note_->clear();
  Reload();
}

void BackupTabPage::OpenFolder() {
  if (core::Status opened = OpenWithSystem(app_.Desktop(), archive_.BackupDir()); !opened.ok())
    app_.ShowError(opened.error());
}

void BackupTabPage::ShowSelected() {
  // With three records, rows 0 to 2 pass; -1, the value after a successful reload, gets the
  // warning.
  if (selected_ < 0 || selected_ >= static_cast<int>(records_.size())) {
    app_.ShowWarning("Önce bir yedek seçin.");
    return;
  }
  // The folder, not the archive: a stored path may lie anywhere.
  OpenFolder();
}

QWidget* BackupTab(PageContext& app, QWidget* parent) {
  if (store::Archive* archive = app.VersionArchive()) return new BackupTabPage(app, *archive, parent);
  auto* page = new QWidget(parent);
  auto* box = new QVBoxLayout(page);
  box->addWidget(MutedNote(app.Palette(), Q(kNoArchiveService)));
  box->addStretch(1);
  return page;
}

}  // namespace zorvet::ui
