// The workbook library's error codes read as our Turkish reasons; its own
// English text goes to the log alone.
#include "report/detail/xlsx_reasons.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/write_errors.hpp"
#include "support/diagnostics_log.hpp"

namespace zorvet::report {
namespace {

TEST(XlsxReasons, EachCodeReadsAsOurTurkishReason) {
  struct Case {
    int code, sys_errno;
    std::string reason;
  };
  // A nonzero sys_errno adds the system's reason after the colon, as EACCES does; with 0 the same
  // code gives a general hint in brackets. The last two rows have no wording of their own and fall
  // back to the number.
  const std::vector<Case> cases = {
      {LXW_ERROR_MEMORY_MALLOC_FAILED, 0, "bellek yetersiz"},
      {LXW_ERROR_CREATING_XLSX_FILE, EACCES, "dosya oluşturulamadı: erişim izni yok"},
      {LXW_ERROR_CREATING_XLSX_FILE, 0, "dosya oluşturulamadı (klasör yok ya da yazma izni yok)"},
      {LXW_ERROR_CREATING_TMPFILE, ENOENT, "geçici dosya oluşturulamadı: dosya ya da klasör bulunamadı"},
      {LXW_ERROR_ZIP_CLOSE, ENOSPC, core::kDiskFullText},
      {LXW_ERROR_SHEETNAME_ALREADY_USED, 0, "bu adda bir sayfa zaten var"},
      {LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED, 0, "sayfa adı 31 karakterden uzun"},
      {LXW_ERROR_IMAGE_DIMENSIONS, 0, "Excel kitaplığı hatası " + std::to_string(LXW_ERROR_IMAGE_DIMENSIONS)},
      {9999, 0, "Excel kitaplığı hatası 9999"},
  };
  // Has to exist before the loop, since it collects what each call logs.
  testing::DiagnosticsLog logged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(XlsxErrorReason(c.code, c.sys_errno), c.reason);
  }
  // One log line per call, also for the codes without wording; this is what makes lines[0] belong
  // to the first case.
  ASSERT_EQ(logged.lines.size(), cases.size());
  EXPECT_EQ(logged.lines[0], std::string("libxlsxwriter: ") + lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
}

}  // namespace
}  // namespace zorvet::report
