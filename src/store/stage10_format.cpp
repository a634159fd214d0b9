#include <openssl/evp.h>

#include "core/hex.hpp"

#include <charconv>

#include "core/decimal.hpp"
#include "core/text.hpp"
#include "store/stage10.hpp"

namespace zorvet::store {

std::string HashPayload(std::string_view payload) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Fails only when memory runs out; the empty text then matches no stored hash.
  if (EVP_Digest(payload.data(), payload.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  return core::HexLower(digest, size);
}

std::string FormatBytes(int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  int extra = 0;
  double divisor = 1024;
  for (int64_t n = bytes / 1024; n >= 1024 && extra < 3; n /= 1024) {
    divisor *= 1024;
    ++extra;
  }
  // Two decimals first, so 1048575 bytes read 1.024,0 KB as the unit was fixed before rounding.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(bytes) / divisor, std::chars_format::fixed, 2);
  const auto value = core::Decimal::Parse(std::string_view(buf, res.ptr - buf)).value_or(core::Decimal());
  return core::DecimalTR(value, 2, 1) + " " + "KMGT"[extra] + "B";
}

}  // namespace zorvet::store
