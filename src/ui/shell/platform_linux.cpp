// The platform layer on systems other than Windows, through Qt.
#include <dlfcn.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "config/folders.hpp"
#include "core/paths.hpp"
#include "ui/shell/platform.hpp"

namespace zorvet::ui {

namespace {

QString ToQString(const std::filesystem::path& p) { return QString::fromStdString(core::PathText(p)); }

class QtPlatform final : public Platform {
 public:
  std::pair<float, float> ScreenWorkArea() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    // In device pixels, as the Windows metrics are; the callers divide by the scale.
    const QSize size = screen->availableSize();
    const qreal ratio = screen->devicePixelRatio();
    return {static_cast<float>(size.width() * ratio), static_cast<float>(size.height() * ratio)};
  }

  float ScreenScale() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return ratio > 0 ? static_cast<float>(ratio) : 1.0f;
  }

  core::Status OpenWithSystem(const std::filesystem::path& path) override {
    if (auto ok = CheckOpenable(path); !ok) return ok;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(ec ? path : absolute))))
      return core::NewError("Dosya sistem ile açılamadı: " + core::ShownPath(path));
    return core::Ok();
  }

  core::Status RestartApplication() override {
    auto exe = config::ExecutablePath();
    if (!exe) return core::NewError("Programın yolu bulunamadı.");
    if (!QProcess::startDetached(ToQString(*exe), QStringList(), ToQString(exe->parent_path())))
      return core::NewError("Program yeniden başlatılamadı: " + core::ShownPath(*exe));
    return core::Ok();
  }
};

}  // namespace

std::unique_ptr<Platform> NewSystemPlatform() { return std::make_unique<QtPlatform>(); }

std::jthread StartSystemFontRead() {
  // Qt's font database reads fontconfig's configuration files and caches
  // (FcInit) at the first text; fontconfig keeps one configuration per
  // process, made once, so the toolkit's own call then finds it made. The
  // library is already loaded with Qt: looked up, never linked.
  using Init = int (*)();
  auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
  if (!init) return {};
  return std::jthread([init] { (void)init(); });
}

void DropSystemFontRead(std::jthread& read) {
  if (!read.joinable()) return;
  read.join();
  // What the toolkit's font database does when it ends.
  using Current = void* (*)();
  using Destroy = void (*)(void*);
  auto current = reinterpret_cast<Current>(dlsym(RTLD_DEFAULT, "FcConfigGetCurrent"));
  auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "FcConfigDestroy"));
  if (current && destroy) destroy(current());
}

}  // namespace zorvet::ui
