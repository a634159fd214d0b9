/*
 * Reads the system's light or dark preference and turns a theme name into a palette with it.
 * PaletteFor resolves the name first, and that step receives DetectSystemTheme as a function
 * rather than as a finished answer. Nothing is cached here, so each detection reads the system
 * again.
 */
#include "ui/shell/theme_windows.hpp"

#include <string>

#include "ui/shell/theme.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>
#endif

namespace zorvet::ui {

std::optional<uint32_t> ReadAppsUseLightTheme() {
#ifdef _WIN32
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD value = 0;
  DWORD type = 0;
  // In and out: the call takes the room from it, so a value longer than four bytes fails and ends
  // as none.
  DWORD size = sizeof value;
  const LSTATUS rc =
      RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A short value of another type would also read successfully, hence the type check.
  if (rc != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
  return static_cast<uint32_t>(value);
#else
  return std::nullopt;
#endif
}

std::string DetectSystemTheme() {
#ifdef _WIN32
  const std::optional<uint32_t> v = ReadAppsUseLightTheme();
  return ThemeFromAppsUseLightTheme(v ? &*v : nullptr);
#else
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  // Without a GUI application the cast gives null and the answer is light.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (app->styleHints()->colorScheme() == Qt::ColorScheme::Dark) return "dark";
  }
#endif
  return "light";
#endif
}

// These two ask the system, so they live beside its read, in the toolkit's
// library: the logic library beneath never calls up into it.
std::string ResolveThemeName(std::string_view name) { return ResolveThemeName(name, DetectSystemTheme); }

Palette PaletteFor(std::string_view name) { return ResolveThemeName(name) == "dark" ? DarkPalette() : LightPalette(); }

}  // namespace zorvet::ui
