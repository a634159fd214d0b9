/*
 * Goes through std::u8string because paths made from plain char strings use the platform's narrow
 * encoding, which on Windows need not be UTF-8.
 */
#include "core/paths.hpp"

namespace zorvet::core {

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromText(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ShownPath(const std::filesystem::path& path) {
  std::filesystem::path shown = path;
  return PathText(shown.make_preferred());
}

}  // namespace zorvet::core
