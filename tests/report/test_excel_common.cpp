/*
 * Checks the workbook layer under the reports by writing small files and looking at what comes
 * back. Most cases fill a sheet through the fixture's writer and style cache, then call
 * saveAndRead, which saves once and parses the result with two readers. The remaining cases call
 * the text guard, the cell naming, the border weight and the number converters directly. Writing
 * has to come before the save, since the checks see the file and not the model in memory.
 */
#include "report/detail/excel_common.hpp"

// The cases name only the fields of a look they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "support/decimals.hpp"
#include "support/temp_dir.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::report {
namespace {

using testing::OpenpyxlSheetNames;
using testing::ReadXlsx;
using testing::TempDir;
using testing::XlsxBook;

// Saves the workbook and reads it back, checking it also loads in openpyxl.
XlsxBook saveAndRead(XlsxWorkbook& wb, const std::filesystem::path& path) {
  // A failed save does not stop here: the read below then fails too, and the caller gets an empty
  // book after the test is marked failed.
  core::Status saved = wb.save();
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().Text());
  std::string error;
  auto book = ReadXlsx(path, &error);
  EXPECT_TRUE(book.has_value()) << error;
  if (!book) return {};
  auto names = OpenpyxlSheetNames(path, &error);
  EXPECT_TRUE(names.has_value()) << error;
  if (names) {
    EXPECT_EQ(*names, book->sheetNames());
  }
  return *book;
}

// Members are built from top to bottom, each from the ones above, so their order matters: the
// sheet must exist before the writer is made for its name. Destruction runs the other way, so the
// workbook is gone before its folder.
struct Fixture : ::testing::Test {
  TempDir dir{"zorvet-xlsx"};
  std::filesystem::path path = dir / "kitap.xlsx";
  XlsxWorkbook wb{path, WorkbookOptions{dir.path()}};
  SheetModel* sheet = wb.addSheet("Sayfa").value();
  StyleCache cache{wb};
  SheetWriter w{wb, "Sayfa", cache};
};

using StyleCacheTest = Fixture;

// The look is read from the file, so this shows that the defaults are filled in before writing and
// not left to the spreadsheet program.
TEST_F(StyleCacheTest, EmptyFormatCompletesToArialNineCentredWithoutFillOrBorder) {
  w.set(1, 1, std::string("x"), CellFormat{});
  XlsxBook book = saveAndRead(wb, path);
  const auto& st = book.sheets.at(0).cell("A1")->style;
  EXPECT_EQ(st.fontName, "Arial");
  EXPECT_DOUBLE_EQ(st.fontSize, 9);
  EXPECT_EQ(st.horizontal, "center");
  EXPECT_EQ(st.vertical, "center");
  EXPECT_FALSE(st.bold);
  EXPECT_FALSE(st.wrap);
  EXPECT_EQ(st.pattern, "none");
  EXPECT_EQ(st.left.style, "");
  EXPECT_EQ(st.bottom.style, "");
  EXPECT_EQ(st.numFmt, "General");
}

// The cache compares looks after the defaults are filled in. An empty format and one that spells
// out 9, Arial and center give the same id and add one style to the workbook; only the bold one
// adds a second.
TEST_F(StyleCacheTest, DefaultsAndExplicitDefaultsShareOneStyle) {
  int a = cache.get(CellFormat{});
  int b = cache.get(CellFormat{.Size = 9, .Align = "center", .VAlign = "center", .Font = "Arial"});
  EXPECT_GT(a, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.get(CellFormat{}), a);
  EXPECT_EQ(wb.styles().size(), 1u);
  EXPECT_NE(cache.get(CellFormat{.Bold = true}), a);
  EXPECT_EQ(wb.styles().size(), 2u);
}

// Ten variants and the empty format must give 11 ids. A field forgotten in the cache's comparison
// would make its variant share the id of the empty format, and the set would hold 10. White
// "FFFFFF" counts as a fill, different from none.
TEST_F(StyleCacheTest, EveryFieldMakesItsOwnStyle) {
  const CellFormat variants[] = {
      {.Size = 10},      {.Bold = true},    {.Underline = true}, {.Fill = "FFFFFF"}, {.Border = "thin"},
      {.Align = "left"}, {.VAlign = "top"}, {.Wrap = true},      {.NumFmt = "0.00"}, {.Font = "Segoe UI"},
  };
  std::set<int> styles{cache.get(CellFormat{})};
  for (const auto& f : variants) styles.insert(cache.get(f));
  EXPECT_EQ(styles.size(), 11u);
}

// "bottom" draws a thin line below only, and an unknown word such as "thn" draws nothing. The
// expected texts join four sides with three spaces, so "   thin" means three empty sides and a
// thin bottom.
TEST_F(StyleCacheTest, BorderKinds) {
  struct Case {
    const char* border;
    const char* sides;  // left, right, top, bottom
  } cases[] = {{"thin", "thin thin thin thin"},
               {"medium", "medium medium medium medium"},
               {"bottom", "   thin"},
               {"thn", "   "},
               {"", "   "}};
  int row = 1;
  for (const auto& c : cases) w.set(row++, 1, std::string("x"), CellFormat{.Border = c.border});
  XlsxBook book = saveAndRead(wb, path);
  row = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.border);
    const auto& st = book.sheets.at(0).cell("A" + std::to_string(row++))->style;
    EXPECT_EQ(st.left.style + " " + st.right.style + " " + st.top.style + " " + st.bottom.style, c.sides);
    if (!st.bottom.style.empty()) {
      EXPECT_EQ(st.bottom.color, "000000");
    }
  }
}

// Each field differs from its default, so one lost on the way to the file shows up. Row 2, column
// 3 is C2.
TEST_F(StyleCacheTest, FullFormatReachesTheFile) {
  w.set(2, 3, 12.5,
        CellFormat{.Size = 14,
                   .Bold = true,
                   .Underline = true,
                   .Fill = "1F4E79",
                   .Border = "medium",
                   .Align = "right",
                   .VAlign = "top",
                   .Wrap = true,
                   .NumFmt = "#,##0.00",
                   .Font = "Segoe UI"});
  XlsxBook book = saveAndRead(wb, path);
  const auto* c = book.sheets.at(0).cell("C2");
  ASSERT_NE(c, nullptr);
  EXPECT_DOUBLE_EQ(c->number, 12.5);
  const auto& st = c->style;
  EXPECT_EQ(st.fontName, "Segoe UI");
  EXPECT_DOUBLE_EQ(st.fontSize, 14);
  EXPECT_TRUE(st.bold);
  EXPECT_TRUE(st.underline);
  EXPECT_EQ(st.fontColor, "000000");
  EXPECT_EQ(st.pattern, "solid");
  EXPECT_EQ(st.fill, "1F4E79");
  EXPECT_EQ(st.top.style, "medium");
  EXPECT_EQ(st.horizontal, "right");
  EXPECT_EQ(st.vertical, "top");
  EXPECT_TRUE(st.wrap);
  EXPECT_EQ(st.numFmt, "#,##0.00");
}

// A text that starts with =, +, - or @ gets an apostrophe, with two exceptions: a lone "-" and a
// whole negative amount with a decimal comma. Dots must then split the digits in threes, so
// "-1.234,50" passes and "-12.34,50" does not. Without the comma "-5" and "-1.234" are guarded,
// and so is an amount followed by more text. "5-3" passes because only the start counts.
TEST(FormulaGuard, PrefixesFormulaStartsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"-5", "'-5"},           {"=A1", "'=A1"},
      {"+90 555", "'+90 555"}, {"@SUM(A1)", "'@SUM(A1)"},
      {"5-3", "5-3"},          {"", ""},
      {"Motorin", "Motorin"},  {"-", "-"},
      {"-100,00", "-100,00"},  {"-1.234,50", "-1.234,50"},
      {"-1234,5", "-1234,5"},  {"-12.34,50", "'-12.34,50"},
      {"-1.234", "'-1.234"},   {"-,5", "'-,5"},
      {"--", "'--"},           {"-100,00 TL", "'-100,00 TL"},
      {"- 5", "'- 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(neutralizeFormulaPrefix(c.in), c.out);
  }
}

using SheetWriterTest = Fixture;

TEST_F(SheetWriterTest, TextsPassTheGuardNumbersDoNot) {
  w.set(1, 1, std::string("-5"), {});
  w.set(1, 2, std::string("=A1"), {});
  w.set(1, 3, -5.0, {});
  w.set(1, 4, std::string(""), {});
  w.set(1, 5, std::string("-"), {});
  XlsxBook book = saveAndRead(wb, path);
  const auto& s = book.sheets.at(0);
  EXPECT_EQ(s.text("A1"), "'-5");
  EXPECT_EQ(s.text("B1"), "'=A1");
  EXPECT_DOUBLE_EQ(s.number("C1"), -5);
  EXPECT_EQ(s.cell("D1")->kind, testing::XlsxCell::Kind::Blank);
  EXPECT_EQ(s.text("E1"), "-");
}

// A monostate value changes the look and leaves the content, just as style() does, so a cell can
// be restyled after it was filled.
TEST_F(SheetWriterTest, SetWithoutValueAndStyleKeepTheText) {
  w.set(1, 1, std::string("Tutar"), {});
  w.set(1, 1, std::monostate{}, CellFormat{.Bold = true});
  w.set(2, 1, 3.0, {});
  w.style(2, 1, CellFormat{.Fill = "EEF2F7"});
  XlsxBook book = saveAndRead(wb, path);
  const auto& s = book.sheets.at(0);
  EXPECT_EQ(s.text("A1"), "Tutar");
  EXPECT_TRUE(s.cell("A1")->style.bold);
  EXPECT_DOUBLE_EQ(s.number("A2"), 3);
  EXPECT_EQ(s.cell("A2")->style.fill, "EEF2F7");
}

// The two calls order their arguments differently: styleBlock takes first row, last row, first
// column, last column, while merge takes row and column of one corner, then of the other. Both
// calls here mean A5:K6. The fill must reach every cell under the merge and stop at K and row 6,
// and the title must survive both calls.
TEST_F(SheetWriterTest, StyleBlockRowsFirstMergeCornersFirst) {
  w.set(5, 1, std::string("Başlık"), {});
  w.styleBlock(5, 6, 1, 11, CellFormat{.Fill = "D9EAF7"});
  w.merge(5, 1, 6, 11);
  XlsxBook book = saveAndRead(wb, path);
  const auto& s = book.sheets.at(0);
  EXPECT_EQ(s.merges, std::vector<std::string>{"A5:K6"});
  EXPECT_EQ(s.text("A5"), "Başlık");
  for (const char* ref : {"A5", "K5", "A6", "K6", "F6"}) {
    SCOPED_TRACE(ref);
    ASSERT_NE(s.cell(ref), nullptr);
    EXPECT_EQ(s.cell(ref)->style.fill, "D9EAF7");
  }
  EXPECT_EQ(s.cell("L5"), nullptr);
  EXPECT_EQ(s.cell("A7"), nullptr);
}

// Row 0 does not exist, so the text lands in A1 and the valid column 3 is dropped with it.
TEST_F(SheetWriterTest, InvalidCoordinatesActOnA1) {
  w.set(0, 3, std::string("sıfırıncı satır"), {});
  XlsxBook book = saveAndRead(wb, path);
  EXPECT_EQ(book.sheets.at(0).text("A1"), "sıfırıncı satır");
}

// Three frozen rows put the first scrolling cell at A4. The print area is given as row, column,
// row, column, so {1, 1, 22, 11} becomes $A$1:$K$22.
TEST_F(SheetWriterTest, SheetSettingsReachTheFile) {
  sheet->Zoom = 90;
  sheet->ShowGridlines = false;
  sheet->FreezeRows = 3;
  sheet->Layout = PageLayout{.Paper = 9, .Landscape = true, .Scale = 78, .FitWidth = 1, .FitHeight = 1};
  sheet->Margins = PageMargins{0.25, 0.25, 0.35, 0.35, 0.1, 0.1};
  sheet->PrintArea = CellRange{1, 1, 22, 11};
  w.columnWidth(1, 13);
  w.columnWidth(3, 12.77734375);
  w.hideColumn(12);
  w.rowHeight(2, 30);
  w.set(2, 1, std::string("x"), {});
  wb.activate("Sayfa");
  XlsxBook book = saveAndRead(wb, path);
  const auto& s = book.sheets.at(0);
  EXPECT_EQ(s.zoom, 90);
  EXPECT_FALSE(s.showGridLines);
  ASSERT_TRUE(s.pane.has_value());
  EXPECT_EQ(s.pane->ySplit, 3);
  EXPECT_EQ(s.pane->xSplit, 0);
  EXPECT_EQ(s.pane->topLeftCell, "A4");
  EXPECT_EQ(s.pane->activePane, "bottomLeft");
  EXPECT_EQ(s.pane->state, "frozen");
  EXPECT_TRUE(s.fitToPage);
  EXPECT_EQ(s.pageSetup.at("paperSize"), "9");
  EXPECT_EQ(s.pageSetup.at("orientation"), "landscape");
  EXPECT_EQ(s.pageSetup.at("scale"), "78");
  EXPECT_DOUBLE_EQ(s.margins.at("left"), 0.25);
  EXPECT_DOUBLE_EQ(s.margins.at("top"), 0.35);
  EXPECT_DOUBLE_EQ(s.margins.at("header"), 0.1);
  EXPECT_DOUBLE_EQ(s.margins.at("footer"), 0.1);
  EXPECT_NEAR(s.colWidths.at(1), 13, 0.72);  // the file holds the width with the cell padding
  EXPECT_TRUE(s.hiddenCols.at(12));
  EXPECT_DOUBLE_EQ(s.rowHeights.at(2), 30);
  ASSERT_EQ(book.definedNames.size(), 1u);
  EXPECT_EQ(book.definedNames[0].name, "_xlnm.Print_Area");
  EXPECT_EQ(book.definedNames[0].localSheetId, 0);
  EXPECT_EQ(book.definedNames[0].value, "'Sayfa'!$A$1:$K$22");
}

// Letters count without a zero: 26 is Z, 27 is AA, 702 (26 + 26 x 26) is ZZ and 703 is AAA. One
// step outside 1048576 rows or 16384 columns gives A1, as row or column 0 does.
TEST(CellName, ColumnLettersAndFallback) {
  struct Case {
    int row, col;
    const char* name;
  } cases[] = {{1, 1, "A1"},   {3, 12, "L3"},   {3, 2, "B3"},       {1, 26, "Z1"},
               {1, 27, "AA1"}, {7, 702, "ZZ7"}, {1, 703, "AAA1"},   {1048576, 16384, "XFD1048576"},
               {0, 1, "A1"},   {1, 0, "A1"},    {1048577, 1, "A1"}, {1, 16385, "A1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cellName(c.row, c.col), c.name);
  }
}

// Unlike the border of a CellFormat, where an unknown word draws nothing, an unknown weight here
// becomes thin.
TEST(BorderWeight, MediumOnlyForMedium) {
  EXPECT_EQ(borderWeight("medium"), "medium");
  EXPECT_EQ(borderWeight("thin"), "thin");
  EXPECT_EQ(borderWeight("bottom"), "thin");
  EXPECT_EQ(borderWeight("kalın"), "thin");
}

// The rounding has to happen on the decimal: the double nearest to 1.005 lies just below it and
// would round to 1.00 instead of 1.01. Amounts and quantities keep 2 places, unit prices 5 and
// ratios 8.
TEST(Converters, RoundHalfAwayFromZeroBeforeTheDouble) {
  EXPECT_EQ(excelAmount(zorvet::testing::Dec("1.005")), 1.01);
  EXPECT_EQ(excelAmount(zorvet::testing::Dec("-1.005")), -1.01);
  EXPECT_EQ(excelQuantity(zorvet::testing::Dec("1000.125")), 1000.13);
  EXPECT_EQ(excelUnitPrice(zorvet::testing::Dec("48.123455")), 48.12346);
  EXPECT_EQ(excelRatio(zorvet::testing::Dec("0.1234567895")), 0.12345679);
  EXPECT_EQ(excelRatio(zorvet::testing::Dec("0.0497835497835497835497835498")), 0.04978355);
  EXPECT_EQ(excelAmount(zorvet::testing::Dec("0")), 0.0);
}

// The active tab counts from 0, so the second sheet is 1.
TEST(Workbook, SheetsKeepTheirNamesAndOrderAndTheActiveOne) {
  TempDir dir;
  auto path = dir / "sıra.xlsx";
  XlsxWorkbook wb(path);
  for (const char* name : {"Dizi Pusulası", "Ör No 4", "Fiyat Farkı Çizelgesi"}) ASSERT_TRUE(wb.addSheet(name).ok());
  wb.activate("Ör No 4");
  XlsxBook book = saveAndRead(wb, path);
  EXPECT_EQ(book.sheetNames(), (std::vector<std::string>{"Dizi Pusulası", "Ör No 4", "Fiyat Farkı Çizelgesi"}));
  EXPECT_EQ(book.activeTab, 1);
}

// The names fail for a repeat, a slash, brackets and a length over Excel's 31 characters. A
// refused name must not leave a sheet behind, hence the count of 1 at the end.
TEST(Workbook, RefusedSheetNameIsTheWritersFailure) {
  TempDir dir;
  XlsxWorkbook wb(dir / "a.xlsx");
  ASSERT_TRUE(wb.addSheet("AKARYAKIT").ok());
  for (const char* bad : {"AKARYAKIT", "a/b", "[x]", "Otuz bir karakterden uzun bir sayfa adı"}) {
    SCOPED_TRACE(bad);
    auto r = wb.addSheet(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().Text().empty());
  }
  EXPECT_EQ(wb.sheets().size(), 1u);
}

// The inner block destroys the workbook without a save. Its destructor must write neither the
// target nor any other file in the folder.
TEST(Workbook, UnsavedWorkbookWritesNothing) {
  TempDir dir;
  auto path = dir / "taslak.xlsx";
  {
    XlsxWorkbook wb(path);
    ASSERT_TRUE(wb.addSheet("Sayfa").ok());
    wb.sheet("Sayfa")->setValue(1, 1, std::string("x"));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The workbook does not create the missing folder "yok"; making folders is left to the caller, as
// ExportHakedisWorkbook does.
TEST(Workbook, SaveFailureIsReportedAndWritesNothing) {
  TempDir dir;
  XlsxWorkbook wb(dir / "yok" / "a.xlsx", WorkbookOptions{dir.path()});
  ASSERT_TRUE(wb.addSheet("Sayfa").ok());
  core::Status s = wb.save();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind, core::ErrorKind::Generic);
  EXPECT_FALSE(s.error().Text().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The old content is no workbook, so the read would fail if it were still there. The lone first
// byte of "ü" comes back as U+FFFD, whose UTF-8 bytes are EF BF BD.
TEST(Workbook, ReplacesAnExistingFileAndKeepsTextsValidUTF8) {
  TempDir dir;
  auto path = dir / "a.xlsx";
  { std::ofstream(path) << "eski"; }
  XlsxWorkbook wb(path);
  ASSERT_TRUE(wb.addSheet("Sayfa").ok());
  wb.sheet("Sayfa")->setValue(1, 1, std::string("Eyl\xC3"));  // cut inside "ü"
  XlsxBook book = saveAndRead(wb, path);
  EXPECT_EQ(book.sheets.at(0).text("A1"), "Eyl\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zorvet::report
