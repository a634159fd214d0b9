#pragma once
// The one shell object of the process: it builds the services, the main
// window and its frame, runs the event loop, and is the PageContext every
// page and window is handed (page_context.hpp); pages never include this.
//
// Threads: the event loop runs on the main thread and only it touches
// widgets (see page_context.hpp for what may be called from elsewhere).
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "core/version.hpp"
#include "store/contracts.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"
#include "epdk/client.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/long_jobs.hpp"
#include "ui/shell/messages.hpp"
#include "ui/shell/observers.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/period_selection.hpp"
#include "ui/shell/platform.hpp"

class QApplication;
class QMainWindow;
class QObject;
class QTimer;
class QWidget;

namespace zorvet::ui {

class App;
class MainFrame;  // main_frame.hpp: header, navigation, status line, log box, content area
struct Palette;   // theme.hpp

// The archive service (versions, calendar, dashboard counts, backups, restore).
using ArchiveService = store::Archive;

inline constexpr std::string_view kAppId = "Vexal.Yazilim.Zorvet";
// "Zorvet <version> - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi".
std::string MainWindowTitle();
// At most this many operation-log lines are kept.
inline constexpr std::size_t kLogLimit = 500;
// Up to this many missing first versions are written before the main window
// shows (at the program's start: right after its first paint); more are
// written after it, as the long job below.
inline constexpr int kInlineFirstVersions = 200;
inline constexpr std::string_view kArchivePreparationJob = "Sürüm arşivi hazırlığı";

// The toolkit's shared pixmap cache, in KB. The style keeps the frames and
// arrows it draws there under the widget's palette, and styled widgets each
// get a palette of their own, so a page built again never finds the old
// ones: at the toolkit's 10 MB the cache grew with every visit of a page.
inline constexpr int kPixmapCacheKb = 1024;

// What opens a destination (see App::SetOpener).
using Action = std::function<void(App&)>;

// What NewAppWith takes besides the store and the folders; every member may
// be left empty to get the program's own.
struct AppDeps {
  const core::Clock* clock = nullptr;    // the system clock
  std::unique_ptr<Dialogs> dialogs;      // the Qt dialogs
  std::unique_ptr<Platform> platform;    // this operating system's layer
  std::unique_ptr<epdk::Client> client;  // NewAppClient()
  // Sets the openers (SetOpener) before the frame is built and the dashboard
  // shown; the program's are RegisterAllPages.
  std::function<void(App&)> register_actions;
  bool build_frame = true;     // false: no main frame (tests of the bare App)
  bool show_dashboard = true;  // open the dashboard after the frame is built
  // The program's start: the work of AfterFirstPaint waits for the window's
  // first paint (else it runs at once).
  bool after_first_paint = false;
  // Told once the user has chosen to stop a long job and quit; the program's
  // start marks its instance lock, so a second start says the first is ending.
  std::function<void()> closing_begun;
};

// "<job> sürüyor. Durdurup çıkılsın mı?"
std::string CloseDuringJobQuestion(std::string_view job);
// "<job> durduruluyor...", the status until the stopped job has ended.
std::string StoppingJobText(std::string_view job);

class App final : public PageContext {
 public:
  // Builds the App on a running QApplication: client, archive service, theme
  // settings, main window (title, icon, fitted size, centred), frame and the
  // dashboard. No event is processed before Run.
  static std::unique_ptr<App> NewAppWith(QApplication& qapp, store::Store& store, config::Paths paths,
                                         AppDeps deps = {});
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Starts the header clock, shows the main window and runs the event loop
  // until the window closes; then stops and waits for a long job. Gives the
  // loop's exit code.
  int Run();
  // Whether the main window may close now. While a long job runs it may not:
  // the user is asked whether to stop it (CloseDuringJobQuestion); yes asks
  // the job to stop, keeps the window with StoppingJobText, and closes it
  // and quits once the job has ended. A restore is never asked about: its
  // notice holds the program until it ends.
  bool MayCloseMainWindow();
  // How many reads beside the UI thread run now.
  int ReadsBesideRunning() const { return side_reads_.Running(); }

  // What pages and windows are handed.
  PageContext& Context() { return *this; }
  MainFrame* Frame() const { return frame_.get(); }  // null without a frame
  QApplication& Qapp() const { return qapp_; }

  // ---- theme settings (read at start; the theme dialog changes them) ----
  const std::string& ThemeName() const { return theme_name_; }
  float Scale() const { return scale_; }
  void SetThemeSettings(std::string name, float scale);
  // Builds the frame anew and reopens the page shown.
  void RebuildInterface();

  // ---- the operation log ----
  // The whole log after adding one line (oldest first, joined by "\n").
  std::string AppendLog(std::string_view text);
  // A copy of the kept log lines.
  std::vector<std::string> LogLines() const;

  // ---- header clock ----
  void StartClock();
  // "dd.MM.yyyy hh:mm:ss" of the App's clock.
  QString ClockText() const;

  // ---- destinations ----
  // Sets what opens a destination; a later call replaces an earlier one. The
  // App itself sets "Hakkında", "Tema ve Ölçek" and "Çıkış".
  void SetOpener(Destination where, Action open);
  bool HasOpener(Destination where) const;

 private:
  // ---- PageContext: reached through context() ----
  store::Store& RecordStore() override { return store_; }
  ArchiveService* VersionArchive() override { return archive_.get(); }
  bool ArchivePreparing() const override { return archive_preparing_.load(); }
  epdk::Client& EpdkClient() override { return *client_; }
  const config::Paths& Folders() const override { return paths_; }
  const core::Clock& TimeSource() const override { return *clock_; }
  Platform& Desktop() override { return *platform_; }
  ui::Palette Palette() const override;
  Dialogs& DialogService() override { return *dialogs_; }
  QMainWindow* MainWindow() const override { return win_; }
  void ShowInfo(std::string_view title, std::string_view message) override;
  void ShowWarning(std::string_view message) override;
  void ShowError(const core::Error& error) override;
  void SetStatus(std::string_view text) override;
  void Log(std::string_view text) override;
  void Confirm(std::string_view title, std::string_view message, std::function<void(bool)> answer) override;
  void ConfirmCustom(std::string_view title, std::string_view message, std::string_view confirm_text,
                     std::string_view dismiss_text, std::function<void(bool)> answer) override;
  void SaveFileDialog(std::string_view proposed_name, std::string_view extension,
                      std::function<void(std::filesystem::path path)> chosen) override;
  QString StatusText() const override;
  void SetStatusNow(const QString& text) override;
  using PageContext::Post;
  void Post(std::function<void()> fn) const override;
  void AfterFirstPaint(QObject* context, std::function<void()> fn) override;
  std::vector<core::FuelPrice> Prices() const override;
  void SetPrices(std::vector<core::FuelPrice> prices) override;
  std::vector<core::FuelPrice> LoadPeriodPricesOffline(std::string_view start, std::string_view end,
                                                       std::string_view fuel) override;
  std::optional<store::Contract> ActiveContract() override;
  std::optional<store::WorkFile> ActiveFile() override;
  core::Result<store::WorkFile> SetActiveFile(int64_t file_id) override;
  std::optional<store::WorkFile> EnsureActiveFile() override;
  std::string ActiveWorkType() override;
  bool ActiveWorkUsesFuelPricing() override;
  bool RequireFuelWork(std::string_view feature) override;
  void ShowAbout() override;
  core::Result<LongJob> TryBeginLongJob(std::string_view name) override { return jobs_.TryBegin(name); }
  std::string RunningLongJob() const override { return jobs_.Running(); }
  bool StartLongJob(std::string_view name, std::function<void(std::stop_token)> body,
                    std::function<void()> then) override;
  void ReadBeside(QObject* context, std::function<std::function<void()>()> read) override;
  // Without an opener a placeholder page shows under the destination.
  void Open(Destination where) override;
  Destination ActivePage() const override;
  void SetContent(Destination where, QWidget* page) override;
  void SetContentFixed(Destination where, QWidget* page) override;
  QWidget* PageParent(bool fixed) override;
  QWidget* CurrentPage() const override;
  PeriodSelection& Selection() override { return selection_; }
  void StoreChanged() override;
  [[nodiscard]] Subscription OnStoreChanged(std::function<void()> listener) override {
    return store_changed_.Listen(std::move(listener));
  }
  std::any& PageState(const std::string& key) override { return page_state_[key]; }

  App(QApplication& qapp, store::Store& store, config::Paths paths, AppDeps& deps);
  // The log box shows `joined`; the status line shows `text` unless empty.
  void HandOverLog(std::string joined, std::string text);
  // Takes the archive service, with the first versions written now when few
  // are missing, else marked for startArchivePreparation.
  void PrepareArchive(std::unique_ptr<ArchiveService> archive, core::Result<int> missing);
  void StartArchivePreparation();
  // The window has painted: what waited for it is posted, in order.
  void FirstPaintDone();
  // The answer yes to CloseDuringJobQuestion.
  void StopJobAndQuit(const std::string& job);
  // Closes the main window and leaves the event loop.
  void QuitNow();
  // A long job's start or end: the operation log (the status line stays the
  // job's own) and the process log.
  void LogJobLine(const std::string& text);

  QApplication& qapp_;
  QMainWindow* win_ = nullptr;  // owned (deleted in ~App)
  config::Paths paths_;
  store::Store& store_;
  std::unique_ptr<ArchiveService> archive_;
  std::atomic<bool> archive_preparing_{false};
  std::unique_ptr<epdk::Client> client_;
  const core::Clock* clock_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<MainFrame> frame_;
  class Host;  // the frame's view of the App
  std::unique_ptr<Host> host_;
  std::string theme_name_ = "system";
  float scale_ = 1.0f;

  mutable std::shared_mutex prices_mu_;
  std::vector<core::FuelPrice> prices_;

  mutable std::mutex log_mu_;
  std::vector<std::string> log_lines_;

  std::shared_ptr<std::atomic<bool>> alive_;  // false once the App is gone: posted work is dropped
  std::unique_ptr<QTimer> clock_timer_;
  std::map<Destination, Action> openers_;
  PeriodSelection selection_;
  Observers store_changed_;
  std::vector<Subscription> own_listeners_;
  std::map<std::string, std::any> page_state_;
  bool awaiting_first_paint_ = false;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> after_first_paint_;
  LongJobs jobs_;
  SideReads side_reads_;
  std::function<void()> closing_begun_;
  bool close_asked_ = false;  // the question of MayCloseMainWindow is open
  // The user chose to stop the job and quit: set on the UI thread, read by
  // the hand-over of dialogs and status lines from the job's thread.
  std::atomic<bool> quitting_after_job_{false};
  std::string stopping_text_;
};

// The About text.
std::string AboutText();
// The QApplication with the program's identity (organisation "Vexal Yazılım",
// application "Zorvet", desktop file name "Vexal.Yazilim.Zorvet").
std::unique_ptr<QApplication> NewToolkitApplication(int& argc, char** argv);
// The price client of the program: the service's addresses, 30 s, one retry,
// over the program's transport.
std::unique_ptr<epdk::Client> NewAppClient();

}  // namespace zorvet::ui
