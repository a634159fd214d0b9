/*
 * Exports price-difference rows to a PDF in a temporary folder, reads it back as text or as
 * positioned words, and compares that with what a reader of the report should see. The fixture's
 * Export helper carries most of the success cases: it writes, checks the result with qpdf and
 * hands back the path, and the tests then pick out table lines by their first cell. The layout
 * tests use word boxes instead and hold them against column edges worked out in points. Input
 * without litres has a parameterised suite of its own that calls the exporter directly, because
 * Export expects success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "pdf_readers.hpp"
#include "pricediff_fixture.hpp"
#include "report/pdf.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::report {
namespace {

using core::Decimal;
using fixture::Dec;
using fixture::PriceOptions;
using fixture::PriceRow;
using testing::PdfPageCount;
using testing::PdfText;
using testing::QpdfCheck;
using testing::ReadFile;

// A table line is looked up by its first cell, such as a start date or TOPLAM. A line that is not
// in the text gives an empty vector, which the zero-litre test relies on.
std::vector<std::string> Columns(const std::string& text, const std::string& first) {
  return testing::ColumnsOf(text, first);
}

class PriceDiffPdfTest : public ::testing::Test {
 protected:
  // The default firm name is padded with spaces on purpose: the sentence under the table must show
  // it trimmed. Failures are recorded with EXPECT, so the path is returned even then and the
  // caller's own checks still run.
  std::filesystem::path Export(const std::vector<core::PriceDiffRow>& rows, const char* firm = "  Akar Petrol Ltd.  ") {
    const std::filesystem::path path = dir_ / "fiyat_farki.pdf";
    // The 45 is the unit price behind the expected amounts: 1000 litres give 45.000,00.
    core::Status status = ExportPriceDifferencePDF(rows, path, firm, Dec("45"), PriceOptions());
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().Text());
    EXPECT_EQ(QpdfCheck(path).status, 0) << QpdfCheck(path).output;
    return path;
  }
  // GoogleTest builds a new fixture object per test, so the fixed file name in Export cannot
  // collide between tests.
  zorvet::testing::TempDir dir_;
};

TEST_F(PriceDiffPdfTest, WorkedLineShowsTheDerivedValues) {
  const std::filesystem::path path = Export({PriceRow({2026, 3, 1}, "Motorin", "1000")});
  const std::string text = PdfText(path);
  // The chain to follow is 1000 * 45 = 45.000,00, then 40,41667 / 38,50 - 1 = 0,04978355, then
  // 45.000 * 0,04978355 = 2.240,26, with 20% VAT of 448,05 and a sum of 2.688,31. The ratio comes
  // from the unrounded price: dividing the printed 40,41667 would give 0,04978364.
  EXPECT_EQ(Columns(text, "01.03.2026"),
            (std::vector<std::string>{"01.03.2026", "03.03.2026", "Motorin", "1.000,00", "45,00", "45.000,00",
                                      "40,41667", "38,50", "0,04978355", "2.240,26", "448,05", "2.688,31"}))
      << text;
  // The total line has no end date, fuel, prices or ratio, so it reads back as six cells and its
  // litres sit at index 1, not 3.
  EXPECT_EQ(Columns(text, "TOPLAM"),
            (std::vector<std::string>{"TOPLAM", "1.000,00", "45.000,00", "2.240,26", "448,05", "2.688,31"}));
  EXPECT_NE(text.find("YÜKLENİCİYE ÖDENECEK AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ"), std::string::npos);
  EXPECT_NE(text.find("Başlangıç"), std::string::npos);
  EXPECT_NE(text.find("Yukarıda belirtilen tarihler arasında Akar Petrol Ltd.'den alınan 1.000,00 litre için "
                      "2.240,26 TL fiyat farkı (KDV HARİÇ) ödenecek / faturaya ilave edilecektir."),
            std::string::npos)
      << text;
  // A reader sees gaps, not how many spaces made them.
  EXPECT_NE(testing::CollapseSpaces(text).find("F=(M*B)*[(A2/A1)-1] | A1: ihale tarihinde geçerli KDV hariç bayi satış "
                                               "fiyatı | A2: teslim tarihindeki KDV hariç bayi satış fiyatı"),
            std::string::npos)
      << text;
  EXPECT_EQ(PdfPageCount(path), 1);
  // The width is the larger number, so this pins landscape as well as A4.
  EXPECT_NE(testing::PdfInfo(path).find("841.89 x 595.276 pts (A4)"), std::string::npos);
}

TEST_F(PriceDiffPdfTest, SignaturesShowNamesAndTitlesButNoSpendingTitle) {
  const std::string text = PdfText(Export({PriceRow({2026, 3, 1}, "Motorin", "10")}));
  for (const char* expected : {"Ayşe Yılmaz", "Çetin Öztürk", "Gülşen İnce", "Gerçekleştirme Görevlisi",
                               "Destek Hizmetleri Müdürü", "Satın Alma Görevlisi"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // This title belongs to the workbook alone, where its test expects it in D15.
  EXPECT_EQ(text.find("Harcama Yetkilisi"), std::string::npos);
}

TEST_F(PriceDiffPdfTest, FortyLinesRunOntoASecondPageWithoutARepeatedHeader) {
  std::vector<core::PriceDiffRow> rows;
  // A row's period ends two days after its start, so steps of three days give periods that follow
  // each other without overlap. The last row starts 117 days after 1 January, on 28 April.
  for (int i = 0; i < 40; ++i) rows.push_back(PriceRow(core::Date{2026, 1, 1}.AddDays(3 * i), "Motorin", "100"));
  const std::filesystem::path path = Export(rows);
  EXPECT_EQ(PdfPageCount(path), 2);
  const std::string first = PdfText(path, 1, 1);
  const std::string second = PdfText(path, 2, 2);
  EXPECT_NE(first.find("Başlangıç"), std::string::npos);
  // Neither the column header nor the title may come back on page 2; the table simply continues.
  EXPECT_EQ(second.find("Başlangıç"), std::string::npos);
  EXPECT_EQ(second.find("ÇİZELGESİ"), std::string::npos);
  // The last line, the total, the sentence and the signatures follow on page 2.
  EXPECT_FALSE(Columns(second, core::FormatTRDate(rows.back().Group.StartDate)).empty()) << second;
  // 40 rows of 100 litres make 4.000,00, so the total covers both pages. If the line were missing,
  // at() would throw and fail the test.
  EXPECT_EQ(Columns(second, "TOPLAM").at(1), "4.000,00");
  EXPECT_NE(second.find("4.000,00 litre için"), std::string::npos);
  EXPECT_NE(second.find("Satın Alma Görevlisi"), std::string::npos);
}

TEST_F(PriceDiffPdfTest, TotalIsAlwaysPriceDifferencePlusVat) {
  core::PriceDiffRow row = PriceRow({2026, 3, 1}, "Motorin", "1000");
  row.PriceDiff = Dec("100");
  row.VAT = Dec("20");
  // 500 contradicts 100 + 20 on purpose. The PDF must ignore the stored Total and print 120,00,
  // whereas the workbook prints the stored value.
  row.Total = Dec("500");
  const std::vector<std::string> columns = Columns(PdfText(Export({row})), "01.03.2026");
  ASSERT_EQ(columns.size(), 12u);
  EXPECT_EQ(columns[9], "100,00");
  EXPECT_EQ(columns[10], "20,00");
  EXPECT_EQ(columns[11], "120,00");
}

TEST_F(PriceDiffPdfTest, ZeroLitersLeftOutNegativeLitersShownAndFuelNameAsStored) {
  const std::string text =
      PdfText(Export({PriceRow({2026, 3, 1}, "motorin", "-100"), PriceRow({2026, 3, 4}, "Motorin", "0"),
                      PriceRow({2026, 3, 7}, "Kurşunsuz Benzin 95 Oktan", "200")}));
  const std::vector<std::string> negative = Columns(text, "01.03.2026");
  ASSERT_EQ(negative.size(), 12u);
  EXPECT_EQ(negative[2], "motorin");
  EXPECT_EQ(negative[3], "-100,00");
  EXPECT_EQ(negative[5], "-4.500,00");
  // A row with zero litres gets no line at all, while a negative one is kept and lowers the total:
  // -100 + 200 = 100.
  EXPECT_TRUE(Columns(text, "04.03.2026").empty());
  EXPECT_EQ(Columns(text, "07.03.2026").at(2), "Kurşunsuz Benzin 95 Oktan");
  EXPECT_EQ(Columns(text, "TOPLAM").at(1), "100,00");
}

// A firm name of nothing but spaces is empty once trimmed, and the sentence then uses a dash in
// its place.
TEST_F(PriceDiffPdfTest, BlankFirmReadsAsDash) {
  const std::string text = PdfText(Export({PriceRow({2026, 3, 1}, "Motorin", "10")}, "   "));
  EXPECT_NE(text.find("arasında -'den alınan 10,00 litre"), std::string::npos) << text;
}

struct NoRowsCase {
  const char* name;
  std::vector<core::PriceDiffRow> rows;
};
// GoogleTest finds this overload by argument type and uses it to print the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const NoRowsCase& c, std::ostream* os) { *os << c.name; }

class PriceDiffPdfNoRowsTest : public ::testing::TestWithParam<NoRowsCase> {};

TEST_P(PriceDiffPdfNoRowsTest, FailsWithoutTouchingTheFile) {
  zorvet::testing::TempDir dir;
  const std::filesystem::path path = dir / "eski.pdf";
  // The temporary stream is destroyed at the end of this statement, so the old content is on disk
  // before the export starts.
  std::ofstream(path, std::ios::binary) << "eski";
  core::Status status = ExportPriceDifferencePDF(GetParam().rows, path, "Firma", Dec("45"), PriceOptions());
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, core::ErrorKind::UserInput);
  EXPECT_EQ(status.error().message, "PDF oluşturmak için litre girilmiş satır bulunmalı.");
  // The refusal has to come before the target is opened or replaced, so the old content survives.
  EXPECT_EQ(ReadFile(path), "eski");
}

// The second case writes zero as both 0 and 0.000, so litres must be compared by value and not by
// text.
INSTANTIATE_TEST_SUITE_P(Cases, PriceDiffPdfNoRowsTest,
                         ::testing::Values(NoRowsCase{"no_rows", {}},
                                           NoRowsCase{"only_zero_liters",
                                                      {PriceRow({2026, 3, 1}, "Motorin", "0"),
                                                       PriceRow({2026, 3, 4}, "Motorin", "0.000")}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceDiffPdfTest, ReplacesAnExistingFile) {
  // This has to be the same name that Export uses, or there would be no old file to replace.
  const std::filesystem::path path = dir_ / "fiyat_farki.pdf";
  std::ofstream(path, std::ios::binary) << "eski";
  Export({PriceRow({2026, 3, 1}, "Motorin", "10")});
  EXPECT_EQ(ReadFile(path).substr(0, 5), "%PDF-");
}

// The table's columns from the left margin, in points.
std::vector<std::pair<double, double>> ColumnSpans() {
  std::vector<std::pair<double, double>> spans;
  double x = 10;
  // Widths in millimetres, starting 10 mm from the left edge. They add up to 277, so the table
  // ends at 287 mm on a page 297 mm wide. The first column runs from 10 to 34 mm.
  for (double w : {24, 24, 38, 20, 20, 25, 20, 20, 22, 24, 20, 20}) {
    spans.emplace_back(testing::MmToPt(x), testing::MmToPt(x + w));
    x += w;
  }
  return spans;
}

void ExpectInsideTheColumnOfItsCentre(const testing::PdfWord& w) {
  for (const auto& [x0, x1] : ColumnSpans()) {
    // The centre decides which column a word belongs to, and the edges are tested afterwards. A
    // figure slightly too wide is thus reported against its own column instead of being taken for
    // a neighbour's.
    if (w.CentreX() < x0 || w.CentreX() > x1) continue;
    EXPECT_GE(w.x0, x0) << w.text;
    EXPECT_LE(w.x1, x1) << w.text;
    return;
  }
  ADD_FAILURE() << w.text << " lies outside the table";
}

struct LargeAmountsCase {
  const char* name;
  std::vector<const char*> liters;
  std::string total_line;
};
void PrintTo(const LargeAmountsCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one PriceDiffPdfTest already has.
class PriceDiffPdfLargeAmountsTest : public PriceDiffPdfTest, public ::testing::WithParamInterface<LargeAmountsCase> {};

TEST_P(PriceDiffPdfLargeAmountsTest, EveryFigureStaysInsideItsColumn) {
  std::vector<core::PriceDiffRow> rows;
  for (size_t i = 0; i < GetParam().liters.size(); ++i) {
    rows.push_back(PriceRow(core::Date{2026, 1, 1}.AddDays(3 * int(i)), "Motorin", GetParam().liters[i]));
  }
  const testing::PdfWords all = testing::ReadPdfWords(Export(rows));
  const auto find = [&](const std::string& text) {
    return *std::find_if(all.words.begin(), all.words.end(), [&](const testing::PdfWord& w) { return w.text == text; });
  };
  const testing::PdfWord header = find("Başlangıç");
  const testing::PdfWord total = find("TOPLAM");
  std::vector<testing::PdfWord> total_line;
  for (const testing::PdfWord& w : all.words) {
    EXPECT_GE(w.x0, 0) << w.text;
    EXPECT_LE(w.x1, all.pages.at(0).first) << w.text;
    // The page-width checks above cover every word. The column checks are for the band from the
    // top of the header to the bottom of TOPLAM, since the title and the sentence span several
    // columns.
    if (w.CentreY() < header.y0 || w.CentreY() > total.y1) continue;
    ExpectInsideTheColumnOfItsCentre(w);
    // Words whose centre is within 2 points of TOPLAM's height count as the total line.
    if (std::abs(w.CentreY() - total.CentreY()) < 2) total_line.push_back(w);
  }
  // Figures that run into each other read as one word.
  EXPECT_EQ(testing::JoinWords(total_line), GetParam().total_line);
}

// The first case adds up to 854.347,83 litres, times 45 is 38.445.652,35. The second reaches
// 450.000.000,00, the widest figure tried here.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceDiffPdfLargeAmountsTest,
    ::testing::Values(LargeAmountsCase{"hundreds_of_thousands_of_litres",
                                       {"300000", "254347.83", "300000"},
                                       "TOPLAM 854.347,83 38.445.652,35 1.913.961,05 382.792,21 2.296.753,26"},
                      LargeAmountsCase{"millions_of_litres",
                                       {"2500000", "2500000", "2500000", "2500000"},
                                       "TOPLAM 10.000.000,00 450.000.000,00 22.402.597,40 4.480.519,48 26.883.116,88"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceDiffPdfTest, LongSignatureNamesAndTitlesStayInsideTheirThird) {
  PriceDiffOptions options = PriceOptions();
  PriceDiffSignatures& s = options.Signatures;
  s.PreparedBy = "Prof. Dr. Mehmet Ali Abdurrahmanoğlu Karamanlıoğulları";
  s.RealizationOfficer = "Ayşe Gülşen Çiftçioğlu Büyükkaraağaçlıoğlu";
  s.PurchaseOfficer = "Şükrü Öztürk";
  s.PreparedTitle = "Destek Hizmetleri Daire Başkanlığı Satın Alma ve İhale İşleri Şube Müdürü Vekili (V.)";
  s.RealizationTitle = "İl Özel İdaresi Makine İkmal, Bakım ve Onarım Müdürlüğü Gerçekleştirme Görevlisi (V.)";
  s.PurchaseOfficerTitle = "Satın Alma Görevlisi";
  const std::filesystem::path path = dir_ / "imzalar.pdf";
  ASSERT_TRUE(
      ExportPriceDifferencePDF({PriceRow({2026, 3, 1}, "Motorin", "10")}, path, "Firma", Dec("45"), options).ok());
  const testing::PdfWords all = testing::ReadPdfWords(path);
  // The signatures sit below the legend's last word.
  const auto legend = std::find_if(all.words.begin(), all.words.end(),
                                   [](const testing::PdfWord& w) { return w.text == "fiyatı" && w.CentreX() > 500; });
  // The A1 and A2 parts of the legend both end in this word, so the search also asks for a centre
  // right of 500 points. Its lower edge is used below, so it has to be found first.
  ASSERT_NE(legend, all.words.end());
  // The three signers share the table's 277 mm equally, about 92.33 mm each: 10 to 102.33, then to
  // 194.67, then to 287.
  const double third = 277.0 / 3;
  const std::pair<const std::string*, const std::string*> signers[] = {{&s.PreparedBy, &s.PreparedTitle},
                                                                       {&s.RealizationOfficer, &s.RealizationTitle},
                                                                       {&s.PurchaseOfficer, &s.PurchaseOfficerTitle}};
  for (int i = 0; i < 3; ++i) {
    const double x0 = testing::MmToPt(10 + i * third), x1 = testing::MmToPt(10 + (i + 1) * third);
    std::vector<testing::PdfWord> words;
    for (const testing::PdfWord& w : all.words) {
      // Heights grow downwards, so this drops the legend and everything above it as well as the
      // words of the other two signers.
      if (w.y0 <= legend->y1 || w.CentreX() < x0 || w.CentreX() > x1) continue;
      EXPECT_GE(w.x0, x0) << w.text;
      EXPECT_LE(w.x1, x1) << w.text;
      words.push_back(w);
    }
    // Long texts may wrap, so the words are joined again: the whole name must come before the
    // whole title, with nothing lost or cut.
    EXPECT_EQ(testing::JoinWords(words), *signers[i].first + " " + *signers[i].second);
  }
}

}  // namespace
}  // namespace zorvet::report
