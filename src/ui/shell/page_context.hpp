#pragma once
// What a page or window may use of the shell: the services, the dialogs and
// messages, the navigator, the shared selection and store notification, the
// long-job runner. Pages and windows take a PageContext&, never the App; the
// App implements it and keeps the rest (start-up, the frame, the event loop).
//
// Threads: ShowInfo, ShowWarning, ShowError, SetStatus, Log, Post and
// StoreChanged may be called from any thread; everything else on the UI thread.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "core/version.hpp"
#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/long_jobs.hpp"
#include "ui/shell/messages.hpp"
#include "ui/shell/observers.hpp"
#include "ui/shell/period_selection.hpp"
#include "ui/shell/theme.hpp"

class QMainWindow;
class QObject;
class QWidget;

namespace zorvet::store {
class Archive;
class Store;
}  // namespace zorvet::store
namespace zorvet::epdk {
class Client;
}

namespace zorvet::ui {

class Dialogs;
class Platform;

inline constexpr std::string_view kProductName = "Zorvet";
inline constexpr std::string_view kVersion = core::kVersion;
// The work type used when no contract is active.
inline constexpr std::string_view kDefaultWorkType = "Akaryakıt Mal Alımı";

class PageContext : public Messages {
 public:
  // ---- services ----
  virtual store::Store& RecordStore() = 0;
  // The archive service; null when it could not be prepared.
  virtual store::Archive* VersionArchive() = 0;
  // True while the first versions are still being written after the start;
  // the version list is incomplete until then.
  virtual bool ArchivePreparing() const = 0;
  virtual epdk::Client& EpdkClient() = 0;
  virtual const config::Paths& Folders() const = 0;
  virtual const core::Clock& TimeSource() const = 0;
  virtual Platform& Desktop() = 0;
  // The palette of the current theme.
  virtual ui::Palette Palette() const = 0;

  // ---- dialogs and messages (and Messages) ----
  virtual Dialogs& DialogService() = 0;
  // The parent of every dialog, also of secondary windows' ones.
  virtual QMainWindow* MainWindow() const = 0;
  // Confirmation with own button texts.
  virtual void ConfirmCustom(std::string_view title, std::string_view message, std::string_view confirm_text,
                             std::string_view dismiss_text, std::function<void(bool)> answer) = 0;
  // Asks where to save: starts in the export folder with the proposed name;
  // the given extension (".csv", ".xlsx", ".pdf") is appended when the chosen
  // name lacks it (compared without case) before any overwrite question;
  // `chosen` runs on the UI thread with the final path. Cancel: nothing.
  virtual void SaveFileDialog(std::string_view proposed_name, std::string_view extension,
                              std::function<void(std::filesystem::path path)> chosen) = 0;
  // The status line's text ("" without a main frame).
  virtual QString StatusText() const = 0;
  // Replaces the status line at once, not posted (UI thread).
  virtual void SetStatusNow(const QString& text) = 0;
  // Runs fn on the UI thread later; never waits. Dropped when the shell is gone.
  virtual void Post(std::function<void()> fn) const = 0;
  // The same, dropped when `context` has been destroyed before it runs.
  static void Post(QObject* context, std::function<void()> fn);
  // Runs fn now, or, during the program's start, once the main window has
  // painted for the first time: what the first sight can wait for. Dropped
  // when `context` is gone by then. UI thread.
  virtual void AfterFirstPaint(QObject* context, std::function<void()> fn) = 0;

  // ---- price cache ----
  virtual std::vector<core::FuelPrice> Prices() const = 0;
  virtual void SetPrices(std::vector<core::FuelPrice> prices) = 0;
  // Snapshot of the active file, then the stored table, then the cache; later
  // lists win. Dates typed day.month.year, day/month/year or year-month-day;
  // a date that does not read gives an empty list.
  virtual std::vector<core::FuelPrice> LoadPeriodPricesOffline(std::string_view start, std::string_view end,
                                                               std::string_view fuel) = 0;

  // ---- active contract and work file (read from the store on every use) ----
  virtual std::optional<store::Contract> ActiveContract() = 0;
  virtual std::optional<store::WorkFile> ActiveFile() = 0;
  // Makes the file and its contract active together; tells StoreChanged when it did.
  virtual core::Result<store::WorkFile> SetActiveFile(int64_t file_id) = 0;
  // The active file, or the active contract's file created (numbered in the
  // current year) and made active; none without an active contract or when
  // that fails (logged). Tells StoreChanged when it made or activated one.
  virtual std::optional<store::WorkFile> EnsureActiveFile() = 0;
  virtual std::string ActiveWorkType() = 0;
  virtual bool ActiveWorkUsesFuelPricing() = 0;
  // True for fuel work; otherwise explains why `feature` is not available and gives false.
  virtual bool RequireFuelWork(std::string_view feature) = 0;
  // "Hakkında".
  virtual void ShowAbout() = 0;

  // ---- long jobs ----
  // The slot, or an error naming the job that holds it.
  virtual core::Result<LongJob> TryBeginLongJob(std::string_view name) = 0;
  // The name of the running long job, "" when none.
  virtual std::string RunningLongJob() const = 0;
  // Runs body on its own thread while holding the slot; the stop token is
  // requested when the program closes. A job already running is named in a
  // warning and nothing starts (false). `then` (may be empty) runs on the UI
  // thread once the slot is free again, so it may start the next job.
  virtual bool StartLongJob(std::string_view name, std::function<void(std::stop_token)> body,
                            std::function<void()> then = {}) = 0;

  // Runs `read` on a thread of its own, outside the long-job slot: store reads
  // only, no widget. The function it gives then runs on the UI thread, unless
  // `context` is gone by then. Closing the program waits for reads under way.
  virtual void ReadBeside(QObject* context, std::function<std::function<void()>()> read) = 0;

  // ---- the navigator ----
  // Opens a page, window or dialog or runs an action (see Destinations()).
  virtual void Open(Destination where) = 0;
  void ShowDashboard() { Open(Destination::Dashboard); }
  // The page shown (the dashboard before any).
  virtual Destination ActivePage() const = 0;
  // A page at its natural height / stretched over the content area, under
  // the destination's title; deleted later without a main frame.
  virtual void SetContent(Destination where, QWidget* page) = 0;
  virtual void SetContentFixed(Destination where, QWidget* page) = 0;
  // The parent to build the next page under, in its place in the frame
  // (fixed: for SetContentFixed), so that showing it moves nothing; null
  // without a main frame. A page built elsewhere is moved in when shown.
  virtual QWidget* PageParent(bool fixed) = 0;
  // The page widget shown; null without a main frame.
  virtual QWidget* CurrentPage() const = 0;

  // ---- what pages share ----
  // The period and fuel filter the price page and the calculation windows share.
  virtual PeriodSelection& Selection() = 0;
  // Raised after a write that changes what the dashboard, the navigation
  // (its fuel group and open-file line) or the status line show; they follow
  // it. Callable from any thread: the listeners run on the UI thread.
  virtual void StoreChanged() = 0;
  [[nodiscard]] virtual Subscription OnStoreChanged(std::function<void()> listener) = 0;
  // State a page keeps between its builds (for example a selected row), by
  // the page's own key; empty until the page stores something.
  virtual std::any& PageState(const std::string& key) = 0;
};

}  // namespace zorvet::ui
