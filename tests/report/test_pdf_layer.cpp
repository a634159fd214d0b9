/*
 * Checks the drawing layer under the reports on its own: breaking text into lines, moving the pen
 * and starting pages, fitting text into cells, and saving. Drawing calls move a pen position in
 * millimetres, and a failed call leaves an error in the layer that holds until it is cleared and
 * is returned by Save. Most tests take a layer with a page and font ready, draw a few cells, save,
 * and look at the pen or read the finished file back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "pdf_readers.hpp"
#include "report/detail/pdf_fonts.hpp"
#include "report/detail/pdf_layer.hpp"
#include "report/detail/pdf_wrap.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::report {
namespace {

using testing::PdfPageCount;
using testing::PdfText;
using testing::QpdfCheck;
using testing::ReadFile;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The font is registered before it is selected, and the margins are set before the page is added,
// so the pen starts at 10 mm from the left and the top. The expected positions in the tests below
// count from there.
PdfLayer LayerWithFont(PdfOrientation orientation) {
  PdfLayer pdf(orientation);
  pdf.AddFontMemory("test", PdfFontStyle::Regular, EmbeddedRegularFace());
  pdf.SetMargins(10, 10, 10);
  pdf.SetAutoPageBreak(true, 12);
  pdf.AddPage();
  pdf.SetFont("test", PdfFontStyle::Regular, 9);
  return pdf;
}

// One text with the width allowed and the lines expected from it.
struct WrapCase {
  const char* name;
  std::string text;
  double width;
  std::vector<std::string> lines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksAtTheLastSpaceThatFits) {
  // Every letter one unit wide, so widths are letter counts.
  auto measure = [](const std::string&) { return 1.0; };
  // Compares the whole list, so an extra empty line fails as well as a wrong break.
  EXPECT_EQ(WrapText(GetParam().text, GetParam().width, measure), GetParam().lines);
}

// A line may fill the width exactly: at width 3 "aaa" fits and the space after it is dropped at
// the break. A word with no space is cut, ten letters at width 4 giving 4, 4 and 2. Empty text
// still gives one line. The six letters of "çşğüöı" take twelve bytes in UTF-8, so counting bytes
// would break them.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTextTest,
                         ::testing::Values(WrapCase{"fits", "aaa bbb", 7, {"aaa bbb"}},
                                           WrapCase{"breaks_at_space", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
                                           WrapCase{"break_on_the_space_itself", "aaa bbb", 3, {"aaa", "bbb"}},
                                           WrapCase{"long_word_is_cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                                           WrapCase{"inner_spaces_kept", "a   |   b", 20, {"a   |   b"}},
                                           WrapCase{"line_breaks", "ab\ncd", 20, {"ab", "cd"}},
                                           WrapCase{"empty", "", 5, {""}},
                                           WrapCase{"turkish_letters_count_once", "çşğüöı İÇ", 6, {"çşğüöı", "İÇ"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfLayerTest, TurkishTextExtractsAsItself) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  // The text must come back as letters, not merely look right: the file has to map its glyphs to
  // characters.
  pdf.Cell(100, 7, "Çağrı Şükür İğdır ölçü", PdfBorder::All(), true, PdfAlign::Left, true);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  EXPECT_NE(PdfText(dir / "t.pdf").find("Çağrı Şükür İğdır ölçü"), std::string::npos);
  EXPECT_EQ(QpdfCheck(dir / "t.pdf").status, 0) << QpdfCheck(dir / "t.pdf").output;
}

TEST(PdfLayerTest, CellThatWouldReachTheBreakMarginStartsANewPage) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  // 297 mm page, 12 mm break margin: 55 cells of 5 mm from y = 10 end exactly at 285.
  for (int i = 0; i < 55; ++i) pdf.Cell(50, 5, "x", PdfBorder::None(), true, PdfAlign::Left, false);
  EXPECT_EQ(pdf.PageCount(), 1);
  EXPECT_DOUBLE_EQ(pdf.Y(), 285);
  pdf.Ln(0);
  // This cell would end at 290 and moves to page 2. The next one shares its line and must not
  // start a page of its own.
  pdf.Cell(30, 5, "left", PdfBorder::None(), false, PdfAlign::Left, false);
  pdf.Cell(30, 5, "right", PdfBorder::None(), true, PdfAlign::Left, false);
  EXPECT_EQ(pdf.PageCount(), 2);
  // The line began at the top margin of the new page: 10 + 5.
  EXPECT_DOUBLE_EQ(pdf.Y(), 15);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  EXPECT_EQ(PdfPageCount(dir / "t.pdf"), 2);
  EXPECT_NE(PdfText(dir / "t.pdf", 2, 2).find("left"), std::string::npos);
}

TEST(PdfLayerTest, LaterFilledCellCoversTextRunningIntoIt) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  pdf.SetFillColor({255, 255, 255});
  pdf.Cell(20, 10, "MMMMMMMMMMMMMMMMMMMMMMMM", PdfBorder::None(), false, PdfAlign::Left, false);
  // Empty but filled with white, and drawn after the long text, so it paints over the part that
  // ran out of the first cell.
  pdf.Cell(40, 10, "", PdfBorder::None(), true, PdfAlign::Left, true);
  pdf.Cell(60, 10, "MMMMMMMMMMMMMMMMMMMMMMMM", PdfBorder::None(), true, PdfAlign::Left, false);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  // In points: the second cell spans x 85..198, y 28..57; the third line's text lies below it.
  EXPECT_EQ(testing::DarkestPixel(dir / "t.pdf", 88, 30, 100, 25), 255);
  // The same letters on bare paper must be dark; otherwise a blank picture would pass the check
  // above.
  EXPECT_LT(testing::DarkestPixel(dir / "t.pdf", 88, 59, 100, 25), 128);
}

TEST(PdfLayerTest, LandscapeA4InMillimetres) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Landscape);
  EXPECT_DOUBLE_EQ(pdf.PageWidth(), 297);
  EXPECT_DOUBLE_EQ(pdf.PageHeight(), 210);
  // 277 mm is the full width between the margins: 297 - 2 × 10.
  pdf.Cell(277, 10, "geniş", PdfBorder::All(), true, PdfAlign::Center, true);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  EXPECT_NE(testing::PdfInfo(dir / "t.pdf").find("841.89 x 595.276 pts (A4)"), std::string::npos)
      << testing::PdfInfo(dir / "t.pdf");
}

TEST(PdfLayerTest, ParagraphWrapsWithinItsWidth) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  const double y = pdf.Y();
  pdf.MultiCell(40, 5, "bir iki üç dört beş altı yedi sekiz dokuz on", PdfBorder::None(), PdfAlign::Center, false);
  EXPECT_GT(pdf.Y() - y, 5.0);  // more than one line
  // After a paragraph the pen is back at the left margin, ready for the next line.
  EXPECT_DOUBLE_EQ(pdf.X(), 10);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  const std::vector<std::string> lines = testing::TextLines(PdfText(dir / "t.pdf"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().substr(0, 3), "bir");
}

TEST(PdfLayerTest, ErrorStateKeepsTheExistingFileAndClears) {
  zorvet::testing::TempDir dir;
  WriteFile(dir / "t.pdf", "önceki");
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  // No font of this name was registered. The layer reports that through its error state, not by an
  // exception.
  pdf.SetFont("yok", PdfFontStyle::Bold, 9);
  // An ASSERT, because the next line reads through the result of LastError.
  ASSERT_TRUE(pdf.HasError());
  EXPECT_EQ(pdf.LastError()->message, "Yazı tipi tanımlı değil: yok");
  pdf.Cell(50, 5, "çizilmez", PdfBorder::None(), true, PdfAlign::Left, false);

  core::Status failed = pdf.Save(dir / "t.pdf");
  ASSERT_FALSE(failed.ok());
  // Save returns the first error, unchanged by the Cell call made in between, and leaves the file
  // in place alone.
  EXPECT_EQ(failed.error().message, "Yazı tipi tanımlı değil: yok");
  EXPECT_EQ(ReadFile(dir / "t.pdf"), "önceki");
}

TEST(PdfLayerTest, ClearedErrorLetsTheDocumentGoOn) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  // The first hundred bytes of a real face, so the data begins like a font but is incomplete.
  pdf.AddFontMemory("bozuk", PdfFontStyle::Regular, EmbeddedRegularFace().first(100));
  ASSERT_TRUE(pdf.HasError());
  pdf.ClearError();
  EXPECT_FALSE(pdf.HasError());
  // The font selected before the failed registration is still in force, so drawing goes on without
  // another SetFont.
  pdf.Cell(50, 5, "devam", PdfBorder::None(), true, PdfAlign::Left, false);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  EXPECT_NE(PdfText(dir / "t.pdf").find("devam"), std::string::npos);
}

TEST(PdfLayerTest, FailedWriteLeavesNoFileBehind) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  pdf.Cell(50, 5, "x", PdfBorder::None(), true, PdfAlign::Left, false);
  // Save creates no folders, unlike the report export, so the missing parent makes it fail.
  const std::filesystem::path path = dir / "yok" / "t.pdf";
  core::Status status = pdf.Save(path);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "PDF dosyası yazılamadı: " + path.string() + ": dosya ya da klasör bulunamadı");
  // The whole folder is checked, so a temporary file left behind would fail the test too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PdfLayerTest, SavingReplacesAnExistingFileAndOnlyOnce) {
  zorvet::testing::TempDir dir;
  WriteFile(dir / "t.pdf", "eski içerik");
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  pdf.Cell(50, 5, "yeni", PdfBorder::None(), true, PdfAlign::Left, false);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  EXPECT_EQ(ReadFile(dir / "t.pdf").substr(0, 5), "%PDF-");
  // The first save finishes the document; a second one is refused even though the path can be
  // written.
  EXPECT_FALSE(pdf.Save(dir / "t.pdf").ok());
  // One entry in the folder: the new file, with nothing temporary beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(PdfLayerTest, MalformedTextDoesNotBreakTheDocument) {
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  // The bytes FF and FE never occur in UTF-8. The literal is split because b is a hexadecimal
  // digit and would otherwise be read as part of the escape before it.
  pdf.Cell(50, 5,
           std::string("a\xff\xfe"
                       "b"),
           PdfBorder::None(), true, PdfAlign::Left, false);
  // C3 opens a two-byte letter that never comes, so reading on for its second byte would run past
  // the text.
  pdf.MultiCell(50, 5, std::string("c\xc3"), PdfBorder::None(), PdfAlign::Left, false);
  EXPECT_FALSE(pdf.HasError());
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());
  EXPECT_EQ(QpdfCheck(dir / "t.pdf").status, 0);
}

// A text with its cell width, font size and alignment; `grows` tells whether it needs more than
// the 7 mm of a plain line.
struct FitCase {
  const char* name;
  std::string text;
  double width;  // millimetres
  double size_pt;
  PdfAlign align;
  bool grows;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class PdfLayerFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PdfLayerFitTest, TextStaysInsideItsCell) {
  const FitCase& c = GetParam();
  zorvet::testing::TempDir dir;
  PdfLayer pdf = LayerWithFont(PdfOrientation::Portrait);
  pdf.SetFont("test", PdfFontStyle::Regular, c.size_pt);
  // The height depends on the current font and size, so SetFont comes first, and the same width
  // and text go to Cell.
  const double height = pdf.FitHeight(c.width, 7, c.text);
  EXPECT_EQ(height > 7, c.grows) << height;
  pdf.Cell(c.width, height, c.text, PdfBorder::All(), true, c.align, false);
  // The cell moved the pen by just the height that was measured, so the next row cannot overlap
  // it.
  EXPECT_DOUBLE_EQ(pdf.Y(), 10 + height);
  // A marker in the next row: it is the last word read, and taking it off leaves only the words of
  // the cell under test.
  pdf.Cell(c.width, 7, "sonraki", PdfBorder::All(), true, PdfAlign::Left, false);
  ASSERT_TRUE(pdf.Save(dir / "t.pdf").ok());

  std::vector<testing::PdfWord> words = testing::ReadPdfWords(dir / "t.pdf").words;
  // Taking the last word of an empty list is undefined, so the test stops here if nothing was
  // read.
  ASSERT_FALSE(words.empty());
  ASSERT_EQ(words.back().text, "sonraki");
  words.pop_back();
  for (const testing::PdfWord& w : words) {
    EXPECT_GE(w.x0, testing::MmToPt(10)) << w.text;
    EXPECT_LE(w.x1, testing::MmToPt(10 + c.width)) << w.text;
    EXPECT_GE(w.y0, testing::MmToPt(10)) << w.text;
    EXPECT_LE(w.y1, testing::MmToPt(10 + height)) << w.text;
    // Never smaller than 6 pt: the face's ascent and descent make a word box
    // higher than its size.
    EXPECT_GE(w.y1 - w.y0, 6.0) << w.text;
  }
  // Shrinking and wrapping may change the size and the lines, but not the words or their order.
  EXPECT_EQ(testing::JoinWords(words), c.text);
}

// The amount needs about 16.5 mm at 8 points, a little over its 16 mm, so a smaller size is enough
// and the height stays at 7. Only the last text is too long for one line at the smallest size, and
// so its cell grows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfLayerFitTest,
    ::testing::Values(FitCase{"fits", "Motorin 1.000,00", 40, 9, PdfAlign::Left, false},
                      FitCase{"shrinks_right_aligned", "2.296.753,25", 16, 8, PdfAlign::Right, false},
                      FitCase{"shrinks_centred", "Gerçekleştirme Görevlisi Satın Alma Şube Müdürü", 60, 9,
                              PdfAlign::Center, false},
                      FitCase{"wraps_and_grows",
                              "Kurum Araçları ve İş Makineleri İçin 2026 Yılı Akaryakıt (Motorin ve Benzin) Alımı "
                              "İşi ile Taşıt Tanıma Sistemiyle Yakıt Verilmesi",
                              40, 9, PdfAlign::Left, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvet::report
