/*
 * Changes the case of UTF-8 text, folds it for comparison, trims it and repairs it. The case and
 * folding functions pass one code point at a time through utf8::Map, which decodes, applies the
 * mapping and encodes again, so invalid bytes come out as U+FFFD. TrimSpace instead finds two byte
 * offsets and copies the slice between them unchanged; DashedDate builds on it.
 */
#include "core/text.hpp"

#include <algorithm>

#include <unicode/uchar.h>

#include "core/utf8.hpp"

namespace zorvet::core {
namespace {

// The twelve Turkish letters folded to their ASCII base letter.
UChar32 FoldTurkish(UChar32 c) {
  switch (c) {
    case U'Ç':
      return U'C';
    case U'Ğ':
      return U'G';
    case U'İ':
      return U'I';
    case U'Ö':
      return U'O';
    case U'Ş':
      return U'S';
    case U'Ü':
      return U'U';
    case U'ç':
      return U'c';
    case U'ğ':
      return U'g';
    case U'ı':
      return U'i';
    case U'ö':
      return U'o';
    case U'ş':
      return U's';
    case U'ü':
      return U'u';
    default:
      return c;
  }
}

}  // namespace

std::string NormalizeText(std::string_view text) {
  // The result drops the difference between dotted and dotless i: "Iğdır" and "IĞDIR" both give
  // "igdir".
  return utf8::Map(text, [](UChar32 c) { return u_tolower(FoldTurkish(c)); });
}

std::string LowerTR(std::string_view text) {
  return utf8::Map(text, [](UChar32 c) -> UChar32 {
    if (c == U'İ') return U'i';
    // u_tolower would give a dotted i here; with this case "IŞIK" becomes "ışık".
    if (c == U'I') return U'ı';
    return u_tolower(c);
  });
}

std::string UpperTR(std::string_view text) {
  return utf8::Map(text, [](UChar32 c) -> UChar32 {
    // u_toupper would give a dotless I; with this case "izmir" becomes "İZMİR", which is longer in
    // bytes.
    if (c == U'i') return U'İ';
    if (c == U'ı') return U'I';
    return u_toupper(c);
  });
}

std::string LowerGeneral(std::string_view text) {
  return utf8::Map(text, [](UChar32 c) -> UChar32 { return u_tolower(c); });
}

std::string UpperGeneral(std::string_view text) {
  return utf8::Map(text, [](UChar32 c) -> UChar32 { return u_toupper(c); });
}

std::string DashedDate(std::string_view text) {
  std::string s = TrimSpace(text);
  // A "." is a single byte that never occurs inside a multi-byte UTF-8 character, so replacing
  // bytes is enough.
  std::replace(s.begin(), s.end(), '.', '-');
  return s;
}

std::string TrimSpace(std::string_view text) {
  // Only the ends are looked at: the middle of a long text is never decoded.
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const auto len = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < len) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT_OR_FFFD(p, next, len, c);
    // begin moves only past confirmed white space. An invalid byte reads as U+FFFD, which is not a
    // space, so it ends the trim and stays in the result.
    if (!utf8::IsSpace(c)) break;
    begin = next;
  }
  int32_t end = len;
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    // begin is the lower bound, so the backward scan cannot re-enter the trimmed front; text of
    // spaces alone leaves begin equal to end and gives "".
    U8_PREV_OR_FFFD(p, begin, prev, c);
    if (!utf8::IsSpace(c)) break;
    end = prev;
  }
  return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

std::string ValidUTF8(std::string_view text) {
  return utf8::Map(text, [](UChar32 c) { return c; });
}

}  // namespace zorvet::core
