#pragma once
// The document object both PDF documents draw with: the page set-up, the
// choice of a face that shows Turkish letters, and the few drawing steps
// they share (title band, label and value line, table header, line and
// total line).
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "report/detail/pdf_layer.hpp"

namespace zorvet::report {

inline constexpr std::string_view kSystemFamily = "zorvet";
inline constexpr std::string_view kEmbeddedFamily = "zorvetGomulu";

struct PdfDoc {
  PdfLayer pdf;
  std::string fontName;
  bool transliterate = true;

  // The text as drawn: Turkish letters made Latin when the face lacks them.
  std::string text(std::string_view value) const;
  void setFont(PdfFontStyle style, double size_pt);
  void title(std::string_view value, double width);
  void sectionLine(std::string_view label, std::string_view value, double width);
  void tableHeader(const std::vector<std::string>& headers, const std::vector<double>& widths);
  // Missing alignments are Right.
  void tableRow(const std::vector<std::string>& cells, const std::vector<double>& widths, bool shaded,
                const std::vector<PdfAlign>& aligns);
  void totalRow(const std::vector<std::string>& cells, const std::vector<double>& widths,
                const std::vector<PdfAlign>& aligns);
  // One line of cells in the current font, as high as its tallest cell
  // needs (at least `height`), then the next line.
  void row(const std::vector<std::string>& cells, const std::vector<double>& widths, double height,
           const std::vector<PdfAlign>& aligns, PdfAlign fallback, PdfBorder border, bool fill);
  // Creates the path's folder (a failure there is left to the write), then
  // writes the document; fails with the writer's error.
  core::Status save(const std::filesystem::path& path);
};

// A4 in millimetres, margins 10 mm, automatic page break 12 mm above the
// bottom edge, and the first face of the sources that loads; never fails
// (the last resort is the built-in Helvetica with Latin letters). No page yet.
PdfDoc NewPdfDoc(PdfOrientation orientation, const PdfFontSources& sources = PdfFontSources::System());

// Turkish letters to their Latin base letters.
std::string TransliterateTurkish(std::string_view text);

}  // namespace zorvet::report
