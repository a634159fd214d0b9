#include "ui/program.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "config/instance_lock.hpp"
#include "config/process_log.hpp"
#include "core/clock.hpp"
#include "core/diagnostics.hpp"
#include "core/paths.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"
#include "ui/pages.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/platform.hpp"
#include "ui/shell/qt_message_log.hpp"

namespace zorvet::ui {

namespace {

void InstallTurkish(QApplication& qapp, QTranslator& qt_turkish) {
  if (qt_turkish.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    qapp.installTranslator(&qt_turkish);
}

// The refusal of a second start, also as a dialog: a desktop user sees no
// standard error. The offscreen platform has nobody to close the dialog.
void ShowRefusal(int& argc, char** argv, const std::string& text) {
  auto qapp = NewToolkitApplication(argc, argv);
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
  QTranslator qt_turkish;
  InstallTurkish(*qapp, qt_turkish);
  QMessageBox::warning(nullptr, QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())),
                       QString::fromStdString(text));
}

// The question after a failed copy of the legacy folder; true to start with
// an empty store. The offscreen platform has nobody to answer: the start ends,
// which changes nothing.
bool AskStartEmpty(const config::LegacyCopy& copy) {
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return false;
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())),
                  QString::fromStdString(config::LegacyCopyQuestion(copy)));
  QPushButton* end = box.addButton(QString::fromUtf8(config::kLegacyEndAnswer.data(),
                                                     static_cast<qsizetype>(config::kLegacyEndAnswer.size())),
                                   QMessageBox::RejectRole);
  QPushButton* empty = box.addButton(QString::fromUtf8(config::kLegacyEmptyAnswer.data(),
                                                       static_cast<qsizetype>(config::kLegacyEmptyAnswer.size())),
                                     QMessageBox::AcceptRole);
  box.setDefaultButton(end);
  box.setEscapeButton(end);
  box.exec();
  return box.clickedButton() == empty;
}

}  // namespace

int RunProgram(int& argc, char** argv, const config::Paths& paths, const std::function<void(App&)>& before_run) {
  return RunProgram(argc, argv, config::StartFolders{paths, {}}, before_run);
}

int RunProgram(int& argc, char** argv, const config::StartFolders& start,
               const std::function<void(App&)>& before_run) {
  const config::Paths& paths = start.paths;
  // The system's font configuration is read beside everything up to the
  // toolkit's first text (the lock, the store, the toolkit's own start),
  // which would otherwise read it on this thread.
  std::jthread fonts = StartSystemFontRead();
  const core::Clock& clock = core::DefaultClock();
  config::ProcessLog log(clock);
  log.SetupLogFile(paths.LogDir);
  InstallQtMessageLog(&log);
  // A library's own words for a failure go to the log, never to the user.
  struct DiagnosticsToLog {
    explicit DiagnosticsToLog(config::ProcessLog& to) {
      core::SetDiagnosticSink([&to](std::string_view text) { to.Write(text); });
    }
    ~DiagnosticsToLog() { core::SetDiagnosticSink(nullptr); }
  } diagnostics(log);

  // Held until the process ends: a second Zorvet on the same data folder is refused.
  auto instance = config::InstanceLock::Acquire(paths.UserDataRoot);
  if (!instance.ok()) {
    const std::string reason = instance.error().Text();
    log.Write(reason);
    std::fprintf(stderr, "Zorvet başlatılamadı: %s\n", reason.c_str());
    if (fonts.joinable()) fonts.join();
    ShowRefusal(argc, argv, reason);
    InstallQtMessageLog(nullptr);
    return 1;
  }

  // A failed copy of the legacy folder is asked about before anything is
  // made: ending leaves the root as it was, so the next start tries again.
  std::unique_ptr<QApplication> qapp;
  QTranslator qt_turkish;
  if (start.legacy.Failed()) {
    for (const auto& failure : start.legacy.failures)
      log.Write("Eski kullanıcı verileri kopyalanamadı: " + failure.reason);
    qapp = NewToolkitApplication(argc, argv);
    InstallTurkish(*qapp, qt_turkish);
    if (fonts.joinable()) fonts.join();
    if (!AskStartEmpty(start.legacy)) {
      log.Write("Başlatma durduruldu; eski kullanıcı verileri bir sonraki açılışta yeniden kopyalanacak: " +
                core::ShownPath(start.legacy.legacy));
      std::fprintf(stderr, "Zorvet başlatılamadı: eski kullanıcı verileri kopyalanamadı: %s\n",
                   core::ShownPath(start.legacy.legacy).c_str());
      qapp.reset();
      InstallQtMessageLog(nullptr);
      return 1;
    }
    if (auto forgone = config::ForgoLegacyData(paths.UserDataRoot, start.legacy.legacy); !forgone.ok())
      log.Write("Boş başlatma seçimi kaydedilemedi: " + forgone.error().Text());
    log.Write("Eski kullanıcı verileri kullanılmadan boş başlatılıyor; eski klasör olduğu gibi bırakıldı: " +
              core::ShownPath(start.legacy.legacy));
    config::MakeWorkingFolders(paths);
  }

  // A restore cut off by a crash or power loss is completed before anything reads the database.
  // Leftovers of killed backups and restores go too; a journal that cannot be finished stops the start.
  auto repaired = store::FinishInterruptedRestore(paths.UserDataRoot, [&log](const std::string& line) { log.Write(line); });
  if (!repaired.ok()) {
    const std::string reason = repaired.error().Text();
    log.Write("Yarım kalan geri yükleme tamamlanamadı: " + reason);
    std::fprintf(stderr, "Zorvet başlatılamadı: %s\n", reason.c_str());
    DropSystemFontRead(fonts);
    InstallQtMessageLog(nullptr);
    return 1;
  }

  auto opened = store::Store::Open(paths.DBPath, clock);
  if (!opened.ok()) {
    const std::string reason = opened.error().Text();
    log.Write("Veritabanı açılamadı: " + reason);
    std::fprintf(stderr, "Zorvet başlatılamadı: %s\n", reason.c_str());
    DropSystemFontRead(fonts);
    InstallQtMessageLog(nullptr);
    return 1;
  }
  std::unique_ptr<store::Store> store = std::move(opened.value());
  log.Write(std::string(kProductName) + " " + std::string(kVersion) +
            " başlatıldı. Veri kökü: " + core::ShownPath(paths.UserDataRoot));

  int rc = 0;
  {
    if (!qapp) {
      qapp = NewToolkitApplication(argc, argv);
      InstallTurkish(*qapp, qt_turkish);
    }
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    if (fonts.joinable()) fonts.join();
    LoadIconFont();
    AppDeps deps;
    deps.register_actions = RegisterAllPages;
    deps.after_first_paint = true;
    deps.closing_begun = [&instance] { instance->MarkClosing(); };
    auto app = App::NewAppWith(*qapp, *store, paths, std::move(deps));
    if (before_run) before_run(*app);
    rc = app->Run();
    app.reset();
    qapp.reset();
  }
  (void)store->Close();
  InstallQtMessageLog(nullptr);
  return rc;
}

}  // namespace zorvet::ui
