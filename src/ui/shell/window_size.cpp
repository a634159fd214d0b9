/*
 * Fits window sizes to the screen, each axis on its own: Room turns physical pixels into toolkit
 * units less the margin, and the Platform overloads only feed the work area and scale into the
 * pure functions.
 */
#include "ui/shell/window_size.hpp"

#include <algorithm>

#include "ui/shell/platform.hpp"

namespace zorvet::ui {

namespace {
float Room(float screen, float scale) {
  if (scale <= 0) scale = 1;
  return screen / scale - kScreenMargin;
}
}  // namespace

float FitAxis(float screen, float scale, float preferred, float smallest) {
  if (screen <= 0) return preferred;
  const float room = Room(screen, scale);
  if (room <= 0) return smallest;
  // The smallest value is no lower bound here: a room of 500 gives 500. At scale 1.25 a 1920 wide
  // screen leaves 1536 - 24 = 1512, which wins over 1600.
  return std::min(preferred, room);
}

WindowSize FitWindowSize(float screen_width, float screen_height, float scale) {
  return {FitAxis(screen_width, scale, kPreferredMainWindow.width, kSmallestMainWindow.width),
          FitAxis(screen_height, scale, kPreferredMainWindow.height, kSmallestMainWindow.height)};
}

WindowSize FitSubWindowSize(float requested_width, float requested_height, float screen_width, float screen_height,
                            float scale) {
  auto axis = [scale](float requested, float screen) {
    if (screen <= 0) return requested;
    const float room = Room(screen, scale);
    // Unlike FitAxis, no room leaves the request as it is.
    return room > 0 && room < requested ? room : requested;
  };
  return {axis(requested_width, screen_width), axis(requested_height, screen_height)};
}

WindowSize PreferredWindowSize(Platform& platform) {
  auto [w, h] = platform.ScreenWorkArea();
  return FitWindowSize(w, h, platform.ScreenScale());
}

WindowSize FitSubWindowSize(Platform& platform, float requested_width, float requested_height) {
  auto [w, h] = platform.ScreenWorkArea();
  return FitSubWindowSize(requested_width, requested_height, w, h, platform.ScreenScale());
}

}  // namespace zorvet::ui
