#pragma once
// Glyphs of neighbouring cells that share a font and a colour, drawn in one
// text operation: one operation per cell makes a long table slow to write.
// Anything painted over pending glyphs must first let them be drawn, so the
// page still shows what was drawn in the order it was drawn.
#include <cairo.h>

#include <string>
#include <vector>

#include "report/detail/pdf_layer.hpp"

namespace zorvet::report {

// A rectangle in points.
struct PdfBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const PdfBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class PdfTextRun {
 public:
  PdfTextRun() = default;
  ~PdfTextRun();
  PdfTextRun(const PdfTextRun&) = delete;
  PdfTextRun& operator=(const PdfTextRun&) = delete;

  // A text with its glyphs placed on the page and its clusters (so readers
  // get the text back whatever the face), covering `box`.
  struct Piece {
    std::string text;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    PdfBox box;
  };
  // Adds a piece; what is pending in another font or colour is drawn first.
  void Add(cairo_t* cr, cairo_scaled_font_t* font, PdfColor colour, const Piece& piece);
  // Draws the pending glyphs when they meet the box about to be painted.
  void FlushIfOverlaps(cairo_t* cr, const PdfBox& box);
  void Flush(cairo_t* cr);

 private:
  void Reset();

  cairo_scaled_font_t* font_ = nullptr;
  PdfColor colour_;
  std::string text_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::vector<PdfBox> boxes_;
};

// Fills the piece's glyphs (placed from the origin) and clusters from its
// text in the font; `advance` is the text's width in points.
cairo_status_t ShapeText(cairo_scaled_font_t* font, PdfTextRun::Piece& piece, double& advance);

}  // namespace zorvet::report
