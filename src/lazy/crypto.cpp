// libcrypto, for SHA-256 digests alone. Without the library no digest is
// made: EVP_Digest fails, as it does when memory runs out.
#include <openssl/evp.h>

#include "lazy/library.hpp"

namespace {

ZORVET_LAZY_LIBRARY(Crypto, "libcrypto.so.3")

}  // namespace

extern "C" {

EVP_MD* EVP_MD_fetch(OSSL_LIB_CTX* ctx, const char* algorithm, const char* properties) {
  ZORVET_LAZY_FIND(Crypto(), EVP_MD_fetch);
  return real != nullptr ? real(ctx, algorithm, properties) : nullptr;
}

const EVP_MD* EVP_sha256(void) {
  ZORVET_LAZY_FIND(Crypto(), EVP_sha256);
  return real != nullptr ? real() : nullptr;
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
               ENGINE* impl) {
  ZORVET_LAZY_FIND(Crypto(), EVP_Digest);
  return real != nullptr ? real(data, count, md, size, type, impl) : 0;
}

}  // extern "C"
