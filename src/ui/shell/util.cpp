/*
 * Normalizes text for entries and file names, and guards what is handed to the system to open. The
 * two opening functions check a path first and reach the platform layer only when it passes; a
 * refusal comes back as the returned status.
 */
#include "ui/shell/util.hpp"

#include <cctype>
#include <system_error>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/value.hpp"
#include "ui/shell/platform.hpp"

namespace zorvet::ui {

namespace fs = std::filesystem;

std::string NormalizeLitersForEntry(std::string_view text) {
  const std::string trimmed = core::TrimSpace(text);
  if (trimmed.empty()) return trimmed;
  // Unreadable text falls back to zero, so it leaves by the same exit as a real zero.
  const core::Decimal value = core::DDefault(core::Value(trimmed), core::Decimal());
  if (value.IsZero()) return trimmed;
  return core::DecimalTR(value, 5, 0);
}

// With ".xlsx", "rapor.v2" has the ending ".v2" and becomes "rapor.v2.xlsx", while "rapor.XLSX"
// stays. Both slash kinds end a folder name.
std::string CompleteExtension(std::string_view path, std::string_view extension) {
  std::string p(path);
  const std::size_t slash = p.find_last_of("/\\");
  const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  const std::string current = dot == std::string::npos ? std::string() : last.substr(dot);
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  if (lower(current) != lower(std::string(extension))) p += extension;
  return p;
}

core::Status OpenWithSystem(Platform& platform, const fs::path& path) {
  // Checked here as well, so a platform layer that forgets the check still
  // never receives a stored path it should refuse.
  if (auto ok = CheckOpenable(path); !ok) return ok;
  return platform.OpenWithSystem(path);
}

core::Status OpenStoredDocument(Platform& platform, const fs::path& path) {
  if (auto ok = CheckOpenable(path); !ok) return ok;
  std::error_code ec;
  std::string ext = core::PathText(path.extension());
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool document = ext == ".xlsx" || ext == ".pdf" || ext == ".csv" || ext == ".zip";
  // symlink_status does not follow links, so a link to a document is refused as well.
  if (!document || !fs::is_regular_file(fs::symlink_status(path, ec)) || ec)
    return core::NewUserInputError("Bu dosya türü sistem ile açılamaz: " + core::ShownPath(path));
  return platform.OpenWithSystem(path);
}

core::Status RestartApplication(Platform& platform) { return platform.RestartApplication(); }

}  // namespace zorvet::ui
