#pragma once
// The operating system's light/dark choice: the current user's
// AppsUseLightTheme value on Windows, the platform's colour-scheme hint
// elsewhere (light when the toolkit gives none).
#include <cstdint>
#include <optional>

namespace zorvet::ui {

// The AppsUseLightTheme DWORD of the current user; none when the key or the
// value is missing or unreadable (always none outside Windows).
std::optional<uint32_t> ReadAppsUseLightTheme();

}  // namespace zorvet::ui
