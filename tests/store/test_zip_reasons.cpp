// libzip's failures read as our Turkish reasons; its own English text goes
// to the log alone, and a missing library is named as such.
#include "store/zip_reasons.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/write_errors.hpp"
#include "support/diagnostics_log.hpp"
#ifndef _WIN32
#include "lazy/library.hpp"
#endif

namespace zorvet::store {
namespace {

// The system error number matters only for codes such as ZIP_ER_WRITE and ZIP_ER_OPEN, where it
// supplies the part after the colon or, for ENOSPC, the whole disk-full text. A code libzip does
// not know keeps its number in the reason.
TEST(ZipReasons, EachErrorReadsAsOurTurkishReason) {
  struct Case {
    int code, sys_errno;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {ZIP_ER_NOZIP, 0, "dosya bir ZIP arşivi değil"},
      {ZIP_ER_MEMORY, 0, "bellek yetersiz"},
      {ZIP_ER_INCONS, 0, "ZIP arşivi tutarsız"},
      {ZIP_ER_WRITE, EACCES, "dosya yazılamadı: erişim izni yok"},
      {ZIP_ER_OPEN, ENOENT, "dosya açılamadı: dosya ya da klasör bulunamadı"},
      {ZIP_ER_WRITE, ENOSPC, core::kDiskFullText},
      {9999, 0, "ZIP kitaplığı hatası 9999"},
  };
  // Must exist before the first conversion, since the line count below covers each of them.
  testing::DiagnosticsLog logged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, c.code, c.sys_errno);
    EXPECT_EQ(ZipErrorReason(&error), c.reason);
    zip_error_fini(&error);
  }
  EXPECT_EQ(ZipCodeReason(ZIP_ER_NOZIP), "dosya bir ZIP arşivi değil");
  // One line for each of the seven table cases and one for the ZipCodeReason call, so 8.
  ASSERT_EQ(logged.lines.size(), cases.size() + 1);
  EXPECT_EQ(logged.lines[0], "libzip: Not a zip archive");
}

TEST(ZipReasons, AMissingLibraryIsNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "libzip is linked in on Windows";
#else
  testing::DiagnosticsLog logged;
  lazy::TreatAsMissing("libzip.so.4", true);
  const std::string reason = ZipCodeReason(ZIP_ER_OPEN);
  // Lifted before the checks, so that later tests find the library again.
  lazy::TreatAsMissing("libzip.so.4", false);
  EXPECT_EQ(reason, "libzip.so.4 yüklenemedi");
  EXPECT_EQ(logged.lines, std::vector<std::string>{"libzip.so.4 treated as missing"});
#endif
}

}  // namespace
}  // namespace zorvet::store
