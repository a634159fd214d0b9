#pragma once
// Window sizes from the screen's usable area and display scale, in toolkit
// units (physical pixels divided by the scale).
namespace zorvet::ui {

class Platform;

struct WindowSize {
  float width = 0;
  float height = 0;
  bool operator==(const WindowSize&) const = default;
};

inline constexpr WindowSize kPreferredMainWindow{1600, 940};
inline constexpr WindowSize kSmallestMainWindow{1100, 700};
inline constexpr float kScreenMargin = 24;

// One axis: a scale of 0 or below counts as 1; no screen size gives the
// preferred value; no room gives the smallest; else the lesser of preferred and room.
float FitAxis(float screen, float scale, float preferred, float smallest);
WindowSize FitWindowSize(float screen_width, float screen_height, float scale);
// A secondary window: the request, cut to the room where the screen is smaller.
WindowSize FitSubWindowSize(float requested_width, float requested_height, float screen_width, float screen_height,
                            float scale);

// The same from the running system's screen.
WindowSize PreferredWindowSize(Platform& platform);
WindowSize FitSubWindowSize(Platform& platform, float requested_width, float requested_height);

}  // namespace zorvet::ui
