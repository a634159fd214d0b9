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
  void reload();
  // "Tam Yedek Al": the note trimmed, the backup on its own thread.
  void startBackup();
  // "Yedek Klasörünü Aç".
  void openFolder();
  // "Seçili Yedeği Göster": the folder, once a backup is selected.
  void showSelected();

  int selected() const { return selected_; }
  const std::vector<store::BackupRecord>& records() const { return records_; }
  QLineEdit* noteEntry() const { return note_; }
  DataTable* table() const { return table_; }

 private:
  // After a backup: the note goes, the new archive appears.
  void onSaved();

  PageContext& app_;
  store::Archive& archive_;
  std::vector<store::BackupRecord> records_;
  int selected_ = -1;
  QLineEdit* note_ = nullptr;
  DataTable* table_ = nullptr;
};

}  // namespace zorvet::ui
