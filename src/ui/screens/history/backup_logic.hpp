#pragma once
// The backup tab without widgets: the history rows, the texts of its dialogs
// and the bodies of the two background tasks. A task reports through the
// thread-safe Messages and hands every widget step to `post`, in order, and
// never waits for it.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "store/archive.hpp"
#include "ui/shell/messages.hpp"

namespace zorvet::store {
class Store;
}

namespace zorvet::ui {

// The long-job names a refused second start shows.
inline constexpr std::string_view kBackupJobName = "Tam yedek";
inline constexpr std::string_view kRestoreJobName = "Geri yükleme";
// How many backups the tab lists.
inline constexpr int kBackupListLimit = 100;

struct BackupColumn {
  std::string_view header;
  float width;
};
inline constexpr BackupColumn kBackupColumns[] = {
    {"Tarih", 140}, {"Tür", 100}, {"Boyut", 90}, {"Açıklama", 220}, {"Dosya", 350}, {"Klasör", 250}};

// One row of cells per backup, in the columns above.
std::vector<std::vector<std::string>> BackupTableRows(const std::vector<store::BackupRecord>& records);

// "Tam yedek oluşturuldu:", a line break and the path; the files left out
// (names a restore would refuse) follow on lines of their own.
std::string BackupDoneText(const std::filesystem::path& archive, const std::vector<std::string>& left_out);
// The question before a restore.
std::string RestoreConfirmText();
// The closing dialog of a successful restore.
std::string RestoreDoneText(const std::filesystem::path& safety);
// The closing dialog when the store is closed although the restore (or the
// restart after it) failed: the failure, that the session cannot go on, and
// where the data of before the restore are.
std::string StoreClosedText(std::string_view failure, const std::filesystem::path& safety);

// False once the store's connection is closed (by a restore).
bool StoreIsOpen(store::Store& store);

using PostFn = std::function<void(std::function<void()>)>;

struct BackupTaskHooks {
  Messages* messages = nullptr;
  PostFn post;
  // The widget step after a success: empty the note, reload the list.
  std::function<void()> saved;
};

// Makes a full backup with the note and reports it; see the tab. A stop
// requested ends it between two files with no archive, no record and no dialog.
void RunFullBackupTask(store::Archive& archive, const std::string& note, const BackupTaskHooks& hooks,
                       std::stop_token stop = {});

struct RestoreTaskHooks {
  Messages* messages = nullptr;
  PostFn post;
  // Always the first step handed over, whatever the outcome.
  std::function<void()> finished;
  // The restore succeeded: the closing dialog, with the safety backup.
  std::function<void(std::filesystem::path safety)> restored;
  // The restore failed after the store closed: the failure and the safety backup.
  std::function<void(std::string failure, std::filesystem::path safety)> stranded;
};

// Restores the archive (the store takes its safety backup first) and
// reports it; a failure that left the store open is only shown.
void RunRestoreTask(store::Archive& archive, store::Store& store, const std::filesystem::path& archive_path,
                    const RestoreTaskHooks& hooks);

}  // namespace zorvet::ui
