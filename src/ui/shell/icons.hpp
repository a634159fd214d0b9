#pragma once
// Icons by the toolkit names the pages use ("documentSave", "search", ...),
// drawn from the Material Design icon font in the palette's colours, and the
// program's own icon.
#include <string>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "ui/shell/theme.hpp"

namespace zorvet::ui {

// Loads the icon font once (embedded copy first, then the system's); false
// when no copy could be loaded. Icons are then empty and buttons show text only.
bool LoadIconFont();
bool IconFontLoaded();

// The font glyph of a toolkit icon name; 0 for an unknown name.
char16_t IconGlyph(std::string_view name);

// The named icon in `color` (disabled state in `disabled`); empty when the
// font is missing or the name unknown.
QIcon GlyphIcon(std::string_view name, QColor color, QColor disabled);
// The cache name of an icon in a palette: the mode, "_" and the icon name,
// so the light and dark variants never share an entry.
std::string PaletteIconName(const Palette& p, std::string_view name);
// The named icon in the palette's text colour (made once per palette mode).
QIcon DefaultIcon(std::string_view name, const Palette& p);
// The muted variant that stands in cards and captions.
QIcon MutedIcon(std::string_view name, const Palette& p);

// The program icon drawn `side` device-independent pixels square for a screen
// of `device_pixel_ratio`; null for a side that is not positive.
QPixmap ProgramPixmap(int side = 256, qreal device_pixel_ratio = 1);
// The program icon at whatever size it is asked for.
QIcon ProgramIcon();

QColor ToQColor(Rgba c);

}  // namespace zorvet::ui
