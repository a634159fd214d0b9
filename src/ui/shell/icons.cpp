/*
 * Makes the shell's icons from two sources: glyphs of an icon font and a program icon painted by
 * code. A named icon goes from the cache to the glyph table, then to the font loader, and ends as
 * an engine that draws the glyph whenever Qt asks for it. The loaded font family sits in one
 * shared record that the loader fills and the engines read while painting. The program icon needs
 * neither font nor cache.
 */
#include "ui/shell/icons.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QResource>

#include "ui/shell/program_icon.hpp"

// The embedded font (qrc_zorvet_ui.cpp in the same library).
static void InitResources() {
  // The static initialiser runs the registration once, however often this is called. The function
  // stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
  static const bool done = [] {
    Q_INIT_RESOURCE(zorvet_ui);
    return true;
  }();
  (void)done;
}

namespace zorvet::ui {

namespace {

// `tried` is set by the first load whatever its outcome; `family` stays empty until a copy of the
// font has been registered.
struct IconFont {
  bool tried = false;
  QString family;
};

IconFont& Font() {
  static IconFont f;
  return f;
}

// Draws one glyph of the icon font; the colour follows the icon mode.
class GlyphEngine final : public QIconEngine {
 public:
  GlyphEngine(QChar glyph, QColor normal, QColor disabled) : glyph_(glyph), normal_(normal), disabled_(disabled) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // The family is read at paint time, not stored in the engine. GlyphIcon makes an engine only
    // after LoadIconFont has succeeded, so it is set by then.
    QFont f(Font().family);
    // QFont takes no pixel size below 1, and an empty rect would give 0.
    f.setPixelSize(std::max(1, rect.height()));
    // The painter belongs to the caller, so its font, pen and hints are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(f);
    // Active and Selected share the normal colour; only Disabled differs.
    painter->setPen(mode == QIcon::Disabled ? disabled_ : normal_);
    painter->drawText(rect, Qt::AlignCenter, QString(glyph_));
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    // A new pixmap starts with undefined contents, which would show around the glyph.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

  QIconEngine* clone() const override { return new GlyphEngine(glyph_, normal_, disabled_); }
  QString key() const override { return QStringLiteral("zorvet-glyph"); }

 private:
  QChar glyph_;
  QColor normal_;
  QColor disabled_;
};

struct NamedGlyph {
  std::string_view name;
  char16_t glyph;
};

// Toolkit icon names -> Material Design icon codepoints.
constexpr NamedGlyph kGlyphs[] = {
    {"documentSave", 0xe161},
    {"contentAdd", 0xe145},
    {"viewRefresh", 0xe5d5},
    {"confirm", 0xe5ca},
    {"delete", 0xe872},
    {"download", 0xe2c4},
    {"document", 0xe873},
    {"folderOpen", 0xe2c8},
    {"search", 0xe8b6},
    {"warning", 0xe002},
    {"history", 0xe889},
    {"folder", 0xe2c7},
    {"list", 0xe896},
    {"checked", 0xe834},
    {"cancel", 0xe5c9},
    {"contentCopy", 0xe14d},
    {"contentRemove", 0xe15b},
    {"contentClear", 0xe14c},
    {"contentUndo", 0xe166},
    {"contentRedo", 0xe15a},
    {"documentCreate", 0xe89c},
    {"documentPrint", 0xe8ad},
    {"mailSend", 0xe163},
    {"settings", 0xe8b8},
    {"home", 0xe88a},
    {"info", 0xe88e},
    {"error", 0xe000},
    {"question", 0xe887},
    {"help", 0xe887},
    {"navigateBack", 0xe5cb},
    {"navigateNext", 0xe5cc},
    {"moveUp", 0xe5d8},
    {"moveDown", 0xe5db},
    {"upload", 0xe2c6},
    {"visibility", 0xe8f4},
    {"calendar", 0xe935},
    {"storage", 0xe1db},
    {"computer", 0xe30a},
    {"grid", 0xe3ec},
    {"menu", 0xe5d2},
    {"mediaPlay", 0xe037},
    {"mediaStop", 0xe047},
    {"mediaPause", 0xe034},
    {"zoomIn", 0xe8ff},
    {"zoomOut", 0xe900},
    {"account", 0xe7fd},
    {"login", 0xea77},
    {"logout", 0xe9ba},
    {"fileApplication", 0xe24d},
    {"file", 0xe24d},
    {"fileText", 0xe873},
    {"radioButtonChecked", 0xe837},
    {"checkButtonChecked", 0xe834},
    {"checkButton", 0xe835},
    {"colorPalette", 0xe40a},
    {"dashboard", 0xe871},
    {"fuel", 0xe546},
    {"business", 0xe0af},
    {"receipt", 0xef6e},
    {"backup", 0xe864},
    {"work", 0xe8f9},
    {"drafts", 0xe151},
    {"event", 0xe878},
    {"close", 0xe5cd},
    {"edit", 0xe3c9},
};

}  // namespace

QColor ToQColor(Rgba c) { return QColor(c.r, c.g, c.b, c.a); }

namespace {

// An embedded file stored as it is is handed over where it lies in the
// program: read as a file, it would be copied here and once more when its
// first glyph is drawn.
int AddFontFile(const QString& path) {
  const QResource embedded(path);
  // The raw data is not copied by the byte array, which is sound because resource data compiled
  // into the program stays in place. A compressed resource has no usable font bytes there and goes
  // through the path instead.
  if (embedded.isValid() && embedded.compressionAlgorithm() == QResource::NoCompression && embedded.size() > 0)
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(embedded.data()), static_cast<qsizetype>(embedded.size())));
  return QFontDatabase::addApplicationFont(path);
}

}  // namespace

bool LoadIconFont() {
  IconFont& f = Font();
  if (f.tried) return !f.family.isEmpty();
  // Set before the work, so a failed attempt is not repeated: later calls answer from `family`
  // alone.
  f.tried = true;
  // Must come before the candidates are checked, or the ":/fonts" path may not exist yet.
  InitResources();
  // The system's own copies of the font (a .woff2 among them) share its
  // family; registered after them, the embedded one is the copy drawn,
  // without unpacking the woff2 on every start.
  (void)QFontDatabase::families();
  const QString candidates[] = {
      QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"),
      QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
  };
  // The first copy that registers and reports a family wins; one that is absent, refused (a
  // negative id) or without a family passes the turn to the next.
  for (const QString& path : candidates) {
    if (!QFile::exists(path)) continue;
    const int id = AddFontFile(path);
    if (id < 0) continue;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) {
      f.family = families.front();
      return true;
    }
  }
  return false;
}

bool IconFontLoaded() { return !Font().family.isEmpty(); }

char16_t IconGlyph(std::string_view name) {
  // A linear search in which the first match counts. No entry has glyph 0, so 0 can stand for an
  // unknown name.
  for (const NamedGlyph& g : kGlyphs) {
    if (g.name == name) return g.glyph;
  }
  return 0;
}

QIcon GlyphIcon(std::string_view name, QColor color, QColor disabled) {
  const char16_t glyph = IconGlyph(name);
  // The name is checked first, so an unknown one does not set off the font load.
  if (glyph == 0 || !LoadIconFont()) return QIcon();
  // QIcon takes ownership of the engine.
  return QIcon(new GlyphEngine(QChar(glyph), color, disabled));
}

std::string PaletteIconName(const Palette& p, std::string_view name) { return p.mode + "_" + std::string(name); }

namespace {

// Icons are made once per (palette mode, name, colour role); UI thread only.
QIcon Cached(const std::string& key, std::string_view name, QColor color, QColor disabled) {
  static std::map<std::string, QIcon> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  QIcon icon = GlyphIcon(name, color, disabled);
  // An empty icon is not stored; the next request looks the name up again.
  if (!icon.isNull()) cache.emplace(key, icon);
  return icon;
}

}  // namespace

QIcon DefaultIcon(std::string_view name, const Palette& p) {
  return Cached(PaletteIconName(p, name), name, ToQColor(p.text), ToQColor(p.muted));
}

QIcon MutedIcon(std::string_view name, const Palette& p) {
  // The suffix keeps this entry apart from the DefaultIcon one: "dark_search#muted" beside
  // "dark_search" for mode "dark".
  return Cached(PaletteIconName(p, name) + "#muted", name, ToQColor(p.muted), ToQColor(p.muted));
}

namespace {

QPixmap ProgramPixmapOf(int pixels, qreal device_pixel_ratio) {
  QPixmap pm(pixels, pixels);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  PaintProgramIcon(p, QRectF(0, 0, pixels, pixels));
  // Painting ends before the ratio is set, so the drawing above works in plain pixels from 0 to
  // `pixels`.
  p.end();
  pm.setDevicePixelRatio(device_pixel_ratio);
  return pm;
}

// The program icon at any size, drawn when asked: decoding an image file at
// every start cost more than drawing the few sizes that are shown.
class ProgramIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    // The icon stays square and centred: in a 40 by 24 rect the side is 24 and the left offset (40
    // - 24) / 2 = 8.
    const int side = std::min(rect.width(), rect.height());
    PaintProgramIcon(*painter, QRectF(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0,
                                      side, side));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  // `size` is in device pixels already.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
    const int side = std::min(size.width(), size.height());
    // The scale does not change the pixel count, it is only recorded as the pixmap's ratio; an
    // empty size gives a null pixmap.
    return side > 0 ? ProgramPixmapOf(side, scale > 0 ? scale : 1) : QPixmap();
  }
  QIconEngine* clone() const override { return new ProgramIconEngine; }
  QString key() const override { return QStringLiteral("zorvet.program"); }
};

}  // namespace

QPixmap ProgramPixmap(int side, qreal device_pixel_ratio) {
  if (side <= 0) return {};
  if (device_pixel_ratio <= 0) device_pixel_ratio = 1;
  // 46 at a ratio of 1.25 is 57.5, rounded to 58 device pixels.
  return ProgramPixmapOf(static_cast<int>(std::lround(side * device_pixel_ratio)), device_pixel_ratio);
}

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace zorvet::ui
