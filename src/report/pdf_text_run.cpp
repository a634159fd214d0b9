/*
 * Gathers pieces of shaped text that share a font and colour and draws them with a single cairo
 * call. ShapeText turns a string into glyphs and clusters, Add appends such a piece to the pending
 * run, and Flush draws the run and empties it. A null font_ marks an empty run; otherwise the run
 * holds its own reference to the font. Glyph positions are copied unchanged, so they must be final
 * before Add.
 */
#include "report/detail/pdf_text_run.hpp"

namespace zorvet::report {

// Pending text is dropped here, not drawn, so Flush has to come before the end of the run's life.
PdfTextRun::~PdfTextRun() { Reset(); }

void PdfTextRun::Reset() {
  if (font_ != nullptr) cairo_scaled_font_destroy(font_);
  font_ = nullptr;
  text_.clear();
  glyphs_.clear();
  clusters_.clear();
  boxes_.clear();
}

void PdfTextRun::Add(cairo_t* cr, cairo_scaled_font_t* font, PdfColor colour, const Piece& piece) {
  const bool same_colour = colour.r == colour_.r && colour.g == colour_.g && colour.b == colour_.b;
  // Flush must come before the new piece is appended, since one run has one font and colour. It
  // also sets font_ back to null, which lets the next test take over the new pair.
  if (font_ != nullptr && (font != font_ || !same_colour)) Flush(cr);
  if (font_ == nullptr) {
    font_ = cairo_scaled_font_reference(font);
    colour_ = colour;
  }
  // Clusters count bytes and glyphs, so pieces simply follow each other.
  text_ += piece.text;
  glyphs_.insert(glyphs_.end(), piece.glyphs.begin(), piece.glyphs.end());
  clusters_.insert(clusters_.end(), piece.clusters.begin(), piece.clusters.end());
  boxes_.push_back(piece.box);
}

// Draws the pending text first when the given box touches any of its pieces, which keeps the
// stacking order; one hit is enough, because Flush empties boxes_ and the loop must not go on.
void PdfTextRun::FlushIfOverlaps(cairo_t* cr, const PdfBox& box) {
  for (const PdfBox& pending : boxes_) {
    if (pending.Overlaps(box)) {
      Flush(cr);
      return;
    }
  }
}

void PdfTextRun::Flush(cairo_t* cr) {
  if (font_ == nullptr) return;
  cairo_save(cr);
  cairo_set_scaled_font(cr, font_);
  // Cairo takes colour parts from 0 to 1, so 51 becomes 0.2.
  cairo_set_source_rgb(cr, colour_.r / 255.0, colour_.g / 255.0, colour_.b / 255.0);
  cairo_show_text_glyphs(cr, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                         static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                         cairo_text_cluster_flags_t{});
  cairo_restore(cr);
  Reset();
}

cairo_status_t ShapeText(cairo_scaled_font_t* font, PdfTextRun::Piece& piece, double& advance) {
  // Null pointers make cairo allocate both arrays, which is why they are copied and then released
  // with cairo's own free functions.
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  const cairo_status_t status =
      cairo_scaled_font_text_to_glyphs(font, 0, 0, piece.text.data(), static_cast<int>(piece.text.size()), &glyphs,
                                       &glyph_count, &clusters, &cluster_count, &flags);
  // On failure the piece's glyphs and clusters and the advance keep their former values.
  if (status != CAIRO_STATUS_SUCCESS) return status;
  piece.glyphs.assign(glyphs, glyphs + glyph_count);
  piece.clusters.assign(clusters, clusters + cluster_count);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
  cairo_text_extents_t extents{};
  // Measures the copy, as cairo's array is already freed; without glyphs the zeroed extents give
  // an advance of 0.
  if (glyph_count > 0) cairo_scaled_font_glyph_extents(font, piece.glyphs.data(), glyph_count, &extents);
  advance = extents.x_advance;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace zorvet::report
