/*
 * Turns font bytes into cairo font faces through FreeType. Cairo may keep a face longer than the
 * loader lives, so each face carries a holder with the FreeType face, its library and, for
 * LoadOwned, the font bytes; cairo deletes the holder together with the face.
 */
#include "report/detail/pdf_font_face.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace zorvet::report {

struct FontFaceLoader::Library {
  FT_Library handle = nullptr;
  ~Library() {
    if (handle != nullptr) FT_Done_FreeType(handle);
  }
};

namespace {

// What a cairo face carries until cairo lets it go.
struct FaceHolder {
  std::shared_ptr<void> library;
  std::vector<unsigned char> owned;
  FT_Face face = nullptr;
  // The face goes first: the bytes and the library it depends on are members, released after this
  // body.
  ~FaceHolder() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

const cairo_user_data_key_t kHolderKey{};

void DestroyHolder(void* holder) { delete static_cast<FaceHolder*>(holder); }

bool Usable(FT_Face face) {
  // Selecting the charmap also makes it the active one, so characters are looked up by their
  // Unicode value.
  return FT_IS_SFNT(face) && FT_IS_SCALABLE(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
}

cairo_font_face_t* Load(FT_Library library, std::unique_ptr<FaceHolder> holder, std::span<const unsigned char> bytes) {
  if (library == nullptr || bytes.empty()) return nullptr;
  FT_Face face = nullptr;
  // FreeType makes no copy: it reads from these bytes for as long as the face lives.
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return nullptr;
  holder->face = face;
  if (!Usable(face)) return nullptr;
  cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_status(cairo_face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairo_face);
    return nullptr;
  }
  if (cairo_font_face_set_user_data(cairo_face, &kHolderKey, holder.get(), DestroyHolder) != CAIRO_STATUS_SUCCESS) {
    // Without the hand-over cairo would outlive the FreeType face.
    cairo_font_face_destroy(cairo_face);
    return nullptr;
  }
  // Cairo deletes the holder from here on; keeping it would delete it twice.
  holder.release();
  return cairo_face;
}

}  // namespace

FontFaceLoader::FontFaceLoader() : library_(std::make_shared<Library>()) {
  if (FT_Init_FreeType(&library_->handle) != 0) library_->handle = nullptr;
}

bool FontFaceLoader::Ready() const { return library_->handle != nullptr; }

// The caller keeps the bytes alive for as long as the face may be used.
cairo_font_face_t* FontFaceLoader::LoadBorrowed(std::span<const unsigned char> bytes) const {
  auto holder = std::make_unique<FaceHolder>();
  holder->library = library_;
  return Load(library_->handle, std::move(holder), bytes);
}

cairo_font_face_t* FontFaceLoader::LoadOwned(std::vector<unsigned char> bytes) const {
  auto holder = std::make_unique<FaceHolder>();
  holder->library = library_;
  holder->owned = std::move(bytes);
  // Taken before the holder is moved; the vector's storage stays where it is.
  std::span<const unsigned char> view(holder->owned);
  return Load(library_->handle, std::move(holder), view);
}

}  // namespace zorvet::report
