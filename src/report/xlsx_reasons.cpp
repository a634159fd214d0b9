/*
 * Turns libxlsxwriter failures into the Turkish reasons shown to the user and sends the technical
 * text to the diagnostics. XlsxErrorReason serves calls that returned an error code,
 * XlsxBeginFailureReason the case where no workbook object came into being and there is no code to
 * translate.
 */
#include "report/detail/xlsx_reasons.hpp"

#include <xlsxwriter.h>

#include <system_error>

#include "core/diagnostics.hpp"
#include "core/write_errors.hpp"
#include "lazy/late.hpp"

namespace zorvet::report {

// sys_errno must be read right after the failing call, before other calls change it; 0 means the
// system named no cause.
std::string XlsxErrorReason(int error, int sys_errno) {
  const auto err = static_cast<lxw_error>(error);
  core::Diagnostic(std::string("libxlsxwriter: ") + lxw_strerror(err));
  const std::error_code sys(sys_errno, std::generic_category());
  // Tested before the switch because a full disk can surface under several codes, such as a failed
  // temporary file or a failed ZIP close, and the user needs the same message for each.
  if (core::IsDiskFull(sys)) return core::kDiskFullText;
  switch (err) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "bellek yetersiz";
    case LXW_ERROR_CREATING_XLSX_FILE:
      // The system's reason is added only for a nonzero errno, since error code 0 would describe
      // success.
      if (sys_errno != 0) return "dosya oluşturulamadı: " + core::FileErrorReason(sys);
      return "dosya oluşturulamadı (klasör yok ya da yazma izni yok)";
    case LXW_ERROR_CREATING_TMPFILE:
      if (sys_errno != 0) return "geçici dosya oluşturulamadı: " + core::FileErrorReason(sys);
      return "geçici dosya oluşturulamadı";
    case LXW_ERROR_READING_TMPFILE:
      return "geçici dosya okunamadı";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      if (sys_errno != 0) return "dosya diske yazılamadı: " + core::FileErrorReason(sys);
      return "dosya diske yazılamadı";
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
      return "ZIP arşivi oluşturulamadı";
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
      return "sayfa adı 31 karakterden uzun";
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
      return "sayfa adında kullanılamayan bir karakter var";
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
      return "sayfa adı kesme işaretiyle başlayamaz ya da bitemez";
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
      return "bu adda bir sayfa zaten var";
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
      return "metin izin verilen uzunluktan uzun";
    default:
      // The number is kept so that codes without a text of their own can still be told apart.
      return "Excel kitaplığı hatası " + std::to_string(error);
  }
}

std::string XlsxBeginFailureReason() {
  std::string why;
  std::string missing = lazy::XlsxwriterMissing(&why);
  // With the library present, a workbook that could not be started is put down to lack of memory.
  if (missing.empty()) return "bellek yetersiz";
  core::Diagnostic(why);
  return missing;
}

}  // namespace zorvet::report
