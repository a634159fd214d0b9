#pragma once
// Restoring a full backup from the backup tab: choosing the archive, the
// question, the background task behind a program-wide modal notice, and the
// closing dialogs after it. Once the store's connection is closed the
// program only offers a restart or its end.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include <QDialog>

class QCloseEvent;

namespace zorvet::ui {

class PageContext;

inline constexpr std::string_view kNoArchiveService = "Yedekleme hizmeti kullanılamıyor.";

// Takes the long-job slot under `name`, sets the status line and runs `body`
// on a thread of its own, releasing the slot after it; the token is
// requested when the user closes the program. While another job holds the
// slot, a warning names it, nothing starts and false is returned. Closing the
// program waits for the slot, so the thread never outlives the shell.
bool StartLongJob(PageContext& app, std::string_view name, std::string_view status,
                  std::function<void(std::stop_token)> body);

// Lets the user pick a backup archive, asks, and restores it in the
// background. Refused with a warning while another long job runs.
void ConfirmAndRestore(PageContext& app);

// The closing dialog of a successful restore: restart or quit.
void PromptRestartAfterRestore(PageContext& app, const std::filesystem::path& safety);

// The closing dialog when the store is closed but the restore, or a restart,
// failed: the failure, the safety backup, restart or quit.
void PromptRestartOnClosedStore(PageContext& app, const std::string& failure, const std::filesystem::path& safety);

// Ends the program: closes the main window and leaves the event loop.
void QuitProgram(PageContext& app);

// The notice over the whole program while a restore runs: no button, and
// neither Esc nor the window's close button removes it before Finish.
class RestoreBusyDialog final : public QDialog {
 public:
  explicit RestoreBusyDialog(QWidget* parent);
  void Finish();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool finished_ = false;
};

}  // namespace zorvet::ui
