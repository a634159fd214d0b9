/*
 * Turns libzip errors into Turkish text for the user, while libzip's own wording goes to the
 * diagnostics. ZipErrorReason works from a full error object and can add the operating system's
 * cause. ZipCodeReason wraps a bare code in a temporary object and sends it down the same path,
 * after checking that the library is available.
 */
#include "store/zip_reasons.hpp"

#include <system_error>

#include "core/diagnostics.hpp"
#include "core/write_errors.hpp"
#include "lazy/late.hpp"

namespace zorvet::store {

namespace {

// Codes that mean the same to a reader share a text, such as seek and tell. An unlisted code keeps
// its number, so it can still be told apart.
std::string CodeReason(int code) {
  switch (code) {
    case ZIP_ER_MULTIDISK:
      return "çok parçalı ZIP arşivleri desteklenmiyor";
    case ZIP_ER_RENAME:
      return "geçici dosyanın adı değiştirilemedi";
    case ZIP_ER_CLOSE:
      return "arşiv dosyası kapatılamadı";
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
      return "dosyada konumlanılamadı";
    case ZIP_ER_READ:
      return "dosya okunamadı";
    case ZIP_ER_WRITE:
      return "dosya yazılamadı";
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
      return "arşivdeki veri bozuk";
    case ZIP_ER_ZIPCLOSED:
      return "arşiv kapatılmış";
    case ZIP_ER_NOENT:
      return "dosya bulunamadı";
    case ZIP_ER_EXISTS:
      return "bu adda bir dosya zaten var";
    case ZIP_ER_OPEN:
      return "dosya açılamadı";
    case ZIP_ER_TMPOPEN:
      return "geçici dosya oluşturulamadı";
    case ZIP_ER_ZLIB:
      return "sıkıştırma hatası";
    case ZIP_ER_MEMORY:
      return "bellek yetersiz";
    case ZIP_ER_CHANGED:
      return "arşivdeki kayıt değiştirilmiş";
    case ZIP_ER_COMPNOTSUPP:
      return "sıkıştırma yöntemi desteklenmiyor";
    case ZIP_ER_EOF:
      return "dosya beklenenden önce bitiyor";
    case ZIP_ER_INVAL:
      return "geçersiz değer";
    case ZIP_ER_NOZIP:
      return "dosya bir ZIP arşivi değil";
    case ZIP_ER_INTERNAL:
      return "ZIP kitaplığında iç hata";
    case ZIP_ER_INCONS:
      return "ZIP arşivi tutarsız";
    case ZIP_ER_REMOVE:
      return "dosya silinemedi";
    case ZIP_ER_DELETED:
      return "arşivdeki kayıt silinmiş";
    case ZIP_ER_ENCRNOTSUPP:
      return "şifreleme yöntemi desteklenmiyor";
    case ZIP_ER_RDONLY:
      return "arşiv salt okunur";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return "arşiv parolayla korunuyor";
    case ZIP_ER_OPNOTSUPP:
      return "işlem desteklenmiyor";
    case ZIP_ER_INUSE:
      return "kaynak hâlâ kullanımda";
    case ZIP_ER_CANCELLED:
      return "işlem iptal edildi";
    default:
      return "ZIP kitaplığı hatası " + std::to_string(code);
  }
}

}  // namespace

std::string ZipErrorReason(zip_error_t* error) {
  const int code = zip_error_code_zip(error);
  core::Diagnostic(std::string("libzip: ") + zip_error_strerror(error));
  std::string reason = CodeReason(code);
  // The system code is an errno value just for this type; for zlib errors it is a zlib code, which
  // generic_category would misread. A full disk replaces the whole reason, other causes follow it
  // after a colon.
  if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
    const std::error_code sys(zip_error_code_system(error), std::generic_category());
    if (core::IsDiskFull(sys)) return core::kDiskFullText;
    reason += ": " + core::FileErrorReason(sys);
  }
  return reason;
}

std::string ZipCodeReason(int code) {
  std::string why;
  // Must come before the zip_error calls, which need the library.
  if (std::string missing = lazy::ZipMissing(&why); !missing.empty()) {
    core::Diagnostic(why);
    return missing;
  }
  zip_error_t error;
  // For codes with a system cause libzip takes the current errno, so call this soon after the
  // failed operation.
  zip_error_init_with_code(&error, code);
  std::string reason = ZipErrorReason(&error);
  // The error object may own the string made by zip_error_strerror; reason is a separate
  // std::string and outlives it.
  zip_error_fini(&error);
  return reason;
}

}  // namespace zorvet::store
