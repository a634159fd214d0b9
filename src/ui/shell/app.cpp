/*
 * Holds the running program together: it creates the main window and frame, maps each Destination
 * to the function that opens it, and gives the pages dialogs, logging, prices, the active file and
 * background work. NewAppWith does the assembly in a fixed order and Run enters the event loop.
 * Work off the UI thread goes through StartLongJob, which allows one named job at a time, or
 * ReadBeside; both return to the UI thread through Post. Closing during a job asks first, then
 * requests a stop and quits when the job has handed over.
 */
#include "ui/shell/app.hpp"

#include <cstdio>
#include <future>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmapCache>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "core/paths.hpp"
#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "epdk/client.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "ui/shell/accent_room.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/platform.hpp"
#include "ui/shell/qt_message_log.hpp"
#include "ui/shell/util.hpp"
#include "ui/shell/wheel_guard.hpp"
#include "ui/shell/window_size.hpp"
#include "ui/shell/worktype.hpp"

#include "ui/shell/icons.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/theme.hpp"
#include "ui/shell/theme_apply.hpp"

namespace zorvet::ui {

namespace {

std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Closing the main window ends the event loop, also while a secondary window
// (hakediş, price difference) is still open; while a long job runs the App
// asks first.
class QuitOnMainWindowClose final : public QObject {
 public:
  QuitOnMainWindowClose(QObject* window, App& app) : QObject(window), app_(app) {}
  // The filter sees the close before the window does. Ignoring the event and returning true keeps
  // the window open. An accepted close only schedules quit(), so the event is finished before the
  // loop ends.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      if (!app_.MayCloseMainWindow()) {
        event->ignore();
        return true;
      }
      if (event->isAccepted()) QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  App& app_;
};

// What a long job's thread reported through the shell, for its end line.
struct JobReport {
  std::optional<std::string> failure;  // the first error it showed
  bool told_success = false;           // it showed an information
};
// Points at the running job's report on that job's thread and is null on others. ShowInfo and
// ShowError can thus note a job's result without being told which job called them.
thread_local JobReport* t_job_report = nullptr;

// A requested stop counts only if the job had not already told a success: a backup that finished
// just as the user chose to stop is logged as finished. Without a stop, the first error shown
// decides.
std::string JobEndText(const std::string& job, const JobReport& report, bool stop_requested) {
  if (stop_requested && !report.told_success) return "İşlem durduruldu: " + job;
  if (report.failure) return "İşlem başarısız: " + job + ": " + *report.failure;
  return "İşlem bitti: " + job;
}

// Tells the App of the main window's first paint, then leaves.
class FirstPaintWatch final : public QObject {
 public:
  FirstPaintWatch(QObject* window, std::function<void()> painted) : QObject(window), painted_(std::move(painted)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted_) {
      // The function is moved out and cleared before the call, so a further paint during it cannot
      // run it twice. deleteLater is used because the filter is still inside its own event
      // handler.
      std::function<void()> painted = std::move(painted_);
      painted_ = nullptr;
      painted();
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> painted_;
};

}  // namespace

// ---- the frame's view of the App ----

class App::Host final : public FrameHost {
 public:
  explicit Host(App& app) : app_(app) {}
  ui::Palette FramePalette() const override { return app_.Palette(); }
  bool FrameFuelWork() override { return app_.ActiveWorkUsesFuelPricing(); }
  std::string FrameOpenFileNo() override {
    // No active file gives an empty number rather than an error.
    auto file = app_.ActiveFile();
    return file ? file->FileNo : std::string();
  }
  void FrameOpen(Destination where) override { app_.Open(where); }
  void FrameAfterFirstPaint(QObject* context, std::function<void()> fn) override {
    app_.AfterFirstPaint(context, std::move(fn));
  }

 private:
  App& app_;
};

// ---- construction ----

std::unique_ptr<epdk::Client> NewAppClient() { return epdk::NewClient(epdk::NewTransport()); }

std::string MainWindowTitle() {
  return std::string(kProductName) + " " + std::string(kVersion) +
         " - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi";
}

std::unique_ptr<QApplication> NewToolkitApplication(int& argc, char** argv) {
  auto app = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Vexal Yazılım"));
  QCoreApplication::setApplicationName(QStringLiteral("Zorvet"));
  QCoreApplication::setApplicationVersion(Q(kVersion));
  QGuiApplication::setDesktopFileName(Q(kAppId));
  QPixmapCache::setCacheLimit(kPixmapCacheKb);
  return app;
}

// Each empty dependency gets its default here. `selection_` reads clock_, and members are
// initialised in the order they are declared, so clock_ must stay declared ahead of it. The clock
// is held by plain pointer, so a supplied one has to outlive the App.
App::App(QApplication& qapp, store::Store& store, config::Paths paths, AppDeps& deps)
    : qapp_(qapp),
      paths_(std::move(paths)),
      store_(store),
      client_(deps.client ? std::move(deps.client) : NewAppClient()),
      clock_(deps.clock ? deps.clock : &core::DefaultClock()),
      dialogs_(deps.dialogs ? std::move(deps.dialogs) : std::make_unique<QtDialogs>()),
      platform_(deps.platform ? std::move(deps.platform) : NewSystemPlatform()),
      alive_(std::make_shared<std::atomic<bool>>(true)),
      selection_(clock_->Today()),
      closing_begun_(std::move(deps.closing_begun)) {}

std::unique_ptr<App> App::NewAppWith(QApplication& qapp, store::Store& store, config::Paths paths, AppDeps deps) {
  std::unique_ptr<App> app(new App(qapp, store, std::move(paths), deps));

  // Without the archive service the pages that need it say so themselves.
  // Counting the statements that lack a first version reads them all, so it
  // runs beside the building of the frame; at the program's start it waits
  // for the first paint instead, as that reading slows the building down.
  auto archive = store::NewArchive(store, app->paths_.UserDataRoot, store::FirstVersions::Later);
  // Stays invalid unless the count is started below. It is declared after `archive` on purpose or
  // not, but the order matters: a future from std::async waits when destroyed, so leaving early
  // ends the count before the archive it reads goes away.
  std::future<core::Result<int>> missing;
  if (archive.ok() && !deps.after_first_paint)
    missing = std::async(std::launch::async, [a = archive->get()] { return a->CountMissingInitialVersions(); });

  app->theme_name_ = store::GetAppSetting(store, "ui_theme", "system");
  app->scale_ = ParseUiScale(store::GetAppSetting(store, "ui_scale", "1.0"));
  SetCurrentThemeName(app->theme_name_);
  // The base is set before any widget exists; the style sheet follows at the very end.
  InstallThemeBase(qapp, app->theme_name_, app->scale_);
  const QIcon icon = ProgramIcon();
  if (!icon.isNull()) qapp.setWindowIcon(icon);

  app->win_ = new QMainWindow();
  app->win_->setObjectName(QStringLiteral("mainWindow"));
  app->win_->installEventFilter(new QuitOnMainWindowClose(app->win_, *app));
  if (deps.after_first_paint) {
    // Set before anything calls AfterFirstPaint; otherwise that work would run at once, during the
    // building.
    app->awaiting_first_paint_ = true;
    app->win_->installEventFilter(new FirstPaintWatch(app->win_, [self = app.get()] { self->FirstPaintDone(); }));
  }
  app->win_->setWindowTitle(Q(MainWindowTitle()));
  app->win_->setWindowIcon(qapp.windowIcon());
  InstallWheelGuard(qapp, app->win_);
  InstallAccentRoom(qapp, app->win_);
  const WindowSize size = PreferredWindowSize(*app->platform_);
  app->win_->resize(static_cast<int>(size.width), static_cast<int>(size.height));
  // Centres the window in the area the desktop leaves free. With 1920 x 1040 available and a
  // window of 1280 x 800 the corner lands at 320, 120. Without a screen the position is left to
  // the system.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), app->win_->size());
    frame.moveCenter(screen->availableGeometry().center());
    app->win_->move(frame.topLeft());
  }

  // The shell's own openers go in first; SetOpener overwrites, so register_actions can still
  // replace them.
  App* self = app.get();
  for (Destination own : {Destination::About, Destination::Theme, Destination::Quit})
    app->SetOpener(own, RowOf(own).open);
  if (deps.register_actions) deps.register_actions(*self);

  if (deps.build_frame) {
    app->host_ = std::make_unique<Host>(*self);
    app->frame_ = std::make_unique<MainFrame>(app->win_, *app->host_);
    app->frame_->Build();
    // The navigation is refreshed on each store change, since the active work may have become
    // another.
    app->own_listeners_.push_back(app->OnStoreChanged([self] { self->frame_->RefreshLeftNav(); }));
  }
  if (archive.ok()) {
    // Queued before the dashboard's figures, which read the archive.
    auto held = std::make_shared<std::unique_ptr<ArchiveService>>(std::move(*archive));
    // std::function needs something it can copy, while the archive and the future can only be
    // moved, hence the shared pointers.
    auto counted = std::make_shared<std::future<core::Result<int>>>(std::move(missing));
    app->AfterFirstPaint(app->win_, [self, held, counted] {
      // get() waits if the count is still running. The future is invalid when the start was set to
      // wait for the first paint, and then the count is made here. It must end before the archive
      // is moved on in the next step.
      core::Result<int> count = counted->valid() ? counted->get() : (*held)->CountMissingInitialVersions();
      self->PrepareArchive(std::move(*held), std::move(count));
      // Posted: it starts once the event loop runs, after Run has shown the window.
      if (self->archive_preparing_) self->Post([self] { self->StartArchivePreparation(); });
    });
  }
  // The dashboard is built anew each time it is shown; only a shown one is stale.
  app->own_listeners_.push_back(app->OnStoreChanged([self] {
    if (self->ActivePage() == Destination::Dashboard && self->frame_) self->Open(Destination::Dashboard);
  }));
  // Opened after the listeners and the archive are in place, because building the dashboard may
  // use both.
  if (deps.show_dashboard) app->Open(Destination::Dashboard);
  // The sheet last: put on the finished tree, each widget is polished once.
  InstallThemeSheet(qapp, app->theme_name_, app->scale_);
  return app;
}

// Chooses how to fill in missing first versions. More than kInlineFirstVersions are left to a long
// job, with the archive usable meanwhile; zero needs no work; a smaller number, or a count that
// failed, is dealt with right here. If that step fails, archive_ stays null.
void App::PrepareArchive(std::unique_ptr<ArchiveService> archive, core::Result<int> missing) {
  if (missing.ok() && *missing > kInlineFirstVersions) {
    archive_ = std::move(archive);
    // Only marks the work as due; the caller posts StartArchivePreparation.
    archive_preparing_ = true;
    return;
  }
  // The usual start: nothing is missing, and the step would count again.
  if (missing.ok() && *missing == 0) {
    archive_ = std::move(archive);
    return;
  }
  if (!archive->EnsureInitialVersions().ok()) return;
  archive_ = std::move(archive);
}

void App::StartArchivePreparation() {
  // The job keeps a plain pointer. That holds because the destructor waits for jobs before
  // archive_ is destroyed.
  ArchiveService* archive = archive_.get();
  const bool started = StartLongJob(kArchivePreparationJob, [this, archive](std::stop_token stop) {
    SetStatus("Sürüm arşivi hazırlanıyor...");
    auto made = archive->EnsureInitialVersions(
        [this](int done, int total) {
          SetStatus("Sürüm arşivi hazırlanıyor: " + core::GroupThousands(std::to_string(done)) + " / " +
                    core::GroupThousands(std::to_string(total)) + " hakediş");
        },
        stop);
    std::optional<core::Error> failure;
    if (!made.ok()) failure = made.error();
    // The failure is written to the report directly, as no error dialog is shown for it. Without
    // this the end line would say that the job finished.
    if (failure && t_job_report) t_job_report->failure = failure->Text();
    const bool stopped = stop.stop_requested();
    // The flag is cleared on the UI thread, where it is also set. A stopped run is not announced
    // as ready.
    Post([this, failure, stopped] {
      archive_preparing_ = false;
      if (failure) {
        Log("Sürüm arşivi hazırlanamadı: " + failure->Text());
      } else if (!stopped) {
        SetStatus("Sürüm arşivi hazır.");
      }
    });
  }, {});
  // Another job holds the slot, so no hand-over will come to clear the flag.
  if (!started) archive_preparing_ = false;
}

App::~App() {
  *alive_ = false;
  // Posted functions are switched off above, then the threads are waited for, as they still use
  // this object. Only afterwards may the timer, the frame and the window go; the frame is released
  // before the window it was built in.
  jobs_.StopAndWait();
  side_reads_.WaitAll();
  clock_timer_.reset();
  frame_.reset();
  delete win_;
  win_ = nullptr;
}

int App::Run() {
  // The first tick fills in the time before the window is visible.
  StartClock();
  win_->show();
  const int rc = qapp_.exec();
  // Waits again after the loop, so no thread is still reading the store when the caller gets the
  // result.
  jobs_.StopAndWait();
  side_reads_.WaitAll();
  return rc;
}

void App::SetThemeSettings(std::string name, float scale) {
  theme_name_ = std::move(name);
  scale_ = scale;
}

// ---- hand-over to the UI thread ----

void App::ReadBeside(QObject* context, std::function<std::function<void()>()> read) {
  // The guard is made and read on the UI thread only; the reading thread just carries it.
  auto guard = std::make_shared<QPointer<QObject>>(context);
  // `read` runs on the side thread and returns what is to be done on the UI thread. An empty
  // function means nothing is left to do, and a context destroyed meanwhile drops the result.
  side_reads_.Run([this, guard, read = std::move(read)] {
    std::function<void()> then = read();
    if (then)
      Post([guard, then = std::move(then)] {
        if (*guard) then();
      });
  });
}

void App::Post(std::function<void()> fn) const {
  QCoreApplication* qa = QCoreApplication::instance();
  if (!qa) return;
  // Queued even when called from the UI thread, so `fn` never runs inside the caller. The closure
  // shares alive_, which can therefore be checked after the App itself is gone.
  QMetaObject::invokeMethod(
      qa,
      [alive = alive_, fn = std::move(fn)] {
        if (*alive) fn();
      },
      Qt::QueuedConnection);
}

void App::AfterFirstPaint(QObject* context, std::function<void()> fn) {
  // Once the first paint is over, or was never awaited, the function runs inside this call. A null
  // context means it is not run at all.
  if (!awaiting_first_paint_) {
    if (context) fn();
    return;
  }
  after_first_paint_.emplace_back(context, std::move(fn));
}

void App::FirstPaintDone() {
  awaiting_first_paint_ = false;
  // Posted: the paint under way ends first; then each in turn, as queued.
  for (auto& [context, fn] : std::exchange(after_first_paint_, {}))
    if (context) PageContext::Post(context, std::move(fn));
}

void PageContext::Post(QObject* context, std::function<void()> fn) {
  // Bound to the context instead of the App: a page destroyed before its turn simply loses the
  // call.
  QCoreApplication* qa = QCoreApplication::instance();
  if (!qa || !context) return;
  QMetaObject::invokeMethod(
      qa,
      [guard = QPointer<QObject>(context), fn = std::move(fn)] {
        if (guard) fn();
      },
      Qt::QueuedConnection);
}

// ---- messages ----

// Once the user chose to stop a job and quit, what the job still reports
// goes to the log only: no dialog may hold the closing up.
void App::ShowInfo(std::string_view title, std::string_view message) {
  // Noted on the calling thread, before posting: the posted function runs on the UI thread, where
  // the job's report cannot be reached.
  if (t_job_report) t_job_report->told_success = true;
  // The views are turned into QStrings now, because their text may be gone when the queued
  // function runs.
  Post([this, title = Q(title), message = Q(message)] {
    if (!quitting_after_job_) dialogs_->Information(win_, title, message);
  });
}

void App::ShowWarning(std::string_view message) { ShowInfo(kProductName, message); }

void App::ShowError(const core::Error& error) {
  // Only the first error is kept for the end line; later ones are still shown.
  if (t_job_report && !t_job_report->failure) t_job_report->failure = error.Text();
  Post([this, text = Q(error.Text())] {
    // Checked inside the posted function, so the flag is read on the UI thread that sets it.
    if (quitting_after_job_) {
      Log(text.toStdString());
      return;
    }
    dialogs_->Error(win_, text);
  });
}

void App::SetStatus(std::string_view text) {
  Post([this, text = Q(text)] {
    // While the program is closing, the status line keeps the stopping text that SetStatusNow put
    // there.
    if (frame_ && !quitting_after_job_) frame_->SetStatusText(text);
  });
}

// Adds one stamped line and returns the whole log joined by line breaks; at 9:05:07 a line starts
// "09:05:07  ". Any thread may log, so the list is changed and joined under the same lock.
std::string App::AppendLog(std::string_view text) {
  const core::DateTime now = clock_->Now();
  std::string line = Two(now.hour) + ":" + Two(now.minute) + ":" + Two(now.second) + "  ";
  line.append(text);
  std::lock_guard lock(log_mu_);
  log_lines_.push_back(std::move(line));
  // Drops the surplus from the front, so the newest kLogLimit lines remain.
  if (log_lines_.size() > kLogLimit)
    log_lines_.erase(log_lines_.begin(),
                     log_lines_.begin() + static_cast<std::ptrdiff_t>(log_lines_.size() - kLogLimit));
  std::string joined;
  for (std::size_t i = 0; i < log_lines_.size(); ++i) {
    if (i) joined.push_back('\n');
    joined += log_lines_[i];
  }
  return joined;
}

void App::Log(std::string_view text) {
  std::string joined = AppendLog(text);
  HandOverLog(std::move(joined), std::string(text));
}

// An empty `text` updates the log but leaves the status line alone, which is how the job lines
// come in.
void App::HandOverLog(std::string joined, std::string text) {
  Post([this, joined = Q(joined), text = Q(text)] {
    if (frame_) {
      frame_->SetLogText(joined);
      if (!quitting_after_job_ && !text.isEmpty()) frame_->SetStatusText(text);
    }
  });
}

std::vector<std::string> App::LogLines() const {
  std::lock_guard lock(log_mu_);
  return log_lines_;
}

void App::Confirm(std::string_view title, std::string_view message, std::function<void(bool)> answer) {
  // Not posted, unlike ShowInfo, so this belongs on the UI thread only. The answer comes through
  // the callback and not as a return value.
  dialogs_->Confirm(win_, Q(title), Q(message), std::move(answer));
}

void App::ConfirmCustom(std::string_view title, std::string_view message, std::string_view confirm_text,
                        std::string_view dismiss_text, std::function<void(bool)> answer) {
  dialogs_->ConfirmCustom(win_, Q(title), Q(message), nullptr, Q(confirm_text), Q(dismiss_text), std::move(answer));
}

// ---- header clock ----

QString App::ClockText() const {
  const core::DateTime now = clock_->Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", now.date.day, now.date.month, now.date.year, now.hour,
                now.minute, now.second);
  return QString::fromLatin1(buf);
}

void App::StartClock() {
  auto tick = [this] {
    if (frame_) frame_->SetClockText(ClockText());
  };
  // Shows the time at once instead of a second later.
  tick();
  if (!clock_timer_) {
    clock_timer_ = std::make_unique<QTimer>();
    clock_timer_->setInterval(1000);
    // The timer is made once and is also the context of the connection, so resetting clock_timer_
    // ends the ticks.
    QObject::connect(clock_timer_.get(), &QTimer::timeout, clock_timer_.get(), tick);
  }
  clock_timer_->start();
}

// ---- price cache ----

std::vector<core::FuelPrice> App::Prices() const {
  // Returns a copy, so callers can work on it while another thread sets new prices.
  std::shared_lock lock(prices_mu_);
  return prices_;
}

void App::SetPrices(std::vector<core::FuelPrice> prices) {
  std::unique_lock lock(prices_mu_);
  prices_ = std::move(prices);
}

std::vector<core::FuelPrice> App::LoadPeriodPricesOffline(std::string_view start, std::string_view end,
                                                          std::string_view fuel) {
  std::vector<std::vector<core::FuelPrice>> lists;
  // A snapshot belongs to a work file, so it is looked for only when one is active. A source that
  // cannot be read is left out, and the others still answer.
  if (const int64_t file_id = store::GetActiveFileID(store_); file_id > 0) {
    auto snapshot = store::LoadBestEpdkSnapshot(store_, file_id, start, end);
    if (snapshot.ok() && snapshot.value()) lists.push_back(snapshot.value()->ToFuelPrices());
  }
  if (auto table = store::LoadKnownFuelPricesBetween(store_, start, end, fuel); table.ok())
    lists.push_back(std::move(table.value()));
  lists.push_back(Prices());
  // A bound that does not parse gives no prices, whatever the lists hold.
  auto first = core::ParseTRDate(start);
  auto last = core::ParseTRDate(end);
  if (!first.ok() || !last.ok()) return {};
  // Later lists win: the cache over the stored table over the snapshot.
  return core::MergePeriodPrices(lists, first.value(), last.value(), fuel);
}

// ---- active contract and file ----

std::optional<store::Contract> App::ActiveContract() {
  // No contract and a failed read both come back empty; only the failure is logged.
  auto contract = store::GetActiveContract(store_);
  if (!contract.ok()) {
    Log("Aktif sözleşme okunamadı: " + contract.error().Text());
    return std::nullopt;
  }
  return contract.value();
}

std::optional<store::WorkFile> App::ActiveFile() {
  auto file = store::GetActiveFile(store_);
  if (!file.ok()) {
    Log("Aktif dosya okunamadı: " + file.error().Text());
    return std::nullopt;
  }
  return file.value();
}

core::Result<store::WorkFile> App::SetActiveFile(int64_t file_id) {
  auto file = store::SetActiveFile(store_, file_id);
  // The pages are told only when the change took effect.
  if (file.ok()) StoreChanged();
  return file;
}

// Finds the active file or makes one: the contract's file is ensured for the clock's current year,
// then contract and file are activated together. A failed step is logged and gives nothing back.
// Listeners are notified only on the path that activated a file, so asking again later costs no
// refresh.
std::optional<store::WorkFile> App::EnsureActiveFile() {
  if (auto file = ActiveFile()) return file;
  auto contract = ActiveContract();
  if (!contract) return std::nullopt;
  auto made = store::EnsureFileForContract(store_, contract->ID, clock_->Today().year);
  if (!made.ok()) {
    Log("Dosya oluşturulamadı: " + made.error().Text());
    return std::nullopt;
  }
  auto active = store::ActivateWork(store_, contract->ID, made->ID);
  if (!active.ok()) {
    Log("Dosya aktif yapılamadı: " + active.error().Text());
    return std::nullopt;
  }
  StoreChanged();
  return *active;
}

std::string App::ActiveWorkType() {
  auto contract = ActiveContract();
  if (!contract) return std::string(kDefaultWorkType);
  return core::NormalizeHakedisType(contract->HakedisType);
}

bool App::ActiveWorkUsesFuelPricing() {
  auto contract = ActiveContract();
  // With no contract the work counts as fuel priced, in line with RequireFuelWork, which then lets
  // the feature through.
  if (!contract) return true;
  return core::UsesFuelPricing(contract->HakedisType);
}

bool App::RequireFuelWork(std::string_view feature) {
  auto contract = ActiveContract();
  if (!contract || core::UsesFuelPricing(contract->HakedisType)) return true;
  // A work name of only spaces is replaced, so that the refusal still names something.
  std::string work_name = contract->WorkName;
  if (core::TrimSpace(work_name).empty()) work_name = "Aktif iş";
  ShowInfo(kProductName, FuelWorkRefusal(feature, work_name, core::NormalizeHakedisType(contract->HakedisType)));
  return false;
}

std::string AboutText() {
  return std::string(kProductName) + " " + std::string(kVersion) + "\n" +
         "Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi\n" + "\n" + "Geliştirici: Vexal Yazılım\n" +
         "İletişim: 0 (312) 555 48 20 / destek@vexalyazilim.com.tr";
}

void App::ShowAbout() { ShowInfo("Hakkında", AboutText()); }

// ---- save dialog ----

void App::SaveFileDialog(std::string_view proposed_name, std::string_view extension,
                         std::function<void(std::filesystem::path path)> chosen) {
  QString folder;
  {
    std::error_code ec;
    // Opening the folder shows that it exists and can be read; the error code overload keeps a
    // failure from throwing. The dialog then gets an empty folder.
    std::filesystem::directory_iterator probe(paths_.ExportDir, ec);
    if (!ec) folder = Q(core::PathText(paths_.ExportDir));
  }
  std::string ext(extension);
  // Drops the dot for the filter's label: ".xlsx" gives "XLSX (*.xlsx)". Only a to z are raised,
  // so the result does not depend on the Turkish rules for i.
  std::string upper = ext.size() > 1 ? ext.substr(1) : ext;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const QStringList filters{Q(upper + " (*" + ext + ")"), QStringLiteral("Tüm dosyalar (*)")};
  dialogs_->SaveFile(
      win_, QStringLiteral("Kaydet"), folder, Q(proposed_name), filters,
      [this, ext, chosen = std::move(chosen)](std::optional<QString> picked) {
        if (!picked) return;
        // Made once from the dialog's UTF-8: a path from a plain string would read
        // the ANSI code page on Windows.
        const std::filesystem::path path = core::PathFromText(CompleteExtension(picked->toStdString(), ext));
        std::error_code ec;
        // The check is made on the path after CompleteExtension, which can differ from the one the
        // dialog saw. `chosen` runs at once for a new file and only after a yes for an existing
        // one.
        if (!std::filesystem::exists(path, ec)) {
          chosen(path);
          return;
        }
        const std::string name = core::PathText(path.filename());
        Confirm(kProductName, "\"" + name + "\" zaten var. Üzerine yazılsın mı?", [chosen, path](bool yes) {
          if (yes) chosen(path);
        });
      });
}

// ---- long jobs ----

bool App::StartLongJob(std::string_view name, std::function<void(std::stop_token)> body,
                       std::function<void()> then) {
  // One slot serves all long jobs. When it is taken, the user gets the reason and neither `body`
  // nor `then` will run.
  auto job = jobs_.TryBegin(name);
  if (!job.ok()) {
    ShowWarning(job.error().message);
    return false;
  }
  const std::string title(name);
  LogJobLine("İşlem başladı: " + title);
  auto reported = [this, title, body = std::move(body)](std::stop_token stop) {
    // The report lives on the job's stack, and the thread's pointer leads to it only while `body`
    // runs. It is cleared before the end line is written.
    JobReport report;
    t_job_report = &report;
    body(stop);
    t_job_report = nullptr;
    LogJobLine(JobEndText(title, report, stop.stop_requested()));
  };
  // Posted while the slot is still locked: closing the program cannot pass in between.
  std::function<void()> hand_over = [this, then = std::move(then)]() mutable {
    Post([this, then = std::move(then)] {
      if (then) then();
      // The page's own follow-up comes first; a quit the user chose during the job is carried out
      // after it.
      if (quitting_after_job_) QuitNow();
    });
  };
  jobs_.Run(std::move(*job), std::move(reported), std::move(hand_over));
  return true;
}

void App::LogJobLine(const std::string& text) {
  // The status line is left as it is, while the line goes both to the visible log and to the
  // process log.
  HandOverLog(AppendLog(text), {});
  WriteProcessLog(text);
}

std::string CloseDuringJobQuestion(std::string_view job) {
  return std::string(job) + " sürüyor. Durdurup çıkılsın mı?";
}

std::string StoppingJobText(std::string_view job) { return std::string(job) + " durduruluyor..."; }

// Returns true when closing may go ahead now. A false answer can mean that a question has just
// been opened; its yes leads to StopJobAndQuit, which closes the window later by itself.
bool App::MayCloseMainWindow() {
  const std::string job = jobs_.Running();
  if (job.empty()) return true;
  // A restore cannot be stopped: its notice holds the program until it ends.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->windowModality() == Qt::ApplicationModal)
    return false;
  if (store_.WritesReservedElsewhere()) return false;
  // Closed by a restore that is ending: there is nothing left to stop.
  if (!store_.Read([](store::Db& db) { return db.IsOpen(); })) return true;
  // The user has already agreed to stop, so closing again only repeats the status text.
  if (quitting_after_job_) {
    SetStatusNow(Q(stopping_text_));
    return false;
  }
  // Pressing close again while the question is open does not open a second one.
  if (close_asked_) return false;
  close_asked_ = true;
  dialogs_->Confirm(win_, Q(kProductName), Q(CloseDuringJobQuestion(job)), [this, job](bool yes) {
    close_asked_ = false;
    if (yes) StopJobAndQuit(job);
  });
  return false;
}

void App::StopJobAndQuit(const std::string& job) {
  // Ended while the question was open: the end's hand-over has run already.
  if (jobs_.Running().empty()) {
    QuitNow();
    return;
  }
  // Set before the stop is requested, because the job's hand-over reads it to decide whether to
  // quit.
  quitting_after_job_ = true;
  stopping_text_ = StoppingJobText(job);
  LogJobLine("Program kapatılıyor; " + stopping_text_);
  if (closing_begun_) closing_begun_();
  jobs_.RequestStop();
  // SetStatus would show nothing now that the flag is set, so the text is put there directly.
  SetStatusNow(Q(stopping_text_));
}

void App::QuitNow() {
  if (win_) win_->close();
  // Also when something refused the close: the user has chosen to end.
  QCoreApplication::quit();
}

// ---- pages ----

void App::SetOpener(Destination where, Action open) { openers_[where] = std::move(open); }

bool App::HasOpener(Destination where) const { return openers_.count(where) > 0; }

void App::Open(Destination where) {
  auto it = openers_.find(where);
  if (it != openers_.end() && it->second) {
    // Runs a copy, since SetOpener could otherwise replace the function while it is executing.
    Action open = it->second;  // the opener may set others
    open(*this);
    return;
  }
  // Reached when no opener is set, or when the one set is empty.
  if (frame_) frame_->ShowPlaceholder(where);
}

QWidget* App::CurrentPage() const { return frame_ ? frame_->CurrentPage() : nullptr; }

void App::SetStatusNow(const QString& text) {
  // Direct and unfiltered: call it on the UI thread only.
  if (frame_) frame_->SetStatusText(text);
}

QString App::StatusText() const { return frame_ && frame_->StatusLabel() ? frame_->StatusLabel()->text() : QString(); }

Destination App::ActivePage() const { return frame_ ? frame_->ActivePage() : Destination::Dashboard; }

void App::SetContent(Destination where, QWidget* page) {
  // The page is handed over in either case. Without a frame nothing would own it, so it is deleted
  // below once control returns to the event loop.
  if (frame_) {
    frame_->SetContent(where, RowOf(where).title, page);
    return;
  }
  if (page) page->deleteLater();
}

void App::SetContentFixed(Destination where, QWidget* page) {
  if (frame_) {
    frame_->SetContentFixed(where, RowOf(where).title, page);
    return;
  }
  if (page) page->deleteLater();
}

// Null without a frame; a page built then has no parent, and SetContent disposes of it.
QWidget* App::PageParent(bool fixed) { return frame_ ? frame_->PageHolder(fixed) : nullptr; }

void App::RebuildInterface() {
  if (frame_) frame_->RebuildInterface();
}

void App::StoreChanged() {
  // On the UI thread the listeners have run by the time this returns; from another thread they are
  // queued, so the caller cannot count on refreshed pages.
  if (QThread::currentThread() != qapp_.thread()) {
    Post([this] { store_changed_.Notify(); });
    return;
  }
  store_changed_.Notify();
}

}  // namespace zorvet::ui
