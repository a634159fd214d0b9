#pragma once
// The two colour sets, the theme-name rule, the interface scale and the
// colour functions every component derives its colours from. Plain code.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zorvet::ui {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// "#RRGGBB" or "RRGGBB" (either case) as an opaque colour; any other length
// gives opaque black, a non-hex digit counts as 0.
Rgba Hex(std::string_view text);

struct Palette {
  std::string mode;  // "light" or "dark"
  Rgba app_bg, card_bg, card_alt, hero_bg, hero_text, hero_sub, text, muted, field, accent, accent_hover, accent_fg,
      success, warning, danger, attention, button_bg, button_fg, button_active, border, border_strong, tree_bg, tree_fg,
      tree_even, tree_odd, tree_sel_bg, tree_sel_fg, entry_bg, entry_fg, log_bg, log_fg;
};

const Palette& LightPalette();
const Palette& DarkPalette();

// Reads the operating system's light/dark choice: "dark" or "light".
std::string DetectSystemTheme();
// The stored AppsUseLightTheme value (absent when the key or value is missing
// or unreadable) as a theme: 0 is dark, anything else or nothing is light.
std::string ThemeFromAppsUseLightTheme(const uint32_t* value);

// "dark" or "light" for a stored theme text; the system names ask `detect`
// (detectSystemTheme by default) on every call.
std::string ResolveThemeName(std::string_view name);
std::string ResolveThemeName(std::string_view name, const std::function<std::string()>& detect);
Palette PaletteFor(std::string_view name);

// The process-wide theme name components built without the App read.
void SetCurrentThemeName(std::string name);
std::string CurrentThemeName();

// Stored "ui_scale" text: "," read as ".", valid from 0.8 to 1.6, else 1.
float ParseUiScale(std::string_view stored);
// A scale as saved: two decimals and a point ("1.25").
std::string FormatUiScale(double scale);

// The theme's named sizes; only the eight text/padding sizes follow the scale.
float ThemeSize(std::string_view name, float scale);
// The theme's named colours ("background", "primary", "shadow", ...).
Rgba ThemeColor(const Palette& p, std::string_view name);
// Label and button emphasis: 0 normal, 1 high, 2 low, 3 danger, 4 warning,
// 5 success.
Rgba ImportanceColor(const Palette& p, int level);
// The importance property value of a button ("", "high", "low", ...).
std::string ImportanceName(int level);

// b*t + a*(1-t) per channel, truncated, opaque.
Rgba BlendColors(Rgba a, Rgba b, float t);
// Accent blended into CardBG; t is the share of the card colour.
Rgba Tint(const Palette& p, float t);
// Channels times (1 - f), truncated and kept within 0..255; alpha kept.
Rgba Darken(Rgba c, float f);
// The contrast of two opaque colours by their relative luminance, 1 to 21
// ((lighter + 0.05) / (darker + 0.05)).
double ContrastRatio(Rgba a, Rgba b);
// The line, mark or indicator colour `line` of `p` as drawn on `behind`:
// moved toward the text colour until it stands out from `behind` at least
// as much as the light palette's same pair does (that pair itself unchanged).
Rgba StandOut(const Palette& p, Rgba Palette::*line, Rgba Palette::*behind);
// "#rrggbb" (opaque) or "rgba(r,g,b,a)" for style sheets.
std::string CssColor(Rgba c);

// Upper case by Turkish rules: i -> İ, ı -> I, then the general capitals.
std::string UpperTR(std::string_view text);

}  // namespace zorvet::ui
