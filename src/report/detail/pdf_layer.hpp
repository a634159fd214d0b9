#pragma once
// A small PDF writer on cairo and FreeType: A4 pages measured in millimetres,
// margins with an automatic page break, filled and bordered text cells,
// wrapped paragraphs and TrueType faces read from files or from memory.
// The first failure puts the writer in an error state that stays until it is
// cleared; while it lasts nothing is drawn. The document is built in memory
// and only Save writes it to its file.
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/errors.hpp"
#include "report/detail/pdf_types.hpp"

namespace zorvet::report {

// The family that needs no registration: the writer's own Helvetica.
inline constexpr std::string_view kBuiltinFamily = "Helvetica";

class PdfLayer {
 public:
  explicit PdfLayer(PdfOrientation orientation);
  ~PdfLayer();
  PdfLayer(PdfLayer&&) noexcept;
  PdfLayer& operator=(PdfLayer&&) noexcept;

  double PageWidth() const;
  double PageHeight() const;
  void SetMargins(double left, double top, double right);
  // A cell that would reach below `bottom_margin` above the page's bottom
  // edge goes to a new page when the break is on.
  void SetAutoPageBreak(bool on, double bottom_margin);
  // Ends the current page, if any, and starts a new one at the top margin.
  void AddPage();
  int PageCount() const;

  // Registers one face of a family. Bytes or a file that are no TrueType
  // font set the error state. Memory bytes must outlive the writer.
  void AddFontFile(std::string_view family, PdfFontStyle style, const std::filesystem::path& file);
  void AddFontMemory(std::string_view family, PdfFontStyle style, std::span<const unsigned char> bytes);
  // Selects a registered face (or the built-in family); an unknown one sets
  // the error state.
  void SetFont(std::string_view family, PdfFontStyle style, double size_pt);
  void SetFillColor(PdfColor colour);
  void SetTextColor(PdfColor colour);
  void SetDrawColor(PdfColor colour);

  // One cell at the writing position; then the position moves right of it,
  // or to the left margin of the next line when `next_line` is set. A text
  // wider than the cell is drawn at a smaller size, down to 6 pt, and one
  // that still does not fit wraps onto more lines; a cell lower than
  // FitHeight asks for lets those lines out at its top and bottom.
  void Cell(double width, double height, std::string_view text, PdfBorder border, bool next_line, PdfAlign align,
            bool fill);
  // The height a cell of `width` needs for the text in the current font:
  // `height` while the text fits on one line (perhaps at a smaller size),
  // more when its wrapped lines need it.
  double FitHeight(double width, double height, std::string_view text);
  // The text wrapped at spaces (a word too long for a line is cut) and at
  // line breaks, one cell per line; ends at the left margin below.
  void MultiCell(double width, double line_height, std::string_view text, PdfBorder border, PdfAlign align, bool fill);
  // To the left margin, down by the last cell's height or by `height`.
  void Ln();
  void Ln(double height);
  double X() const;
  double Y() const;
  double TextWidth(std::string_view text);

  bool HasError() const;
  // The error that stopped drawing, when there is one.
  const std::optional<core::Error>& LastError() const;
  void ClearError();

  // Finishes the document and writes it to the path, replacing a file there.
  // Fails, without touching any file, when the writer is in its error state,
  // was saved already or cannot finish; fails when the file cannot be written
  // (an existing file then stays as it was).
  core::Status Save(const std::filesystem::path& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvet::report
