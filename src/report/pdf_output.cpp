#include "report/detail/pdf_output.hpp"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "core/diagnostics.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"
#include "lazy/late.hpp"

namespace zorvet::report {
namespace {

// The workbook's form: the path the user chose, then the reason.
core::Error WriteError(const std::filesystem::path& path, const std::error_code& cause) {
  return core::NewError("PDF dosyası yazılamadı: " + core::PathText(path) + ": " + core::FileErrorReason(cause));
}

std::filesystem::path TemporarySibling(const std::filesystem::path& path) {
  std::random_device random;
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(random());
  return temporary;
}

// Empty on success; a write that came up short counts as a full disk.
std::error_code WriteAll(const std::filesystem::path& file, std::string_view bytes) {
  std::FILE* out = core::OpenFile(file, "wb");
  if (!out) return std::error_code(errno ? errno : EIO, std::generic_category());
  std::error_code ec;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
    ec = std::error_code(errno ? errno : ENOSPC, std::generic_category());
  }
  if (std::fclose(out) != 0 && !ec) ec = std::error_code(errno ? errno : EIO, std::generic_category());
  return ec;
}

}  // namespace

core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = TemporarySibling(path);
  std::error_code ignored;
  if (const auto failed = WriteAll(temporary, bytes)) {
    std::filesystem::remove(temporary, ignored);
    return WriteError(path, failed);
  }
  std::error_code code;
  std::filesystem::rename(temporary, path, code);
  if (code) {
    std::filesystem::remove(temporary, ignored);
    return WriteError(path, code);
  }
  return core::Ok();
}

std::string PdfStatusReason(int status) {
  const auto s = static_cast<cairo_status_t>(status);
  core::Diagnostic(std::string("cairo: ") + cairo_status_to_string(s));
  switch (s) {
    case CAIRO_STATUS_NO_MEMORY:
      return "bellek yetersiz";
    case CAIRO_STATUS_WRITE_ERROR:
    case CAIRO_STATUS_TEMP_FILE_ERROR:
      return "PDF verisi yazılamadı";
    case CAIRO_STATUS_READ_ERROR:
    case CAIRO_STATUS_FILE_NOT_FOUND:
      return "PDF için gereken bir dosya okunamadı";
    case CAIRO_STATUS_INVALID_STRING:
      return "metin geçerli UTF-8 değil";
    case CAIRO_STATUS_FONT_TYPE_MISMATCH:
    case CAIRO_STATUS_FREETYPE_ERROR:
    case CAIRO_STATUS_USER_FONT_ERROR:
      return "yazı tipi kullanılamadı";
    case CAIRO_STATUS_INVALID_SIZE:
      return "sayfa ya da çizim boyutu geçersiz";
    default:
      return "PDF kitaplığı hatası " + std::to_string(status);
  }
}

core::Status PdfLibraryReady(const std::filesystem::path& path) {
  std::string why;
  const std::string missing = lazy::CairoMissing(&why);
  if (missing.empty()) return core::Ok();
  core::Diagnostic(why);
  return core::NewError("PDF dosyası yazılamadı: " + core::PathText(path) + ": " + missing);
}

void CreateParentFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace zorvet::report
