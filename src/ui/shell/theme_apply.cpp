/*
 * Turns a palette and a scale into a QPalette, a font and one application style sheet, installs
 * them, and runs the dialog where the user picks both. The dialog's controls write into a shared
 * ThemeChoice as they change, and nothing else happens until it is confirmed. Then the choice is
 * saved, set in the App and as the process-wide name, installed on the QApplication, and the
 * interface is rebuilt. InstallTheme does the installing alone, in two halves: style, font and
 * palette first, the sheet second.
 */
#include "ui/shell/theme_apply.hpp"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QSlider>
#include <QVBoxLayout>

#include "store/settings.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/program_style.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

// Worked out on each call and returned by value, so a palette kept from before a theme change is
// out of date.
ui::Palette App::Palette() const { return PaletteFor(ThemeName()); }

QPalette QtPaletteFor(const Palette& p) {
  QPalette q;
  // Without a colour group, setColor fills the active, inactive and disabled groups alike.
  auto set = [&q](QPalette::ColorRole role, Rgba c) { q.setColor(role, ToQColor(c)); };
  set(QPalette::Window, p.app_bg);
  set(QPalette::WindowText, p.text);
  set(QPalette::Base, p.tree_bg);
  set(QPalette::AlternateBase, p.tree_odd);
  set(QPalette::Text, p.text);
  set(QPalette::Button, p.button_bg);
  set(QPalette::ButtonText, p.button_fg);
  set(QPalette::BrightText, p.accent_fg);
  set(QPalette::Highlight, p.tree_sel_bg);
  set(QPalette::HighlightedText, p.tree_sel_fg);
  set(QPalette::ToolTipBase, p.card_bg);
  set(QPalette::ToolTipText, p.text);
  set(QPalette::PlaceholderText, p.muted);
  set(QPalette::Link, p.accent);
  set(QPalette::LinkVisited, p.accent_hover);
  set(QPalette::Light, p.card_bg);
  set(QPalette::Midlight, p.border);
  set(QPalette::Mid, p.border_strong);
  set(QPalette::Dark, p.border_strong);
  // Not a field of Palette: ThemeColor chooses it by the palette's mode.
  q.setColor(QPalette::Shadow, ToQColor(ThemeColor(p, "shadow")));
  // These must come after the calls above, which would otherwise overwrite the disabled colours
  // with the normal ones.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    q.setColor(QPalette::Disabled, role, ToQColor(p.muted));
  }
  q.setColor(QPalette::Disabled, QPalette::Base, ToQColor(p.card_alt));
  return q;
}

QString StyleSheetFor(const Palette& p, float scale) {
  auto c = [](Rgba v) { return QString::fromStdString(CssColor(v)); };
  // Scales and rounds to whole pixels: px(5) at 1.25 is 6.25, so "6px".
  auto px = [scale](float base) { return QString::number(std::lround(base * scale)) + QStringLiteral("px"); };
  // Asked at scale 1 because px applies the scale itself. With the real scale it would count
  // twice: at 1.5 the padding 6 would become 9 and then 14 instead of 9. The scroll bar below goes
  // the other way, scaled by ThemeSize and only rounded here.
  const QString pad = px(ThemeSize("padding", 1));
  const QString bar = QString::number(std::lround(ThemeSize("scrollBar", scale))) + QStringLiteral("px");
  // Lines, marks and indicators stand out in the dark theme as much as in the light one.
  const Rgba line = StandOut(p, &Palette::border, &Palette::card_bg);
  // Contrast depends on what lies behind, so the border of a button is measured against the
  // button's fill and not the card.
  const Rgba button_line = StandOut(p, &Palette::border, &Palette::button_bg);
  const Rgba strong = StandOut(p, &Palette::border_strong, &Palette::card_bg);
  const Rgba mark = StandOut(p, &Palette::accent, &Palette::card_bg);
  const Rgba ring = StandOut(p, &Palette::muted, &Palette::card_bg);
  QString s;
  // The first arg call fills %1 to %9 in one go; %10 is then the lowest marker left and goes to
  // the second call. The states have equal weight and the later rule wins, so pressed has to
  // follow hover, as a pressed button is usually hovered too.
  s += QStringLiteral(
           "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
           " padding: %4 %5; min-height: %6; }"
           "QPushButton:hover { background: %7; }"
           "QPushButton:pressed { background: %8; }"
           "QPushButton:disabled { color: %9; background: %10; }")
           .arg(c(p.button_bg), c(p.button_fg), c(button_line), px(4), px(12), px(18), c(p.button_active),
                c(Darken(p.button_active, 0.06f)), c(p.muted))
           .arg(c(p.card_alt));
  struct Tone {
    const char* name;
    Rgba bg;
    Rgba fg;
  };
  const Tone tones[] = {{"high", p.accent, p.accent_fg},
                        {"danger", p.danger, p.accent_fg},
                        {"warning", p.warning, p.accent_fg},
                        {"success", p.success, p.accent_fg}};
  // "low" is missing here because it has no fill; it gets its own rule below. Qt matches the
  // importance property when a widget is polished, so a button whose property changes later needs
  // polishing again to change its look.
  for (const Tone& t : tones) {
    // The accent fill has its own hover colour in the palette; the other fills are darkened by a
    // tenth. The test compares colours, not names, so a tone whose colour equals the accent would
    // also take accent_hover.
    s += QStringLiteral(
             "QPushButton[importance=\"%1\"] { background: %2; color: %3; border: 1px solid %2; }"
             "QPushButton[importance=\"%1\"]:hover { background: %4; border-color: %4; }"
             "QPushButton[importance=\"%1\"]:pressed { background: %5; }")
             .arg(QLatin1String(t.name), c(t.bg), c(t.fg), c(t.bg == p.accent ? p.accent_hover : Darken(t.bg, 0.1f)),
                  c(Darken(t.bg, 0.18f)));
  }
  // The low button keeps a 1px border, only transparent, so its box is as large as that of a
  // filled button.
  s += QStringLiteral(
           "QPushButton[importance=\"low\"] { background: transparent; border: 1px solid transparent; color: %1; }"
           "QPushButton[importance=\"low\"]:hover { background: %2; }"
           "QPushButton[accordion=\"true\"] { text-align: left; background: transparent; border: none;"
           " border-top: 1px solid %3; border-radius: 0; padding: %4 %5; font-weight: bold; color: %6; }"
           "QPushButton[accordion=\"true\"]:hover { background: %2; }")
           .arg(c(p.text), c(p.button_active), c(line), px(5), pad, c(p.muted));
  // The focus ring: two units wide, the padding one less so nothing moves.
  // Filled buttons take it in the text colour, which stands out on every fill.
  auto less = [scale](float base, int by) {
    // `by` is taken off after scaling because border widths do not scale. At 1.5 the padding 4
    // becomes 6, less 1 is 5; with the 2px ring that makes 7, the same as 6 plus the normal 1px
    // border. Never below 0, as a negative padding means nothing.
    return QString::number(std::max(0L, std::lround(base * scale) - by)) + QStringLiteral("px");
  };
  // Must stay after the tone rules: their hover rules set border-color with the same weight, and
  // only the later position keeps the ring visible on a hovered button. The accordion takes its
  // 2px line out of the bottom padding, 5 to 3 at scale 1, so its height stays the same.
  s += QStringLiteral(
           "QPushButton:focus { border: 2px solid %1; padding: %2 %3; }"
           "QPushButton[importance=\"high\"]:focus, QPushButton[importance=\"danger\"]:focus,"
           " QPushButton[importance=\"warning\"]:focus, QPushButton[importance=\"success\"]:focus"
           " { border-color: %4; }"
           "QPushButton[accordion=\"true\"]:focus { border: none; border-top: 1px solid %5;"
           " border-bottom: 2px solid %1; padding: %6 %7 %8 %7; }")
           .arg(c(mark), less(4, 1), less(12, 1), c(p.text), c(line), px(5), pad, less(5, 2));
  // Markers are filled by number, not by place, so %10 in the focus rule waits for the second arg
  // call although it stands before %8. The focus changes only the colour of the 1px border, so the
  // padding needs no correction here.
  s += QStringLiteral(
           "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox { background: %1; color: %2;"
           " border: 1px solid %3; border-radius: 5px; padding: %4 %5; selection-background-color: %6;"
           " selection-color: %7; }"
           "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 1px solid %10; }"
           "QLineEdit:disabled { color: %8; background: %9; }")
           .arg(c(p.entry_bg), c(p.entry_fg), c(strong), px(4), px(6), c(p.accent), c(p.accent_fg), c(p.muted),
                c(p.card_alt))
           .arg(c(mark));
  // The choice marks: a ring in the muted colour, the chosen one filled around a dot.
  const long dot = std::lround(14 * scale);
  // Each arg call takes the lowest markers left, so the calls must stay in the order of the
  // numbers. At scale 1 the width is 14 and the borders make it 16, hence the radius (14 + 2) / 2
  // = 8 for a full circle. With the focus the border is 2px and the width 12, again 16, so the
  // mark does not change size.
  s += QStringLiteral(
           "QRadioButton::indicator { width: %1px; height: %1px; border: 1px solid %2; border-radius: %3px;"
           " background: %4; }"
           "QRadioButton::indicator:checked { border-color: %5; background: qradialgradient(cx:0.5, cy:0.5,"
           " radius:0.5, fx:0.5, fy:0.5, stop:0 %5, stop:0.42 %5, stop:0.52 %4, stop:1 %4); }"
           "QRadioButton::indicator:focus { border: 2px solid %5; width: %6px; height: %6px; }")
           .arg(dot)
           .arg(c(ring))
           .arg((dot + 2) / 2)
           .arg(c(p.entry_bg), c(mark))
           .arg(dot - 2);
  // The object name outweighs the plain QPlainTextEdit rules above, focus included, so the log box
  // stays without a border even when it has the focus.
  s += QStringLiteral(
           "QPlainTextEdit#logBox, QPlainTextEdit#logBox:disabled { background: %1; color: %2; border: none;"
           " border-radius: 6px; font-family: \"DejaVu Sans Mono\", \"Consolas\", monospace; }")
           .arg(c(p.log_bg), c(p.log_fg));
  // The alternate background shows only in views that switch alternating row colours on.
  s += QStringLiteral(
           "QTableView { background: %1; alternate-background-color: %2; color: %3; border: 1px solid %4;"
           " border-radius: 8px; selection-background-color: %5; selection-color: %6; gridline-color: %4; }"
           "QHeaderView::section { background: %7; color: %3; border: none; border-bottom: 1px solid %4;"
           " border-right: 1px solid %4; padding: %8 %9; }")
           .arg(c(p.tree_bg), c(p.tree_odd), c(p.tree_fg), c(line), c(p.tree_sel_bg), c(p.tree_sel_fg),
                c(p.card_alt), px(6), px(8));
  // The calculation windows' rows look like the card's other tables: no frame, the dark header band.
  s += QStringLiteral(
           "QTableView#hakedisRows, QTableView#pricediffRows { background: %1; alternate-background-color: %2;"
           " color: %3; border: none; border-radius: 0px; }"
           "QTableView#hakedisRows QHeaderView::section, QTableView#pricediffRows QHeaderView::section {"
           " background: %4; color: %5; border: none; padding: 0px %6; font-weight: bold; font-size: 11px; }")
           .arg(c(p.card_bg), c(p.card_alt), c(p.text), c(Darken(p.hero_bg, -0.15f)), c(p.hero_text),
                px(ThemeSize("padding", 1) / 2));
  // Zero-sized add-line and sub-line remove the arrow buttons. The 28px minimum, which does not
  // scale, keeps the handle large enough to grab in a very long list.
  s += QStringLiteral(
           "QScrollBar:vertical { background: transparent; width: %1; margin: 0; }"
           "QScrollBar:horizontal { background: transparent; height: %1; margin: 0; }"
           "QScrollBar::handle { background: %2; border-radius: 4px; margin: 2px; }"
           "QScrollBar::handle:vertical { min-height: 28px; } QScrollBar::handle:horizontal { min-width: 28px; }"
           "QScrollBar::handle:hover { background: %3; }"
           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
           "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
           .arg(bar, c(strong), c(p.muted));
  // The four paddings of a menu item run top, right, bottom, left, so the wide 28 is on the right.
  s += QStringLiteral(
           "QMenuBar { background: %1; color: %2; border-bottom: 1px solid %3; }"
           "QMenuBar::item { background: transparent; padding: %4 %5; border-radius: 4px; }"
           "QMenuBar::item:selected { background: %6; }"
           "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
           "QMenu::item { padding: %4 %7 %4 %5; border-radius: 4px; }"
           "QMenu::item:selected { background: %8; color: %9; }"
           "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
           .arg(c(p.card_bg), c(p.text), c(line), px(5), px(10), c(p.button_active), px(28), c(p.accent))
           .arg(c(p.accent_fg));
  // An unselected tab carries a transparent 2px bottom border, so selecting it only colours the
  // line and moves nothing. The hover rule comes last: a selected tab under the mouse takes the
  // text colour but keeps its underline.
  s += QStringLiteral(
           "QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
           "QSplitter::handle { background: %3; }"
           "QProgressBar { background: %4; border: 1px solid %3; border-radius: 5px; text-align: center;"
           " color: %2; min-height: 14px; }"
           "QProgressBar::chunk { background: %5; border-radius: 4px; }"
           "QTabWidget::pane { border: 1px solid %3; border-radius: 8px; background: %1; top: -1px; }"
           "QTabBar::tab { background: transparent; color: %6; padding: %7 %8; border: none;"
           " border-bottom: 2px solid transparent; }"
           "QTabBar::tab:selected { color: %5; border-bottom: 2px solid %5; }"
           "QTabBar::tab:hover { color: %2; }")
           .arg(c(p.card_bg), c(p.text), c(line), c(p.entry_bg), c(mark), c(p.muted), px(7), px(14));
  return s;
}

void InstallThemeBase(QApplication& qapp, std::string_view name, float scale) {
  if (scale <= 0) scale = 1;
  const Palette p = PaletteFor(name);
  SetCurrentScale(scale);
  // The application takes ownership of the style. setPalette has to come later, since changing the
  // style can reset the application palette.
  qapp.setStyle(NewProgramStyle());
#ifdef _WIN32
  QFont font(QStringLiteral("Segoe UI"));
#else
  // A family the machine lacks makes the font matcher pick per text run.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
#endif
  // Set in pixels, the unit of the style sheet, so text and padding grow together: 13 at 1.25 is
  // 16.25, so 16.
  font.setPixelSize(static_cast<int>(std::lround(ThemeSize("text", scale))));
  qapp.setFont(font);
  qapp.setPalette(QtPaletteFor(p));
}

// Qt restyles the existing widgets when the application sheet changes, so the call costs more the
// more of them there are.
void InstallThemeSheet(QApplication& qapp, std::string_view name, float scale) {
  qapp.setStyleSheet(StyleSheetFor(PaletteFor(name), scale > 0 ? scale : 1));
}

void InstallTheme(QApplication& qapp, std::string_view name, float scale) {
  InstallThemeBase(qapp, name, scale);
  InstallThemeSheet(qapp, name, scale);
}

// `name` is passed on as chosen, "system" included, and is still needed after the first two calls,
// so it must not be moved into either of them.
void ApplyTheme(App& app, std::string name, float scale) {
  if (scale <= 0) scale = 1;
  app.SetThemeSettings(name, scale);
  SetCurrentThemeName(name);
  InstallTheme(app.Qapp(), name, scale);
  // Last, so that the new interface is built when the settings, the scale and the sheet are
  // already in place.
  app.RebuildInterface();
}

int ScaleToSlider(double scale) {
  // Rounded, not cut: 0.05 has no exact binary form, so 1.25 may come out a hair under 9, which a
  // plain cast would make 8. The clamp puts a scale outside the range on the nearest end, 2.0 on
  // 16.
  const int pos = static_cast<int>(std::lround((scale - 0.8) / 0.05));
  return std::clamp(pos, 0, 16);
}

// Positions 0 to 16 give 0.8 to 1.6, the range ParseUiScale accepts; a wider slider would save
// scales that are read back as 1.
double SliderToScale(int position) { return 0.8 + 0.05 * position; }

namespace {

// The stored theme names and the words the user reads for them.
struct ThemeOption {
  // Goes into the settings and comes back through ResolveThemeName, which takes a word it does not
  // know as light.
  const char* stored;
  const char* shown;
};
constexpr ThemeOption kThemeOptions[] = {{"system", "Sistem"}, {"light", "Açık"}, {"dark", "Koyu"}};

}  // namespace

QString ScaleLabel(double scale) {
  // Stored with a point; read with the Turkish decimal comma.
  return QStringLiteral("Ölçek: ") + Q(FormatUiScale(scale)).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::string ThemeLabel(const std::string& theme_name) {
  for (const ThemeOption& o : kThemeOptions)
    if (theme_name == o.stored) return o.shown;
  // An unlisted name is shown as it is.
  return theme_name;
}

// The widget is returned without a parent, so it belongs to the caller until a dialog takes it
// over. `choice` holds valid values on return, before the user has touched anything.
QWidget* BuildThemeDialogContent(const std::string& theme_name, float scale, std::shared_ptr<ThemeChoice> choice) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("themeDialog"));
  auto* box = Column(content, Pad() * 2);

  auto* select = new QComboBox;
  NameControl(select, QStringLiteral("Tema"));
  int selected = -1;
  for (const ThemeOption& o : kThemeOptions) {
    // The count before the insertion is the index the new item will get. If no stored name
    // matches, -1 leaves the box without a selection.
    if (theme_name == o.stored) selected = select->count();
    select->addItem(QString::fromUtf8(o.shown), QString::fromUtf8(o.stored));
  }
  select->setCurrentIndex(selected);
  auto chosen = [select, choice] { choice->theme = select->currentData().toString().toStdString(); };
  // The signal is connected only after the index is set, so the first value has to be taken by
  // hand; without this, confirming an untouched dialog would lose the theme.
  chosen();
  QObject::connect(select, &QComboBox::currentIndexChanged, select, chosen);

  auto* slider = new QSlider(Qt::Horizontal);
  NameControl(slider, QStringLiteral("Arayüz Ölçeği"));
  slider->setRange(0, 16);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  slider->setValue(ScaleToSlider(scale));
  // Read back from the slider, so a scale between two steps snaps to the nearest: 1.22 goes to
  // position 8 and becomes 1.2, even if the user never moves it.
  choice->scale = SliderToScale(slider->value());
  auto* label = new QLabel(ScaleLabel(choice->scale));
  label->setObjectName(QStringLiteral("scaleLabel"));
  label->setAccessibleDescription(QStringLiteral("Arayüz Ölçeği"));
  QObject::connect(slider, &QSlider::valueChanged, label, [choice, label](int v) {
    choice->scale = SliderToScale(v);
    label->setText(ScaleLabel(choice->scale));
  });
  auto* scale_box = new QWidget;
  auto* sb = new QVBoxLayout(scale_box);
  sb->setContentsMargins(0, 0, 0, 0);
  sb->addWidget(slider);
  sb->addWidget(label);

  box->addWidget(Labeled(QStringLiteral("Tema"), select));
  box->addWidget(Labeled(QStringLiteral("Arayüz Ölçeği"), scale_box));
  auto* note = new QLabel(QStringLiteral("Ölçek değişikliği yazı ve dolgu boyutlarını birlikte büyütür."));
  note->setWordWrap(true);
  box->addWidget(note);
  content->setMinimumWidth(360);
  return content;
}

void ApplyThemeChoice(App& app, const ThemeChoice& choice) {
  // A setting that cannot be saved still applies for this run.
  (void)store::SaveAppSetting(app.Context().RecordStore(), "ui_theme", choice.theme);
  (void)store::SaveAppSetting(app.Context().RecordStore(), "ui_scale", FormatUiScale(choice.scale));
  ApplyTheme(app, choice.theme, static_cast<float>(choice.scale));
  // Comes after ApplyTheme, so the name is read from the app's new settings.
  app.Context().Log("Tema güncellendi: " + ThemeLabel(app.ThemeName()));
}

void ShowThemeDialog(App& app) {
  // Shared between the controls and the callback, because the answer may come after this function
  // has returned.
  auto choice = std::make_shared<ThemeChoice>();
  QWidget* content = BuildThemeDialogContent(app.ThemeName(), app.Scale(), choice);
  App* a = &app;
  app.Context().DialogService().ConfirmCustom(app.Context().MainWindow(), QStringLiteral("Tema ve Ölçek"), QString(),
                                              content, QStringLiteral("Uygula"), QStringLiteral("Vazgeç"),
                                              [a, choice](bool ok) {
                                                // Declining needs no undo, as the controls have
                                                // changed only `choice`.
                                                if (ok) ApplyThemeChoice(*a, *choice);
                                              });
}

}  // namespace zorvet::ui
