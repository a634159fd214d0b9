#pragma once
// The one shell object of the process. Every page, window and background
// action reaches the store, the archive service, the price client, the folder
// set, the price cache, the dialogs and the main window through it.
//
// Threads: the event loop runs on the main thread and only it touches
// widgets. ShowInfo, ShowWarning, ShowError, SetStatus and Log may be called
// from any thread: they hand their widget work to the UI thread (Post) and
// return at once. Everything else is called on the UI thread.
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
#include "ui/shell/messages.hpp"
#include "ui/shell/observers.hpp"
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

inline constexpr std::string_view kProductName = "Zorvet";
inline constexpr std::string_view kVersion = core::kVersion;
inline constexpr std::string_view kAppId = "Vexal.Yazilim.Zorvet";
// "Zorvet <version> - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi".
std::string MainWindowTitle();
// The work type used when no contract is active.
inline constexpr std::string_view kDefaultWorkType = "Akaryakıt Mal Alımı";
// At most this many operation-log lines are kept.
inline constexpr std::size_t kLogLimit = 500;
// Up to this many missing first versions are written before the main window
// shows; more are written after it, as the long job below.
inline constexpr int kInlineFirstVersions = 200;
inline constexpr std::string_view kArchivePreparationJob = "Sürüm arşivi hazırlığı";

// The application-wide slot for one long job (backup, restore, import,
// regeneration). Move-only; the slot is free again when the guard is released
// or destroyed, from any thread. Closing the program requests the stop and
// waits until the slot is free.
class LongJob {
 public:
  LongJob() = default;
  LongJob(LongJob&& other) noexcept;
  LongJob& operator=(LongJob&& other) noexcept;
  LongJob(const LongJob&) = delete;
  LongJob& operator=(const LongJob&) = delete;
  ~LongJob();

  // Requested when the program is closing.
  std::stop_token stop_token() const;
  bool active() const { return slot_ != nullptr; }
  void Release();

  struct Slot;

 private:
  friend class App;
  explicit LongJob(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<Slot> slot_;
};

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
};

class App final : public Messages {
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

  // ---- services ----
  store::Store& store() { return store_; }
  ArchiveService* archive() { return archive_.get(); }  // null when it could not be prepared
  // True while the first versions are still being written after the start;
  // the version list is incomplete until then.
  bool ArchivePreparing() const { return archive_preparing_.load(); }
  epdk::Client& client() { return *client_; }
  const config::Paths& paths() const { return paths_; }
  const core::Clock& clock() const { return *clock_; }
  Dialogs& dialogs() { return *dialogs_; }
  Platform& platform() { return *platform_; }
  // The main window: the parent of every dialog, also of secondary windows' ones.
  QMainWindow* mainWindow() const { return win_; }
  MainFrame* frame() const { return frame_.get(); }  // null without a frame
  QApplication& qapp() const { return qapp_; }

  // ---- theme settings (read at start; the theme page changes them) ----
  const std::string& ThemeName() const { return theme_name_; }
  float Scale() const { return scale_; }
  void SetThemeSettings(std::string name, float scale);
  // The palette of the current theme (defined with the theme).
  ui::Palette Palette() const;

  // ---- messages (Messages) ----
  void ShowInfo(std::string_view title, std::string_view message) override;
  void ShowWarning(std::string_view message) override;
  void ShowError(const core::Error& error) override;
  void SetStatus(std::string_view text) override;
  void Log(std::string_view text) override;
  void Confirm(std::string_view title, std::string_view message, std::function<void(bool)> answer) override;
  // Confirmation with own button texts.
  void ConfirmCustom(std::string_view title, std::string_view message, std::string_view confirm_text,
                     std::string_view dismiss_text, std::function<void(bool)> answer);
  // The whole log after adding one line (oldest first, joined by "\n").
  std::string appendLog(std::string_view text);
  // A copy of the kept log lines.
  std::vector<std::string> LogLines() const;

  // Runs fn on the UI thread later; never waits. Dropped when the App is gone.
  void Post(std::function<void()> fn) const;
  // The same, dropped when `context` has been destroyed before it runs.
  static void Post(QObject* context, std::function<void()> fn);

  // ---- header clock ----
  void startClock();
  // "dd.MM.yyyy hh:mm:ss" of the App's clock.
  QString ClockText() const;

  // ---- price cache ----
  std::vector<core::FuelPrice> Prices() const;
  void SetPrices(std::vector<core::FuelPrice> prices);
  // Snapshot of the active file, then the stored table, then the cache; later
  // lists win. Dates typed day.month.year, day/month/year or year-month-day;
  // a date that does not read gives an empty list.
  std::vector<core::FuelPrice> LoadPeriodPricesOffline(std::string_view start, std::string_view end,
                                                       std::string_view fuel);

  // ---- active contract and work file (read from the store on every use) ----
  std::optional<store::Contract> ActiveContract();
  std::optional<store::WorkFile> ActiveFile();
  // Makes the file and its contract active together; tells StoreChanged when it did.
  core::Result<store::WorkFile> SetActiveFile(int64_t file_id);
  // The active file, or the active contract's file created (numbered in the
  // current year) and made active; none without an active contract or when
  // that fails (logged). Tells StoreChanged when it made or activated one.
  std::optional<store::WorkFile> EnsureActiveFile();
  std::string ActiveWorkType();
  bool ActiveWorkUsesFuelPricing();
  // True for fuel work; otherwise explains why `feature` is not available and gives false.
  bool requireFuelWork(std::string_view feature);
  // "Hakkında".
  void ShowAbout();

  // ---- destinations ----
  // Asks where to save: starts in the export folder with the proposed name;
  // the given extension (".csv", ".xlsx", ".pdf") is appended when the chosen
  // name lacks it (compared without case) before any overwrite question;
  // `chosen` runs on the UI thread with the final path. Cancel: nothing.
  void saveFileDialog(std::string_view proposed_name, std::string_view extension,
                      std::function<void(std::filesystem::path path)> chosen);

  // ---- long jobs ----
  // The slot, or an error naming the job that holds it.
  core::Result<LongJob> TryBeginLongJob(std::string_view name);
  // The name of the running long job, "" when none.
  std::string RunningLongJob() const;
  // Runs body on its own thread while holding the slot; the stop token is
  // requested when the program closes. A job already running is named in a
  // warning and nothing starts (false).
  bool StartLongJob(std::string_view name, std::function<void(std::stop_token)> body);

  // ---- pages and windows ----
  // Sets what opens a destination; a later call replaces an earlier one. The
  // App itself sets "Hakkında", "Tema ve Ölçek" and "Çıkış".
  void SetOpener(Destination where, Action open);
  bool HasOpener(Destination where) const;
  // Opens a page, window or dialog or runs an action; without an opener a
  // placeholder page shows under the destination. The navigation rows, the
  // menu items and the pages go everywhere through this.
  void Open(Destination where);
  void ShowDashboard() { Open(Destination::Dashboard); }
  // The page shown (the dashboard before any).
  Destination ActivePage() const;

  // Forwarded to the frame; skipped without one. The App keeps no page widgets.
  // A page at its natural height / stretched over the content area, under the
  // destination's title.
  void setContent(Destination where, QWidget* page);
  void setContentFixed(Destination where, QWidget* page);
  void rebuildInterface();

  // The period and fuel filter the price page and the calculation windows share.
  PeriodSelection& selection() { return selection_; }
  // Raised after a write that changes what the dashboard, the navigation
  // (its fuel group and open-file line) or the status line show; they follow
  // it. Callable from any thread: the listeners run on the UI thread.
  void StoreChanged();
  [[nodiscard]] Subscription OnStoreChanged(std::function<void()> listener) {
    return store_changed_.Listen(std::move(listener));
  }
  // State a page keeps between its builds (for example a selected row),
  // by the page's own key; empty until the page stores something.
  std::any& PageState(const std::string& key) { return page_state_[key]; }

 private:
  App(QApplication& qapp, store::Store& store, config::Paths paths, AppDeps& deps);
  void handOverLog(std::string joined, std::string text);
  void waitForLongJob();
  // The archive service, with the first versions written now when few are
  // missing, else marked for startArchivePreparation.
  void prepareArchive();
  void startArchivePreparation();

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
  std::shared_ptr<LongJob::Slot> job_slot_;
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
