/*
 * Draws the styled blocks the PDF documents are made of: title bar, label and value line, table
 * header, table row and total row. NewPdfDoc sets the margins and picks a font: a system font,
 * else the embedded one, else cairo's built-in face with Turkish letters turned into Latin ones.
 * Each block selects its font and colours, then hands its cells to the PDF layer, which keeps the
 * position and the first error. The blocks report nothing themselves, so a failure comes out of
 * save.
 */
#include "report/detail/pdf_doc.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "report/detail/pdf_fonts.hpp"
#include "report/detail/pdf_output.hpp"

namespace zorvet::report {
namespace {

constexpr double kMargin = 10;
constexpr double kBreakMargin = 12;

constexpr PdfColor kBlack{0, 0, 0};
constexpr PdfColor kWhite{255, 255, 255};
constexpr PdfColor kTitleFill{31, 78, 121};
constexpr PdfColor kLabelFill{238, 242, 247};
constexpr PdfColor kHeaderFill{23, 54, 93};
constexpr PdfColor kShadedFill{238, 242, 247};
constexpr PdfColor kTotalFill{255, 242, 204};

// Registers the candidate for both styles and makes it the document's font. On false, fontName and
// transliterate are as they were, so the next candidate can be tried.
bool TrySystemFont(PdfDoc& doc, const std::filesystem::path& candidate) {
  const std::optional<std::filesystem::path> regular = FindFileIgnoringCase(candidate);
  if (!regular) return false;
  const std::optional<std::filesystem::path> bold = FindFileIgnoringCase(BoldFacePath(*regular));
  doc.pdf.AddFontFile(kSystemFamily, PdfFontStyle::Regular, *regular);
  // Without a bold file the regular face serves for bold too, since selecting an unregistered
  // style would put the document in error.
  doc.pdf.AddFontFile(kSystemFamily, PdfFontStyle::Bold, bold.value_or(*regular));
  if (doc.pdf.HasError()) {
    // The layer ignores font and cell calls while an error stands, so a failed candidate has to be
    // cleared. A face it did register stays until another of the same family and style replaces
    // it.
    doc.pdf.ClearError();
    return false;
  }
  doc.fontName = kSystemFamily;
  doc.transliterate = false;
  return true;
}

void TryEmbeddedFont(PdfDoc& doc, const PdfFontSources& sources) {
  doc.pdf.AddFontMemory(kEmbeddedFamily, PdfFontStyle::Regular, sources.regular);
  doc.pdf.AddFontMemory(kEmbeddedFamily, PdfFontStyle::Bold, sources.bold);
  if (doc.pdf.HasError()) {
    // The document then keeps the built-in family and the transliteration that NewPdfDoc started
    // with.
    doc.pdf.ClearError();
    return;
  }
  doc.fontName = kEmbeddedFamily;
  doc.transliterate = false;
}

}  // namespace

PdfFontSources PdfFontSources::System() { return {systemFontCandidates(), EmbeddedRegularFace(), EmbeddedBoldFace()}; }

std::string TransliterateTurkish(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 12> kLetters = {{
      {"ç", 'c'},
      {"Ç", 'C'},
      {"ğ", 'g'},
      {"Ğ", 'G'},
      {"ı", 'i'},
      {"İ", 'I'},
      {"ö", 'o'},
      {"Ö", 'O'},
      {"ş", 's'},
      {"Ş", 'S'},
      {"ü", 'u'},
      {"Ü", 'U'},
  }};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [letter, latin] : kLetters) {
      // Letters are matched as whole UTF-8 sequences of two bytes, so "Müdür" (7 bytes) becomes
      // "Mudur" (5 bytes).
      if (text.substr(i, letter.size()) == letter) {
        out += latin;
        i += letter.size();
        replaced = true;
        break;
      }
    }
    // Other bytes go through one at a time, which leaves other UTF-8 characters intact.
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string PdfDoc::text(std::string_view value) const {
  return transliterate ? TransliterateTurkish(value) : std::string(value);
}

void PdfDoc::setFont(PdfFontStyle style, double size_pt) { pdf.SetFont(fontName, style, size_pt); }

void PdfDoc::title(std::string_view value, double width) {
  setFont(PdfFontStyle::Bold, 13);
  pdf.SetFillColor(kTitleFill);
  pdf.SetTextColor(kWhite);
  pdf.Cell(width, 10, text(value), PdfBorder::All(), true, PdfAlign::Center, true);
  pdf.SetTextColor(kBlack);
  // The cell has already moved to the next line; this adds a gap of 2 mm.
  pdf.Ln(2);
}

void PdfDoc::sectionLine(std::string_view label, std::string_view value, double width) {
  const std::string label_text = text(label), value_text = text(value);
  // Both cells take the height the taller of them needs.
  setFont(PdfFontStyle::Bold, 9);
  // Heights are measured in the font selected at the time, so each text needs its own style set
  // before the call. Of a width of 190 mm the label gets 66.5 and the value 123.5.
  const double label_height = pdf.FitHeight(width * 0.35, 7, label_text);
  setFont(PdfFontStyle::Regular, 9);
  const double height = std::max(label_height, pdf.FitHeight(width * 0.65, 7, value_text));
  setFont(PdfFontStyle::Bold, 9);
  pdf.SetFillColor(kLabelFill);
  pdf.Cell(width * 0.35, height, label_text, PdfBorder::All(), false, PdfAlign::Left, true);
  setFont(PdfFontStyle::Regular, 9);
  pdf.SetFillColor(kWhite);
  pdf.Cell(width * 0.65, height, value_text, PdfBorder::All(), true, PdfAlign::Left, true);
}

void PdfDoc::tableHeader(const std::vector<std::string>& headers, const std::vector<double>& widths) {
  setFont(PdfFontStyle::Bold, 8);
  pdf.SetFillColor(kHeaderFill);
  pdf.SetTextColor(kWhite);
  row(headers, widths, 8, {}, PdfAlign::Center, PdfBorder::All(), true);
  // The text colour stays set in the layer, so white would carry over into the rows below.
  pdf.SetTextColor(kBlack);
}

void PdfDoc::tableRow(const std::vector<std::string>& cells, const std::vector<double>& widths, bool shaded,
                      const std::vector<PdfAlign>& aligns) {
  setFont(PdfFontStyle::Regular, 8);
  pdf.SetFillColor(shaded ? kShadedFill : kWhite);
  row(cells, widths, 7, aligns, PdfAlign::Right, PdfBorder::All(), true);
}

void PdfDoc::totalRow(const std::vector<std::string>& cells, const std::vector<double>& widths,
                      const std::vector<PdfAlign>& aligns) {
  setFont(PdfFontStyle::Bold, 8);
  pdf.SetFillColor(kTotalFill);
  row(cells, widths, 8, aligns, PdfAlign::Right, PdfBorder::All(), true);
}

// The caller selects the font first, because the heights are measured with it. Surplus cells or
// widths are dropped.
void PdfDoc::row(const std::vector<std::string>& cells, const std::vector<double>& widths, double height,
                 const std::vector<PdfAlign>& aligns, PdfAlign fallback, PdfBorder border, bool fill) {
  const size_t count = std::min(cells.size(), widths.size());
  std::vector<std::string> texts;
  texts.reserve(count);
  double row_height = height;
  for (size_t i = 0; i < count; ++i) {
    texts.push_back(text(cells[i]));
    row_height = std::max(row_height, pdf.FitHeight(widths[i], height, texts.back()));
  }
  // With one height for the whole row, a page break falls before its first cell and not between
  // cells, as long as the row is not taller than a page.
  for (size_t i = 0; i < count; ++i) {
    const PdfAlign align = i < aligns.size() ? aligns[i] : fallback;
    pdf.Cell(widths[i], row_height, texts[i], border, false, align, fill);
  }
  pdf.Ln();
}

core::Status PdfDoc::save(const std::filesystem::path& path) {
  CreateParentFolder(path);
  return pdf.Save(path);
}

PdfDoc NewPdfDoc(PdfOrientation orientation, const PdfFontSources& sources) {
  // Starts on the fallback, so the document can be drawn even when no font file loads.
  PdfDoc doc{PdfLayer(orientation), std::string(kBuiltinFamily), true};
  doc.pdf.SetMargins(kMargin, kMargin, kMargin);
  doc.pdf.SetAutoPageBreak(true, kBreakMargin);
  for (const std::filesystem::path& candidate : sources.candidates) {
    if (TrySystemFont(doc, candidate)) return doc;
  }
  TryEmbeddedFont(doc, sources);
  return doc;
}

}  // namespace zorvet::report
