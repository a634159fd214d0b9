#pragma once
// A real App on a temporary data root: a fresh store, a fixed clock, dialogs
// that record and answer from queues, a platform that records what it is
// asked to open. GUI tests run offscreen (QT_QPA_PLATFORM=offscreen).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "config/paths.hpp"
#include "core/clock.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "support/contracts.hpp"
#include "support/temp_dir.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/platform.hpp"

namespace zorvet::testing {

// The one QApplication of a test program, made on first use.
QApplication& TestApplication();

// A screen of a given size and scale; OpenWithSystem checks the path as the
// real one does and records it instead of starting a handler.
class RecordingPlatform final : public ui::Platform {
 public:
  float screen_width = 1920, screen_height = 1017, scale = 1;
  std::vector<std::filesystem::path> opened;
  int restarts = 0;
  // When set, every restart fails with this message (and is still counted).
  std::string restart_failure;

  std::pair<float, float> ScreenWorkArea() override { return {screen_width, screen_height}; }
  float ScreenScale() override { return scale; }
  core::Status OpenWithSystem(const std::filesystem::path& path) override;
  core::Status RestartApplication() override {
    ++restarts;
    if (!restart_failure.empty()) return core::NewError(restart_failure);
    return core::Ok();
  }
};

struct AppFixtureOptions {
  core::DateTime now{{2026, 3, 1}, 9, 5, 7, 0};
  bool build_frame = true;
  bool show_dashboard = true;
  bool after_first_paint = false;  // as the program's start: AfterFirstPaint waits for the window's paint
  // Application settings written before the App is built ("ui_scale", ...).
  std::vector<std::pair<std::string, std::string>> settings;
  // Runs on the store after the settings, before the App is built.
  std::function<void(store::Store&)> prepare_store;
  std::function<void(ui::App&)> register_actions;
  std::unique_ptr<epdk::Client> client;  // the program's client when empty (never used unless a test fetches)
};

// The options of the program's own start: every page registered, and what
// waits for the first paint waiting for the window's paint.
AppFixtureOptions ProgramStart();

class AppFixture {
 public:
  explicit AppFixture(AppFixtureOptions options = {});
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  ui::App& Shell() { return *app_; }
  store::Store& RecordStore() { return *store_; }
  ui::ScriptedDialogs& DialogService() { return *dialogs_; }
  RecordingPlatform& Desktop() { return *platform_; }
  core::FixedClock& TimeSource() { return clock_; }
  const config::Paths& Folders() const { return paths_; }
  const std::filesystem::path& Root() const { return dir_.path(); }

  // Saves the contract with its work file and makes the file active through
  // the App, as the program does; the file.
  store::WorkFile ActivateWork(const ContractBuilder& contract);

  // Shows the main window and paints it, then runs what waited for that paint.
  void ShowAndPaint();
  // Waits for the reads beside the UI thread, then runs the work handed to
  // the UI thread so far (dialogs, status, log box, what those reads found).
  void Drain();
  // Runs the event loop until `done` holds or the time is up; gives `done()`.
  static bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 5000);

 private:
  TempDir dir_;
  core::FixedClock clock_;
  config::Paths paths_;
  std::unique_ptr<store::Store> store_;
  ui::ScriptedDialogs* dialogs_ = nullptr;
  RecordingPlatform* platform_ = nullptr;
  std::unique_ptr<ui::App> app_;
};

}  // namespace zorvet::testing
