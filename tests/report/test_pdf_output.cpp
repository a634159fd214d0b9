// A document that cannot be written says where and why in Turkish, and the
// file in place stays as it was.
#include "report/detail/pdf_output.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/paths.hpp"
#include "core/write_errors.hpp"
#include "support/diagnostics_log.hpp"
#include "support/small_disk.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::report {
namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each failure names the path and gives its reason in Turkish; the file
// already at the path stays as it was.
TEST(PdfOutput, AFailedWriteNamesThePathAndTheReasonAndKeepsTheOldFile) {
  testing::TempDir dir{"zorvet-pdf-out"};
  const auto disk = dir.path() / "disk";
  const auto file = disk / "hakedis.pdf";
  struct Case {
    const char* name;
    std::string options;
    bool read_only;
    std::string reason;
  };
  const Case cases[] = {
      {"full disk", "size=1m", false, core::kDiskFullText},
      {"read-only disk", "size=1m", true, "disk salt okunur"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = testing::OnPrivateDisk(
        disk, c.options,
        [&]() -> std::string {
          if (!c.read_only) std::ofstream(file, std::ios::binary) << "old";
          auto written = WriteFileReplacing(file, std::string(2 << 20, 'x'));
          if (written.ok()) return "written";
          if (!c.read_only && Read(file) != "old") return "the old file changed";
          return written.error().Text();
        },
        c.read_only);
    if (testing::IsSkip(text)) GTEST_SKIP() << text;
    EXPECT_EQ(text, "PDF dosyası yazılamadı: " + core::PathText(file) + ": " + c.reason);
  }
}

TEST(PdfOutput, AMissingFolderIsNamedWithItsReason) {
  testing::TempDir dir{"zorvet-pdf-out"};
  const auto file = dir.path() / "yok" / "a.pdf";
  auto written = WriteFileReplacing(file, "pdf");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().Text(),
            "PDF dosyası yazılamadı: " + core::PathText(file) + ": dosya ya da klasör bulunamadı");
}

// The PDF library's statuses read as our reasons; its English goes to the log.
TEST(PdfOutput, TheLibrarysStatusReadsAsOurReason) {
  struct Case {
    int status;
    std::string reason;
  };
  const Case cases[] = {
      {CAIRO_STATUS_NO_MEMORY, "bellek yetersiz"},
      {CAIRO_STATUS_WRITE_ERROR, "PDF verisi yazılamadı"},
      {CAIRO_STATUS_INVALID_STRING, "metin geçerli UTF-8 değil"},
      {CAIRO_STATUS_FREETYPE_ERROR, "yazı tipi kullanılamadı"},
      {CAIRO_STATUS_INVALID_DASH, "PDF kitaplığı hatası " + std::to_string(CAIRO_STATUS_INVALID_DASH)},
  };
  testing::DiagnosticsLog logged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(PdfStatusReason(c.status), c.reason);
  }
  ASSERT_EQ(logged.lines.size(), std::size(cases));
  EXPECT_EQ(logged.lines[0], "cairo: out of memory");
}

}  // namespace
}  // namespace zorvet::report
