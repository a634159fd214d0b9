/*
 * Draws cells of text on A4 pages with cairo and collects the finished PDF in memory. Callers work
 * in millimetres from the top left corner, with font sizes in points; lengths become points on the
 * way to cairo. Text gathers in a text run and is flushed before a fill or border that overlaps
 * it, at each page change and on saving. The first error stops further cells and is returned by
 * Save. A page and a font have to be set before the first cell, and a document can be saved once.
 */
#include "report/detail/pdf_layer.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "report/detail/pdf_font_face.hpp"
#include "report/detail/pdf_output.hpp"
#include "report/detail/pdf_text_run.hpp"
#include "report/detail/pdf_wrap.hpp"

namespace zorvet::report {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4Short = 210.0;
constexpr double kA4Long = 297.0;
// Text keeps this distance from a cell's left and right edges.
constexpr double kCellPadding = 1.0;
constexpr double kLineWidth = 0.2;
// A text too wide for its cell shrinks no further than this, then wraps.
constexpr double kSmallestTextPt = 6;
// Wrapped lines inside a cell: their distance as a share of the text size,
// and the room kept above the first and below the last.
constexpr double kWrappedLineSpacing = 1.2;
constexpr double kWrappedPadding = 0.5;

cairo_status_t AppendToBuffer(void* closure, const unsigned char* data, unsigned int length) {
  // An exception must not pass through cairo's C code, so running out of memory becomes a cairo
  // status that Save finds on the surface.
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

double Pt(double mm) { return mm * kPointsPerMm; }

void SetSource(cairo_t* cr, PdfColor c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

std::string CairoText(cairo_status_t status) { return PdfStatusReason(status); }

}  // namespace

// The state behind PdfLayer. Lengths and positions are in millimetres unless a name or comment
// says otherwise.
struct PdfLayer::Impl {
  using FaceKey = std::tuple<std::string, PdfFontStyle>;

  double page_w = 0, page_h = 0;
  double left = 10, top = 10, right = 10;
  bool auto_break = true;
  double break_margin = 20;
  int pages = 0;
  // The top left corner of the next cell, and the height of the last one, which Ln() without a
  // height moves down by.
  double x = 10, y = 10, last_h = 0;
  double font_size = 0;  // millimetres
  bool saved = false;

  PdfColor fill_colour{255, 255, 255}, text_colour{0, 0, 0}, draw_colour{0, 0, 0};
  std::optional<core::Error> error;

  // Cairo holds this string's address for as long as the surface lives, so an Impl must stay where
  // it was created. It is declared before the surface and outlives it.
  std::string buffer;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  FontFaceLoader loader;
  std::map<FaceKey, cairo_font_face_t*> faces;
  cairo_font_face_t* current_face = nullptr;
  PdfTextRun text_run;

  explicit Impl(PdfOrientation orientation) {
    const bool portrait = orientation == PdfOrientation::Portrait;
    page_w = portrait ? kA4Short : kA4Long;
    page_h = portrait ? kA4Long : kA4Short;
    surface =
        cairo_pdf_surface_create_for_stream(AppendToBuffer, &buffer, page_w * kPointsPerMm, page_h * kPointsPerMm);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Zorvet");
    cr = cairo_create(surface);
    // Drawn in points with an identity matrix: cairo writes a scaled stroke
    // with a matrix of its own each time, which makes long tables slow.
    cairo_set_line_width(cr, Pt(kLineWidth));
    // Hinting would round the character widths at each size; Fit counts on widths that grow evenly
    // with the size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    CheckCairo();
  }

  ~Impl() {
    // The map owns one reference to each face. Cairo holds its own on the face in use, so that one
    // lives until the context is gone.
    for (auto& [key, face] : faces) cairo_font_face_destroy(face);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  void Fail(std::string message) {
    // The first error is kept, since later ones are often just its consequences.
    if (!error) error = core::NewError(std::move(message));
  }

  // cairo's own failures are final for its context: they become ours.
  bool CheckCairo() {
    cairo_status_t status = cairo_status(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) Fail("PDF çizilemedi: " + CairoText(status));
    return status == CAIRO_STATUS_SUCCESS;
  }

  // Tells whether a cell may be drawn and records the reason if not. An earlier error returns
  // false quietly and stays the one reported.
  bool Drawable() {
    if (error) return false;
    if (saved) {
      Fail("PDF belgesi kaydedildikten sonra çizim yapılamaz.");
      return false;
    }
    if (pages == 0) {
      Fail("PDF belgesine sayfa eklenmeden çizim yapılamaz.");
      return false;
    }
    if (current_face == nullptr) {
      Fail("PDF belgesinde yazı tipi seçilmedi.");
      return false;
    }
    return true;
  }

  // Takes over the reference to the face. A null face becomes an error that names the source, so
  // loaders can pass their result on unchecked.
  void AddFace(std::string_view family, PdfFontStyle style, cairo_font_face_t* face, std::string_view source) {
    if (face == nullptr) {
      Fail("Yazı tipi okunamadı: " + std::string(source));
      return;
    }
    auto [it, inserted] = faces.try_emplace(FaceKey{std::string(family), style}, face);
    if (!inserted) {
      // The family and style were already registered: the old face is released and the new one
      // takes its place.
      cairo_font_face_destroy(it->second);
      it->second = face;
    }
  }

  // Gives null for a family or style that was not added. The built-in family is the exception: its
  // face is made on first use and kept in the map, which then owns it.
  cairo_font_face_t* FindFace(std::string_view family, PdfFontStyle style) {
    auto it = faces.find(FaceKey{std::string(family), style});
    if (it != faces.end()) return it->second;
    if (family != kBuiltinFamily) return nullptr;
    // cairo's own built-in face: no system font lookup, always there.
    const auto weight = style == PdfFontStyle::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
    cairo_font_face_t* toy = cairo_toy_font_face_create("@cairo:sans-serif", CAIRO_FONT_SLANT_NORMAL, weight);
    if (cairo_font_face_status(toy) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(toy);
      return nullptr;
    }
    faces.emplace(FaceKey{std::string(family), style}, toy);
    return toy;
  }

  // Measures in the face and size cairo has at the moment, so the result changes with UseSize. The
  // text must be valid UTF-8, or the context is left in an error for good.
  double Width(const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance / kPointsPerMm;
  }

  double SizePt() const { return font_size * kPointsPerMm; }
  // Changes cairo's size only: the selected size stays what SetFont chose.
  void UseSize(double size_pt) { cairo_set_font_size(cr, size_pt); }

  // How a text is drawn in a cell `w` wide: at the selected size when it
  // fits, else at the size that makes it fit, else at the smallest size and
  // wrapped. Every cell's text goes through here, so none leaves its cell.
  struct Fitted {
    double size_pt = 0;
    std::vector<std::string> lines;
  };
  // With 8 pt text in a 50 mm cell the room is 48 mm. A width of 60 mm gives 8 * 48 / 60 = 6.4 pt
  // on one line. A width of 80 mm would give 4.8 pt, so the size stops at 6 pt, where the text is
  // still 60 mm wide and gets wrapped.
  Fitted Fit(double w, const std::string& text) {
    const double size = SizePt();
    const double room = w - 2 * kCellPadding;
    const double width = Width(text);
    if (text.empty() || room <= 0 || width <= room) return {size, {text}};
    // A font already selected below 6 pt is not enlarged: its own size is the limit, and long text
    // wraps at once.
    const double smallest = std::min(size, kSmallestTextPt);
    // Unhinted widths grow in proportion to the size; the loop takes care
    // of rounding that still leaves a hair over.
    double fitted = std::max(smallest, size * room / width);
    UseSize(fitted);
    while (fitted > smallest && Width(text) > room) {
      fitted = std::max(smallest, fitted - 0.05);
      UseSize(fitted);
    }
    Fitted result{fitted, {text}};
    if (Width(text) > room) {
      auto measure = [this](const std::string& piece) { return Width(piece); };
      result.lines = WrapText(text, room, measure);
    }
    // Fit is also used just for measuring, so cairo goes back to the selected size before the next
    // text.
    UseSize(size);
    return result;
  }

  // Three lines at 6 pt are 2.54 mm apart, so they need 3 * 2.54 + 1 = 8.62 mm and raise a height
  // of 7 to that. Two lines need 6.08 mm and leave it at 7.
  double NeededHeight(const Fitted& fitted, double height) const {
    if (fitted.lines.size() <= 1) return height;
    const double lines = static_cast<double>(fitted.lines.size());
    return std::max(height, lines * kWrappedLineSpacing * fitted.size_pt / kPointsPerMm + 2 * kWrappedPadding);
  }

  void BreakPageIfNeeded(double height) {
    // On a portrait page with a bottom margin of 12 mm the limit is 297 - 12 = 285. A cell 7 mm
    // high at y = 280 would end at 287 and goes to a new page.
    if (!auto_break || y + height <= page_h - break_margin) return;
    // StartPage returns to the left margin, but a cell in the middle of a row has to stay in its
    // column.
    const double keep_x = x;
    StartPage();
    x = keep_x;
  }

  void StartPage() {
    // Waiting text belongs to the page that is ending, so it has to be drawn before cairo moves
    // on.
    text_run.Flush(cr);
    // Cairo starts with an open page; showing it before the first StartPage would put a blank page
    // in front.
    if (pages > 0) cairo_show_page(cr);
    ++pages;
    x = left;
    y = top;
    CheckCairo();
  }

  // Adds to the path without drawing; the caller strokes all its segments at once.
  void Line(double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, Pt(x1), Pt(y1));
    cairo_line_to(cr, Pt(x2), Pt(y2));
  }

  // The result is in points, and so is the extra margin, while the width and height are in
  // millimetres.
  PdfBox CellBox(double w, double h, double grow = 0) const {
    return {Pt(x) - grow, Pt(y) - grow, Pt(x + w) + grow, Pt(y + h) + grow};
  }

  void DrawBorder(double w, double h, PdfBorder border) {
    // Text drawn earlier must end up beneath this border. The box is enlarged because a stroke
    // reaches beyond the edge of the cell by half its width.
    text_run.FlushIfOverlaps(cr, CellBox(w, h, Pt(kLineWidth)));
    SetSource(cr, draw_colour);
    if (border.left && border.top && border.right && border.bottom) {
      // One closed rectangle strokes far faster than four segments.
      cairo_rectangle(cr, Pt(x), Pt(y), Pt(w), Pt(h));
      cairo_stroke(cr);
      return;
    }
    if (border.left) Line(x, y, x, y + h);
    if (border.top) Line(x, y, x + w, y);
    if (border.right) Line(x + w, y, x + w, y + h);
    if (border.bottom) Line(x, y + h, x + w, y + h);
    cairo_stroke(cr);
  }

  // One line of text in the cell's width, its baseline at `baseline`, in
  // the size cairo has now (`size` in millimetres).
  void DrawLine(double w, double baseline, double size, std::string text, PdfAlign align) {
    PdfTextRun::Piece piece{std::move(text), {}, {}, {}};
    double advance = 0;
    if (const cairo_status_t status = ShapeText(cairo_get_scaled_font(cr), piece, advance);
        status != CAIRO_STATUS_SUCCESS) {
      Fail("PDF çizilemedi: " + CairoText(status));
      return;
    }
    // For a cell 50 mm wide at x = 10 and a text of 20 mm, the text starts at 11 when aligned
    // left, at 39 when aligned right and at 25 when centred.
    const double width = advance / kPointsPerMm;
    double tx = x + kCellPadding;
    if (align == PdfAlign::Right) tx = x + w - kCellPadding - width;
    if (align == PdfAlign::Center) tx = x + (w - width) / 2;
    // The glyphs are placed relative to the start of the text; this moves them to their position
    // on the page.
    for (cairo_glyph_t& glyph : piece.glyphs) {
      glyph.x += Pt(tx);
      glyph.y += Pt(baseline);
    }
    // The box runs from one text size above the baseline to 0.3 of it below. Overlap tests depend
    // on it, so it has to cover the letters.
    piece.box = {Pt(tx), Pt(baseline - size), Pt(tx + width), Pt(baseline + 0.3 * size)};
    text_run.Add(cr, cairo_get_scaled_font(cr), text_colour, piece);
  }

  // Repeats the fitting that FitHeight did, so a cell drawn in the same font with the height from
  // there has room for its wrapped lines.
  void DrawText(double w, double h, const std::string& text, PdfAlign align) {
    const Fitted fitted = Fit(w, text);
    const double size = fitted.size_pt / kPointsPerMm;
    UseSize(fitted.size_pt);
    if (fitted.lines.size() == 1) {
      // The baseline lies a little below the middle to make the letters look centred. At 8 pt
      // (2.82 mm) in a 7 mm cell it is 3.5 + 0.85 = 4.35 mm from the top.
      DrawLine(w, y + 0.5 * h + 0.3 * size, size, fitted.lines.front(), align);
    } else {
      const double spacing = kWrappedLineSpacing * size;
      // Centres the block of lines in the cell; each line then sits in its own strip as a single
      // line does in a cell.
      const double top = y + (h - spacing * static_cast<double>(fitted.lines.size())) / 2;
      for (size_t i = 0; i < fitted.lines.size(); ++i) {
        DrawLine(w, top + (static_cast<double>(i) + 0.5) * spacing + 0.3 * size, size, fitted.lines[i], align);
      }
    }
    // Back to the selected size, because Fit may have chosen a smaller one for this text alone.
    UseSize(SizePt());
  }

  void Cell(double w, double h, std::string_view raw, PdfBorder border, bool next_line, PdfAlign align, bool fill) {
    if (!Drawable()) return;
    // Comes before any drawing, since it can change the page and y. Fill, border and text then
    // follow in that order, so the fill covers neither of the other two.
    BreakPageIfNeeded(h);
    if (fill) {
      // Text from an earlier cell would otherwise be drawn after this fill and show on top of it.
      text_run.FlushIfOverlaps(cr, CellBox(w, h));
      SetSource(cr, fill_colour);
      cairo_rectangle(cr, Pt(x), Pt(y), Pt(w), Pt(h));
      cairo_fill(cr);
    }
    if (border.left || border.top || border.right || border.bottom) DrawBorder(w, h, border);
    // cairo refuses malformed UTF-8 for good, so it never gets any.
    std::string text = core::ValidUTF8(raw);
    if (!text.empty()) DrawText(w, h, text, align);
    last_h = h;
    if (next_line) {
      x = left;
      y += h;
    } else {
      x += w;
    }
    CheckCairo();
  }
};

PdfLayer::PdfLayer(PdfOrientation orientation) : impl_(std::make_unique<Impl>(orientation)) {}
// Defined here, where Impl is a complete type, as its unique_ptr needs for deletion.
PdfLayer::~PdfLayer() = default;
// Moving passes on the pointer and leaves Impl in place, which keeps the buffer address given to
// cairo valid. The layer moved from has no Impl and must not be used.
PdfLayer::PdfLayer(PdfLayer&&) noexcept = default;
PdfLayer& PdfLayer::operator=(PdfLayer&&) noexcept = default;

double PdfLayer::PageWidth() const { return impl_->page_w; }
double PdfLayer::PageHeight() const { return impl_->page_h; }

void PdfLayer::SetMargins(double left, double top, double right) {
  impl_->left = left;
  impl_->top = top;
  impl_->right = right;
  // A position left of the new margin moves to it. The vertical position stays, and the top margin
  // takes effect with the next page.
  if (impl_->x < left) impl_->x = left;
}

void PdfLayer::SetAutoPageBreak(bool on, double bottom_margin) {
  impl_->auto_break = on;
  impl_->break_margin = bottom_margin;
}

void PdfLayer::AddPage() {
  // After an error or a save this does nothing, and the error already kept still comes out of
  // Save.
  if (impl_->error || impl_->saved) return;
  impl_->StartPage();
}

int PdfLayer::PageCount() const { return impl_->pages; }

void PdfLayer::AddFontFile(std::string_view family, PdfFontStyle style, const std::filesystem::path& file) {
  if (impl_->error) return;
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives no bytes; the loader then returns null and AddFace records
  // the error.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cairo_font_face_t* face = in.bad() ? nullptr : impl_->loader.LoadOwned(std::move(bytes));
  impl_->AddFace(family, style, face, core::PathText(file).c_str());
}

// The bytes are not copied, so they have to outlive the document.
void PdfLayer::AddFontMemory(std::string_view family, PdfFontStyle style, std::span<const unsigned char> bytes) {
  if (impl_->error) return;
  impl_->AddFace(family, style, impl_->loader.LoadBorrowed(bytes), family);
}

void PdfLayer::SetFont(std::string_view family, PdfFontStyle style, double size_pt) {
  if (impl_->error) return;
  cairo_font_face_t* face = impl_->FindFace(family, style);
  // The font selected before stays in place, but the error stops the cells that follow.
  if (face == nullptr) {
    impl_->Fail("Yazı tipi tanımlı değil: " + std::string(family));
    return;
  }
  impl_->current_face = face;
  impl_->font_size = size_pt / kPointsPerMm;
  cairo_set_font_face(impl_->cr, face);
  cairo_set_font_size(impl_->cr, size_pt);
  impl_->CheckCairo();
}

void PdfLayer::SetFillColor(PdfColor colour) { impl_->fill_colour = colour; }
void PdfLayer::SetTextColor(PdfColor colour) { impl_->text_colour = colour; }
void PdfLayer::SetDrawColor(PdfColor colour) { impl_->draw_colour = colour; }

void PdfLayer::Cell(double width, double height, std::string_view text, PdfBorder border, bool next_line,
                    PdfAlign align, bool fill) {
  impl_->Cell(width, height, text, border, next_line, align, fill);
}

// Gives the height a cell of this width needs for the text in the selected font, and never less
// than the height passed in. Without a font, or after an error, nothing can be measured and that
// height comes back unchanged.
double PdfLayer::FitHeight(double width, double height, std::string_view text) {
  if (impl_->current_face == nullptr || impl_->error) return height;
  const std::string valid = core::ValidUTF8(text);
  return impl_->NeededHeight(impl_->Fit(width, valid), height);
}

// Wraps at the selected size without shrinking and draws one cell per line, so a long text can
// continue on the next page. The cells join into one frame: the top border goes on the first line,
// the bottom border on the last.
void PdfLayer::MultiCell(double width, double line_height, std::string_view text, PdfBorder border, PdfAlign align,
                         bool fill) {
  if (!impl_->Drawable()) return;
  const std::string valid = core::ValidUTF8(text);
  auto measure = [this](const std::string& piece) { return impl_->Width(piece); };
  const std::vector<std::string> lines = WrapText(valid, width - 2 * kCellPadding, measure);
  for (size_t i = 0; i < lines.size(); ++i) {
    PdfBorder sides{border.left, border.top && i == 0, border.right, border.bottom && i + 1 == lines.size()};
    impl_->Cell(width, line_height, lines[i], sides, true, align, fill);
  }
}

void PdfLayer::Ln() { Ln(impl_->last_h); }

// Does not check for the end of the page; the next cell does that before it draws.
void PdfLayer::Ln(double height) {
  impl_->x = impl_->left;
  impl_->y += height;
}

double PdfLayer::X() const { return impl_->x; }
double PdfLayer::Y() const { return impl_->y; }

double PdfLayer::TextWidth(std::string_view text) {
  // Before a font is selected there is nothing to measure with.
  if (impl_->current_face == nullptr) return 0;
  return impl_->Width(core::ValidUTF8(text));
}

bool PdfLayer::HasError() const { return impl_->error.has_value(); }
const std::optional<core::Error>& PdfLayer::LastError() const { return impl_->error; }
// Clears the layer's record, which is enough after a failed font load. An error in cairo's own
// context stays and is recorded again at the next check.
void PdfLayer::ClearError() { impl_->error.reset(); }

core::Status PdfLayer::Save(const std::filesystem::path& path) {
  if (impl_->error) return *impl_->error;
  if (impl_->saved) return core::NewError("PDF belgesi zaten kaydedildi.");
  // Set before the work starts, so a save that fails later cannot be repeated on a surface that
  // may already be finished.
  impl_->saved = true;
  // A document without pages still becomes a PDF with one blank page.
  if (impl_->pages == 0) impl_->StartPage();
  impl_->text_run.Flush(impl_->cr);
  if (!impl_->CheckCairo()) return *impl_->error;
  // Finishing writes the last page and the end of the PDF, so the buffer is complete only after
  // this. The status is checked afterwards, because a failed append shows up there.
  cairo_surface_finish(impl_->surface);
  if (const cairo_status_t status = cairo_surface_status(impl_->surface); status != CAIRO_STATUS_SUCCESS) {
    return core::NewError("PDF oluşturulamadı: " + CairoText(status));
  }
  return WriteFileReplacing(path, impl_->buffer);
}

}  // namespace zorvet::report
