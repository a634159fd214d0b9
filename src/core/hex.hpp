#pragma once
// Lower-case hexadecimal text of raw bytes (digests are shown and stored so).
#include <cstddef>
#include <string>

namespace zorvet::core {

inline std::string HexLower(const unsigned char* data, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 0x0F];
  }
  return out;
}

}  // namespace zorvet::core
