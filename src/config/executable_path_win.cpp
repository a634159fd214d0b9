// Windows: the executable's path from the module handle (no toolkit needed,
// so it works before the application object exists).
#include <windows.h>

#include <string>

#include "config/folders.hpp"

namespace zorvet::config {

std::optional<std::filesystem::path> ExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 6; ++attempt) {
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::nullopt;
    if (n < buf.size()) {
      buf.resize(n);
      return std::filesystem::path(buf);
    }
    buf.resize(buf.size() * 2);
  }
  return std::nullopt;
}

}  // namespace zorvet::config
