// Entry point. The application shell builds the store, the client and the
// window here once it exists; until then the program only reports itself.
#include <cstdio>

int main() {
  std::fputs("Zorvet 4.8.2 - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi\n", stdout);
  return 0;
}
