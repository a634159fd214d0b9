// Palettes, the theme-name rule, the interface scale, the colour functions
// and the "Tema ve Ölçek" dialog's saved settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <cmath>

#include "store/settings.hpp"
#include "ui/pages.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/theme.hpp"
#include "ui/shell/theme_apply.hpp"

namespace zorvet::ui {
namespace {

// Exactly six digits must remain after at most one leading hash, and the result carries alpha 255.
TEST(Hex, SixDigitsEitherCaseOptionalHash) {
  const Rgba blue{0x1D, 0x4E, 0xD8, 255};
  EXPECT_EQ(Hex("#1D4ED8"), blue);
  EXPECT_EQ(Hex("1D4ED8"), blue);
  EXPECT_EQ(Hex("#1d4ed8"), blue);
  // Neither input holds six digits once a single hash is gone: three remain here and seven on the
  // next line. Both give opaque black, so a bad colour string shows up as black and neither fails
  // nor turns transparent.
  EXPECT_EQ(Hex("#FFF"), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Hex("##1D4ED8"), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Hex("#1G4ED8"), (Rgba{0x10, 0x4E, 0xD8, 255}));  // a non-hex digit counts as 0
}

TEST(Palettes, FieldsInOrderAndOpaque) {
  const Palette& l = LightPalette();
  const Palette& d = DarkPalette();
  EXPECT_EQ(l.mode, "light");
  EXPECT_EQ(d.mode, "dark");
  EXPECT_EQ(l.app_bg, Hex("#F5F5F5"));
  EXPECT_EQ(d.app_bg, Hex("#101012"));
  EXPECT_EQ(l.accent, Hex("#1D4ED8"));
  EXPECT_EQ(d.accent, Hex("#3B82F6"));
  EXPECT_EQ(l.attention, Hex("#D97706"));
  EXPECT_EQ(d.tree_sel_bg, Hex("#2563EB"));
  EXPECT_EQ(l.log_fg, Hex("#E4E4E7"));
  EXPECT_EQ(d.log_bg, Hex("#0A0A0B"));
}

TEST(ResolveThemeName, NamesAndSystemSetting) {
  int asked = 0;
  // The counter is captured by reference, so calls are counted here even if the callable is copied
  // on its way into ResolveThemeName.
  auto dark_system = [&] {
    ++asked;
    return std::string("dark");
  };
  struct Case {
    const char* name;
    const char* out;
  } cases[] = {
      {"dark", "dark"},     {"Dark", "dark"},   {"  KOYU  ", "dark"},  {"koyu", "dark"}, {"light", "light"},
      {"açık", "light"},    {"acik", "light"},  {"anything", "light"}, {"", "dark"},     {"system", "dark"},
      {" Sistem ", "dark"}, {"SİSTEM", "dark"}, {"SYSTEM", "dark"},
  };
  // Names are trimmed and compared without regard to case, including the Turkish dotted capital in
  // "SİSTEM". An unknown name such as "anything" resolves to light without asking the system.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveThemeName(c.name, dark_system), c.out);
  }
  EXPECT_EQ(asked, 5);  // asked anew for every system name, never cached
  EXPECT_EQ(ResolveThemeName("system", [] { return std::string("light"); }), "light");
}

TEST(SystemTheme, AppsUseLightThemeValue) {
  const uint32_t zero = 0, one = 1, other = 7;
  // The value comes by pointer so that an absent setting differs from a stored zero. Only a
  // present 0 means dark; null and the unexpected 7 both give light.
  EXPECT_EQ(ThemeFromAppsUseLightTheme(&zero), "dark");
  EXPECT_EQ(ThemeFromAppsUseLightTheme(&one), "light");
  EXPECT_EQ(ThemeFromAppsUseLightTheme(&other), "light");
  EXPECT_EQ(ThemeFromAppsUseLightTheme(nullptr), "light");
  // Without a hint from the platform (this machine) the system is light.
  EXPECT_EQ(DetectSystemTheme(), "light");
}

TEST(PaletteFor, FollowsResolvedName) {
  EXPECT_EQ(PaletteFor("koyu").mode, "dark");
  EXPECT_EQ(PaletteFor("light").mode, "light");
  // Checking a colour as well as the mode shows that an unknown name gets the light palette
  // itself, not just its label.
  EXPECT_EQ(PaletteFor("whatever").card_bg, Hex("#FFFFFF"));
}

// Parsing takes a comma or a dot, ignores outer spaces and accepts 0.8 to 1.6 with both ends
// included. A value outside that range falls back to 1.0 and is not clamped, so "1.61" gives 1.0,
// not 1.6. Trailing characters reject the whole text, as in "1.25x".
TEST(UiScale, ParsingAndSaving) {
  struct Case {
    const char* stored;
    float scale;
  } cases[] = {
      {"1,25", 1.25f}, {"1.6", 1.6f}, {"1.60", 1.6f}, {"0.8", 0.8f},   {" 1.1 ", 1.1f}, {"0.5", 1.0f},
      {"2", 1.0f},     {"abc", 1.0f}, {"", 1.0f},     {"1.25x", 1.0f}, {"1.61", 1.0f},  {"0,79", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_FLOAT_EQ(ParseUiScale(c.stored), c.scale);
  }
  EXPECT_EQ(FormatUiScale(1.6), "1.60");
  // This is the sum for slider position 9. Two fixed decimals hide the binary rounding error of
  // 0.8 + 0.45, so the saved text is "1.25" with a dot, a form that ParseUiScale reads back.
  EXPECT_EQ(FormatUiScale(0.8 + 0.05 * 9), "1.25");
  EXPECT_EQ(FormatUiScale(1), "1.00");
}

TEST(ThemeSizes, OnlyTheEightNamedSizesScale) {
  for (const char* name :
       {"text", "padding", "scrollBar", "helperText", "iconInline", "headingText", "inputBorder", "subHeadingText"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(ThemeSize(name, 1), 0);
    // The check is a ratio against scale 1, so the base sizes can change without touching the
    // test.
    EXPECT_FLOAT_EQ(ThemeSize(name, 1.25f), ThemeSize(name, 1) * 1.25f);
  }
  // These sizes must come back the same at both scales; multiplying them would widen gaps and
  // separators along with the text.
  for (const char* name : {"innerPadding", "lineSpacing", "inputRadius", "separatorThickness"}) {
    SCOPED_TRACE(name);
    EXPECT_FLOAT_EQ(ThemeSize(name, 1.25f), ThemeSize(name, 1));
  }
  // A scale of zero counts as 1, so a caller with no scale set doesn't get text of size zero.
  EXPECT_FLOAT_EQ(ThemeSize("text", 0), ThemeSize("text", 1));
}

TEST(ThemeColors, NamedColoursFromThePalette) {
  const Palette& l = LightPalette();
  const Palette& d = DarkPalette();
  EXPECT_EQ(ThemeColor(l, "background"), l.app_bg);
  EXPECT_EQ(ThemeColor(d, "overlayBackground"), d.card_bg);
  EXPECT_EQ(ThemeColor(l, "disabled"), l.muted);
  EXPECT_EQ(ThemeColor(l, "foregroundOnPrimary"), l.accent_fg);
  EXPECT_EQ(ThemeColor(d, "error"), d.danger);
  EXPECT_EQ(ThemeColor(d, "scrollBar"), d.border_strong);
  EXPECT_EQ(ThemeColor(l, "inputBackground"), l.entry_bg);
  // The shadow is the one colour here that isn't taken from a palette field. It is translucent,
  // with alpha 120 in dark and 40 in light.
  EXPECT_EQ(ThemeColor(d, "shadow"), (Rgba{0, 0, 0, 120}));
  EXPECT_EQ(ThemeColor(l, "shadow"), (Rgba{15, 23, 42, 40}));
  const int levels[] = {0, 1, 2, 3, 4, 5};
  // The position in this array is the importance number: 0 is plain text, 1 the accent, 3 danger.
  // Renumbering the levels would recolour whatever passes them as plain integers.
  const Rgba want[] = {l.text, l.accent, l.muted, l.danger, l.warning, l.success};
  for (int i : levels) EXPECT_EQ(ImportanceColor(l, i), want[i]) << i;
}

TEST(ColourFunctions, BlendTintDarken) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  // The ratio is the second colour's share. Halfway between 255 and 0 is 127.5, which is cut to
  // 127 and not rounded up.
  EXPECT_EQ(BlendColors(red, blue, 0.5f), (Rgba{127, 0, 127, 255}));
  // The result is opaque whatever the inputs were: alpha 100 here and alpha 9 on the next line
  // both come out as 255, even at the ends where one colour is returned unmixed.
  EXPECT_EQ(BlendColors(Rgba{10, 20, 30, 100}, blue, 0), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(BlendColors(red, Rgba{1, 2, 3, 9}, 1), (Rgba{1, 2, 3, 255}));
  // A negative amount lightens. 17 x 1.15 = 19.55 and 18 x 1.15 = 20.7 are cut to 19 and 20.
  // Unlike blending, this keeps the alpha it was given, as the 128 on the next line shows.
  EXPECT_EQ(Darken(Rgba{0x11, 0x11, 0x12, 255}, -0.15f), (Rgba{19, 19, 20, 255}));
  EXPECT_EQ(Darken(Rgba{100, 50, 200, 128}, 0.12f), (Rgba{88, 44, 176, 128}));
  // 250 x 1.5 = 375 must stop at 255; without the clamp the channel would wrap round to a darker
  // value.
  EXPECT_EQ(Darken(Rgba{250, 250, 250, 255}, -0.5f), (Rgba{255, 255, 255, 255}));
  const Palette& l = LightPalette();
  EXPECT_EQ(Tint(l, 1), l.card_bg);
  EXPECT_EQ(Tint(l, 0), l.accent);
  // tint(0.9): the card colour with a tenth of the accent.
  EXPECT_EQ(Tint(l, 0.9f), (Rgba{232, 237, 251, 255}));
}

TEST(UpperTR, TurkishCapitals) {
  EXPECT_EQ(UpperTR("istanbul ılık"), "İSTANBUL ILIK");
  EXPECT_EQ(UpperTR("çğöşü"), "ÇĞÖŞÜ");
  EXPECT_EQ(UpperTR("Açık Taslaklar"), "AÇIK TASLAKLAR");
  EXPECT_EQ(UpperTR("ZORVET İ I"), "ZORVET İ I");
}

TEST(InstallTheme, FusionPaletteAndSheet) {
  QApplication& qapp = testing::TestApplication();
  InstallTheme(qapp, "dark", 1.25f);
  EXPECT_EQ(qapp.palette().color(QPalette::Window), QColor(0x10, 0x10, 0x12));
  // The highlight is the dark palette's tree_sel_bg, #2563EB, not its accent.
  EXPECT_EQ(qapp.palette().color(QPalette::Highlight), QColor(0x25, 0x63, 0xEB));
  EXPECT_EQ(qapp.font().pixelSize(), static_cast<int>(std::lround(ThemeSize("text", 1.25f))));
  const QString sheet = qapp.styleSheet();
  // The sheet writes colours in lower case, so the search text must too; "#3B82F6" wouldn't match.
  EXPECT_TRUE(sheet.contains("QPushButton[importance=\"high\"] { background: #3b82f6"));
  EXPECT_TRUE(sheet.contains("QPushButton[importance=\"danger\"] { background: #ef4444"));
  // The theme belongs to the whole application. This second call shows that a later theme replaces
  // the earlier one, and it leaves the light theme behind for tests that run afterwards in the
  // same process.
  InstallTheme(qapp, "light", 1.0f);
  EXPECT_EQ(qapp.palette().color(QPalette::Window), QColor(0xF5, 0xF5, 0xF5));
}

// The start puts the stored theme's sheet on once the window is built; the
// first page's controls are drawn under it.
TEST(InstallTheme, TheStartEndsWithTheStoredThemesSheet) {
  QApplication& qapp = testing::TestApplication();
  // A sheet left by an earlier test could satisfy the comparison below, so the application starts
  // with none.
  qapp.setStyleSheet(QString());
  testing::AppFixtureOptions opts;
  opts.settings = {{"ui_theme", "dark"}, {"ui_scale", "1.25"}};
  opts.register_actions = RegisterAllPages;
  testing::AppFixture f(std::move(opts));
  EXPECT_EQ(qapp.styleSheet(), StyleSheetFor(PaletteFor("dark"), 1.25f));
  EXPECT_EQ(qapp.palette().color(QPalette::Window), QColor(0x10, 0x10, 0x12));
  QPushButton* start = nullptr;
  // The button is found by its visible text, so renaming it on the page makes the assertion after
  // the loop fail.
  for (QPushButton* b : f.Shell().Frame()->CurrentPage()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Yeni Hakediş Başlat")) start = b;
  ASSERT_NE(start, nullptr);
  // Qt polishes a widget lazily, normally just before it is first shown; forcing it here settles
  // the style before it is inspected.
  start->ensurePolished();
  // The style sheet wrapper is a private Qt class, so it can only be recognised by its name.
  EXPECT_STREQ(start->style()->metaObject()->className(), "QStyleSheetStyle");
  InstallTheme(qapp, "light", 1.0f);
}

// The dialog with the scripted dialogs: `fill` moves the controls, then the
// queued answer presses "Uygula" (true) or "Vazgeç" (false).
struct DialogCase {
  const char* name;
  const char* stored_theme;
  // Indexes follow the order checked in the test: 0 is "Sistem", 1 is "Açık" and 2 is "Koyu".
  int select;  // -1: leave the select alone
  // Position n stands for 0.8 + 0.05 x n, so 9 is 1.25 and 16 is 1.60.
  int slider;  // -1: leave the slider alone
  bool apply;
  const char* want_theme;  // nullptr: the setting stays as stored
  // The text exactly as stored: applying rewrites "1.0" as "1.00", while cancelling leaves "1.0".
  const char* want_scale;
  const char* app_theme;
  const char* shown_scale;  // the label under the slider once it moved
  const char* logged;       // the theme word in the log line
};

class ThemeDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ThemeDialogTest, SavesTheChoice) {
  const DialogCase& c = GetParam();
  testing::AppFixtureOptions opts;
  opts.settings = {{"ui_theme", c.stored_theme}, {"ui_scale", "1.0"}};
  testing::AppFixture f(std::move(opts));
  bool preselected = false;
  // This runs while the dialog is up, because its controls exist only then. A failed ASSERT here
  // leaves the lambda alone, not the test, so the checks after ShowThemeDialog still run.
  f.DialogService().fills.push_back([&](QWidget* content) {
    auto* select = content->findChild<QComboBox*>("Tema");
    auto* slider = content->findChild<QSlider*>("Arayüz Ölçeği");
    ASSERT_NE(select, nullptr);
    ASSERT_NE(slider, nullptr);
    // This must be read before the index is set below, or it would report the test's own choice.
    preselected = select->currentIndex() >= 0;
    if (c.select >= 0) select->setCurrentIndex(c.select);
    if (c.slider >= 0) slider->setValue(c.slider);
    auto* label = content->findChild<QLabel*>("scaleLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), c.shown_scale);
    QStringList shown;
    for (int i = 0; i < select->count(); ++i) shown << select->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Sistem", "Açık", "Koyu"}));
  });
  f.DialogService().answers.push_back(c.apply);
  ShowThemeDialog(f.Shell());
  f.Drain();
  ASSERT_FALSE(f.DialogService().records.empty());
  const auto& rec = f.DialogService().records.back();
  EXPECT_EQ(rec.title, "Tema ve Ölçek");
  EXPECT_EQ(rec.buttons, (QStringList{"Uygula", "Vazgeç"}));
  // "koyu" is a name ResolveThemeName understands, but the select preselects only the three stored
  // spellings. With it the select opens with nothing chosen.
  EXPECT_EQ(preselected, std::string(c.stored_theme) == "system" || std::string(c.stored_theme) == "light" ||
                             std::string(c.stored_theme) == "dark");
  EXPECT_EQ(store::GetAppSetting(f.RecordStore(), "ui_theme", "?"), c.want_theme ? c.want_theme : c.stored_theme);
  EXPECT_EQ(store::GetAppSetting(f.RecordStore(), "ui_scale", "?"), c.want_scale);
  EXPECT_EQ(f.Shell().ThemeName(), c.app_theme);
  if (c.apply) {
    ASSERT_FALSE(f.Shell().LogLines().empty());
    // Only a part of the line is compared, so whatever else the log puts around the message may
    // change freely.
    EXPECT_NE(f.Shell().LogLines().back().find(std::string("Tema güncellendi: ") + c.logged), std::string::npos);
    EXPECT_EQ(CurrentThemeName(), c.app_theme);
  }
}

// The label shows the scale with a Turkish comma, "1,60", while the setting keeps a dot, "1.60".
// In the cancel case the label still follows the slider, which proves that moving a control alone
// saves nothing. Case names become test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeDialogTest,
    ::testing::Values(
        DialogCase{"DarkAtLargest", "system", 2, 16, true, "dark", "1.60", "dark", "Ölçek: 1,60", "Koyu"},
        DialogCase{"KoyuLeavesNoneSelected", "koyu", -1, -1, true, "", "1.00", "", "Ölçek: 1,00", ""},
        DialogCase{"LightAtOneQuarter", "dark", 1, 9, true, "light", "1.25", "light", "Ölçek: 1,25", "Açık"},
        DialogCase{"CancelChangesNothing", "dark", 1, 16, false, nullptr, "1.0", "dark", "Ölçek: 1,60", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvet::ui
