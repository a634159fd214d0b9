// Entry point. The application shell builds the store, the client and the
// window here once it exists; until then the program only reports itself.
#include <cstdio>

#include "core/version.hpp"

int main() {
  std::printf("Zorvet %s - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi\n", zorvet::core::kVersion);
  return 0;
}
