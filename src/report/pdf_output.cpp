#include "report/detail/pdf_output.hpp"

#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "core/paths.hpp"

namespace zorvet::report {
namespace {

core::Error WriteError(const std::filesystem::path& path) {
  return core::NewError("PDF dosyası yazılamadı: " + core::PathText(path));
}

std::filesystem::path TemporarySibling(const std::filesystem::path& path) {
  std::random_device random;
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(random());
  return temporary;
}

bool WriteAll(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = TemporarySibling(path);
  std::error_code ignored;
  if (!WriteAll(temporary, bytes)) {
    std::filesystem::remove(temporary, ignored);
    return WriteError(path);
  }
  std::error_code code;
  std::filesystem::rename(temporary, path, code);
  if (code) {
    std::filesystem::remove(temporary, ignored);
    return WriteError(path);
  }
  return core::Ok();
}

void CreateParentFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace zorvet::report
