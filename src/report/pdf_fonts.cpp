/*
 * Finds font files in the Windows fonts folder, also where the file system distinguishes upper and
 * lower case. systemFontCandidates lists the regular faces in order of preference, BoldFacePath
 * derives the name of a bold file from a regular one, and FindFileIgnoringCase resolves such a
 * path to a file that exists. File system errors count as not found.
 */
#include "report/detail/pdf_fonts.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/paths.hpp"

namespace zorvet::report {
namespace {

// File names are ASCII here; other bytes are compared as they are.
std::u8string FoldAscii(std::u8string text) {
  for (char8_t& c : text) {
    if (c >= u8'A' && c <= u8'Z') c = static_cast<char8_t>(c - u8'A' + u8'a');
  }
  return text;
}

std::filesystem::path WindowsFolder() {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(L"WINDIR");
  if (value != nullptr && *value != L'\0') return std::filesystem::path(value);
#else
  const char* value = std::getenv("WINDIR");
  // A variable that is set but empty counts as missing.
  if (value != nullptr && *value != '\0') {
    return core::PathFromText(value);
  }
#endif
  return std::filesystem::path(u8"C:\\Windows");
}

std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& folder,
                                                           const std::filesystem::path& name) {
  std::error_code code;
  // An exact match spares listing the folder.
  if (std::filesystem::exists(folder / name, code)) return folder / name;
  const std::u8string wanted = FoldAscii(name.u8string());
  std::filesystem::directory_iterator it(folder, code);
  // A folder that cannot be read, or an error on the way, ends the loop and gives no result.
  for (; !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
    if (FoldAscii(it->path().filename().u8string()) == wanted) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path WindowsFontsFolder() { return WindowsFolder() / u8"Fonts"; }

std::vector<std::filesystem::path> systemFontCandidates() { return systemFontCandidates(WindowsFontsFolder()); }

std::vector<std::filesystem::path> systemFontCandidates(const std::filesystem::path& fonts_folder) {
  static constexpr std::array<const char8_t*, 4> kNames = {u8"arial.ttf", u8"calibri.ttf", u8"segoeui.ttf",
                                                           u8"tahoma.ttf"};
  std::vector<std::filesystem::path> paths;
  for (const char8_t* name : kNames) paths.push_back(fonts_folder / name);
  return paths;
}

std::filesystem::path BoldFacePath(const std::filesystem::path& regular) {
  // For example, arial.ttf becomes arialbd.ttf in the same folder.
  std::filesystem::path bold = regular.parent_path() / regular.stem();
  bold += u8"bd";
  bold += regular.extension();
  return bold;
}

std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& file) {
  std::error_code code;
  if (std::filesystem::is_regular_file(file, code)) return file;
  const std::filesystem::path parent = file.parent_path();
  // A bare file name or a root leaves no folder to search.
  if (parent.empty() || parent == file) return std::nullopt;
  // The last folder and the file name may both differ in case, so Fonts/arial.ttf also finds
  // fonts/ARIAL.TTF. Folders further up are taken as written.
  std::optional<std::filesystem::path> folder = FindEntryIgnoringCase(parent.parent_path(), parent.filename());
  if (!folder && std::filesystem::is_directory(parent, code)) folder = parent;
  if (!folder) return std::nullopt;
  std::optional<std::filesystem::path> found = FindEntryIgnoringCase(*folder, file.filename());
  // The name may belong to a folder, which is no use as a font file.
  if (found && std::filesystem::is_regular_file(*found, code)) return found;
  return std::nullopt;
}

}  // namespace zorvet::report
