/*
 * Helpers for getting a PDF onto disk: they create the folder, check that cairo can be used,
 * replace the output file and turn cairo status codes into Turkish reasons. A failed write and a
 * missing library share the opening words in kNotWritten, so the user meets one wording. Technical
 * detail goes to core::Diagnostic, while the caller gets the Turkish text.
 */
#include "report/detail/pdf_output.hpp"

#include <cairo.h>

#include <string>
#include <system_error>

#include "core/diagnostics.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"
#include "lazy/late.hpp"

namespace zorvet::report {
namespace {

// The workbook's form: the path the user chose, then the reason.
constexpr char kNotWritten[] = "PDF dosyası yazılamadı";

}  // namespace

core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  return core::WriteFileReplacing(path, bytes, kNotWritten, kNotWritten);
}

// Codes that mean the same to a user share one reason; a code outside these groups keeps its
// number in the text, so it can still be looked up.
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
  // An empty result means cairo is ready; otherwise it is the reason shown to the user, and why
  // goes to the diagnostics.
  const std::string missing = lazy::CairoMissing(&why);
  if (missing.empty()) return core::Ok();
  core::Diagnostic(why);
  return core::NewError(std::string(kNotWritten) + ": " + core::ShownPath(path) + ": " + missing);
}

void CreateParentFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has no parent, so there is nothing to create.
  if (folder.empty()) return;
  // The error is dropped here, so a folder that could not be made shows up only when the file is
  // written.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace zorvet::report
