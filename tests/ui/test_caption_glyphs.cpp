// Every kind of small caption drawn with the accented capitals: the dots of
// İ and Ö (and the rings and breves) stay inside the widget that shows them,
// in both themes and at the smallest and largest interface scale. A dotless I
// reads as another letter, so a clipped dot is a wrong word.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/theme_apply.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/placement_checks.hpp"

namespace zorvet::ui {
namespace {

const QString kAccents = QStringLiteral("İÖÜĞŞÇ");

// What one caption kind shows: the widget drawing the text, its font and
// colours, and how to take the text away.
struct Shown {
  QWidget* root = nullptr;
  QWidget* text_widget = nullptr;
  QFont font;
  QString text;
  QColor pen;
  QColor under;  // invalid: the page background
  std::function<void()> blank;
};

QLabel* LabelWith(QWidget* root, const QString& text) {
  if (auto* self = qobject_cast<QLabel*>(root); self != nullptr && self->text() == text) return self;
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (l->text() == text) return l;
  }
  return nullptr;
}

Shown OfLabel(QWidget* root, const QString& text) {
  Shown s;
  s.root = root;
  QLabel* l = LabelWith(root, text);
  if (l == nullptr) return s;
  s.text_widget = l;
  s.font = l->font();
  s.text = text;
  s.pen = l->palette().color(QPalette::WindowText);
  s.blank = [l] { l->setText(QString()); };
  return s;
}

Shown OfRow(TappableRow* row) {
  Shown s;
  s.root = row;
  s.text_widget = row;
  s.font = row->TextFont();
  s.text = row->text;
  s.pen = row->text_color;
  if (row->CurrentFill().alpha() == 255) s.under = row->CurrentFill();
  s.blank = [row] {
    row->text.clear();
    row->update();
  };
  return s;
}

// A label on the dark band of the secondary windows.
Shown OnHero(const Palette& p, QWidget* band) {
  Shown s = OfLabel(band, kAccents);
  s.under = ToQColor(p.hero_bg);
  return s;
}

struct Kind {
  const char* name;
  std::function<Shown(const Palette&)> build;
};

std::vector<Kind> Kinds() {
  auto entry = [] { return new QLineEdit(QStringLiteral("metin")); };
  return {
      {"field caption", [&](const Palette& p) { return OfLabel(FieldWithHint(p, kAccents, "", entry()), kAccents); }},
      {"field hint", [&](const Palette& p) { return OfLabel(FieldWithHint(p, "Ad", kAccents, entry()), kAccents); }},
      {"labeled caption", [&](const Palette&) { return OfLabel(Labeled(kAccents, entry()), kAccents); }},
      {"section header", [](const Palette& p) { return OfLabel(SectionHeader(p, kAccents), kAccents); }},
      {"navigation section", [](const Palette& p) { return OfLabel(SectionLabel(p, kAccents, "list"), kAccents); }},
      {"navigation group", [](const Palette& p) { return OfRow(NavGroupHeader(p, kAccents, true, [] {})); }},
      {"navigation row", [](const Palette& p) { return OfRow(NavItem(p, "a", "b", kAccents, [] {})); }},
      {"active navigation row", [](const Palette& p) { return OfRow(NavItem(p, "a", "a", kAccents, [] {})); }},
      {"navigation sub row", [](const Palette& p) { return OfRow(NavSubItem(p, "a", "b", kAccents, [] {})); }},
      {"step chip", [](const Palette& p) { return OfRow(StepChip(p, kAccents, "current", [] {})); }},
      {"figure card title",
       [](const Palette& p) { return OfLabel(KpiCard(p, kAccents, "list", KpiValue(p, "12"), "adet"), kAccents); }},
      {"figure card caption",
       [](const Palette& p) { return OfLabel(KpiCard(p, "Başlık", "list", KpiValue(p, "12"), kAccents), kAccents); }},
      {"card title", [](const Palette& p) { return OfLabel(PanelCard(p, kAccents, "", new QWidget), kAccents); }},
      {"card subtitle",
       [](const Palette& p) { return OfLabel(PanelCard(p, "Başlık", kAccents, new QWidget), kAccents); }},
      {"status badge", [](const Palette& p) { return OfLabel(StatusPill(p, kAccents, 1), kAccents); }},
      {"muted note", [](const Palette& p) { return OfLabel(MutedNote(p, kAccents), kAccents); }},
      {"muted text", [](const Palette& p) { return OfLabel(MutedText(p, kAccents, 11), kAccents); }},
      {"window header title", [](const Palette& p) { return OnHero(p, WindowHeader(p, kAccents, "alt", {})); }},
      {"window header line", [](const Palette& p) { return OnHero(p, WindowHeader(p, "Başlık", "alt", {kAccents})); }},
  };
}

// A caption as a page holds it: at the top of a column at its own height.
QWidget* InColumn(QWidget* w) {
  auto* holder = new QWidget;
  auto* box = new QVBoxLayout(holder);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(w);
  box->addStretch(1);
  holder->resize(420, 400);
  holder->show();
  box->activate();
  QCoreApplication::processEvents();
  return holder;
}

class CaptionGlyphTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(CaptionGlyphTest, AccentsOfCapitalsStayInsideEveryCaption) {
  const auto [theme, scale] = GetParam();
  zorvet::testing::AppFixtureOptions o;
  o.settings = {{"ui_theme", theme}, {"ui_scale", scale}};
  o.show_dashboard = false;
  zorvet::testing::AppFixture f(std::move(o));
  const Palette p = f.Shell().Context().Palette();
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    Shown s = kind.build(p);
    ASSERT_NE(s.text_widget, nullptr);
    std::unique_ptr<QWidget> holder(InColumn(s.root));
    const QColor under = s.under.isValid() ? s.under : ToQColor(p.card_bg);
    const testing::InkRows free = testing::FreeTextInk(s.font, s.text, s.pen, under);
    const testing::InkRows shown = testing::WidgetTextInk(s.text_widget, under, s.blank);
    ASSERT_GT(free.Height(), 0);
    // Clipping takes rows away at the top (dots) or the bottom (cedillas).
    EXPECT_EQ(shown.Height(), free.Height())
        << "widget " << s.text_widget->height() << " px high, ink from row " << shown.top << " to " << shown.bottom;
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndScales, CaptionGlyphTest,
                         ::testing::Values(std::make_pair("light", "0.80"), std::make_pair("light", "1.00"),
                                           std::make_pair("dark", "1.00"), std::make_pair("dark", "1.60")),
                         [](const auto& info) {
                           std::string name = std::string(info.param.first) + "_" + info.param.second;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zorvet::ui
