#pragma once
// TrueType bytes turned into cairo font faces through FreeType. Each face
// keeps its bytes and its share of the FreeType library alive for as long as
// cairo holds the face, which may be past the document that made it.
#include <cairo.h>

#include <memory>
#include <span>
#include <vector>

namespace zorvet::report {

class FontFaceLoader {
 public:
  FontFaceLoader();
  // False when FreeType could not start; every load then fails.
  bool Ready() const;
  // A new face (the caller owns one reference), or nullptr when the bytes
  // are no scalable TrueType font with a Unicode character map. Borrowed
  // bytes must outlive the face; owned ones move into it.
  cairo_font_face_t* LoadBorrowed(std::span<const unsigned char> bytes) const;
  cairo_font_face_t* LoadOwned(std::vector<unsigned char> bytes) const;

 private:
  struct Library;
  std::shared_ptr<Library> library_;
};

}  // namespace zorvet::report
