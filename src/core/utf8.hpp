#pragma once
// Internal: code-point iteration over UTF-8 that never fails; every invalid
// sequence reads as U+FFFD.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvet::core::utf8 {

// Calls f(code_point, begin, end) for each code point; begin/end are byte offsets.
template <class F>
void ForEach(std::string_view s, F&& f) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t len = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < len) {
    int32_t begin = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(p, i, len, c);
    f(c, static_cast<size_t>(begin), static_cast<size_t>(i));
  }
}

inline void Append(std::string& out, UChar32 c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  uint8_t buf[U8_MAX_LENGTH];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(buf, n, U8_MAX_LENGTH, c, error);
  if (error) {
    Append(out, 0xFFFD);
    return;
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Unicode White_Space, which includes U+00A0 and U+0085.
inline bool IsSpace(UChar32 c) { return u_isUWhiteSpace(c); }

// Applies a per-code-point mapping, writing invalid sequences as U+FFFD.
template <class F>
std::string Map(std::string_view s, F&& f) {
  std::string out;
  out.reserve(s.size());
  ForEach(s, [&](UChar32 c, size_t, size_t) { Append(out, f(c)); });
  return out;
}

}  // namespace zorvet::core::utf8
