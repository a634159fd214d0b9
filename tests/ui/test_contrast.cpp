// Lines, marks and indicators of the generated style: each stands out from
// what it is drawn on in the dark theme at least as much as in the light one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <memory>

#include "ui/placement_checks.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/theme.hpp"
#include "ui/shell/theme_apply.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui {
namespace {

TEST(ContrastRatio, ByRelativeLuminance) {
  const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
  EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(Hex("#19191C"), Hex("#19191C")), 1.0);
  EXPECT_NEAR(ContrastRatio(Hex("#767676"), white), 4.54, 0.01);
}

TEST(StandOut, EveryLineOfTheSheetAsClearInTheDarkAsInTheLight) {
  struct Pair {
    const char* name;
    Rgba Palette::*line;
    Rgba Palette::*behind;
  } pairs[] = {
      {"card line", &Palette::border, &Palette::card_bg},
      {"button border", &Palette::border, &Palette::button_bg},
      {"entry border", &Palette::border_strong, &Palette::card_bg},
      {"focus mark", &Palette::accent, &Palette::card_bg},
      {"choice ring", &Palette::muted, &Palette::card_bg},
  };
  const Palette& light = LightPalette();
  const Palette& dark = DarkPalette();
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    EXPECT_EQ(StandOut(light, pair.line, pair.behind), light.*pair.line);  // the light look stays
    const double wanted = ContrastRatio(light.*pair.line, light.*pair.behind);
    EXPECT_GE(ContrastRatio(StandOut(dark, pair.line, pair.behind), dark.*pair.behind), wanted);
  }
  // A dark colour already clearer than the light one is left as it is.
  EXPECT_EQ(StandOut(dark, &Palette::border_strong, &Palette::entry_bg), dark.border_strong);
  // The focus mark drawn on a button and an entry is clear there too.
  const Rgba mark = StandOut(dark, &Palette::accent, &Palette::card_bg);
  EXPECT_GE(ContrastRatio(mark, dark.button_bg), ContrastRatio(light.accent, light.button_bg));
  EXPECT_GE(ContrastRatio(mark, dark.entry_bg), ContrastRatio(light.accent, light.entry_bg));
}

// The strongest contrast with the card of any pixel of the choice's indicator.
double IndicatorContrast(const char* theme, bool checked) {
  QApplication& qapp = zorvet::testing::TestApplication();
  InstallTheme(qapp, theme, 1.0f);
  const Palette p = PaletteFor(theme);
  auto holder = std::make_unique<QWidget>();
  auto* box = new QVBoxLayout(holder.get());
  auto* radio = new QRadioButton(QStringLiteral("Günlük"));
  radio->setAutoExclusive(false);
  radio->setChecked(checked);
  box->addWidget(radio);
  holder->resize(200, 60);
  holder->show();
  QCoreApplication::processEvents();
  const QImage image = testing::Painted(radio, ToQColor(p.card_bg));
  QStyleOptionButton option;
  option.initFrom(radio);
  const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
  double best = 1;
  for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
    for (int x = indicator.left(); x <= indicator.right(); ++x) {
      const QRgb px = image.pixel(x, y);
      const Rgba seen{static_cast<uint8_t>(qRed(px)), static_cast<uint8_t>(qGreen(px)),
                      static_cast<uint8_t>(qBlue(px)), 255};
      best = std::max(best, ContrastRatio(seen, p.card_bg));
    }
  }
  return best;
}

TEST(ChoiceIndicator, SeenOnTheCardInTheDarkAsInTheLight) {
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "chosen" : "not chosen");
    const double light = IndicatorContrast("light", checked);
    const double dark = IndicatorContrast("dark", checked);
    EXPECT_GE(light, 3.0);
    EXPECT_GE(dark, light);
  }
  InstallTheme(zorvet::testing::TestApplication(), "light", 1.0f);
}

}  // namespace
}  // namespace zorvet::ui
