/*
 * Turns an SQLite result code into a Turkish reason for the user and logs the library's text
 * first, whichever reason is chosen. The checks run from the most specific to the general: a
 * trigger's own message, a full disk, then the table of primary codes, with the system's reason
 * added for file failures.
 */
#include "store/sqlite_reasons.hpp"

#include <sqlite3.h>

#include <system_error>

#include "core/diagnostics.hpp"
#include "core/write_errors.hpp"

namespace zorvet::store {

namespace {

// Expects a primary code: an extended one would match no case and end in the numbered default.
std::string PrimaryReason(int primary) {
  switch (primary) {
    case SQLITE_ERROR:
      return "veritabanı komutu çalıştırılamadı";
    case SQLITE_INTERNAL:
      return "veritabanı kitaplığında iç hata";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "erişim izni yok";
    case SQLITE_ABORT:
      return "işlem yarıda kesildi";
    case SQLITE_BUSY:
      return "veritabanı başka bir işlem tarafından kullanılıyor";
    case SQLITE_LOCKED:
      return "veritabanı tablosu kilitli";
    case SQLITE_NOMEM:
      return "bellek yetersiz";
    case SQLITE_READONLY:
      return "veritabanı salt okunur";
    case SQLITE_INTERRUPT:
      return "işlem durduruldu";
    case SQLITE_IOERR:
      return "veritabanı dosyası okunamadı ya da yazılamadı";
    case SQLITE_CORRUPT:
      return "veritabanı dosyası bozuk";
    case SQLITE_FULL:
      return core::kDiskFullText;
    case SQLITE_CANTOPEN:
      return "veritabanı dosyası açılamadı";
    case SQLITE_PROTOCOL:
      return "veritabanı kilidi alınamadı";
    case SQLITE_SCHEMA:
      return "veritabanının yapısı değişti";
    case SQLITE_TOOBIG:
      return "kayıt çok büyük";
    case SQLITE_CONSTRAINT:
      return "kayıt veritabanının bir kuralına uymuyor";
    case SQLITE_MISMATCH:
      return "veri türü uyuşmuyor";
    case SQLITE_MISUSE:
      return "veritabanı yanlış kullanıldı";
    case SQLITE_NOLFS:
      return "büyük dosyalar desteklenmiyor";
    case SQLITE_RANGE:
      return "komutun değer sırası geçersiz";
    case SQLITE_NOTADB:
      return "dosya bir veritabanı değil";
    default:
      return "veritabanı hatası " + std::to_string(primary);
  }
}

}  // namespace

std::string SqliteReason(int code, int system_errno, std::string_view own_text) {
  core::Diagnostic("SQLite: " + std::string(own_text) + " (" + std::to_string(code) + ")");
  // Must test the full code, because the mask below turns it into plain SQLITE_CONSTRAINT.
  if (code == SQLITE_CONSTRAINT_TRIGGER && !own_text.empty()) return std::string(own_text);
  // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10,
  // SQLITE_IOERR.
  const int primary = code & 0xff;
  const std::error_code sys(system_errno, std::generic_category());
  // A full disk may also arrive as a failed write, recognisable only by the system's code, so this
  // precedes the general I/O reason.
  if (primary == SQLITE_FULL || core::IsDiskFull(sys)) return core::kDiskFullText;
  std::string reason = PrimaryReason(primary);
  if (system_errno != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)) {
    reason += ": " + core::FileErrorReason(sys);
  }
  return reason;
}

}  // namespace zorvet::store
