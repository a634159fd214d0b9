// Layouts that follow the width, the clickable row, the collapsible panel
// and accordion, the form elements and the design components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/support/app_fixture.hpp"
#include "ui/shell/choice_box.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {
namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  // Qt needs the application object before any widget is made, so this runs ahead of each test
  // body.
  void SetUp() override { testing::TestApplication(); }
  const Palette& p_ = LightPalette();
};

// A plain block of a fixed size.
QWidget* Block(int w, int h) {
  auto* b = new QWidget;
  b->setFixedSize(w, h);
  return b;
}

// With a target of 0 the steps are 600 for two columns and 900 for three. A positive target asks
// how many cells of that width fit: 1000 holds five of 190, since six would need 1140. The answer
// is capped at max_columns, so 2000 gives 7, and it never falls below 1, even for a zero or
// negative width or maximum.
TEST(AdaptiveGridColumns, ThresholdsOfTheFormGrid) {
  struct Case {
    int max_columns, target, width, columns;
  } cases[] = {
      {3, 0, 599, 1},   {3, 0, 600, 2},    {3, 0, 899, 2},   {3, 0, 900, 3},    {3, 0, 10000, 3},
      {3, 0, 0, 1},     {3, 0, -5, 1},     {0, 0, 10000, 1}, {-2, 300, 900, 1}, {7, 190, 1000, 5},
      {7, 190, 189, 1}, {7, 190, 2000, 7}, {2, 300, 650, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.max_columns << "/" << c.target << " at " << c.width);
    EXPECT_EQ(AdaptiveGridLayout::ColumnsFor(c.max_columns, c.target, c.width), c.columns);
  }
}

TEST_F(WidgetsTest, AdaptiveGridPlacesCellsAndFollowsWidth) {
  std::vector<QWidget*> items;
  // The heights 40 to 44 all differ, so each row height shows which item set it.
  for (int i = 0; i < 5; ++i) items.push_back(Block(100, 40 + i));
  QWidget* grid = FormGrid(items, 3);
  auto* layout = static_cast<AdaptiveGridLayout*>(grid->layout());
  // Before the first layout: the height of the items in 3 columns (2 rows).
  EXPECT_EQ(layout->Columns(), 3);
  // The first row is 42 high, from items of 40, 41 and 42, and the second is 44, with a gap of 12
  // between. The minimum width is 180 and not that of three blocks side by side; otherwise the
  // grid couldn't shrink to fewer columns.
  EXPECT_EQ(layout->minimumSize(), QSize(180, 42 + 12 + 44));
  grid->resize(700, 400);
  // The grid is never shown, so Qt doesn't run its layout by itself; the geometry is set by hand.
  layout->setGeometry(QRect(0, 0, 700, 400));
  EXPECT_EQ(layout->Columns(), 2);
  // (700 - 12) / 2 = 344 wide cells, rows as high as their tallest item.
  EXPECT_EQ(items[0]->geometry().x(), 0);
  // The second cell starts after one cell and one gap, 344 + 12 = 356.
  EXPECT_EQ(items[1]->geometry().x(), 356);
  EXPECT_EQ(items[2]->geometry().y(), 41 + 12);
  layout->setGeometry(QRect(0, 0, 500, 400));
  EXPECT_EQ(layout->Columns(), 1);
  // The minimum height uses the column count of the last layout, now one, so all five heights and
  // four gaps add up.
  EXPECT_EQ(layout->minimumSize().height(), 40 + 41 + 42 + 43 + 44 + 4 * 12);
  // Asking about another width answers for the three columns that width would have, but must not
  // change the current layout. The next line confirms this: the fifth item still sits at 166 + 48
  // = 214.
  EXPECT_EQ(layout->heightForWidth(1000), 42 + 12 + 44);
  EXPECT_EQ(items[4]->geometry().y(), 40 + 41 + 42 + 43 + 4 * 12);
  delete grid;
}

TEST_F(WidgetsTest, MetricGridTakesFiveColumnsAtThousand) {
  std::vector<QWidget*> cards;
  for (int i = 0; i < 7; ++i) cards.push_back(Block(150, 96));
  QWidget* grid = MetricGrid(cards);
  auto* layout = static_cast<AdaptiveGridLayout*>(grid->layout());
  layout->setGeometry(QRect(0, 0, 1000, 300));
  EXPECT_EQ(layout->Columns(), 5);
  // Cells (1000 - 48) / 5 = 190.4 wide; the sixth card opens the second row.
  EXPECT_EQ(cards[5]->geometry().topLeft(), QPoint(0, 96 + 12));
  // Positions are rounded from the exact sum, 4 x 202.4 = 809.6. Rounding the cell width to 190
  // first would give 808, and the error would grow with each column.
  EXPECT_EQ(cards[4]->geometry().x(), 810);  // 4 x (190.4 + 12), rounded
  EXPECT_EQ(layout->heightForWidth(1000), 96 * 2 + 12);
  delete grid;
}

TEST_F(WidgetsTest, HiddenItemsTakeNoCell) {
  QWidget* a = Block(10, 10);
  QWidget* b = Block(10, 20);
  QWidget* grid = FormGrid({a, b}, 2);
  auto* layout = static_cast<AdaptiveGridLayout*>(grid->layout());
  grid->show();
  a->hide();
  b->hide();
  // With no visible item the gaps vanish too, so an empty grid leaves no blank strip on the page.
  EXPECT_EQ(layout->minimumSize(), QSize(0, 0));
  EXPECT_EQ(layout->heightForWidth(600), 0);
  b->show();
  layout->setGeometry(QRect(0, 0, 600, 100));
  // The second block moves into the first cell, because hidden items are skipped when cells are
  // handed out.
  EXPECT_EQ(b->geometry().topLeft(), QPoint(0, 0));
  delete grid;
}

TEST_F(WidgetsTest, WrapBoxRows) {
  std::vector<QWidget*> buttons = {Block(100, 30), Block(100, 30), Block(100, 30)};
  QWidget* box = ActionBar(buttons);
  auto* layout = static_cast<WrapBoxLayout*>(box->layout());
  // Three buttons of 100 and two gaps of 8 need 316, so one pixel less pushes the third button to
  // a new row.
  EXPECT_EQ(layout->WrapRows(315).size(), 2u);  // the third would need 316
  EXPECT_EQ(layout->WrapRows(316).size(), 1u);
  // Zero width means the box hasn't been laid out yet, and it counts as unlimited. Treating it as
  // narrow would ask for three rows of height before the real width is known.
  EXPECT_EQ(layout->WrapRows(0).size(), 1u);
  // No button fits in 50, yet each row still takes its first item, so nothing is dropped and no
  // row is empty.
  EXPECT_EQ(layout->WrapRows(50).size(), 3u);  // every first item of a row is placed
  // Before the first layout a single row; after a narrow one, three.
  EXPECT_EQ(layout->minimumSize(), QSize(100, 30));
  layout->setGeometry(QRect(0, 0, 150, 200));
  // The minimum width stays that of the widest item, while the height follows the rows of the last
  // layout: 90 + 16 = 106.
  EXPECT_EQ(layout->minimumSize(), QSize(100, 30 * 3 + 8 * 2));
  // The third row starts below two rows and two gaps, 2 x (30 + 8) = 76. Back on one row, the same
  // button sits at x = 2 x (100 + 8) = 216.
  EXPECT_EQ(buttons[2]->geometry(), QRect(0, 76, 100, 30));
  layout->setGeometry(QRect(0, 0, 316, 200));
  EXPECT_EQ(buttons[2]->geometry(), QRect(216, 0, 100, 30));
  delete box;

  QWidget* wide = Block(500, 20);
  QWidget* small = Block(50, 40);
  QWidget* box2 = NewWrapBox({wide, small});
  auto* l2 = static_cast<WrapBoxLayout*>(box2->layout());
  // The first item is wider than the whole box. It keeps a row to itself, and the small block must
  // not be squeezed in beside it.
  const auto rows = l2->WrapRows(300);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].size(), 1u);
  EXPECT_EQ(l2->heightForWidth(300), 20 + 8 + 40);
  delete box2;
}

TEST_F(WidgetsTest, FlexTextAsksLittleWidthAndGrowsWhenNarrow) {
  FlexText* t = MutedNote(p_, QString("Uzun bir açıklama metni ").repeated(12));
  // The width hint stays at 180 however long the text is, so a long note can't force its page to
  // be wide.
  EXPECT_EQ(t->minimumSizeHint().width(), 180);
  t->show();
  t->resize(800, 10);
  // The height hint depends on the current width, so it is read after the resize and compared with
  // a narrower one below.
  const int wide = t->minimumSizeHint().height();
  t->resize(200, 10);
  EXPECT_EQ(t->minimumSizeHint().width(), 180);
  EXPECT_GT(t->minimumSizeHint().height(), wide);
  delete t;
}

// A wrapped label that keeps its heights and hints answers as a plain one
// does, after each change that moves its lines: text, font, margins, indent,
// wrapping, limits, mnemonic, picture.
TEST_F(WidgetsTest, AWrapLabelsKeptHeightsFollowEveryChangeOfItsText) {
  WrapLabel kept;
  QLabel plain;
  QLineEdit buddy;
  struct Change {
    const char* name;
    std::function<void(QLabel&)> apply;
  };
  // The changes pile up on the same two labels and are not undone, so order matters: "wrapping
  // again" needs the step before it, and a failure may depend on all the earlier steps. Each
  // change goes to both labels, and the plain QLabel supplies the expected answer.
  const Change changes[] = {
      {"text", [](QLabel& l) { l.setText(QString("Uzun bir açıklama metni ").repeated(8)); }},
      {"longer text", [](QLabel& l) { l.setText(QString("Daha da uzun bir açıklama ").repeated(14)); }},
      {"font", [](QLabel& l) { l.setFont(UnitFont(16, true)); }},
      {"margins", [](QLabel& l) { l.setContentsMargins(20, 4, 20, 4); }},
      {"indent", [](QLabel& l) { l.setIndent(30); }},
      {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
      {"wrapping again", [](QLabel& l) { l.setWordWrap(true); }},
      {"style sheet", [](QLabel& l) { l.setStyleSheet("font-size: 22px; padding: 6px 14px;"); }},
      {"rich text", [](QLabel& l) { l.setText("Bir<br>iki<br>üç dört beş altı yedi sekiz dokuz on"); }},
      {"plain format", [](QLabel& l) { l.setTextFormat(Qt::PlainText); }},
      {"right aligned", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
      {"minimum width", [](QLabel& l) { l.setMinimumWidth(260); }},
      {"maximum width", [](QLabel& l) { l.setMaximumWidth(420); }},
      {"mnemonic", [&buddy](QLabel& l) {
         // Without a buddy, QLabel shows an ampersand as it stands; with one, it marks a shortcut
         // and "&&" becomes a single ampersand. Setting the buddy second changes the layout while
         // the text stays the same, so kept heights can't depend on a text change alone.
         l.setText("&Dosya kodu && yıl, ayrıntılı açıklama");
         l.setBuddy(&buddy);
       }},
      {"picture", [](QLabel& l) { l.setPixmap(QPixmap(40, 30)); }},
      {"bigger picture", [](QLabel& l) { l.setPixmap(QPixmap(90, 70)); }},
      {"text after the picture", [](QLabel& l) { l.setText("Resimden sonra gelen metin"); }},
  };
  kept.setWordWrap(true);
  plain.setWordWrap(true);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(kept);
    c.apply(plain);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what was kept
      // 120 comes again at the end to show that answers for other widths in between haven't
      // replaced the right one.
      for (int width : {120, 300, 640, 120})
        EXPECT_EQ(kept.heightForWidth(width), plain.heightForWidth(width)) << width;
      EXPECT_EQ(kept.sizeHint(), plain.sizeHint());
      EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint());
    }
  }
}

// Heights are shared between labels of the same text (a page is built again
// on each visit), never between labels whose text lays out differently.
TEST_F(WidgetsTest, WrapLabelsOfOneTextShareHeightsOnlyWhenTheyLayOutAlike) {
  // The line breaks make this rich text. Under the plain format setup the same string shows its
  // tags as characters and lays out differently, so the text alone can't identify a height.
  const QString text = QString("Paylaşılan açıklama metni<br>").repeated(6);
  struct Setup {
    const char* name;
    std::function<void(QLabel&)> apply;
  };
  const Setup setups[] = {
      {"as made", [](QLabel&) {}},
      {"bigger font", [](QLabel& l) { l.setFont(UnitFont(18, false)); }},
      {"bold", [](QLabel& l) { l.setFont(UnitFont(13, true)); }},
      {"plain format", [](QLabel& l) { l.setTextFormat(Qt::PlainText); }},
      {"margins", [](QLabel& l) { l.setContentsMargins(30, 0, 30, 0); }},
      {"style sheet", [](QLabel& l) { l.setStyleSheet("padding: 10px 40px;"); }},
  };
  // New labels are made for every setup, all with one text. A height wrongly shared from an
  // earlier setup would differ from what the plain label answers.
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.name);
    WrapLabel kept(text);
    QLabel plain(text);
    // The cast gives both entries the type QLabel*; without it the list would mix two pointer
    // types and not compile.
    for (QLabel* l : {static_cast<QLabel*>(&kept), &plain}) {
      l->setWordWrap(true);
      s.apply(*l);
    }
    for (int width : {150, 260, 150}) EXPECT_EQ(kept.heightForWidth(width), plain.heightForWidth(width)) << width;
    EXPECT_EQ(kept.sizeHint(), plain.sizeHint());
    EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint());
  }
}

TEST_F(WidgetsTest, TappableRowHoverCursorAndIndent) {
  int taps = 0;
  // A row without a callback is only a label: it keeps the arrow cursor, ignores the hover colour
  // set on it, and a tap on it does nothing.
  TappableRow plain("Etiket", nullptr);
  EXPECT_EQ(plain.cursor().shape(), Qt::ArrowCursor);
  plain.hover_color = Qt::red;
  // The look is held in public fields, so Refresh is called after they are set and before the
  // result is checked.
  plain.Refresh();
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  // The enter event is built by hand and sent directly, so the test needs no real pointer and no
  // visible window.
  QApplication::sendEvent(&plain, &enter);
  EXPECT_FALSE(plain.Hovered());
  EXPECT_EQ(plain.CurrentFill(), QColor(Qt::transparent));
  plain.Tap();

  TappableRow row("Genel Bakış", [&] { ++taps; });
  row.hover_color = Qt::blue;
  row.background = Qt::white;
  row.accent_bar = Qt::blue;
  row.Refresh();
  EXPECT_EQ(row.cursor().shape(), Qt::PointingHandCursor);
  // The text starts after an indent of 12, plus 3 for the accent bar that this row has.
  EXPECT_EQ(row.LabelX(), 12 + 3);
  QApplication::sendEvent(&row, &enter);
  EXPECT_TRUE(row.Hovered());
  EXPECT_EQ(row.CurrentFill(), QColor(Qt::blue));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&row, &leave);
  EXPECT_EQ(row.CurrentFill(), QColor(Qt::white));
  row.Tap();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(row.accessibleName(), "Genel Bakış");
  // Minimum: label + 2 indents + 8 wide, at least MinHeight high.
  const QFontMetrics fm(UnitFont(12, false));
  // The 32 is two indents of 12 plus 8; the accent bar adds nothing to it. The height is the font
  // height plus 12, but at least 34, so rows with a small font stay easy to hit.
  EXPECT_EQ(row.sizeHint(), QSize(fm.horizontalAdvance("Genel Bakış") + 32, std::max(34, fm.height() + 12)));
  row.align = Qt::AlignHCenter;
  // A centred label is placed by its alignment, so neither the indent nor the accent bar shifts
  // it.
  EXPECT_EQ(row.LabelX(), 0);
}

TEST_F(WidgetsTest, CollapsiblePanelFlips) {
  // Parts given at once, or made in the panel's container and given after.
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "parts given after" : "parts given at once");
    auto* header = new QLabel("başlık");
    auto* body = new QLabel("gövde");
    CollapsiblePanel panel(p_, "Kart", "", later ? nullptr : header, later ? nullptr : body, false);
    // Labels made outside the panel are given its container as parent first, which is how a page
    // would build them in place. Either way the panel ends up owning both.
    if (later) {
      header->setParent(panel.Container());
      body->setParent(panel.Container());
      panel.SetParts(header, body);
    }
    EXPECT_EQ(panel.Toggle()->text(), "▸ Göster");
    // The panel is never shown, so isVisible would be false for both parts. isVisibleTo asks
    // whether a part would appear if the panel did.
    EXPECT_TRUE(header->isVisibleTo(&panel));
    EXPECT_FALSE(body->isVisibleTo(&panel));
    panel.Toggle()->click();
    EXPECT_TRUE(panel.Expanded());
    EXPECT_EQ(panel.Toggle()->text(), "▾ Gizle");
    EXPECT_TRUE(body->isVisibleTo(&panel));
    QLayout* parts = panel.Container()->layout();
    // The header must stay above the body in both ways of building the panel.
    EXPECT_EQ(parts->indexOf(header), 0);
    EXPECT_EQ(parts->indexOf(body), 1);
    // Flip does from code what a click on the button does, so the open panel closes again.
    panel.Flip();
    EXPECT_FALSE(body->isVisibleTo(&panel));
  }
}

TEST_F(WidgetsTest, AccordionItemsCanAllBeClosed) {
  CollapsibleSection acc(p_);
  auto* a = new QLabel("a");
  auto* b = new QLabel("b");
  acc.AddItem("İşlem Günlüğü", a, false);
  acc.AddItem("Diğer", b, true);
  EXPECT_FALSE(acc.IsOpen(0));
  EXPECT_TRUE(acc.IsOpen(1));
  acc.HeaderButton(0)->click();  // opening one closes the other
  EXPECT_TRUE(acc.IsOpen(0));
  EXPECT_FALSE(acc.IsOpen(1));
  EXPECT_TRUE(a->isVisibleTo(&acc));
  // Clicking the open header closes it and doesn't open another, so the section can end with every
  // item closed.
  acc.HeaderButton(0)->click();
  EXPECT_FALSE(acc.IsOpen(0));
  EXPECT_FALSE(a->isVisibleTo(&acc));
  EXPECT_FALSE(b->isVisibleTo(&acc));
  // The object name is the bare title, while the visible text may have something in front of it.
  // Looking a header up by name therefore works whether it is open or closed.
  EXPECT_EQ(acc.HeaderButton(0)->objectName(), "İşlem Günlüğü");
  EXPECT_TRUE(acc.HeaderButton(0)->text().endsWith("İşlem Günlüğü"));
}

TEST_F(WidgetsTest, FormElements) {
  QWidget* two = FieldWithHint(p_, "Firma Adı", "", EntryWith("Vexal"));
  // The two items are the label and the entry; a hint adds a third below, in the "Oran" field.
  EXPECT_EQ(two->layout()->count(), 2);
  auto* entry = two->findChild<QLineEdit*>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "Vexal");
  // The field gives the entry its label as object name and accessible name. Tests and screen
  // readers can then find the entry by the words the user sees.
  EXPECT_EQ(entry->objectName(), "Firma Adı");
  EXPECT_EQ(entry->accessibleName(), "Firma Adı");
  QWidget* three = FieldWithHint(p_, "Oran", "Örn: 20", EntryWith(std::string_view("20")));
  EXPECT_EQ(three->layout()->count(), 3);
  delete two;
  delete three;

  int taps = 0;
  QPushButton* save = PrimaryButton("Kaydet", "documentSave", [&] { ++taps; });
  // The style sheet selects on this property, as in QPushButton[importance="high"], so without it
  // a primary button would be drawn like an ordinary one.
  EXPECT_EQ(save->property("importance").toString(), "high");
  EXPECT_EQ(save->objectName(), "Kaydet");
  EXPECT_EQ(save->accessibleName(), "Kaydet");
  save->click();
  EXPECT_EQ(taps, 1);
  QPushButton* plain = NewButton("Yenile", "", nullptr);
  // An ordinary button has no such property at all, so none of the importance rules can match it.
  EXPECT_FALSE(plain->property("importance").isValid());
  EXPECT_TRUE(plain->icon().isNull());
  delete save;
  delete plain;

  QWidget* none = Emblem(p_, "", 15);
  EXPECT_EQ(none->minimumSize(), QSize(0, 0));
  // An unset size hint is (-1, -1) in Qt, and expandedTo lifts it to zero; the test thus accepts
  // either form of "takes no space".
  EXPECT_EQ(none->sizeHint().expandedTo(QSize(0, 0)), QSize(0, 0));
  delete none;
}

TEST_F(WidgetsTest, IconsComeFromTheFont) {
  EXPECT_TRUE(LoadIconFont());
  for (const char* name : {"documentSave", "contentAdd", "viewRefresh", "confirm", "delete", "download", "document",
                           "folderOpen", "search", "warning", "history", "folder", "list", "checked"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(IconGlyph(name), 0);
    const QIcon icon = DefaultIcon(name, p_);
    ASSERT_FALSE(icon.isNull());
    // A known glyph number and a non-null icon don't prove that anything is painted, since a font
    // without the glyph could leave the image blank. The loops look for one pixel that isn't fully
    // transparent and stop at the first.
    const QImage img = icon.pixmap(32, 32).toImage();
    bool drawn = false;
    for (int y = 0; y < img.height() && !drawn; ++y) {
      for (int x = 0; x < img.width() && !drawn; ++x) drawn = qAlpha(img.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn);
  }
  EXPECT_EQ(PaletteIconName(LightPalette(), "search"), "light_search");
  EXPECT_EQ(PaletteIconName(DarkPalette(), "search"), "dark_search");
  // Made once per palette mode: the same icon again, a different one in dark.
  EXPECT_EQ(DefaultIcon("search", LightPalette()).cacheKey(), DefaultIcon("search", LightPalette()).cacheKey());
  EXPECT_NE(DefaultIcon("search", LightPalette()).cacheKey(), DefaultIcon("search", DarkPalette()).cacheKey());
  // The muted variant needs its own place in the store; sharing by name and mode alone would
  // return whichever was asked for first.
  EXPECT_NE(DefaultIcon("search", LightPalette()).cacheKey(), MutedIcon("search", LightPalette()).cacheKey());
  // An unknown name gives glyph 0 and a null icon, so a button made with it simply has no picture.
  EXPECT_EQ(IconGlyph("noSuchIcon"), 0);
  EXPECT_TRUE(DefaultIcon("noSuchIcon", p_).isNull());
  EXPECT_EQ(ProgramPixmap().size(), QSize(256, 256));
}

// The largest difference of one channel between two images of one size; -1
// when the sizes differ.
int LargestChannelDifference(const QImage& one, const QImage& other) {
  // Both are brought to one pixel format first, so a difference in storage isn't taken for a
  // difference in colour.
  const QImage a = one.convertToFormat(QImage::Format_ARGB32), b = other.convertToFormat(QImage::Format_ARGB32);
  if (a.size() != b.size()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
      // Alpha counts like the colours, so a change at the soft edges of a drawing is caught too.
      largest = std::max({largest, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                          std::abs(qBlue(u) - qBlue(v)), std::abs(qAlpha(u) - qAlpha(v))});
    }
  }
  return largest;
}

// The icon is drawn at the size asked: the file written from the same drawing
// (zorvet.png, for places outside the program) is what it draws at 256. The
// toolkit's blending rounds by one here and there on other processors' vector
// units, so a channel may differ by one.
TEST_F(WidgetsTest, ProgramIconIsDrawnAtTheSizeAsked) {
  QImage file(QStringLiteral(ZORVET_PROGRAM_ICON_PNG));
  ASSERT_FALSE(file.isNull());
  const int largest = LargestChannelDifference(ProgramPixmap().toImage(), file);
  // The lower bound is needed because a size mismatch returns -1, which would pass the "at most
  // one" check below.
  EXPECT_GE(largest, 0) << "the sizes differ";
  EXPECT_LE(largest, 1);

  struct Case {
    int side;
    qreal dpr;
    QSize pixels;
  };
  // The pixel size is the side times the ratio: 46 at 2 gives 92, and 16 at 1.5 gives 24.
  for (const Case& c : {Case{46, 1, {46, 46}}, Case{46, 2, {92, 92}}, Case{16, 1.5, {24, 24}}}) {
    SCOPED_TRACE(::testing::Message() << c.side << " px at " << c.dpr);
    const QPixmap pm = ProgramPixmap(c.side, c.dpr);
    EXPECT_EQ(pm.size(), c.pixels);
    // The pixmap must carry its ratio, or Qt would draw the 92 pixel picture at 92 units instead
    // of 46.
    EXPECT_EQ(pm.devicePixelRatio(), c.dpr);
    // The tile's blue in the middle of its left edge, the corners left clear.
    const QImage img = pm.toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    // For the 46 pixel icon this is the point (4, 23), a little inside the left edge. The wide
    // limits on blue and red leave room for shading and blending.
    const QColor edge = img.pixelColor(c.pixels.width() / 10, c.pixels.height() / 2);
    EXPECT_GT(edge.blue(), 150);
    EXPECT_LT(edge.red(), 100);
  }
  EXPECT_TRUE(ProgramPixmap(0).isNull());

  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (int side : {16, 32, 48}) EXPECT_EQ(icon.pixmap(side, side).size(), QSize(side, side));
  // At a ratio of 2 the icon must supply 64 real pixels for 32 units; a fixed set of small
  // pictures would come back smaller.
  EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
}

TEST_F(WidgetsTest, CardsPillsAndBanners) {
  auto* content = new QLabel("içerik");
  QWidget* bare = PanelCard(p_, "", "", content);
  EXPECT_EQ(bare->layout()->count(), 1);  // the content alone, no spacer
  delete bare;
  QWidget* sub = PanelCard(p_, "", "Alt başlık", new QLabel("x"));
  ASSERT_EQ(sub->layout()->count(), 3);  // note, spacer 6, content
  EXPECT_NE(dynamic_cast<FlexText*>(sub->layout()->itemAt(0)->widget()), nullptr);
  delete sub;

  // Tone 7 is no known tone and looks the same as the neutral 0, so an unexpected state still gets
  // a readable pill.
  for (int tone : {0, 7}) {
    QWidget* pill = StatusPill(p_, "Taslak", tone);
    auto* label = pill->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), ToQColor(p_.muted));
    // The pill adds 24 to the label's width and 6 to its height, both sides taken together.
    EXPECT_EQ(pill->layout()->minimumSize(), label->sizeHint() + QSize(24, 6));
    // The fill is 82 percent card colour and 18 percent text colour, which keeps it pale enough
    // for the text to stand out.
    EXPECT_EQ(static_cast<Surface*>(pill)->Fill(), ToQColor(BlendColors(p_.muted, p_.card_bg, 0.82f)));
    delete pill;
  }

  QWidget* banner = WindowHeader(p_, "Hakediş", "Alt", {"", "  ", "Dosya: 2026/1"});
  const auto lines = banner->findChildren<QLabel*>("headerLine");
  // Lines that are empty or hold only spaces are dropped and get no label, so they leave no gap in
  // the header.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0]->text(), "Dosya: 2026/1");
  EXPECT_TRUE(lines[0]->alignment() & Qt::AlignRight);
  delete banner;

  TappableRow* done = StepChip(p_, "Adım", "done", nullptr);
  TappableRow* capital = StepChip(p_, "Adım", "Done", nullptr);
  EXPECT_EQ(done->background, QColor(0x1E, 0x9E, 0x4A));
  // States are compared with their case, so "Done" isn't the finished state. The chip falls back
  // to the ordinary button colour, with a hover shade 12 percent darker.
  EXPECT_EQ(capital->background, ToQColor(p_.button_bg));
  EXPECT_EQ(capital->hover_color, ToQColor(Darken(p_.button_bg, 0.12f)));
  delete done;
  delete capital;

  TappableRow* active = NavItem(p_, "files", "files", "Dosyalar", nullptr);
  // The page key is compared with its case as well: "Files" doesn't make the "files" row active,
  // so it gets no accent bar and keeps the normal text colour.
  TappableRow* other_case = NavItem(p_, "files", "Files", "Dosyalar", nullptr);
  EXPECT_TRUE(active->accent_bar.isValid());
  EXPECT_TRUE(active->bold);
  EXPECT_FALSE(other_case->accent_bar.isValid());
  EXPECT_EQ(other_case->text_color, ToQColor(p_.text));
  delete active;
  delete other_case;

  QLabel* value = KpiValue(p_, "7");
  QWidget* kpi = KpiCard(p_, "açık iş", "folder", value, "dosya");
  EXPECT_GE(kpi->minimumSize().width(), 150);
  QStringList texts;
  for (QLabel* l : kpi->findChildren<QLabel*>()) texts << l->text();
  // The title is put in capitals by the Turkish rule; the usual conversion would give "IŞ" without
  // the dot.
  EXPECT_TRUE(texts.contains("AÇIK İŞ"));
  delete kpi;
}

// A row restyled when the page changes looks as one built for that page.
TEST_F(WidgetsTest, NavRowsRestyledMatchRowsBuiltFresh) {
  struct Case {
    // Each case starts from the opposite state, so anything the restyling forgets to reset remains
    // and differs from the row built fresh. Both directions matter, because leaving the active
    // state must also clear its bar, fill and bold text.
    bool sub, from, to;
  } cases[] = {{false, false, true}, {false, true, false}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    auto make = [&](bool active) {
      return c.sub ? NavSubItem(p_, "files", active ? "files" : "x", "Dosyalar", nullptr)
                   : NavItem(p_, "files", active ? "files" : "x", "Dosyalar", nullptr);
    };
    TappableRow* moved = make(c.from);
    TappableRow* fresh = make(c.to);
    c.sub ? MarkNavSubItem(moved, p_, c.to) : MarkNavItem(moved, p_, c.to);
    SCOPED_TRACE(::testing::Message() << "sub " << c.sub << " to " << c.to);
    EXPECT_EQ(moved->text_color, fresh->text_color);
    EXPECT_EQ(moved->bold, fresh->bold);
    EXPECT_EQ(moved->background, fresh->background);
    EXPECT_EQ(moved->border_color, fresh->border_color);
    EXPECT_EQ(moved->border_width, fresh->border_width);
    EXPECT_EQ(moved->accent_bar, fresh->accent_bar);
    EXPECT_EQ(moved->property("active"), fresh->property("active"));
    // The accessible name is compared too, so a screen reader can't be left announcing the old
    // state.
    EXPECT_EQ(moved->accessibleName(), fresh->accessibleName());
    delete moved;
    delete fresh;
  }
}

// Only the chosen entry until the user reaches for the list; then every
// entry in its order, the chosen one still chosen and nothing reported.
TEST_F(WidgetsTest, ChoiceBoxFillsWhenReachedFor) {
  const QStringList all{"a", "b", "c", "d"};
  // The first, a middle and the last position are tried, since filling has to insert entries
  // before the chosen one, after it, or both.
  for (int current : {0, 2, 3}) {
    for (const char* how : {"popup", "key", "fill"}) {
      SCOPED_TRACE(::testing::Message() << current << " " << how);
      ChoiceBox box;
      box.SetChoices(all, current);
      EXPECT_EQ(box.count(), 1);
      // Until the box is filled, the chosen entry is the only one and sits at index 0 whatever its
      // place in the list, so only its text can be checked here.
      EXPECT_EQ(box.currentText(), all[current]);
      EXPECT_FALSE(box.Filled());
      // The spy is attached after SetChoices, so it hears only what filling does. With current at
      // 2 the index moves from 0 to 2, yet the user chose nothing new, and a report would make the
      // page react to a change that never happened.
      QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
      if (std::string_view(how) == "popup") {
        box.showPopup();
        box.hidePopup();
      } else if (std::string_view(how) == "key") {
        // Shift alone selects nothing in a combo box, so any change seen after it comes from the
        // filling and not from the key.
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(&box, &shift);
      } else {
        box.Fill();
      }
      EXPECT_TRUE(box.Filled());
      QStringList items;
      for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
      EXPECT_EQ(items, all);
      EXPECT_EQ(box.currentIndex(), current);
      EXPECT_EQ(changed.count(), 0);
    }
  }
  ChoiceBox empty;
  empty.SetChoices({});
  EXPECT_EQ(empty.count(), 0);
  // With no choices there is nothing to put off, so the box counts as filled from the start.
  EXPECT_TRUE(empty.Filled());
}

}  // namespace
}  // namespace zorvet::ui
