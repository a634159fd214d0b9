// Texts that keep their place: captions, card titles and navigation texts
// grow with the interface scale like the theme's own sizes (a subtitle never
// outgrows its title), and a long "Son kayıt" line elides instead of pushing
// the button row of its window onto a second line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/pages.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {
namespace {

// The root is tested first because findChildren returns descendants only, and some builders may
// hand back the label itself. The text must match exactly; the first match wins, and null means no
// label says it.
QLabel* LabelWith(QWidget* root, const QString& text) {
  if (auto* self = qobject_cast<QLabel*>(root); self != nullptr && self->text() == text) return self;
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (l->text() == text) return l;
  }
  return nullptr;
}

// The pixel size a kind of text is drawn at, built at the current scale.
struct TextKind {
  const char* name;
  float base;  // its size at scale 1
  // Builds a fresh widget with the given palette on each call, so the size read is the one in
  // force at that moment.
  std::function<int(const Palette&)> pixels;
};

// Takes ownership of root and deletes it on return, so each call needs a newly built widget. A
// text that is not found gives -1, which can never equal an expected size, so a renamed caption
// fails the test instead of passing unnoticed.
int LabelPixels(QWidget* root, const QString& text) {
  std::unique_ptr<QWidget> owner(root);
  QLabel* l = LabelWith(root, text);
  return l != nullptr ? l->font().pixelSize() : -1;
}

// Navigation rows and step chips are asked for their text font directly, as no label is searched
// for in them. The row is deleted on return, as in LabelPixels.
int RowPixels(TappableRow* row) {
  std::unique_ptr<QWidget> owner(row);
  return row->TextFont().pixelSize();
}

// Each entry pairs a base size with a builder and the text to look for. The figure card is given
// "Taslak" but searched for "TASLAK", because its title is shown in capitals.
std::vector<TextKind> Kinds() {
  auto entry = [] { return new QLineEdit; };
  return {
      {"field caption", 10, [&](const Palette& p) { return LabelPixels(FieldWithHint(p, "Ad", "", entry()), "Ad"); }},
      {"field hint", 10,
       [&](const Palette& p) { return LabelPixels(FieldWithHint(p, "Ad", "Örn: 12", entry()), "Örn: 12"); }},
      {"section header", 11, [](const Palette& p) { return LabelPixels(SectionHeader(p, "BAŞLIK"), "BAŞLIK"); }},
      {"card title", 14, [](const Palette& p) { return LabelPixels(PanelCard(p, "Kart", "", nullptr), "Kart"); }},
      {"card subtitle", 11,
       [](const Palette& p) { return LabelPixels(PanelCard(p, "Kart", "Alt başlık", nullptr), "Alt başlık"); }},
      {"figure card title", 10,
       [](const Palette& p) { return LabelPixels(KpiCard(p, "Taslak", "", KpiValue(p, "3"), "adet"), "TASLAK"); }},
      {"figure card caption", 10,
       [](const Palette& p) { return LabelPixels(KpiCard(p, "Taslak", "", KpiValue(p, "3"), "adet"), "adet"); }},
      {"panel title", 14,
       [](const Palette& p) {
         return LabelPixels(new CollapsiblePanel(p, "Panel", "", nullptr, nullptr, true), "Panel");
       }},
      {"navigation section", 10, [](const Palette& p) { return LabelPixels(SectionLabel(p, "İŞ", ""), "İŞ"); }},
      {"navigation row", 12, [](const Palette& p) { return RowPixels(NavItem(p, "a", "", "Dosyalar", [] {})); }},
      {"navigation group", 10, [](const Palette& p) { return RowPixels(NavGroupHeader(p, "SİSTEM", true, [] {})); }},
      {"step chip", 12, [](const Palette& p) { return RowPixels(StepChip(p, "1. Sözleşme", "done", [] {})); }},
  };
}

class ScaledTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScaledTextTest, CaptionsTitlesAndNavigationTextsFollowTheScale) {
  zorvet::testing::AppFixtureOptions o;
  o.settings = {{"ui_scale", GetParam()}};
  o.show_dashboard = false;
  o.build_frame = false;
  zorvet::testing::AppFixture f(std::move(o));
  // The expected sizes use the scale the shell reports, not the parameter string, so they follow
  // the value really in force.
  const float scale = f.Shell().Scale();
  const Palette p = f.Shell().Context().Palette();
  for (const TextKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // lround takes halves away from zero: at scale 1.25 a base of 10 gives 12.5 and so 13, while
    // 11 gives 13.75 and so 14. At 0.8 a base of 14 gives 11.2 and so 11.
    EXPECT_EQ(kind.pixels(p), static_cast<int>(std::lround(kind.base * scale)));
  }
  // A card's subtitle stays below its title.
  EXPECT_LT(LabelPixels(PanelCard(p, "Kart", "Alt başlık", nullptr), "Alt başlık"),
            LabelPixels(PanelCard(p, "Kart", "Alt başlık", nullptr), "Kart"));
}

// The open-file line pinned under the navigation is a navigation text too.
TEST_P(ScaledTextTest, TheOpenFileLineFollowsTheScale) {
  zorvet::testing::AppFixtureOptions o;
  o.settings = {{"ui_scale", GetParam()}};
  zorvet::testing::AppFixture f(std::move(o));
  auto* line = f.Shell().Context().MainWindow()->findChild<QLabel*>(QStringLiteral("navStatus"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->font().pixelSize(), static_cast<int>(std::lround(10 * f.Shell().Scale())));
}

// Test names may hold only letters, digits and underscores, so "1.25" becomes "1_25".
INSTANTIATE_TEST_SUITE_P(Scales, ScaledTextTest, ::testing::Values("0.8", "1.0", "1.25", "1.6"), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
});

TEST(ElidedLabelTest, AsksForTheSameRoomWhateverItSaysAndKeepsTheWholeText) {
  zorvet::testing::TestApplication();
  ElidedLabel label;
  label.setText("Henüz kaydedilmedi");
  // Taken with a short text and kept as the reference: a layout that sees the same hint later has
  // no reason to move the neighbours.
  const QSize hint = label.sizeHint();
  // 188 characters: far too long for the 120 pixels tried first, yet short enough to fit whole in
  // 2000.
  const QString long_text = QString("Son kayıt: 2026-03-14 09:05:07.000000 / Taslak ").repeated(4);
  label.setText(long_text);
  EXPECT_EQ(label.sizeHint(), hint);
  EXPECT_LT(label.minimumSizeHint().width(), hint.width());
  EXPECT_EQ(label.text(), long_text);
  label.resize(120, hint.height());
  // The cut is marked by the single ellipsis character, not by three dots. Only the shown text is
  // shortened; text() still returns everything.
  EXPECT_TRUE(label.ShownText().endsWith(QChar(0x2026)));
  EXPECT_LE(label.fontMetrics().horizontalAdvance(label.ShownText()), label.contentsRect().width());
  label.resize(2000, hint.height());
  EXPECT_EQ(label.ShownText(), long_text);
}

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorvet::testing::AppFixtureOptions o;
    o.now = {{2026, 3, 14}, 9, 5, 7, 0};
    o.show_dashboard = false;
    o.register_actions = RegisterAllPages;
    fx_ = std::make_unique<zorvet::testing::AppFixture>(std::move(o));
  }
  // Handling one layout request can post another for the parent or child, so a single pass may
  // leave geometry half updated. Four rounds let nested layouts come to rest before anything is
  // measured.
  static void Settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }
  std::unique_ptr<zorvet::testing::AppFixture> fx_;
};

TEST_F(StatusLineTest, ALongSaveLineLeavesTheButtonRowOfTheWindowAsItWas) {
  struct Case {
    const char* name;
    const char* work_type;
    const char* label;   // the save line's object name
    const char* button;  // a button of the row beside it
    std::function<QWidget*(App&)> open;
  } cases[] = {
      {"price-difference window", "Akaryakıt Mal Alımı", "saveStatus", "Hesapla",
       [](App& a) -> QWidget* {
         ShowEpdkScreen(a);
         return OpenPriceDifferenceWindow(a);
       }},
      {"hakediş window", "Yapım İşi", "autosaveInfo", "Hesapla",
       [](App& a) -> QWidget* { return OpenHakedisWindow(a); }},
  };
  const QString long_line =
      "Son kayıt: 2026-03-14 09:05:07.000000 / Taslak — " + QString("uzun bir kayıt açıklaması ").repeated(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fx_->ActivateWork(zorvet::testing::ContractBuilder()
                          .Number("S-1")
                          .Work("Akaryakıt Alımı")
                          .Company("Deneme Petrol")
                          .Type(c.work_type));
    QWidget* w = c.open(fx_->Shell());
    ASSERT_NE(w, nullptr);
    w->resize(1366, 768);
    Settle();
    auto* line = w->findChild<QLabel*>(c.label);
    auto* button = w->findChild<QPushButton*>(c.button);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(button, nullptr);
    // Looked up only after the null checks above, since it is reached through the button.
    QWidget* row = button->parentWidget();  // the wrapping box of buttons
    const QRect before = row->geometry();
    line->setText(long_line);
    Settle();
    // Comparing the whole rectangle catches both a second line, which makes the box taller, and a
    // shift or narrowing caused by the label.
    EXPECT_EQ(row->geometry(), before);
    EXPECT_EQ(line->text(), long_line);
    EXPECT_TRUE(line->geometry().right() <= line->parentWidget()->width());
    // Both cases share one fixture, so this window is closed before the next case activates its
    // own work. The pointers into it are not used after this.
    w->close();
    fx_->Drain();
  }
}

}  // namespace
}  // namespace zorvet::ui
