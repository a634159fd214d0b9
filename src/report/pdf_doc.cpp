#include "report/detail/pdf_doc.hpp"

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

bool TrySystemFont(PdfDoc& doc, const std::filesystem::path& candidate) {
  const std::optional<std::filesystem::path> regular = FindFileIgnoringCase(candidate);
  if (!regular) return false;
  const std::optional<std::filesystem::path> bold = FindFileIgnoringCase(BoldFacePath(*regular));
  doc.pdf.AddFontFile(kSystemFamily, PdfFontStyle::Regular, *regular);
  doc.pdf.AddFontFile(kSystemFamily, PdfFontStyle::Bold, bold.value_or(*regular));
  if (doc.pdf.HasError()) {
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
    doc.pdf.ClearError();
    return;
  }
  doc.fontName = kEmbeddedFamily;
  doc.transliterate = false;
}

void Cells(PdfDoc& doc, const std::vector<std::string>& cells, const std::vector<double>& widths, double height,
           const std::vector<PdfAlign>& aligns, PdfAlign fallback) {
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    const PdfAlign align = i < aligns.size() ? aligns[i] : fallback;
    doc.pdf.Cell(widths[i], height, doc.text(cells[i]), PdfBorder::All(), false, align, true);
  }
  doc.pdf.Ln();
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
      if (text.substr(i, letter.size()) == letter) {
        out += latin;
        i += letter.size();
        replaced = true;
        break;
      }
    }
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
  pdf.Ln(2);
}

void PdfDoc::sectionLine(std::string_view label, std::string_view value, double width) {
  setFont(PdfFontStyle::Bold, 9);
  pdf.SetFillColor(kLabelFill);
  pdf.Cell(width * 0.35, 7, text(label), PdfBorder::All(), false, PdfAlign::Left, true);
  setFont(PdfFontStyle::Regular, 9);
  pdf.SetFillColor(kWhite);
  pdf.Cell(width * 0.65, 7, text(value), PdfBorder::All(), true, PdfAlign::Left, true);
}

void PdfDoc::tableHeader(const std::vector<std::string>& headers, const std::vector<double>& widths) {
  setFont(PdfFontStyle::Bold, 8);
  pdf.SetFillColor(kHeaderFill);
  pdf.SetTextColor(kWhite);
  Cells(*this, headers, widths, 8, {}, PdfAlign::Center);
  pdf.SetTextColor(kBlack);
}

void PdfDoc::tableRow(const std::vector<std::string>& cells, const std::vector<double>& widths, bool shaded,
                      const std::vector<PdfAlign>& aligns) {
  setFont(PdfFontStyle::Regular, 8);
  pdf.SetFillColor(shaded ? kShadedFill : kWhite);
  Cells(*this, cells, widths, 7, aligns, PdfAlign::Right);
}

void PdfDoc::totalRow(const std::vector<std::string>& cells, const std::vector<double>& widths,
                      const std::vector<PdfAlign>& aligns) {
  setFont(PdfFontStyle::Bold, 8);
  pdf.SetFillColor(kTotalFill);
  Cells(*this, cells, widths, 8, aligns, PdfAlign::Right);
}

core::Status PdfDoc::save(const std::filesystem::path& path) {
  CreateParentFolder(path);
  return pdf.Save(path);
}

PdfDoc NewPdfDoc(PdfOrientation orientation, const PdfFontSources& sources) {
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
