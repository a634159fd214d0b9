#pragma once
// The value types of the PDF writer and the document drawn with it: page
// orientation, alignment, face style, colour, cell borders and where the
// faces come from.
#include <filesystem>
#include <span>
#include <vector>

namespace zorvet::report {

enum class PdfOrientation { Portrait, Landscape };
enum class PdfAlign { Left, Center, Right };
enum class PdfFontStyle { Regular, Bold };

struct PdfColor {
  int r = 0, g = 0, b = 0;
};

// The sides of a cell that get a line.
struct PdfBorder {
  bool left = false, top = false, right = false, bottom = false;
  static PdfBorder None() { return {}; }
  static PdfBorder All() { return {true, true, true, true}; }
  static PdfBorder Bottom() { return {false, false, false, true}; }
};

// Where a new document looks for faces: the candidate files in order, then the
// two faces given in memory.
struct PdfFontSources {
  std::vector<std::filesystem::path> candidates;
  std::span<const unsigned char> regular;
  std::span<const unsigned char> bold;
  // The Windows fonts folder and the faces built into the program.
  static PdfFontSources System();
};

}  // namespace zorvet::report
