#pragma once
// The "Yedekleme" tab of the history centre: the backup history, a full
// backup with its note, the backup folder and the restore. Its members are
// the tab's whole state, replaced at every build.
#include <vector>

#include <QWidget>

#include "store/archive.hpp"

class QLineEdit;

namespace zorvet::ui {

class PageContext;
class DataTable;

class BackupTabPage final : public QWidget {
 public:
  BackupTabPage(PageContext& app, store::Archive& archive, QWidget* parent = nullptr);

  // Reads the last backups anew; on failure logs it and keeps the rows.
  void Reload();
  // "Tam Yedek Al": the note trimmed, the backup on its own thread.
  void StartBackup();
  // "Yedek Klasörünü Aç".
  void OpenFolder();
  // "Seçili Yedeği Göster": the folder, once a backup is selected.
  void ShowSelected();

  int Selected() const { return selected_; }
  const std::vector<store::BackupRecord>& Records() const { return records_; }
  QLineEdit* NoteEntry() const { return note_; }
  DataTable* Table() const { return table_; }

 private:
  // After a backup: the note goes, the new archive appears.
  void OnSaved();

  PageContext& app_;
  store::Archive& archive_;
  std::vector<store::BackupRecord> records_;
  int selected_ = -1;
  QLineEdit* note_ = nullptr;
  DataTable* table_ = nullptr;
};

}  // namespace zorvet::ui
