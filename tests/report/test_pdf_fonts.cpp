/*
 * Checks which typeface a new PDF document ends up with, along a chain of three: a system font
 * from the Fonts folder under WINDIR, the embedded faces, and last Helvetica with Turkish letters
 * replaced by Latin ones. The fixture points WINDIR at a temporary folder, so a test puts its font
 * files there before it calls NewPdfDoc. The tests then draw a small page, save it, and read font
 * names and text back from the file, so they judge the PDF itself and not only the document's
 * fields.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "pdf_readers.hpp"
#include "report/detail/pdf_doc.hpp"
#include "report/detail/pdf_fonts.hpp"
#include "support/temp_dir.hpp"
#include "support/env.hpp"

namespace zorvet::report {
namespace {

using testing::PdfFonts;
using testing::PdfText;

// The font files must be installed here: copy_file throws when its source is missing, which fails
// the test that asked for it.
const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

// Points WINDIR at a folder of the test and puts the old value back.
class WindirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied at once, because the pointer from getenv may no longer hold once the
    // variable is changed.
    if (const char* old = std::getenv("WINDIR")) old_ = old;
    zorvet::testing::SetEnv("WINDIR", dir_.path());
  }
  void TearDown() override {
    // An empty optional means the variable was not set at all, which is kept apart from a variable
    // set to an empty string.
    if (old_) {
      zorvet::testing::SetEnv("WINDIR", *old_);
    } else {
      zorvet::testing::UnsetEnv("WINDIR");
    }
  }
  // Copies a font file into the fonts folder under the given name.
  void AddFont(const std::string& folder, const std::string& source, const std::string& name) {
    // An existing folder is no error, so one test may add several fonts. The names must differ,
    // since copy_file fails on a target that is already there.
    std::filesystem::create_directories(dir_ / folder);
    std::filesystem::copy_file(kDejaVu / source, dir_ / folder / name);
  }
  // A one-page document with a regular and a bold line, saved and its fonts listed.
  std::string FontsOfSample(PdfDoc& doc) {
    // Fills text_ as a side effect, so a test reads text_ only after this call. The check on save
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    doc.pdf.AddPage();
    doc.title("Başlık Şİ", 190);
    doc.tableRow({"Bitiş", "Başlangıç"}, {40, 40}, false, {});
    const std::filesystem::path out = dir_ / "out.pdf";
    EXPECT_TRUE(doc.save(out).ok());
    text_ = PdfText(out);
    return PdfFonts(out);
  }

  zorvet::testing::TempDir dir_;
  std::optional<std::string> old_;
  std::string text_;
};

TEST_F(WindirTest, CandidatesAreTheFourFontsOfTheFontsFolderInOrder) {
  const std::filesystem::path fonts = dir_.path() / "Fonts";
  // No font file exists here, so the list holds the places to look in, whether or not anything is
  // there.
  EXPECT_EQ(systemFontCandidates(), (std::vector<std::filesystem::path>{fonts / "arial.ttf", fonts / "calibri.ttf",
                                                                        fonts / "segoeui.ttf", fonts / "tahoma.ttf"}));
}

TEST_F(WindirTest, UnsetOrEmptyWindirMeansCWindows) {
  // Joined piece by piece so that the separators before Fonts and arial.ttf are the platform's
  // own, also where a backslash is an ordinary character.
  const std::filesystem::path expected = std::filesystem::path(u8"C:\\Windows") / "Fonts" / "arial.ttf";
  zorvet::testing::SetEnv("WINDIR", "");
  EXPECT_EQ(systemFontCandidates().front(), expected);
  zorvet::testing::UnsetEnv("WINDIR");
  EXPECT_EQ(systemFontCandidates().front(), expected);
}

TEST(PdfFontsTest, BoldFaceHasBdBeforeTheExtension) {
  EXPECT_EQ(BoldFacePath("/w/Fonts/arial.ttf"), std::filesystem::path("/w/Fonts/arialbd.ttf"));
  EXPECT_EQ(BoldFacePath("/w/Fonts/tahoma.ttf"), std::filesystem::path("/w/Fonts/tahomabd.ttf"));
}

TEST_F(WindirTest, FontFilesAreFoundWhateverTheirLetterCase) {
  // Both the folder and the file differ in case from the path asked for below.
  AddFont("fonts", "DejaVuSerif.ttf", "ARIAL.TTF");
  const std::optional<std::filesystem::path> found = FindFileIgnoringCase(dir_.path() / "Fonts" / "arial.ttf");
  ASSERT_TRUE(found.has_value());
#ifdef _WIN32
  // Windows' own lookup ignores case: the name asked for is that very file.
  EXPECT_TRUE(std::filesystem::equivalent(*found, dir_.path() / "fonts" / "ARIAL.TTF"));
#else
  // The result carries the spelling on disk; the requested spelling would not open on a file
  // system that minds case.
  EXPECT_EQ(*found, dir_.path() / "fonts" / "ARIAL.TTF");
#endif
  EXPECT_FALSE(FindFileIgnoringCase(dir_.path() / "Fonts" / "calibri.ttf").has_value());
}

TEST_F(WindirTest, SystemFontWithItsBoldFace) {
  // DejaVu Serif poses as Arial, so its name in the saved PDF proves that this very file was
  // loaded.
  AddFont("Fonts", "DejaVuSerif.ttf", "ARIAL.TTF");
  AddFont("Fonts", "DejaVuSerif-Bold.ttf", "arialbd.ttf");
  PdfDoc doc = NewPdfDoc(PdfOrientation::Portrait);
  EXPECT_EQ(doc.fontName, "zorvet");
  EXPECT_FALSE(doc.transliterate);
  const std::string fonts = FontsOfSample(doc);
  EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
  // The space after the name keeps "DejaVuSerif-Bold" from matching, so the regular face must be
  // listed in its own right.
  EXPECT_NE(fonts.find("DejaVuSerif "), std::string::npos) << fonts;
  EXPECT_NE(text_.find("Başlık Şİ"), std::string::npos) << text_;
}

TEST_F(WindirTest, MissingBoldFaceDrawsBoldTextWithTheRegularFace) {
  AddFont("Fonts", "DejaVuSerif.ttf", "arial.ttf");
  PdfDoc doc = NewPdfDoc(PdfOrientation::Portrait);
  EXPECT_EQ(doc.fontName, "zorvet");
  const std::string fonts = FontsOfSample(doc);
  EXPECT_NE(fonts.find("DejaVuSerif "), std::string::npos) << fonts;
  // The sample holds a bold line too, so this shows that no bold face came from another source.
  EXPECT_EQ(fonts.find("Bold"), std::string::npos) << fonts;
}

TEST_F(WindirTest, UnreadableCandidateIsSkippedForTheNextOne) {
  std::filesystem::create_directories(dir_ / "Fonts");
  // The file exists but is no font. With calibri.ttf absent as well, the search has to pass two
  // candidates to reach segoeui.ttf.
  std::ofstream(dir_ / "Fonts" / "arial.ttf", std::ios::binary) << "bu bir yazı tipi değil";
  AddFont("Fonts", "DejaVuSansMono.ttf", "segoeui.ttf");
  PdfDoc doc = NewPdfDoc(PdfOrientation::Portrait);
  EXPECT_EQ(doc.fontName, "zorvet");
  // An error left over from the rejected file would make the later save fail.
  EXPECT_FALSE(doc.pdf.HasError());
  EXPECT_NE(FontsOfSample(doc).find("DejaVuSansMono"), std::string::npos);
}

TEST_F(WindirTest, NoSystemFontUsesTheEmbeddedFaces) {
  std::filesystem::create_directories(dir_ / "Fonts");
  PdfDoc doc = NewPdfDoc(PdfOrientation::Landscape);
  EXPECT_EQ(doc.fontName, "zorvetGomulu");
  EXPECT_FALSE(doc.transliterate);
  const std::string fonts = FontsOfSample(doc);
  EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationSans "), std::string::npos) << fonts;
  EXPECT_NE(text_.find("Bitiş"), std::string::npos) << text_;
  EXPECT_NE(text_.find("Başlangıç"), std::string::npos) << text_;
}

TEST(PdfFontsTest, UnusableEmbeddedFacesFallBackToHelveticaWithLatinLetters) {
  zorvet::testing::TempDir dir;
  const unsigned char junk[] = {1, 2, 3, 4};
  // Every source fails in turn: the only system path does not exist and four bytes are no font.
  // Sources given directly also keep WINDIR out of this test.
  PdfDoc doc = NewPdfDoc(PdfOrientation::Landscape, PdfFontSources{{dir / "arial.ttf"}, junk, junk});
  EXPECT_EQ(doc.fontName, "Helvetica");
  EXPECT_TRUE(doc.transliterate);
  EXPECT_FALSE(doc.pdf.HasError());
  doc.pdf.AddPage();
  doc.tableHeader({"Başlangıç", "Bitiş", "ÇĞİÖŞÜ çğıöşü"}, {40, 40, 60});
  ASSERT_TRUE(doc.save(dir / "h.pdf").ok());
  EXPECT_EQ(testing::QpdfCheck(dir / "h.pdf").status, 0);
  const std::string text = PdfText(dir / "h.pdf");
  EXPECT_NE(text.find("Baslangic"), std::string::npos) << text;
  EXPECT_NE(text.find("Bitis"), std::string::npos) << text;
  EXPECT_NE(text.find("CGIOSU cgiosu"), std::string::npos) << text;
}

TEST(PdfFontsTest, TransliterationReplacesOnlyTurkishLetters) {
  EXPECT_EQ(TransliterateTurkish("çÇğĞıİöÖşŞüÜ"), "cCgGiIoOsSuU");
  // The é stays, being no Turkish letter, while the ı of "Farkı" becomes i.
  EXPECT_EQ(TransliterateTurkish("Fiyat Farkı (A2/A1)-1 é"), "Fiyat Farki (A2/A1)-1 é");
}

}  // namespace
}  // namespace zorvet::report
