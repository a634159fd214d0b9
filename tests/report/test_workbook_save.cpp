#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <fstream>
#include <iterator>

#include "hakedis_fixture.hpp"
#include "core/paths.hpp"
#include "report/hakedis_xlsx.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::report {
namespace {

namespace fx = fixture;

int TemporaryFilesIn(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zorvet-tmp-", 0) == 0) ++n;
  return n;
}

core::Status Export(const std::filesystem::path& path, const WorkbookOptions& options = {}) {
  core::FixedClock clock = fx::clock();
  return ExportHakedisWorkbook({fx::fuelRow("Motorin", "1000")}, path, fx::meta(), fx::summary(), clock, options);
}

TEST(WorkbookSave, AFailedSaveLeavesTheWorkbookAtThePathAndSaysSoInTurkish) {
#ifdef _WIN32
  GTEST_SKIP() << "the write is stopped half-way by a file-size limit (setrlimit), which Windows lacks";
#else
  zorvet::testing::TempDir dir;
  const std::filesystem::path path = dir / "hakedis.xlsx";
  ASSERT_TRUE(Export(path).ok());
  const std::string good = zorvet::testing::ReadFile(path);
  ASSERT_FALSE(good.empty());

  // A file-size limit stops the write half-way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 2048;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  core::Status failed = Export(path);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().Text().rfind("Excel dosyası yazılamadı: " + core::PathText(path) + ": ", 0), 0u)
      << failed.error().Text();
  EXPECT_EQ(printed, "");
  EXPECT_EQ(zorvet::testing::ReadFile(path), good);
  EXPECT_EQ(TemporaryFilesIn(dir.path()), 0);
#endif
}

TEST(WorkbookSave, AWholeWorkbookReplacesTheOldFileAndLeavesNoTemporary) {
  zorvet::testing::TempDir dir;
  const std::filesystem::path path = dir / "hakedis.xlsx";
  {
    std::ofstream old(path, std::ios::binary);
    old << "eski";
  }
  ASSERT_TRUE(Export(path).ok());
  std::string error;
  EXPECT_TRUE(zorvet::testing::ReadXlsx(path, &error).has_value()) << error;
  EXPECT_EQ(TemporaryFilesIn(dir.path()), 0);
}

TEST(WorkbookSave, AFolderThatCannotBeMadeIsNamedInTheMessage) {
  zorvet::testing::TempDir dir;
  {
    std::ofstream blocker(dir / "yok", std::ios::binary);
    blocker << "bir dosya";
  }
  const std::filesystem::path path = dir / "yok" / "hakedis.xlsx";
  ::testing::internal::CaptureStderr();
  core::Status failed = Export(path);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().Text().rfind("Excel dosyası yazılamadı: " + core::PathText(path) + ": ", 0), 0u)
      << failed.error().Text();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "yok"));
}

}  // namespace
}  // namespace zorvet::report
