// The check every "open with the system" goes through, on every platform. The
// paths come from the store (a restored database may hold anything), so only
// what the program itself writes, or a folder, is ever handed over.
#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "core/paths.hpp"
#include "ui/shell/platform.hpp"

namespace zorvet::ui {

namespace fs = std::filesystem;

namespace {

bool LooksLikeNetworkOrAddress(const std::string& text) {
  if (text.rfind("\\\\", 0) == 0 || text.rfind("//", 0) == 0) return true;
  // "scheme:" of two letters or more; a drive letter ("C:") is one.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

core::Status CheckOpenable(const fs::path& path) {
  const std::string text = core::PathText(path);
  if (text.empty()) return core::NewUserInputError("Açılacak dosya yolu boş.");
  const std::string shown = core::ShownPath(path);
  if (LooksLikeNetworkOrAddress(text))
    return core::NewUserInputError("Ağ yolları ve adresler sistem ile açılmaz: " + shown);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::exists(st)) return core::NewUserInputError("Açılacak dosya veya klasör bulunamadı: " + shown);
  if (fs::is_directory(st)) return core::Ok();
  if (fs::is_regular_file(st)) {
    std::string ext = core::PathText(path.extension());
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* allowed : {".xlsx", ".pdf", ".csv", ".zip", ".txt"})
      if (ext == allowed) return core::Ok();
  }
  return core::NewUserInputError("Bu dosya türü sistem ile açılamaz: " + shown);
}

}  // namespace zorvet::ui
