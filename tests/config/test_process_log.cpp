// The process log's line form and its month file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/process_log.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using zorvet::testing::TempDir;

namespace {

// Reads the bytes untranslated, so the line ends the log wrote are compared as they are in the
// file.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

core::DateTime At(int y, int mo, int d, int h, int mi, int s) { return core::DateTime{{y, mo, d}, h, mi, s, 0}; }

}  // namespace

// Every field is padded to two digits, as in 09:05:07. A newline is added only when the text lacks
// one, so "iki\n" does not leave a blank line. The file name uses year and month and ignores the
// day.
TEST(ProcessLog, LineAndFileNameForms) {
  EXPECT_EQ(config::LogLine(At(2026, 3, 1, 9, 5, 7), "Zorvet 4.8.2 başlatıldı."),
            "2026/03/01 09:05:07 Zorvet 4.8.2 başlatıldı.\n");
  EXPECT_EQ(config::LogLine(At(2026, 12, 31, 23, 59, 0), "iki\n"), "2026/12/31 23:59:00 iki\n");
  EXPECT_EQ(config::LogFileName({2026, 3, 1}), "zorvet_2026-03.log");
  EXPECT_EQ(config::LogFileName({2027, 11, 30}), "zorvet_2027-11.log");
}

// The file is chosen in SetupLogFile and kept for the life of the log, while each line takes its
// time from the clock when it is written.
TEST(ProcessLog, AppendsToTheMonthFileAndANewMonthStartsANewFile) {
  TempDir tmp;
  core::FixedClock clock(At(2026, 3, 31, 23, 59, 58));
  {
    config::ProcessLog log(clock);
    ASSERT_TRUE(log.SetupLogFile(tmp.path()));
    log.Write("bir");
    clock.Set(At(2026, 4, 1, 0, 0, 1));
    log.Write("iki");  // the file of the month the run started in
  }
  {
    // The clock already stands in April, so a new log set up now picks the April file.
    config::ProcessLog log(clock);
    ASSERT_TRUE(log.SetupLogFile(tmp.path()));
    log.Write("üç");
    EXPECT_EQ(log.FilePath(), tmp / "zorvet_2026-04.log");
  }
  EXPECT_EQ(ReadText(tmp / "zorvet_2026-03.log"), "2026/03/31 23:59:58 bir\n2026/04/01 00:00:01 iki\n");
  EXPECT_EQ(ReadText(tmp / "zorvet_2026-04.log"), "2026/04/01 00:00:01 üç\n");
#ifndef _WIN32  // no Unix permission bits on Windows
  EXPECT_EQ(fs::status(tmp / "zorvet_2026-04.log").permissions() & fs::perms::all, fs::perms(0644));
#endif
}

// SetupLogFile does not create a missing folder. It returns false and leaves the path empty, yet
// Write stays usable.
TEST(ProcessLog, UnopenableFolderLeavesTheLogOnStandardError) {
  TempDir tmp;
  core::FixedClock clock(At(2026, 3, 1, 9, 5, 7));
  config::ProcessLog log(clock);
  EXPECT_FALSE(log.SetupLogFile(tmp / "missing"));
  EXPECT_TRUE(log.FilePath().empty());
  ::testing::internal::CaptureStderr();
  // Capturing starts after the failed setup, so the exact comparison covers this one line and
  // nothing printed earlier.
  log.Write("hata");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "2026/03/01 09:05:07 hata\n");
}
