// "Ör No 4-6", "Ör No 4-7" and "Ör No 4-8" of the hakediş workbook.
#include <gtest/gtest.h>

#include "hakedis_fixture.hpp"

namespace zorvet::report {
namespace {

using fixture::exportAndRead;
using testing::XlsxSheet;
using zorvet::testing::Dec;

// Builds a cell address such as "D7" from a column letter and a row number; it reaches
// single-letter columns only.
std::string ref(char col, int row) { return std::string(1, col) + std::to_string(row); }

// n statements numbered from 1, cumulative goods amounts 100, 250, 400, ...
core::HakedisSummary withStatements(int n) {
  core::HakedisSummary s = fixture::summary();
  // Only the list of statements is replaced. The totals in the summary stay those of the fixture,
  // so total lines do not follow from the amounts added here.
  s.AllHakedisRows.clear();
  const char* cumulative[] = {"100", "250", "400"};
  for (int i = 0; i < n; ++i) {
    // The array holds three amounts, and the check on i keeps the index inside it. From the fourth
    // statement on the amount is 500, which is enough for the longer lists, as those tests look at
    // layout and not at amounts.
    auto r = fixture::record(std::to_string(i + 1).c_str(), "2026-01-01", "2026-01-31", i < 3 ? cumulative[i] : "500");
    s.AllHakedisRows.push_back(r);
  }
  return s;
}

// Statement lines start on row 4, below the header on row 3, so three statements put the total on
// row 7. Column E must repeat the cumulative goods of the line above, with 0 on the first line.
TEST(OrNo4_6, OneLinePerStatementWithThePreviousGoods) {
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, fixture::meta(), withStatements(3));
  ASSERT_TRUE(book);
  const XlsxSheet& s = *book->sheet("Ör No 4-6");
  EXPECT_EQ(s.text("A1"), "HAKEDİŞ ÖZETİ");
  EXPECT_EQ(s.text("D3"), "Küm. Mal");
  EXPECT_EQ(s.text("I3"), "Küm. Toplam");
  const double previous[] = {0, 100, 250};
  const double cumulative[] = {100, 250, 400};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int row = 4 + i;
    EXPECT_EQ(s.text(ref('A', row)), std::to_string(i + 1));
    EXPECT_EQ(s.text(ref('B', row)), "01.01.2026 - 31.01.2026");
    EXPECT_EQ(s.text(ref('C', row)), "31.01.2026");
    EXPECT_DOUBLE_EQ(s.number(ref('D', row)), cumulative[i]);
    EXPECT_DOUBLE_EQ(s.number(ref('E', row)), previous[i]);
    EXPECT_DOUBLE_EQ(s.number(ref('F', row)), 100);
    EXPECT_DOUBLE_EQ(s.number(ref('G', row)), 10);
    EXPECT_DOUBLE_EQ(s.number(ref('H', row)), 110);
    // Cumulative goods plus the price difference of 10 in column G; for the second statement 250 +
    // 10 = 260.
    EXPECT_DOUBLE_EQ(s.number(ref('I', row)), cumulative[i] + 10);
    EXPECT_EQ(s.cell(ref('A', row))->style.fill, row % 2 == 0 ? "EEF2F7" : "F8FAFC");
    EXPECT_EQ(s.cell(ref('D', row))->style.numFmt, "#,##0.00");
    EXPECT_EQ(s.cell(ref('A', row))->style.horizontal, "center");
    EXPECT_EQ(s.cell(ref('D', row))->style.horizontal, "right");
  }
  EXPECT_EQ(s.text("A7"), "TOPLAM");
  // The total line is read from the summary: the last cumulative amount above is 400, not 46000.
  // I7 is D7 + G7 = 48250.26, and H7 is that less the previous statement's total of 1000.
  EXPECT_DOUBLE_EQ(s.number("D7"), 46000);
  EXPECT_DOUBLE_EQ(s.number("G7"), 2250.26);
  EXPECT_DOUBLE_EQ(s.number("H7"), 47240.26);
  EXPECT_DOUBLE_EQ(s.number("I7"), 48250.26);
  EXPECT_EQ(s.cell("B7")->kind, testing::XlsxCell::Kind::Blank);
  EXPECT_EQ(s.cell("E7")->style.fill, "FFF2CC");
  EXPECT_EQ(s.cell("E7")->style.top.style, "medium");
}

// With an empty list the total moves up to row 4, the first row after the header, and no filler
// lines are added. Sheet 4-7 differs here, since it pads its list to twelve lines.
TEST(OrNo4_6, NoStatementPutsTheTotalUnderTheHeader) {
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, fixture::meta(), withStatements(0));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheet("Ör No 4-6")->text("A4"), "TOPLAM");
}

// A number of statements with the row on which the closing block has to start, that is 5 +
// max(statements, 12).
struct AbstractCase {
  int statements;
  int aRow;
};

class OrNo4_7 : public ::testing::TestWithParam<AbstractCase> {};

// Checks that the list is padded to twelve lines, grows beyond that without a limit at fifteen,
// and pushes the closing block down by the same number of rows.
TEST_P(OrNo4_7, TwelveLinesAtLeastThenTheClosingBlock) {
  const auto c = GetParam();
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, fixture::meta(), withStatements(c.statements));
  ASSERT_TRUE(book);
  const XlsxSheet& s = *book->sheet("Ör No 4-7");
  for (int j = 0; j < std::max(c.statements, 12); ++j) {
    SCOPED_TRACE(j);
    int row = 5 + j;
    EXPECT_EQ(s.cell(ref('A', row))->style.fill, row % 2 == 0 ? "EEF2F7" : "F8FAFC");
    if (j < c.statements) {
      EXPECT_EQ(s.number(ref('A', row)), j + 1);
      EXPECT_EQ(s.cell(ref('C', row))->style.numFmt, "₺#,##0.00");
    } else {
      // A filler line has no number, but its cells exist with fill and alignment so that the table
      // looks complete.
      EXPECT_EQ(s.cell(ref('A', row))->kind, testing::XlsxCell::Kind::Blank);
      EXPECT_EQ(s.cell(ref('E', row))->style.horizontal, "center");
    }
  }
  // m is the number of lines drawn, filler included, because the list starts on row 5. The rest of
  // the block sits at fixed distances from it: with m = 12 the deductions heading is on row 18 and
  // line C on row 22.
  int m = c.aRow - 5;
  EXPECT_EQ(s.text(ref('A', c.aRow)), "A");
  EXPECT_EQ(s.text(ref('B', c.aRow)), "TOPLAM");
  EXPECT_EQ(s.text(ref('B', m + 6)), "Hakediş İçeriğinden Yapılan Kesintiler");
  EXPECT_EQ(s.text(ref('A', m + 9)), "B");
  EXPECT_EQ(s.text(ref('A', m + 10)), "C");
  EXPECT_EQ(s.text(ref('A', m + 11)), "M.İ.H.B.Y. Örnek No : 4/7");
  EXPECT_TRUE(s.merged("A" + std::to_string(m + 11) + ":E" + std::to_string(m + 11)));
}

// Zero, three and exactly twelve statements all close on row 17, so twelve is the last count that
// fits the padding. Fifteen moves the closing block three rows down, to row 20.
INSTANTIATE_TEST_SUITE_P(Statements, OrNo4_7,
                         ::testing::Values(AbstractCase{3, 17}, AbstractCase{0, 17}, AbstractCase{12, 17},
                                           AbstractCase{15, 20}));

// An empty work name must show as a dash rather than leave the box blank.
TEST(OrNo4_7Header, WorkNameBoxPageBoxAndHeaderBreaks) {
  auto m = fixture::meta();
  m.Set("work_name", "");
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, m, withStatements(3));
  ASSERT_TRUE(book);
  const XlsxSheet& s = *book->sheet("Ör No 4-7");
  EXPECT_EQ(s.text("A1"), "HAKEDİŞ İCMALİ");
  EXPECT_EQ(s.text("A2"), "-");
  EXPECT_TRUE(s.merged("A2:C3"));
  // The text sits in A2, yet the covered cell C3 needs the style as well: Excel draws the borders
  // of a merged area from its individual cells.
  EXPECT_TRUE(s.cell("C3")->style.bold);
  EXPECT_EQ(s.cell("C3")->style.top.style, "thin");
  EXPECT_EQ(s.text("D2"), "Sayfa No : 1");
  EXPECT_EQ(s.text("D3"), "Hakediş No : 2");
  EXPECT_TRUE(s.merged("D2:E2"));
  EXPECT_DOUBLE_EQ(s.rowHeights.at(2), 22);
  EXPECT_DOUBLE_EQ(s.rowHeights.at(3), 22);
  EXPECT_EQ(s.text("C4"), "Mal Tutarı\n(a)");
  EXPECT_EQ(s.text("E4"), "Toplam\n(a+b)");
}

// A line is described by its invoice if one is known, otherwise by its period, and by a dash if
// the period is incomplete. The first statement has both invoice and period, so it also shows
// which goes first.
TEST(OrNo4_7Lines, DescriptionsFromInvoiceOrPeriod) {
  auto s = withStatements(3);
  s.AllHakedisRows[0].InvoiceNo = "F-1";
  s.AllHakedisRows[1].StartDate = "";
  s.AllHakedisRows[2].HakedisNo = "2";  // the current statement, no invoice in its record
  // The helper numbered this statement "2", the number of the current one. Left so, it would pick
  // up the invoice from the meta data and not end as a dash.
  s.AllHakedisRows[1].HakedisNo = "9";
  auto m = fixture::meta();
  m.Set("invoice_no", "F-77");
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, m, s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Ör No 4-7");
  EXPECT_EQ(sheet.text("B5"), "F-1 nolu fatura tutarı");
  EXPECT_EQ(sheet.text("B6"), "-");
  EXPECT_EQ(sheet.text("B7"), "F-77 nolu fatura tutarı");

  // Once the number no longer matches the current statement, the invoice in the meta data does not
  // apply and the line falls back to its period.
  s.AllHakedisRows[2].HakedisNo = "3";
  book = exportAndRead({fixture::fuelRow("Motorin", "1")}, m, s);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheet("Ör No 4-7")->text("B7"), "01.01.2026 - 31.01.2026 dönemi");
}

// Follows the closing block with twelve lines above it: A on row 17, the two deduction parts on 19
// and 20, B on 21 and C on 22.
TEST(OrNo4_7Closing, DeductionsSplitIntoEarlierAndThisStatement) {
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, fixture::meta(), withStatements(3));
  ASSERT_TRUE(book);
  const XlsxSheet& s = *book->sheet("Ör No 4-7");
  EXPECT_DOUBLE_EQ(s.number("C17"), 46000);
  EXPECT_DOUBLE_EQ(s.number("D17"), 2250.26);
  EXPECT_DOUBLE_EQ(s.number("E17"), 48250.26);
  EXPECT_EQ(s.cell("A17")->style.fontSize, 9);
  EXPECT_EQ(s.cell("C17")->style.numFmt, "#,##0.00");
  EXPECT_TRUE(s.merged("B18:E18"));
  EXPECT_EQ(s.cell("E18")->style.horizontal, "center");
  EXPECT_EQ(s.text("B19"), "a) Bir Evvelki Hakedişten Yapılan Kesinti");
  EXPECT_DOUBLE_EQ(s.number("E19"), 400);
  EXPECT_EQ(s.cell("E19")->style.numFmt, "₺#,##0.00");
  EXPECT_EQ(s.text("B20"), "b) Bu Hakedişten Yapılan Kesinti");
  // All deductions of 1500 less the 400 already taken in the previous statement.
  EXPECT_DOUBLE_EQ(s.number("E20"), 1100);
  EXPECT_TRUE(s.merged("B21:D21"));
  EXPECT_EQ(s.text("B21"), "Toplam Kesinti Tutarı");
  EXPECT_EQ(s.cell("C21")->style.fontSize, 8);  // the total-row look, the label went to B only
  EXPECT_DOUBLE_EQ(s.number("E21"), 1500);
  EXPECT_EQ(s.text("B22"), "Toplam Hakediş Tutarı : ( A - B )");
  EXPECT_EQ(s.cell("D22")->style.fill, "E2F0D9");
  // A - B, which is 48250.26 - 1500.
  EXPECT_DOUBLE_EQ(s.number("E22"), 46750.26);
  EXPECT_EQ(s.cell("E22")->style.numFmt, "₺#,##0.00");

  auto noPrevious = withStatements(3);
  // Without a "previous_deduction" item the earlier part is 0, and the whole 1500 counts as taken
  // from this statement.
  noPrevious.DeductionItems = {{"stamp_tax", "Damga", Dec("1500")}};
  book = exportAndRead({fixture::fuelRow("Motorin", "1")}, fixture::meta(), noPrevious);
  ASSERT_TRUE(book);
  EXPECT_DOUBLE_EQ(book->sheet("Ör No 4-7")->number("E19"), 0);
  EXPECT_DOUBLE_EQ(book->sheet("Ör No 4-7")->number("E20"), 1500);
}

TEST(OrNo4_8, CodedLinesWithTheVATLabel) {
  auto s = fixture::summary();
  // The rate changes only the label. The VAT amount on line F stays 9448.05, which is 47240.26 at
  // 20 %, so it is taken from the summary and not recalculated from this rate.
  s.KDVRate = Dec("0.185");
  auto m = fixture::meta();
  m.Set("prepared_by", "Ayşe Yılmaz");
  m.Set("prepared_title", "Memur");
  m.Set("spending_title", "Müdür");
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, m, s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Ör No 4-8");
  EXPECT_EQ(sheet.text("A1"), "HAKEDİŞ RAPORU");
  EXPECT_EQ(sheet.text("E3"), "Toplam / Net");
  // One expected line: its amount stands in numberCol alone, while bold and fill must hold in C, D
  // and E alike. The amounts build on each other: G = E + F = 56688.31, and NET = G - H =
  // 55188.31.
  struct Line {
    const char* code;
    const char* label;
    char numberCol;
    double number;
    bool bold;
    const char* fill;
  } lines[] = {
      {"A", "Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)", 'C', 46000, false, "EEF2F7"},
      {"B", "Fiyat farkı tutarı (kümülatif)", 'C', 2250.26, false, "F8FAFC"},
      {"C", "Toplam tutar (A+B)", 'C', 48250.26, true, "EEF2F7"},
      {"D", "Bir önceki hakediş toplamı", 'C', 1000, false, "F8FAFC"},
      {"E", "Bu hakedişin KDV hariç tutarı (C-D)", 'C', 47240.26, true, "E2F0D9"},
      {"F", "KDV (%18,5)", 'D', 9448.05, false, "F8FAFC"},
      {"G", "Tahakkuk tutarı", 'E', 56688.31, true, "E2F0D9"},
      {"H1", "Önceki kesinti", 'E', 400, false, "FCE4D6"},
      {"H2", "Kesinti / Mahsup", 'E', 1100, false, "FCE4D6"},
      {"H", "Toplam Kesintiler / Mahsuplar", 'E', 1500, false, "FCE4D6"},
      {"NET", "Yükleniciye ödenecek net tutar", 'E', 55188.31, true, "E2F0D9"},
  };
  int row = 4;
  for (const auto& l : lines) {
    SCOPED_TRACE(l.code);
    EXPECT_EQ(sheet.text(ref('A', row)), l.code);
    EXPECT_EQ(sheet.text(ref('B', row)), l.label);
    for (char col : {'C', 'D', 'E'}) {
      const auto* cell = sheet.cell(ref(col, row));
      // A blank cell with a style is present in the sheet, so null means the line was not fully
      // drawn. The assertion has to stop the test before the pointer is used.
      ASSERT_NE(cell, nullptr);
      if (col == l.numberCol) {
        EXPECT_DOUBLE_EQ(cell->number, l.number);
        EXPECT_EQ(cell->style.numFmt, "#,##0.00");
      } else {
        EXPECT_EQ(cell->kind, testing::XlsxCell::Kind::Blank);
        EXPECT_EQ(cell->style.numFmt, "General");
      }
      EXPECT_EQ(cell->style.bold, l.bold);
      EXPECT_EQ(cell->style.fill, l.fill);
    }
    ++row;
  }
  // k = 11 lines: the section two rows below, captions at k + 7, names at k + 10.
  EXPECT_EQ(sheet.text("A16"), "İmza / Onay");
  EXPECT_TRUE(sheet.merged("A16:E16"));
  EXPECT_EQ(sheet.text("A18"), "Tanzim Eden");
  EXPECT_EQ(sheet.text("C18"), "Gerçekleştirme Görevlisi");
  EXPECT_EQ(sheet.text("E18"), "Harcama Yetkilisi");
  EXPECT_TRUE(sheet.merged("A18:B18"));
  EXPECT_TRUE(sheet.merged("C21:D21"));
  EXPECT_EQ(sheet.text("A21"), "Ayşe Yılmaz");
  EXPECT_TRUE(sheet.cell("A21")->style.bold);
  EXPECT_EQ(sheet.text("A22"), "Memur");
  EXPECT_EQ(sheet.text("E22"), "Müdür");
  // A signature without a name keeps its merged area and stays empty.
  EXPECT_EQ(sheet.text("C21"), "");
}

// H1 and H2 appear only when there are deductions. Without them nine lines remain, H moves up to
// row 11, right after G, and the signature section starts on row 14 instead of 16.
TEST(OrNo4_8, WithoutDeductionsHFollowsG) {
  auto s = fixture::summary();
  s.DeductionItems.clear();
  // A zero rate counts as not set, so the label falls back to 20 %.
  s.KDVRate = Dec("0");
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, fixture::meta(), s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Ör No 4-8");
  EXPECT_EQ(sheet.text("B9"), "KDV (%20)");
  EXPECT_EQ(sheet.text("A11"), "H");
  EXPECT_EQ(sheet.text("A12"), "NET");
  EXPECT_EQ(sheet.text("A14"), "İmza / Onay");
}

}  // namespace
}  // namespace zorvet::report
