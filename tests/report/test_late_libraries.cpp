// A document whose library cannot be had fails with the export's own error
// naming the library, instead of stopping the program with the user's
// unsaved work; the loader's own words go to the log alone.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(LateLibrary, LinkedInOnWindows) { GTEST_SKIP() << "the libraries are linked in on Windows"; }

#else

#include <functional>
#include <string>
#include <vector>

#include "core/paths.hpp"
#include "lazy/library.hpp"
#include "report/pdf.hpp"
#include "support/diagnostics_log.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::report {
namespace {

namespace fs = std::filesystem;

TEST(LateLibrary, AMissingPdfLibraryIsTheExportsError) {
  testing::TempDir dir{"zorvet-late"};
  core::PriceDiffRow row;
  row.Liters = core::Decimal(10);
  struct Case {
    const char* name;
    std::function<core::Status(const fs::path&)> write;
  };
  const Case cases[] = {
      {"hakedis.pdf", [](const fs::path& p) { return ExportHakedisPDF(p, core::Meta{}, core::HakedisSummary{}); }},
      {"fiyat_farki.pdf",
       [&](const fs::path& p) { return ExportPriceDifferencePDF({row}, p, "Firma", core::Decimal(45), {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.path() / c.name;
    std::vector<std::string> logged;
    core::Status written;
    {
      testing::DiagnosticsLog log;
      lazy::TreatAsMissing("libcairo.so.2", true);
      written = c.write(path);
      lazy::TreatAsMissing("libcairo.so.2", false);
      logged = log.lines;
    }

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().Text(),
              "PDF dosyası yazılamadı: " + core::PathText(path) + ": libcairo.so.2 yüklenemedi");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(logged, std::vector<std::string>{"libcairo.so.2 treated as missing"});
    // The program went on: with the library back, the same export writes.
    EXPECT_TRUE(c.write(path).ok());
    EXPECT_TRUE(fs::exists(path));
  }
}

}  // namespace
}  // namespace zorvet::report

#endif
