/*
 * Leads the user through a restore: probe for a running job, choose an archive, confirm, run the
 * task in the background behind a modal dialog, then restart or quit. Each step continues in the
 * callback of the one before, so nothing here waits. The task's hooks bring its outcome back as
 * posted steps: `finished` releases the busy dialog, then `restored` or `stranded` asks the
 * closing question. The context is captured by reference throughout and must outlive these
 * callbacks.
 */
#include "ui/screens/history/backup_restore.hpp"

#include <optional>
#include <system_error>
#include <utility>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/paths.hpp"
#include "ui/screens/history/backup_logic.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/util.hpp"

namespace zorvet::ui {

namespace fs = std::filesystem;

namespace {

// Restart or quit; a failed restart is named and asked again, because the
// session cannot go on without its store.
void AskRestartOrQuit(PageContext& app, std::string_view title, const std::string& text, const fs::path& safety) {
  app.ConfirmCustom(title, text, "Yeniden Başlat", "Kapat", [&app, safety](bool restart) {
    // Declining quits too: neither answer leads back to the session.
    if (!restart) {
      QuitProgram(app);
      return;
    }
    // The new process is started before this one quits, so a failed start can still be reported
    // here.
    const core::Status started = RestartApplication(app.Desktop());
    if (started.ok()) {
      QuitProgram(app);
      return;
    }
    const std::string failure = "Yeniden başlatma başarısız: " + started.error().Text();
    app.Log(failure);
    // Asks again with the new failure as its text and the same safety path, and so goes round
    // until a restart works or the user quits.
    PromptRestartOnClosedStore(app, failure, safety);
  });
}

void StartRestore(PageContext& app, const fs::path& archive_path) {
  store::Archive* archive = app.VersionArchive();
  // The hook is made before the dialog exists, so both share this holder, which is filled after
  // the job has started. The QPointer inside turns null when the dialog is deleted, and the hook
  // then does nothing.
  auto busy = std::make_shared<QPointer<RestoreBusyDialog>>();
  RestoreTaskHooks hooks;
  hooks.messages = &app;
  hooks.post = [&app](std::function<void()> step) { app.Post(std::move(step)); };
  hooks.finished = [busy] {
    if (*busy) (*busy)->Finish();
  };
  hooks.restored = [&app](fs::path safety) { PromptRestartAfterRestore(app, safety); };
  hooks.stranded = [&app](std::string failure, fs::path safety) { PromptRestartOnClosedStore(app, failure, safety); };
  const bool started = StartLongJob(
      app, kRestoreJobName, "Geri yükleme sürüyor...",
      // Not stoppable: from the store's closing on, only its end or the safety backup puts things right.
      [&app, archive, archive_path, hooks](std::stop_token) {
        // The body owns copies of the hooks and the path, since StartRestore returns while the job
        // is still running.
        RunRestoreTask(*archive, app.RecordStore(), archive_path, hooks);
      });
  // A refused start gets no dialog, as no `finished` step would ever come to close it.
  if (!started) return;
  *busy = new RestoreBusyDialog(app.MainWindow());
  (*busy)->show();
}

}  // namespace

bool StartLongJob(PageContext& app, std::string_view name, std::string_view status,
                  std::function<void(std::stop_token)> body) {
  if (!app.StartLongJob(name, std::move(body))) return false;
  // Set only after the start was accepted, so a refusal does not announce work that is not
  // running.
  app.SetStatus(status);
  return true;
}

void ConfirmAndRestore(PageContext& app) {
  store::Archive* archive = app.VersionArchive();
  if (archive == nullptr) {
    app.ShowWarning(kNoArchiveService);
    return;
  }
  // Refused before the choice too, so nobody picks an archive in vain; the
  // slot itself is taken only once the user has confirmed.
  if (auto probe = app.TryBeginLongJob(kRestoreJobName); !probe.ok()) {
    app.ShowWarning(probe.error().message);
    return;
  }
  QString folder;
  std::error_code ec;
  // Opening the folder tests that it exists and can be read, and the error code keeps a failure
  // from throwing. On failure the dialog gets an empty start folder.
  if (fs::directory_iterator probe(archive->BackupDir(), ec); !ec) folder = Q(core::PathText(archive->BackupDir()));
  app.DialogService().OpenFile(app.MainWindow(), QStringLiteral("Geri Yüklenecek Yedek"), folder,
                               {QStringLiteral("ZIP (*.zip)")}, [&app](std::optional<QString> chosen) {
                                 // A cancelled dialog and an empty choice both end the restore
                                 // before the question is asked.
                                 if (!chosen || chosen->isEmpty()) return;
                                 const fs::path path = core::PathFromText(chosen->toStdString());
                                 app.Confirm("Zorvet", RestoreConfirmText(), [&app, path](bool yes) {
                                   if (yes) StartRestore(app, path);
                                 });
                               });
}

void PromptRestartAfterRestore(PageContext& app, const fs::path& safety) {
  AskRestartOrQuit(app, "Geri Yükleme Tamamlandı", RestoreDoneText(safety), safety);
}

void PromptRestartOnClosedStore(PageContext& app, const std::string& failure, const fs::path& safety) {
  AskRestartOrQuit(app, "Program Yeniden Başlatılmalı", StoreClosedText(failure, safety), safety);
}

void QuitProgram(PageContext& app) {
  if (QMainWindow* window = app.MainWindow()) window->close();
  // Also when something refused the close: nothing may go on on a closed store.
  QCoreApplication::quit();
}

// The chosen window flags give a title bar without a close button, and the application-wide
// modality blocks input to the other windows. Since the dialog deletes itself on close, outside
// holders need a guarded pointer such as the QPointer in StartRestore.
RestoreBusyDialog::RestoreBusyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("restoreBusyDialog"));
  setWindowTitle(QStringLiteral("Geri Yükleme"));
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* box = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Geri yükleme sürüyor...\nBitene kadar program kullanılamaz."));
  label->setTextFormat(Qt::PlainText);
  box->addWidget(label);
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);  // no steps to count: the store reports none
  bar->setTextVisible(false);
  bar->setMinimumWidth(320);
  box->addWidget(bar);
}

void RestoreBusyDialog::Finish() {
  // Must be set before close(): closeEvent and reject both refuse while it is false, and the
  // dialog would stay up.
  finished_ = true;
  close();
}

void RestoreBusyDialog::reject() {
  // Escape arrives here without a close event, so it needs a guard of its own.
  if (finished_) QDialog::reject();
}

void RestoreBusyDialog::closeEvent(QCloseEvent* event) {
  if (!finished_) {
    event->ignore();
    return;
  }
  // The base class calls reject() in turn, which lets the close through because finished_ is
  // already true.
  QDialog::closeEvent(event);
}

}  // namespace zorvet::ui
