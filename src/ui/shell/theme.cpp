/*
 * Holds the colour and size rules the interface is drawn from and turns stored theme and scale
 * texts into usable values. The two palettes are parsed from hex strings once, on first use, and
 * handed out by reference; the colour functions take a palette as argument and look up a field or
 * compute a new colour from it, which CssColor can then write for a style sheet. The only state
 * that changes is the process-wide theme name, read and written under one mutex.
 */
#include "ui/shell/theme.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/text.hpp"

namespace zorvet::ui {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Strings and fields are paired by position alone: the tenth string becomes `accent`, "#1D4ED8" in
// the light set. A new colour needs its place in this table, in both literals and in the count 31.
// A literal that is too long does not compile, but one too short leaves null pointers at the end,
// which Hex cannot take.
Palette MakePalette(std::string mode, const char* const (&h)[31]) {
  Palette p;
  p.mode = std::move(mode);
  Rgba* fields[31] = {&p.app_bg,        &p.card_bg,     &p.card_alt,      &p.hero_bg,   &p.hero_text,    &p.hero_sub,
                      &p.text,          &p.muted,       &p.field,         &p.accent,    &p.accent_hover, &p.accent_fg,
                      &p.success,       &p.warning,     &p.danger,        &p.attention, &p.button_bg,    &p.button_fg,
                      &p.button_active, &p.border,      &p.border_strong, &p.tree_bg,   &p.tree_fg,      &p.tree_even,
                      &p.tree_odd,      &p.tree_sel_bg, &p.tree_sel_fg,   &p.entry_bg,  &p.entry_fg,     &p.log_bg,
                      &p.log_fg};
  for (int i = 0; i < 31; ++i) *fields[i] = Hex(h[i]);
  return p;
}

// Made on first call, so the name can be used even while other static objects are being built.
// NameSlot may be touched only while this mutex is held.
std::mutex& NameMu() {
  static std::mutex mu;
  return mu;
}

std::string& NameSlot() {
  static std::string name = "system";
  return name;
}

// The clamp comes before the cast because converting an out-of-range float to uint8_t is
// undefined. The cast drops the fraction: 254.9 becomes 254.
uint8_t Clamp8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

Rgba Hex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return Rgba{0, 0, 0, 255};
  // The first digit of a pair is the high one: "1D" is 1 * 16 + 13 = 29.
  auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])); };
  return Rgba{pair(0), pair(2), pair(4), 255};
}

const Palette& LightPalette() {
  static const Palette p =
      MakePalette("light", {"#F5F5F5", "#FFFFFF", "#FAFAFA", "#111112", "#FFFFFF", "#D4D4D8", "#111113", "#6B6B70",
                            "#26262A", "#1D4ED8", "#1E40AF", "#FFFFFF", "#0F9F6E", "#B45309", "#DC2626", "#D97706",
                            "#F0F0F1", "#111113", "#E4E4E7", "#E4E4E7", "#C4C4C9", "#FFFFFF", "#111113", "#FFFFFF",
                            "#FAFAFA", "#1D4ED8", "#FFFFFF", "#F7F7F8", "#111113", "#111113", "#E4E4E7"});
  return p;
}

const Palette& DarkPalette() {
  static const Palette p =
      MakePalette("dark", {"#101012", "#19191C", "#151517", "#0A0A0B", "#F5F5F6", "#B4B4B9", "#F5F5F6", "#A1A1A8",
                           "#E4E4E7", "#3B82F6", "#60A5FA", "#FFFFFF", "#10B981", "#F59E0B", "#EF4444", "#FACC15",
                           "#232326", "#F5F5F6", "#2E2E32", "#2A2A2E", "#3F3F46", "#131316", "#F5F5F6", "#131316",
                           "#1B1B1F", "#2563EB", "#FFFFFF", "#0D0D0F", "#F5F5F6", "#0A0A0B", "#E4E4E7"});
  return p;
}

std::string ThemeFromAppsUseLightTheme(const uint32_t* value) {
  return value != nullptr && *value == 0 ? "dark" : "light";
}

std::string ResolveThemeName(std::string_view name, const std::function<std::string()>& detect) {
  const std::string n = core::LowerGeneral(core::TrimSpace(name));
  if (n == "dark" || n == "koyu") return "dark";
  // The answer of `detect` is only compared with "dark", so whatever it returns, the result is one
  // of the two names. An unknown word ends up light without asking it.
  if (n.empty() || n == "system" || n == "sistem") return detect() == "dark" ? "dark" : "light";
  return "light";
}

void SetCurrentThemeName(std::string name) {
  std::lock_guard lock(NameMu());
  NameSlot() = std::move(name);
}

// Returns a copy made under the lock; a later SetCurrentThemeName does not change what the caller
// holds.
std::string CurrentThemeName() {
  std::lock_guard lock(NameMu());
  return NameSlot();
}

float ParseUiScale(std::string_view stored) {
  std::string t(core::TrimSpace(stored));
  // from_chars reads a point whatever the locale, so "1,25" has to become "1.25" first.
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return 1.0f;
  double v = 0;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, v);
  // The whole text must be used up, so "1.2x" gives 1. from_chars also accepts "inf" and "nan",
  // which the isfinite test turns away.
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return 1.0f;
  // Compare in float, as the value is kept: "1.6" must count as inside.
  const float f = static_cast<float>(v);
  // 0.8f lies slightly above the double 0.8, so comparing `v` itself would reject a stored "0.80",
  // the slider's lowest step.
  if (f < 0.8f || f > 1.6f) return 1.0f;
  return f;
}

std::string FormatUiScale(double scale) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", scale);
  return buf;
}

float ThemeSize(std::string_view name, float scale) {
  struct Entry {
    std::string_view name;
    float size;
    bool scaled;
  };
  static constexpr Entry kSizes[] = {
      {"text", 13, true},
      {"padding", 6, true},
      {"scrollBar", 12, true},
      {"helperText", 11, true},
      {"iconInline", 18, true},
      {"headingText", 22, true},
      {"inputBorder", 1, true},
      {"subHeadingText", 17, true},
      {"innerPadding", 8, false},
      {"lineSpacing", 4, false},
      {"inputRadius", 5, false},
      {"selectionRadius", 3, false},
      {"separatorThickness", 1, false},
      {"scrollBarSmall", 3, false},
  };
  if (scale <= 0) scale = 1;
  for (const Entry& e : kSizes) {
    // At scale 1.5 "padding" gives 9, while "innerPadding" stays 8.
    if (e.name == name) return e.scaled ? e.size * scale : e.size;
  }
  // An unknown name gives size 0, not an error.
  return 0;
}

Rgba ThemeColor(const Palette& p, std::string_view name) {
  struct Entry {
    std::string_view name;
    Rgba Palette::*field;
  };
  // Member pointers rather than colours, so one table serves whichever palette is passed in.
  static const Entry kColors[] = {
      {"background", &Palette::app_bg},
      {"menuBackground", &Palette::card_bg},
      {"overlayBackground", &Palette::card_bg},
      {"foreground", &Palette::text},
      {"disabled", &Palette::muted},
      {"placeholder", &Palette::muted},
      {"primary", &Palette::accent},
      {"focus", &Palette::accent},
      {"foregroundOnPrimary", &Palette::accent_fg},
      {"success", &Palette::success},
      {"warning", &Palette::warning},
      {"error", &Palette::danger},
      {"button", &Palette::button_bg},
      {"hover", &Palette::button_active},
      {"separator", &Palette::border},
      {"inputBorder", &Palette::border},
      {"scrollBar", &Palette::border_strong},
      {"inputBackground", &Palette::entry_bg},
  };
  for (const Entry& e : kColors) {
    if (e.name == name) return p.*(e.field);
  }
  if (name == "shadow") return p.mode == "dark" ? Rgba{0, 0, 0, 120} : Rgba{15, 23, 42, 40};
  // Names the palette does not serve: our own neutral defaults per mode.
  if (name == "selection") return p.mode == "dark" ? Rgba{59, 130, 246, 77} : Rgba{29, 78, 216, 64};
  if (name == "pressed") return p.mode == "dark" ? Rgba{255, 255, 255, 40} : Rgba{0, 0, 0, 40};
  if (name == "hyperlink") return p.accent;
  // "foreground" is the text colour too, so an unknown name looks like ordinary text.
  return p.text;
}

Rgba ImportanceColor(const Palette& p, int level) {
  switch (level) {
    case 1:
      return p.accent;
    case 2:
      return p.muted;
    case 3:
      return p.danger;
    case 4:
      return p.warning;
    case 5:
      return p.success;
    default:
      return p.text;
  }
}

// StyleSheetFor matches these words in its importance selectors, so a name must change in both
// places.
std::string ImportanceName(int level) {
  switch (level) {
    case 1:
      return "high";
    case 2:
      return "low";
    case 3:
      return "danger";
    case 4:
      return "warning";
    case 5:
      return "success";
    default:
      return "";
  }
}

// `t` is the share of `b`: 100 and 200 at 0.25 give 125; 0 gives `a` and 1 gives `b`.
Rgba BlendColors(Rgba a, Rgba b, float t) {
  auto ch = [t](uint8_t x, uint8_t y) { return Clamp8(static_cast<float>(y) * t + static_cast<float>(x) * (1 - t)); };
  return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), 255};
}

Rgba Tint(const Palette& p, float t) { return BlendColors(p.accent, p.card_bg, t); }

// A negative `f` lightens, which StyleSheetFor uses with -0.15 for a table header: the light
// hero_bg #111112 (17, 17, 18) becomes (19, 19, 20).
Rgba Darken(Rgba c, float f) {
  auto ch = [f](uint8_t x) { return Clamp8(std::trunc(static_cast<float>(x) * (1 - f))); };
  return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

double ContrastRatio(Rgba a, Rgba b) {
  auto channel = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  auto luminance = [&](Rgba c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
  const double x = luminance(a), y = luminance(b);
  // Larger over smaller makes the order of the arguments irrelevant. The 0.05 keeps black from
  // dividing by zero: white on black is 1.05 / 0.05 = 21. Alpha is ignored.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

Rgba StandOut(const Palette& p, Rgba Palette::*line, Rgba Palette::*behind) {
  const Palette& light = LightPalette();
  const double wanted = ContrastRatio(light.*line, light.*behind);
  Rgba c = p.*line;
  // Each step blends from the original line colour, not from the last result, so step n is n/50 of
  // the way to the text colour; step 50 is the text colour and ends the search even if the target
  // is not met. Example: the dark border #2A2A2E on #19191C has a contrast of about 1.23 against
  // 1.27 for the light pair, and one step, taking red from 42 to 46, is enough.
  for (int step = 1; step <= 50 && ContrastRatio(c, p.*behind) < wanted; ++step)
    c = BlendColors(p.*line, p.text, static_cast<float>(step) / 50);
  return c;
}

std::string CssColor(Rgba c) {
  char buf[40];
  if (c.a == 255) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  } else {
    // Alpha goes out as 0 to 255, as Qt style sheets read it, not as the 0 to 1 of web CSS.
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  }
  return buf;
}

std::string UpperTR(std::string_view text) { return core::UpperTR(text); }

}  // namespace zorvet::ui
