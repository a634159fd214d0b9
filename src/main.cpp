// The one composition root: folders, process log, store, App, event loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "config/folders.hpp"
#include "config/instance_lock.hpp"
#include "core/paths.hpp"
#include "config/paths.hpp"
#include "config/process_log.hpp"
#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/qt_message_log.hpp"

#include "ui/shell/icons.hpp"

namespace {

// Qt aborts without a display; say what to do instead.
bool DisplayMissing() {
#if defined(_WIN32) || defined(__APPLE__)
  return false;
#else
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::string(platform).rfind("xcb", 0) != 0 &&
      std::string(platform).rfind("wayland", 0) != 0)
    return false;  // offscreen, vnc, ... need no display
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(x11 && *x11) && !(wayland && *wayland);
#endif
}

// The refusal of a second start, also as a dialog: a desktop user sees no
// standard error. The offscreen platform has nobody to close the dialog.
void ShowRefusal(int& argc, char** argv, const std::string& text) {
  auto qapp = zorvet::ui::NewToolkitApplication(argc, argv);
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
  QTranslator qt_turkish;
  if (qt_turkish.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qapp->installTranslator(&qt_turkish);
  QMessageBox::warning(nullptr, QString::fromUtf8(zorvet::ui::kProductName.data(),
                                                  static_cast<qsizetype>(zorvet::ui::kProductName.size())),
                       QString::fromStdString(text));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zorvet;
  if (DisplayMissing()) {
    std::fputs(
        "Zorvet: grafik ekran bulunamadı (DISPLAY ve WAYLAND_DISPLAY boş); "
        "ekransız bir makinede `xvfb-run -a make run` ile başlatın.\n",
        stderr);
    return 1;
  }

  const core::Clock& clock = core::DefaultClock();
  const config::Paths paths = config::Init();
  config::ProcessLog log(clock);
  log.SetupLogFile(paths.LogDir);
  ui::InstallQtMessageLog(&log);

  // Held until the process ends: a second Zorvet on the same data folder is refused.
  auto instance = config::InstanceLock::Acquire(paths.UserDataRoot);
  if (!instance.ok()) {
    const std::string reason = instance.error().Text();
    log.Write(reason);
    std::fprintf(stderr, "Zorvet başlatılamadı: %s\n", reason.c_str());
    ShowRefusal(argc, argv, reason);
    ui::InstallQtMessageLog(nullptr);
    return 1;
  }

  // A restore cut off by a crash or power loss is completed before anything reads the database.
  // Leftovers of killed backups and restores go too; a journal that cannot be finished stops the start.
  auto repaired =
      store::FinishInterruptedRestore(paths.UserDataRoot, [&log](const std::string& line) { log.Write(line); });
  if (!repaired.ok()) {
    const std::string reason = repaired.error().Text();
    log.Write("Yarım kalan geri yükleme tamamlanamadı: " + reason);
    std::fprintf(stderr, "Zorvet başlatılamadı: %s\n", reason.c_str());
    ui::InstallQtMessageLog(nullptr);
    return 1;
  }

  auto opened = store::Store::Open(paths.DBPath, clock);
  if (!opened.ok()) {
    const std::string reason = opened.error().Text();
    log.Write("Veritabanı açılamadı: " + reason);
    std::fprintf(stderr, "Zorvet başlatılamadı: %s\n", reason.c_str());
    ui::InstallQtMessageLog(nullptr);
    return 1;
  }
  std::unique_ptr<store::Store> store = std::move(opened.value());
  log.Write(std::string(ui::kProductName) + " " + std::string(ui::kVersion) +
            " başlatıldı. Veri kökü: " + core::PathText(paths.UserDataRoot));

  int rc = 0;
  {
    auto qapp = ui::NewToolkitApplication(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTranslator qt_turkish;
    if (qt_turkish.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      qapp->installTranslator(&qt_turkish);
    ui::LoadIconFont();
    ui::AppDeps deps;
    deps.register_actions = ui::RegisterAllPages;
    auto app = ui::App::NewAppWith(*qapp, *store, paths, std::move(deps));
    rc = app->Run();
    app.reset();
  }
  (void)store->Close();
  ui::InstallQtMessageLog(nullptr);
  return rc;
}
