/*
 * Exports price-difference rows to an Excel workbook and checks the cells, styles and page setup
 * that come back. The fixture's Export opens the written file with openpyxl and then with the
 * project's own reader, whose result the tests inspect by cell address. Rows are grouped into one
 * block per fuel text, and the expected addresses follow from the line count: lines start three
 * rows below the block's title and the rest hangs off the total row. Refused input, a missing
 * folder and the two text helpers, for fuel names and end dates, are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "pricediff_fixture.hpp"
#include "report/detail/pricediff_lines.hpp"
#include "report/pricediff_xlsx.hpp"
#include "support/temp_dir.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::report {
namespace {

using core::Decimal;
using fixture::Dec;
using fixture::PriceOptions;
using fixture::PriceRow;
using testing::XlsxBook;
using testing::XlsxSheet;

// The workbook's date value of a day: days since 30 December 1899.
double Serial(core::Date d) { return static_cast<double>(d.DaysSinceEpoch() + 25569); }

// The clock is fixed so that a date taken from today would be recognisable: it would read
// 14.12.2026, which is far from the dates of the rows.
class PriceDiffWorkbookTest : public ::testing::Test {
 protected:
  // Writes the workbook, checks that openpyxl loads it, and reads it back.
  XlsxBook Export(const std::vector<core::PriceDiffRow>& rows, const char* firm = "  Akar Petrol Ltd.  ") {
    const std::filesystem::path path = dir_ / "fiyat_farki.xlsx";
    core::Status status = ExportPriceDifferenceXLSX(rows, path, firm, Dec("45"), PriceOptions(), clock_);
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().Text());
    std::string error;
    // openpyxl is a second, independent reader, so a file that only the project's own reader
    // accepts would fail here.
    const auto names = testing::OpenpyxlSheetNames(path, &error);
    EXPECT_TRUE(names.has_value()) << error;
    if (names) {
      EXPECT_EQ(*names, std::vector<std::string>{"AKARYAKIT"});
    }
    std::optional<XlsxBook> book = testing::ReadXlsx(path, &error);
    EXPECT_TRUE(book.has_value()) << error;
    // A book that could not be read becomes an empty one. Callers then fail on their own size
    // check or on at(0), which throws, rather than on an empty optional.
    return book.value_or(XlsxBook{});
  }

  // Print areas are stored as defined names tied to a sheet index; 0 is the first sheet. An empty
  // string means that none was set.
  static std::string PrintArea(const XlsxBook& book) {
    for (const auto& name : book.definedNames) {
      if (name.name == "_xlnm.Print_Area" && name.localSheetId == 0) return name.value;
    }
    return "";
  }

  zorvet::testing::TempDir dir_;
  core::FixedClock clock_{core::DateTime{{2026, 12, 14}, 9, 30, 0}};
};

TEST_F(PriceDiffWorkbookTest, OneMotorinLineWithTotalSentenceAndSignatures) {
  const XlsxBook book = Export({PriceRow({2026, 3, 1}, "Motorin", "1000")});
  // This must stop the test on failure, because the next line indexes the sheet without a bounds
  // check.
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsxSheet& s = book.sheets[0];
  EXPECT_EQ(s.text("A1"), "YÜKLENİCİYE ÖDENECEK AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ");
  EXPECT_TRUE(s.merged("A1:K1"));
  EXPECT_EQ(s.text("C2"), "AKARYAKIT\nMİKTARI\n(LT)    M");
  EXPECT_TRUE(s.merged("F2:F3"));
  EXPECT_EQ(s.cell("F2")->style.fill, "C6EFCE");

  // Dates are stored as numbers, not text: 1 March 2026 is 20513 days after the epoch, plus 25569
  // gives 46082. The date look comes from the cell's number format.
  EXPECT_DOUBLE_EQ(s.number("A4"), Serial({2026, 3, 1}));
  EXPECT_DOUBLE_EQ(s.number("B4"), Serial({2026, 3, 3}));
  EXPECT_EQ(s.cell("A4")->style.numFmt, "dd\\.mm\\.yyyy");
  EXPECT_EQ(s.cell("A4")->style.fill, "FFFF99");
  const std::vector<std::pair<std::string, double>> values = {
      {"C4", 1000},       {"D4", 45},      {"E4", 45000},  {"F4", 40.41667}, {"G4", 38.5},
      {"H4", 0.04978355}, {"I4", 2240.26}, {"J4", 448.05}, {"K4", 2688.31},  {"L4", 48.5}};
  for (const auto& [ref, value] : values) EXPECT_DOUBLE_EQ(s.number(ref), value) << ref;
  EXPECT_EQ(s.cell("H4")->style.numFmt, "0.#########");
  EXPECT_EQ(s.cell("D4")->style.numFmt, "#,##0.00000");
  // Column 12 is L, which holds the 48.5 checked above. Divided by 1.2 it gives the 40.41667 in F.
  // It stays in the file but is hidden, and the print area ends at K.
  EXPECT_TRUE(s.hiddenCols.count(12) && s.hiddenCols.at(12));

  EXPECT_EQ(s.text("A5"), "TOPLAM");
  EXPECT_EQ(s.text("B5"), "MOTORIN");
  EXPECT_DOUBLE_EQ(s.number("C5"), 1000);
  EXPECT_DOUBLE_EQ(s.number("E5"), 45000);
  EXPECT_DOUBLE_EQ(s.number("I5"), 2240.26);
  EXPECT_DOUBLE_EQ(s.number("J5"), 448.05);
  EXPECT_DOUBLE_EQ(s.number("K5"), 2688.31);
  EXPECT_TRUE(s.cell("K5")->style.bold);
  EXPECT_EQ(s.cell("K5")->style.left.style, "medium");

  // From here the rows are fixed distances below the total in row 5: the legend starts 1 below,
  // the sentence is 3 below, the names 8, the titles 9 and the spending title 10.
  EXPECT_EQ(s.text("A6"), "F=(M*B)*[(A2/A1)-1]");
  EXPECT_EQ(s.text("H7"), "M=Fiyat değişmesinden sonra idarece alınan mal miktarı");
  EXPECT_EQ(s.text("A8"),
            "Yukarıda belirtilen tarihler arasında Akar Petrol Ltd.'den alınan 1.000,00 litre için 2.240,26 TL fiyat "
            "farkı (KDV HARİÇ) ödenecek / faturaya ilave edilecektir.");
  EXPECT_TRUE(s.merged("A8:K8"));
  EXPECT_EQ(s.text("D10"), "Kayıtlarımıza Uygundur");
  EXPECT_TRUE(s.cell("D10")->style.underline);
  EXPECT_EQ(s.text("A11"), "Tanzim Eden");
  // The date is the end of the last period, not the day of the export.
  EXPECT_EQ(s.text("D11"), "03.03.2026");
  EXPECT_EQ(s.text("A13"), "Ayşe Yılmaz");
  EXPECT_EQ(s.text("D13"), "Çetin Öztürk");
  EXPECT_EQ(s.text("H13"), "Gülşen İnce");
  for (const char* ref : {"A13", "B13", "C13", "G13", "K13"}) EXPECT_EQ(s.cell(ref)->style.bottom.style, "thin") << ref;
  EXPECT_EQ(s.text("A14"), "Gerçekleştirme Görevlisi");
  EXPECT_EQ(s.text("D14"), "Destek Hizmetleri Müdürü");
  EXPECT_EQ(s.text("H14"), "Satın Alma Görevlisi");
  EXPECT_EQ(s.text("D15"), "Harcama Yetkilisi");
  // The area ends 15 rows below the total: 5 + 15 = 20.
  EXPECT_EQ(PrintArea(book), "'AKARYAKIT'!$A$1:$K$20");
}

TEST_F(PriceDiffWorkbookTest, SheetPrintsOnOneLandscapeA4Page) {
  // The sheet is copied, because the book returned by Export is gone at the end of this statement.
  // Tests that keep a reference also keep the book in a variable.
  const XlsxSheet s = Export({PriceRow({2026, 3, 1}, "Motorin", "10")}).sheets.at(0);
  const std::map<int, double> widths = {{1, 15}, {2, 15}, {3, 12.77734375}, {4, 11},  {5, 13},  {6, 13},
                                        {7, 13}, {8, 14}, {9, 13},          {10, 11}, {11, 12}, {12, 14}};
  // The file holds the width with the writer's cell padding (under a character) added.
  for (const auto& [col, width] : widths) {
    // The check is a range instead of an exact value: column 1 passes from 15 up to, but not
    // including, 15.75.
    EXPECT_GE(s.colWidths.at(col), width) << col;
    EXPECT_LT(s.colWidths.at(col), width + 0.75) << col;
  }
  ASSERT_TRUE(s.pane.has_value());
  // The title and the two header rows stay in view while scrolling, so the moving part begins at
  // A4.
  EXPECT_EQ(s.pane->ySplit, 3);
  EXPECT_EQ(s.pane->xSplit, 0);
  EXPECT_EQ(s.pane->topLeftCell, "A4");
  EXPECT_EQ(s.pane->activePane, "bottomLeft");
  // 9 is the file format's code for A4.
  EXPECT_EQ(s.pageSetup.at("paperSize"), "9");
  EXPECT_EQ(s.pageSetup.at("orientation"), "landscape");
  EXPECT_EQ(s.pageSetup.at("scale"), "82");
  EXPECT_TRUE(s.fitToPage);
  const std::map<std::string, double> margins = {{"left", 0.18},   {"right", 0.18},  {"top", 0.25},
                                                 {"bottom", 0.25}, {"header", 0.05}, {"footer", 0.05}};
  EXPECT_EQ(s.margins, margins);
  EXPECT_DOUBLE_EQ(s.rowHeights.at(1), 18);
  EXPECT_DOUBLE_EQ(s.rowHeights.at(4), 15.75);
  EXPECT_DOUBLE_EQ(s.rowHeights.at(5), 16.5);
  EXPECT_DOUBLE_EQ(s.rowHeights.at(16), 14.4);
}

TEST_F(PriceDiffWorkbookTest, TwoFuelsGiveTwoBlocksAndAGrandTotal) {
  core::PriceDiffRow benzin = PriceRow({2026, 3, 4}, "Kurşunsuz Benzin 95 Oktan", "200", "52");
  // The stored Total is made to differ from price difference plus VAT, to show that the workbook
  // takes it over as it is.
  benzin.Total = Dec("500");
  const XlsxBook book =
      Export({PriceRow({2026, 3, 1}, "Motorin", "1000"), benzin, PriceRow({2026, 3, 7}, "Motorin", "10")});
  const XlsxSheet& s = book.sheets.at(0);
  // Motorin: lines 4 and 5, total 6; benzin 16 rows below: title 22, line 25, total 26.
  EXPECT_DOUBLE_EQ(s.number("A4"), Serial({2026, 3, 1}));
  EXPECT_DOUBLE_EQ(s.number("A5"), Serial({2026, 3, 7}));
  EXPECT_EQ(s.text("A6"), "TOPLAM");
  EXPECT_DOUBLE_EQ(s.number("C6"), 1010);
  EXPECT_EQ(s.text("A22"), "YÜKLENİCİYE ÖDENECEK AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ");
  EXPECT_DOUBLE_EQ(s.number("A25"), Serial({2026, 3, 4}));
  EXPECT_DOUBLE_EQ(s.number("K25"), 500);
  EXPECT_EQ(s.text("B26"), "KURŞUNSUZ BENZIN 95 OKTAN");
  EXPECT_NE(s.text("A29").find("200,00 litre için"), std::string::npos);

  // The grand total sits 15 rows below the last block's total: 26 + 15 = 41. The print area goes
  // one row further, to 42.
  EXPECT_EQ(s.text("A41"), "GENEL TOPLAM");
  EXPECT_TRUE(s.merged("A41:H41"));
  EXPECT_DOUBLE_EQ(s.number("I41"), s.number("I6") + s.number("I26"));
  // Sums of the exact values, rounded once: a cent off the sum of the rounded cells.
  EXPECT_NEAR(s.number("J41"), s.number("J6") + s.number("J26"), 0.0100001);
  // The 500 that was put into the benzin row has to reach the grand total too.
  EXPECT_NEAR(s.number("K41"), s.number("K6") + 500, 1e-9);
  EXPECT_EQ(s.cell("E41")->style.top.style, "medium");
  EXPECT_EQ(s.cell("K41")->style.numFmt, "#,##0.00");
  EXPECT_EQ(PrintArea(book), "'AKARYAKIT'!$A$1:$K$42");
}

TEST_F(PriceDiffWorkbookTest, OneFuelWithThreeLines) {
  const XlsxBook book = Export({PriceRow({2026, 3, 1}, "Motorin", "1"), PriceRow({2026, 3, 4}, "Motorin", "2"),
                                PriceRow({2026, 3, 7}, "Motorin", "3")});
  const XlsxSheet& s = book.sheets.at(0);
  // Two more lines than in the one-line sheet move everything below them down by two: the total
  // from 5 to 7, the names from 13 to 15, the last printed row from 20 to 22.
  EXPECT_EQ(s.text("A7"), "TOPLAM");
  EXPECT_NE(s.text("A10").find("6,00 litre için"), std::string::npos);
  EXPECT_EQ(s.text("A15"), "Ayşe Yılmaz");
  EXPECT_EQ(s.text("D17"), "Harcama Yetkilisi");
  EXPECT_EQ(s.text("D13"), "09.03.2026");
  // The row exists only as part of the print area; no cell was written there.
  EXPECT_EQ(s.cell("A22"), nullptr);
  EXPECT_EQ(PrintArea(book), "'AKARYAKIT'!$A$1:$K$22");
}

TEST_F(PriceDiffWorkbookTest, FuelTextsDifferingInCaseOrSpaceAreTwoBlocks) {
  const XlsxSheet s =
      Export({PriceRow({2026, 3, 1}, "Motorin", "10"), PriceRow({2026, 3, 4}, "motorin ", "20")}).sheets.at(0);
  // Grouping uses the fuel text as stored, while the label is trimmed and upper-cased. The two
  // blocks therefore carry the same label, with totals in rows 5 and 25.
  EXPECT_EQ(s.text("B5"), "MOTORIN");
  EXPECT_EQ(s.text("B25"), "MOTORIN");
  EXPECT_EQ(s.text("A40"), "GENEL TOPLAM");
}

TEST_F(PriceDiffWorkbookTest, ZeroLitersLeftOutNegativeLitersKeptAndBlankFirmIsDash) {
  const XlsxSheet s =
      Export({PriceRow({2026, 3, 1}, "Motorin", "0"), PriceRow({2026, 3, 4}, "Motorin", "-100")}, "  ").sheets.at(0);
  // The zero row leaves no gap: the next row moves up into the first line.
  EXPECT_DOUBLE_EQ(s.number("A4"), Serial({2026, 3, 4}));
  EXPECT_DOUBLE_EQ(s.number("C4"), -100);
  EXPECT_DOUBLE_EQ(s.number("E4"), -4500);
  EXPECT_EQ(s.text("A5"), "TOPLAM");
  EXPECT_DOUBLE_EQ(s.number("C5"), -100);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // prefix stops after the minus sign of the amount, which shows that it is negative too.
  EXPECT_EQ(s.text("A8").rfind("Yukarıda belirtilen tarihler arasında -'den alınan -100,00 litre için -", 0), 0u)
      << s.text("A8");
}

// Unlike the PDF, the workbook has a different message for no rows at all and for rows that all
// have zero litres, so the message is part of the case.
struct NoRowsCase {
  const char* name;
  std::vector<core::PriceDiffRow> rows;
  const char* message;
};
void PrintTo(const NoRowsCase& c, std::ostream* os) { *os << c.name; }

class PriceDiffWorkbookNoRowsTest : public ::testing::TestWithParam<NoRowsCase> {};

TEST_P(PriceDiffWorkbookNoRowsTest, FailsWithItsMessageAndWritesNothing) {
  zorvet::testing::TempDir dir;
  core::Status status = ExportPriceDifferenceXLSX(GetParam().rows, dir / "x.xlsx", "Firma", Dec("45"), PriceOptions());
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, core::ErrorKind::UserInput);
  EXPECT_EQ(status.error().message, GetParam().message);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.xlsx"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceDiffWorkbookNoRowsTest,
    ::testing::Values(NoRowsCase{"no_rows", {}, "Excel oluşturmak için önce fiyat farkı satırı bulunmalı."},
                      NoRowsCase{"only_zero_liters",
                                 {PriceRow({2026, 3, 1}, "Motorin", "0")},
                                 "Excel tablosuna yazılacak litre girilmiş satır yok. Boş veya 0 litreli satırlar "
                                 "rapora eklenmez."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PriceDiffWorkbookSaveTest, MissingFolderIsTheWritersFailure) {
  zorvet::testing::TempDir dir;
  core::PriceDiffRow row = PriceRow({2026, 3, 1}, "Motorin", "10");
  core::Status status = ExportPriceDifferenceXLSX({row}, dir / "yok" / "x.xlsx", "Firma", Dec("45"), PriceOptions());
  EXPECT_FALSE(status.ok());
  // The writer must fail without creating the missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "yok"));
}

TEST(PriceDiffFuelNameTest, GeneralUpperCaseAndTheBenzinName) {
  // A name that is just benzin, in either case, becomes the full product name with a dotted İ.
  // Other names are trimmed and upper-cased generally, so the full name typed by hand gets BENZIN
  // with a plain I.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"benzin", "KURŞUNSUZ BENZİN 95 OKTAN"},
      {"BENZİN", "KURŞUNSUZ BENZİN 95 OKTAN"},
      {"Kurşunsuz Benzin 95 Oktan", "KURŞUNSUZ BENZIN 95 OKTAN"},
      {"  motorin  ", "MOTORIN"},
      {"ılık şişe", "ILIK ŞIŞE"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(normalizeFuelNameForReport(name), expected) << name;
}

TEST(PriceDiffEndTextTest, LatestEndDateOrToday) {
  const core::FixedClock clock(core::DateTime{{2026, 12, 14}});
  core::PriceDiffRow late = PriceRow({2026, 3, 29}, "Motorin", "1");
  core::PriceDiffRow early = PriceRow({2026, 3, 13}, "Motorin", "1");
  // The later row is listed first, so taking the end of the last row would give 15.03.2026 and
  // fail.
  EXPECT_EQ(reportEndText({late, early}, clock), "31.03.2026");
  // A default row carries no end date, so the clock's day is used.
  EXPECT_EQ(reportEndText({core::PriceDiffRow{}}, clock), "14.12.2026");
}

}  // namespace
}  // namespace zorvet::report
