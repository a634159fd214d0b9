#pragma once
// Windows only: the screen queries of user32.dll, loaded on first use so the
// program also starts where a procedure is missing.
namespace zorvet::ui::win {

// GetSystemMetrics(index); 0 when the procedure or the value is not available.
int SystemMetric(int index);
// GetDpiForSystem() / 96; 1 when the procedure is missing or gives 0.
float SystemScale();

inline constexpr int kFullScreenWidthMetric = 16;
inline constexpr int kFullScreenHeightMetric = 17;

}  // namespace zorvet::ui::win
