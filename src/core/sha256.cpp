#include "core/sha256.hpp"

#include <openssl/evp.h>

namespace zorvet::core {

std::string Sha256Hex(std::string_view bytes) {
  // Fetched once: looked up by name at every call, the digest costs more than
  // hashing a day's price answer.
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const EVP_MD* md = fetched != nullptr ? fetched : EVP_sha256();
  if (md == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace zorvet::core
