// cairo with its FreeType faces, for the PDF documents. No call of cairo's
// has an error value to tell a missing library (a failed surface is one of
// cairo's own), so the PDF writer asks CairoMissing before its first call.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include "lazy/late.hpp"
#include "lazy/library.hpp"

namespace {

// The soname carries the major version, so dlopen takes the runtime library and needs no
// development symlink. RTLD_LOCAL in the Library constructor keeps cairo's own names from clashing
// with the definitions below.
ZORVET_LAZY_LIBRARY(Cairo, "libcairo.so.2")

}  // namespace

namespace zorvet::lazy {

// Empty means that cairo was opened and that TreatAsMissing has not named its soname.
// TreatAsMissing changes this answer alone: Library::Find does not consult that set, so a lookup
// still succeeds while the library is reported absent.
std::string CairoMissing(std::string* why) { return Cairo().Missing(why); }

}  // namespace zorvet::lazy

extern "C" {

// The stream may be written as late as the finish, so the closure has to live until then. Sizes
// are in points of 1/72 inch: A4, 210 mm wide, is 210 / 25.4 * 72 = about 595.3.
cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t write_func, void* closure,
                                                     double width_in_points, double height_in_points) {
  // Unlike the digest functions, which test real for null and return a failure, this one calls it
  // directly: Library::Need aborts the process when a name cannot be found.
  ZORVET_LAZY_NEED(Cairo(), cairo_pdf_surface_create_for_stream);
  return real(write_func, closure, width_in_points, height_in_points);
}

void cairo_pdf_surface_set_metadata(cairo_surface_t* surface, cairo_pdf_metadata_t metadata, const char* utf8) {
  ZORVET_LAZY_NEED(Cairo(), cairo_pdf_surface_set_metadata);
  real(surface, metadata, utf8);
}

// Writes out what is still pending, so a failed write may show in the surface status only after
// this call. The surface object itself stays until its last reference is dropped.
void cairo_surface_finish(cairo_surface_t* surface) {
  ZORVET_LAZY_NEED(Cairo(), cairo_surface_finish);
  real(surface);
}

cairo_status_t cairo_surface_status(cairo_surface_t* surface) {
  ZORVET_LAZY_NEED(Cairo(), cairo_surface_status);
  return real(surface);
}

void cairo_surface_destroy(cairo_surface_t* surface) {
  ZORVET_LAZY_NEED(Cairo(), cairo_surface_destroy);
  real(surface);
}

// The context takes its own reference to the target, so the caller still has to release the one it
// holds.
cairo_t* cairo_create(cairo_surface_t* target) {
  ZORVET_LAZY_NEED(Cairo(), cairo_create);
  return real(target);
}

void cairo_destroy(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_destroy);
  real(cr);
}

// The first error sticks to the context and turns later drawing into no-ops, so one check after a
// run of calls is enough.
cairo_status_t cairo_status(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_status);
  return real(cr);
}

const char* cairo_status_to_string(cairo_status_t status) {
  ZORVET_LAZY_NEED(Cairo(), cairo_status_to_string);
  return real(status);
}

void cairo_save(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_save);
  real(cr);
}

// Has to pair with an earlier cairo_save; an unmatched call puts the context into an error state.
void cairo_restore(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_restore);
  real(cr);
}

void cairo_show_page(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_show_page);
  real(cr);
}

// Components run from 0 to 1, so a byte value is divided first: 128 / 255 = about 0.502.
void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue) {
  ZORVET_LAZY_NEED(Cairo(), cairo_set_source_rgb);
  real(cr, red, green, blue);
}

void cairo_set_line_width(cairo_t* cr, double width) {
  ZORVET_LAZY_NEED(Cairo(), cairo_set_line_width);
  real(cr, width);
}

void cairo_move_to(cairo_t* cr, double x, double y) {
  ZORVET_LAZY_NEED(Cairo(), cairo_move_to);
  real(cr, x, y);
}

void cairo_line_to(cairo_t* cr, double x, double y) {
  ZORVET_LAZY_NEED(Cairo(), cairo_line_to);
  real(cr, x, y);
}

void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height) {
  ZORVET_LAZY_NEED(Cairo(), cairo_rectangle);
  real(cr, x, y, width, height);
}

// Consumes the current path, as cairo_fill does, so a shape wanted both filled and outlined must
// be built twice.
void cairo_stroke(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_stroke);
  real(cr);
}

void cairo_fill(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_fill);
  real(cr);
}

cairo_font_options_t* cairo_font_options_create(void) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_options_create);
  return real();
}

void cairo_font_options_destroy(cairo_font_options_t* options) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_options_destroy);
  real(options);
}

void cairo_font_options_set_hint_metrics(cairo_font_options_t* options, cairo_hint_metrics_t hint_metrics) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_options_set_hint_metrics);
  real(options, hint_metrics);
}

void cairo_font_options_set_hint_style(cairo_font_options_t* options, cairo_hint_style_t hint_style) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_options_set_hint_style);
  real(options, hint_style);
}

// The options are copied into the context, so the caller may destroy its own object right
// afterwards.
void cairo_set_font_options(cairo_t* cr, const cairo_font_options_t* options) {
  ZORVET_LAZY_NEED(Cairo(), cairo_set_font_options);
  real(cr, options);
}

cairo_font_face_t* cairo_toy_font_face_create(const char* family, cairo_font_slant_t slant,
                                              cairo_font_weight_t weight) {
  ZORVET_LAZY_NEED(Cairo(), cairo_toy_font_face_create);
  return real(family, slant, weight);
}

// The FT_Face is borrowed and must outlive the cairo face, which cairo's caches may hold after the
// caller's last release. Tying the FT_Face to user data with a destroy function covers that.
cairo_font_face_t* cairo_ft_font_face_create_for_ft_face(FT_Face face, int load_flags) {
  ZORVET_LAZY_NEED(Cairo(), cairo_ft_font_face_create_for_ft_face);
  return real(face, load_flags);
}

cairo_status_t cairo_font_face_status(cairo_font_face_t* font_face) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_face_status);
  return real(font_face);
}

// On a failure status the destroy function has not been attached, so user_data remains the
// caller's to free.
cairo_status_t cairo_font_face_set_user_data(cairo_font_face_t* font_face, const cairo_user_data_key_t* key,
                                             void* user_data, cairo_destroy_func_t destroy) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_face_set_user_data);
  return real(font_face, key, user_data, destroy);
}

void cairo_font_face_destroy(cairo_font_face_t* font_face) {
  ZORVET_LAZY_NEED(Cairo(), cairo_font_face_destroy);
  real(font_face);
}

void cairo_set_font_face(cairo_t* cr, cairo_font_face_t* font_face) {
  ZORVET_LAZY_NEED(Cairo(), cairo_set_font_face);
  real(cr, font_face);
}

void cairo_set_font_size(cairo_t* cr, double size) {
  ZORVET_LAZY_NEED(Cairo(), cairo_set_font_size);
  real(cr, size);
}

void cairo_set_scaled_font(cairo_t* cr, const cairo_scaled_font_t* scaled_font) {
  ZORVET_LAZY_NEED(Cairo(), cairo_set_scaled_font);
  real(cr, scaled_font);
}

// The result is borrowed from the context; keeping it past a font change or the context's end
// takes cairo_scaled_font_reference.
cairo_scaled_font_t* cairo_get_scaled_font(cairo_t* cr) {
  ZORVET_LAZY_NEED(Cairo(), cairo_get_scaled_font);
  return real(cr);
}

cairo_scaled_font_t* cairo_scaled_font_reference(cairo_scaled_font_t* scaled_font) {
  ZORVET_LAZY_NEED(Cairo(), cairo_scaled_font_reference);
  return real(scaled_font);
}

void cairo_scaled_font_destroy(cairo_scaled_font_t* scaled_font) {
  ZORVET_LAZY_NEED(Cairo(), cairo_scaled_font_destroy);
  real(scaled_font);
}

// Clusters map bytes to glyphs: "ğ" is two UTF-8 bytes, so a font with one glyph for it gives a
// cluster of 2 bytes and 1 glyph. Arrays that cairo allocates go back through cairo_glyph_free and
// cairo_text_cluster_free.
cairo_status_t cairo_scaled_font_text_to_glyphs(cairo_scaled_font_t* scaled_font, double x, double y, const char* utf8,
                                                int utf8_len, cairo_glyph_t** glyphs, int* num_glyphs,
                                                cairo_text_cluster_t** clusters, int* num_clusters,
                                                cairo_text_cluster_flags_t* cluster_flags) {
  ZORVET_LAZY_NEED(Cairo(), cairo_scaled_font_text_to_glyphs);
  return real(scaled_font, x, y, utf8, utf8_len, glyphs, num_glyphs, clusters, num_clusters, cluster_flags);
}

// Trailing spaces count in x_advance but not in width, so x_advance is the measure for placing
// what follows.
void cairo_scaled_font_glyph_extents(cairo_scaled_font_t* scaled_font, const cairo_glyph_t* glyphs, int num_glyphs,
                                     cairo_text_extents_t* extents) {
  ZORVET_LAZY_NEED(Cairo(), cairo_scaled_font_glyph_extents);
  real(scaled_font, glyphs, num_glyphs, extents);
}

void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents) {
  ZORVET_LAZY_NEED(Cairo(), cairo_text_extents);
  real(cr, utf8, extents);
}

// The clusters must cover exactly the given bytes and glyphs, or the context goes into an error
// state. The text passed along lets a PDF be searched and copied.
void cairo_show_text_glyphs(cairo_t* cr, const char* utf8, int utf8_len, const cairo_glyph_t* glyphs, int num_glyphs,
                            const cairo_text_cluster_t* clusters, int num_clusters,
                            cairo_text_cluster_flags_t cluster_flags) {
  ZORVET_LAZY_NEED(Cairo(), cairo_show_text_glyphs);
  real(cr, utf8, utf8_len, glyphs, num_glyphs, clusters, num_clusters, cluster_flags);
}

void cairo_glyph_free(cairo_glyph_t* glyphs) {
  ZORVET_LAZY_NEED(Cairo(), cairo_glyph_free);
  real(glyphs);
}

void cairo_text_cluster_free(cairo_text_cluster_t* clusters) {
  ZORVET_LAZY_NEED(Cairo(), cairo_text_cluster_free);
  real(clusters);
}

}  // extern "C"
