// The one composition root: the folders, then the program (ui/program.cpp).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/paths.hpp"
#include "ui/program.hpp"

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

}  // namespace

int main(int argc, char** argv) {
  if (DisplayMissing()) {
    std::fputs(
        "Zorvet: grafik ekran bulunamadı (DISPLAY ve WAYLAND_DISPLAY boş); "
        "ekransız bir makinede `xvfb-run -a make run` ile başlatın.\n",
        stderr);
    return 1;
  }
  return zorvet::ui::RunProgram(argc, argv, zorvet::config::StartFoldersHere());
}
