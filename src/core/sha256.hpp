#pragma once
// SHA-256 digests as they are shown and stored: 64 lower-case hexadecimal digits.
#include <string>
#include <string_view>

namespace zorvet::core {

// The digest of the bytes; empty only when memory runs out or libcrypto
// cannot be loaded, so it then matches no stored digest.
std::string Sha256Hex(std::string_view bytes);

}  // namespace zorvet::core
