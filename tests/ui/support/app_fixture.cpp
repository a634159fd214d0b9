/*
 * Builds a complete App over a temporary directory, takes it down again, and lets a test run the
 * work queued for the UI thread. The constructor copies a shared template database, opens it,
 * applies the settings and the prepare hook, then moves the scripted dialogs and the recording
 * platform into the App while keeping raw pointers to them. Drain and WaitUntil turn the Qt event
 * loop by hand, since no loop runs between test statements. Teardown needs its order: App, pending
 * deletions, store.
 */
#include "ui/support/app_fixture.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QThread>

#include <gtest/gtest.h>

#include "store/settings.hpp"
#include "ui/pages.hpp"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its caches until the process ends; those are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace zorvet::testing {

QApplication& TestApplication() {
  // QApplication keeps a reference to argc and goes on using argv, so both are static rather than
  // locals of the call.
  static int argc = 1;
  static char name[] = "zorvet-ui-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

namespace {

// A freshly opened and closed database, made once per test program: every
// fixture copies it instead of paying for the schema's many commits again.
const std::filesystem::path& TemplateDb() {
  static TempDir dir("zorvet-ui-template");
  static std::filesystem::path file = [] {
    std::filesystem::path f = dir / "template.db";
    core::FixedClock clock(core::DateTime{{2026, 3, 1}, 9, 0, 0, 0});
    auto s = store::Store::Open(f, clock);
    // Closed before the path is handed out, so no fixture copies a database that is still open.
    if (!s.ok() || !(*s)->Close().ok()) ADD_FAILURE() << "template database failed";
    return f;
  }();
  return file;
}

}  // namespace

core::Status RecordingPlatform::OpenWithSystem(const std::filesystem::path& path) {
  // A path that fails the check is returned as the error and stays out of `opened`.
  if (auto ok = ui::CheckOpenable(path); !ok) return ok;
  opened.push_back(path);
  return core::Ok();
}

AppFixture::AppFixture(AppFixtureOptions options) : dir_("zorvet-ui"), clock_(options.now) {
  QApplication& qapp = TestApplication();
  paths_ = config::PathsUnder(dir_.path(), dir_.path());
  for (const auto* d : {&paths_.DataDir, &paths_.ExportDir, &paths_.LogDir, &paths_.UpdateDir, &paths_.HistoryReportDir,
                        &paths_.TicketDir})
    std::filesystem::create_directories(*d);
  std::filesystem::copy_file(TemplateDb(), paths_.DBPath);
  auto opened = store::Store::Open(paths_.DBPath, clock_);
  if (!opened.ok()) {
    ADD_FAILURE() << "store: " << opened.error().Text();
    // Stopping here leaves store_, app_ and both raw pointers null; Drain and the destructor test
    // for that.
    return;
  }
  store_ = std::move(opened.value());
  for (const auto& [key, value] : options.settings) {
    auto saved = store::SaveAppSetting(*store_, key, value);
    if (!saved.ok()) ADD_FAILURE() << saved.error().Text();
  }
  if (options.prepare_store) options.prepare_store(*store_);
  ui::AppDeps deps;
  deps.clock = &clock_;
  auto dialogs = std::make_unique<ui::ScriptedDialogs>();
  dialogs_ = dialogs.get();
  deps.dialogs = std::move(dialogs);
  auto platform = std::make_unique<RecordingPlatform>();
  platform_ = platform.get();
  deps.platform = std::move(platform);
  deps.client = std::move(options.client);
  deps.register_actions = std::move(options.register_actions);
  deps.build_frame = options.build_frame;
  deps.show_dashboard = options.show_dashboard;
  deps.after_first_paint = options.after_first_paint;
  app_ = ui::App::NewAppWith(qapp, *store_, paths_, std::move(deps));
}

AppFixture::~AppFixture() {
  // The App was built on a reference to the store, so it goes before the store is closed.
  app_.reset();
  Drain();  // deleteLater of pages and dialogs
  if (store_) (void)store_->Close();
}

store::WorkFile AppFixture::ActivateWork(const ContractBuilder& contract) {
  store::WorkFile file = contract.AddWithFile(RecordStore());
  auto active = Shell().Context().SetActiveFile(file.ID);
  EXPECT_TRUE(active.ok()) << active.error().Text();
  return file;
}

AppFixtureOptions ProgramStart() {
  AppFixtureOptions options;
  options.register_actions = ui::RegisterAllPages;
  options.after_first_paint = true;
  return options;
}

void AppFixture::ShowAndPaint() {
  QMainWindow* win = app_->Context().MainWindow();
  win->show();
  win->repaint();
  Drain();
}

void AppFixture::Drain() {
  // Work run in one round may post more or start another read, so three rounds follow such chains
  // a few steps deep.
  for (int i = 0; i < 3; ++i) {
    // A read beside the UI thread hands its result over before it counts as ended.
    if (app_) {
      EXPECT_TRUE(WaitUntil([this] { return app_->ReadsBesideRunning() == 0; }));
    }
    QCoreApplication::sendPostedEvents();
    // Without a running loop, processEvents leaves deleteLater objects alone; this sends their
    // deletion explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool AppFixture::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the time, so one that already holds gives true even with a
  // timeout of 0.
  while (!done()) {
    if (timer.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace zorvet::testing
