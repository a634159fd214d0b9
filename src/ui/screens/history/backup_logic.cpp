/*
 * Formats the backup history and its dialog texts, and carries out a backup or a restore as a task
 * body that touches no widget itself. Results go to Messages, and widget steps go to `post` as
 * closures. A backup ends as stopped, failed or made. A restore ends as done, failed with the
 * store still open, or failed with it closed, and the last case leads to a dialog that ends the
 * session.
 */
#include "ui/screens/history/backup_logic.hpp"

#include "core/paths.hpp"
#include "core/text.hpp"
#include "store/store.hpp"
#include "ui/shell/format.hpp"

namespace zorvet::ui {

namespace {

// Trimming serves the test alone; a text with content keeps its outer spaces.
std::string DashIfBlank(const std::string& text) { return core::TrimSpace(text).empty() ? "-" : text; }

}  // namespace

std::vector<std::vector<std::string>> BackupTableRows(const std::vector<store::BackupRecord>& records) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(records.size());
  for (const store::BackupRecord& r : records) {
    NameAndFolder file = SplitStoredPath(r.BackupPath);
    // Six cells in the order of kBackupColumns, the stored path split over the last two.
    rows.push_back({StampTR(r.CreatedAt), r.BackupType, store::FormatBytes(r.SizeBytes), DashIfBlank(r.Notes),
                    std::move(file.name), std::move(file.folder)});
  }
  return rows;
}

std::string BackupDoneText(const std::filesystem::path& archive, const std::vector<std::string>& left_out) {
  std::string text = "Tam yedek oluşturuldu:\n" + core::ShownPath(archive);
  if (!left_out.empty()) {
    text += "\n\nAdları geri yüklemede kabul edilmeyeceği için yedeğe alınmayan dosyalar:";
    for (const std::string& name : left_out) text += "\n" + name;
  }
  return text;
}

std::string RestoreConfirmText() {
  return "Seçilen yedek geri yüklenecek ve mevcut veriler değiştirilecek.\n"
         "Önce otomatik güvenlik yedeği alınır. Devam edilsin mi?";
}

std::string RestoreDoneText(const std::filesystem::path& safety) {
  return "Geri yükleme tamamlandı.\n\nGüvenlik yedeği:\n" + core::ShownPath(safety) +
         "\n\nVeritabanı yeniden yüklendiği için bu oturum kapatılmalıdır.";
}

std::string StoreClosedText(std::string_view failure, const std::filesystem::path& safety) {
  std::string text(failure);
  text +=
      "\n\nVeritabanı bağlantısı kapatıldığı için bu oturum devam edemez; programı yeniden başlatın veya "
      "kapatın.";
  // An empty path means there is no safety backup to point to, so the paragraph is dropped.
  if (!safety.empty()) {
    text += "\n\nGüvenlik yedeği (geri yükleme öncesindeki veriler):\n" + core::ShownPath(safety);
  }
  return text;
}

bool StoreIsOpen(store::Store& store) {
  return store.Read([](store::Db& db) { return db.IsOpen(); });
}

void RunFullBackupTask(store::Archive& archive, const std::string& note, const BackupTaskHooks& hooks,
                       std::stop_token stop) {
  Messages& m = *hooks.messages;
  store::PathOutcome made = archive.CreateBackup(note, std::move(stop));
  // Tested before ok(), so that a stop the user asked for gets a log line and not an error dialog.
  if (made.stopped) {
    m.Log(std::string(store::kBackupStoppedText));
    return;
  }
  if (!made.ok()) {
    m.ShowError(made.status.error());
    m.SetStatus("Yedekleme başarısız.");
    return;
  }
  m.Log("Tam yedek oluşturuldu: " + core::ShownPath(made.path));
  hooks.post(hooks.saved);
  m.ShowInfo("Zorvet", BackupDoneText(made.path, made.left_out));
}

void RunRestoreTask(store::Archive& archive, store::Store& store, const std::filesystem::path& archive_path,
                    const RestoreTaskHooks& hooks) {
  Messages& m = *hooks.messages;
  store::PathOutcome restored = archive.RestoreBackup(archive_path);
  // Posted before the outcome is looked at: the waiting dialog must be let go before a closing
  // dialog is posted after it.
  hooks.post(hooks.finished);
  if (restored.ok()) {
    m.Log("Yedek geri yüklendi: " + core::ShownPath(archive_path));
    // The callback and the path are captured by value, because the step may run after this
    // function and its locals are gone.
    hooks.post([done = hooks.restored, safety = restored.path] { done(safety); });
    return;
  }
  const core::Error& error = restored.status.error();
  // A failure alone does not say whether the program can go on; the connection does. While it is
  // open the error is shown and work continues, otherwise the session has to end.
  if (StoreIsOpen(store)) {
    m.ShowError(error);
    m.SetStatus("Geri yükleme başarısız.");
    return;
  }
  // Nothing may run on a closed store: the user can only restart or quit.
  const std::string failure = "Geri yükleme başarısız: " + error.Text();
  m.Log(failure);
  m.SetStatus("Geri yükleme başarısız.");
  hooks.post([stranded = hooks.stranded, failure, safety = restored.path] { stranded(failure, safety); });
}

}  // namespace zorvet::ui
