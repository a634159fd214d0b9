/*
 * Exports workbooks, some onto a path that already holds a good one, and checks that a failed save
 * leaves the old bytes and no temporary file there and returns a Turkish message naming the path.
 * The failures come from a file-size limit, from tiny private disks and from a plain file standing
 * where a folder is needed. A good workbook has to be saved and read back before the limit or disk
 * is set up, because its bytes are the reference afterwards. Where a child runs the save, its
 * outcome travels back as one string and is compared with the full expected message.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hakedis_fixture.hpp"
#include "pricediff_fixture.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"
#include "report/hakedis_xlsx.hpp"
#include "report/pricediff_xlsx.hpp"
#include "support/files.hpp"
#include "support/small_disk.hpp"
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

#ifndef _WIN32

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
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG; the signal's default action
  // would end the whole test process.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit drops, to 2048 bytes per file. The hard limit stays, so an unprivileged
  // process may raise the soft one back afterwards.
  small.rlim_cur = 2048;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  core::Status failed = Export(path);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  // Put back before the result is judged: a failing ASSERT returns from the test, and the limit
  // would then hold for later tests in this process.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().Text().rfind("Excel dosyası yazılamadı: " + core::ShownPath(path) + ": ", 0), 0u)
      << failed.error().Text();
  EXPECT_EQ(printed, "");
  EXPECT_EQ(zorvet::testing::ReadFile(path), good);
  EXPECT_EQ(TemporaryFilesIn(dir.path()), 0);
#endif
}

// The dates wrap after 300 days: i = 299 is 27 October 2026 and i = 300 is 1 January again, so a
// long list stays within one year. The number text keeps growing, from 100 for the first row to
// 1099 for i = 999.
std::vector<core::PriceDiffRow> PriceLines(int n) {
  std::vector<core::PriceDiffRow> rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back(fx::PriceRow(core::Date{2026, 1, 1}.AddDays(i % 300), i % 2 ? "Motorin" : "Benzin",
                                std::to_string(100 + i).c_str()));
  }
  return rows;
}

std::vector<core::Row> HakedisItems(int n) {
  std::vector<core::Row> rows = {fx::fuelRow("Motorin", "1000")};
  for (int i = 1; i < n; ++i) {
    rows.push_back(fx::workRow(("İş kalemi " + std::to_string(i)).c_str(), "adet", "3", "125.50"));
  }
  return rows;
}

// What a save in a child reports, or what went wrong around it: the old
// workbook must stay byte for byte and no temporary file may be left.
std::string SaveOverAGoodWorkbook(const std::filesystem::path& path, const std::string& good,
                                  const std::function<core::Status()>& save) {
  core::Status saved = save();
  // None of these short English results equals an expected Turkish message, so an unexpected
  // success or a damaged file shows up in the caller's comparison.
  if (saved.ok()) return "written";
  if (zorvet::testing::ReadFile(path) != good) return "the old workbook changed";
  if (TemporaryFilesIn(path.parent_path()) != 0) return "a temporary file was left";
  return saved.error().Text();
}

// The library writes the sheets to temporary files of its own without
// checking those writes: a file-size limit cuts them short, and so does a
// small folder for them.
TEST(WorkbookSave, PartsCutShortByALimitOrASmallTemporaryFolderKeepTheOldWorkbook) {
  zorvet::testing::TempDir dir;
  const std::filesystem::path prices = dir / "fiyat_farki.xlsx", hakedis = dir / "hakedis.xlsx";
  const auto price_rows = PriceLines(1000);
  const auto items = HakedisItems(200);
  core::FixedClock clock = fx::clock();
  const auto save_prices = [&] {
    return ExportPriceDifferenceXLSX(price_rows, prices, "Firma", fx::Dec("45"), fx::PriceOptions(), clock);
  };
  const std::filesystem::path small = dir / "kucuk";
  const auto save_hakedis = [&] {
    return ExportHakedisWorkbook(items, hakedis, fx::meta(), fx::summary(), clock, WorkbookOptions{small});
  };
  ASSERT_TRUE(save_prices().ok());
  ASSERT_TRUE(ExportHakedisWorkbook(items, hakedis, fx::meta(), fx::summary(), clock).ok());
  const std::string good_prices = zorvet::testing::ReadFile(prices), good_hakedis = zorvet::testing::ReadFile(hakedis);

  // The child never restores its limit, since a resource limit ends with the process that set it.
  const std::string limited = zorvet::testing::InChild([&]() -> std::string {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The limit holds for each file on its own, not for their sum. The uncompressed sheet of 1000
    // rows passes 16384 bytes, which is why the expected reason names sheet1.xml and not a full
    // disk.
    limit.rlim_cur = 16 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "SKIP: no file-size limit";
    return SaveOverAGoodWorkbook(prices, good_prices, save_prices);
  });
  const std::string small_folder = zorvet::testing::OnPrivateDisk(
      small, "size=16k", [&] { return SaveOverAGoodWorkbook(hakedis, good_hakedis, save_hakedis); });
  // The old workbook fits on the target's disk, a second copy beside it does not.
  const std::filesystem::path on_small = small / "fiyat_farki.xlsx";
  // Division drops the remainder, so at most 8 KiB stay free beside the old workbook: 50000 bytes
  // give 48 + 8 = 56k, too little for a second copy. This needs a workbook larger than 8 KiB.
  const std::string small_target =
      zorvet::testing::OnPrivateDisk(small, "size=" + std::to_string(good_prices.size() / 1024 + 8) + "k", [&] {
        // The unnamed stream closes at the end of this statement, so the old workbook is complete
        // on the disk before the save starts.
        std::ofstream(on_small, std::ios::binary) << good_prices;
        return SaveOverAGoodWorkbook(on_small, good_prices, [&] {
          return ExportPriceDifferenceXLSX(price_rows, on_small, "Firma", fx::Dec("45"), fx::PriceOptions(), clock);
        });
      });
  const std::string cut = " eksik yazıldı; diskte ya da geçici dosyaların klasöründe yer kalmamış olabilir";
  struct Case {
    const char* name;
    std::string text, path, reason;
  };
  const Case cases[] = {
      {"file-size limit", limited, core::PathText(prices), "xl/worksheets/sheet1.xml" + cut},
      // The workbook itself is written in that folder too.
      {"small temporary folder", small_folder, core::PathText(hakedis), core::kDiskFullText},
      {"small target disk", small_target, core::PathText(on_small), core::kDiskFullText},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GTEST_SKIP returns from the test, so skips are collected here and raised after the loop; the
    // cases that could run are still compared.
    if (zorvet::testing::IsSkip(c.text)) {
      skipped += std::string(c.name) + ": " + c.text + "; ";
      continue;
    }
    EXPECT_EQ(c.text, "Excel dosyası yazılamadı: " + c.path + ": " + c.reason);
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

#else

TEST(WorkbookSave, LimitedAndSmallDisksNeedLinux) {
  GTEST_SKIP() << "file-size limits and private file systems are set up only on Linux";
}

#endif

TEST(WorkbookSave, AWholeWorkbookReplacesTheOldFileAndLeavesNoTemporary) {
  zorvet::testing::TempDir dir;
  const std::filesystem::path path = dir / "hakedis.xlsx";
  {
    // The four bytes are no workbook, so a successful read below proves the replacement. The block
    // closes the stream before the save, as Windows may refuse to replace an open file.
    std::ofstream old(path, std::ios::binary);
    old << "eski";
  }
  ASSERT_TRUE(Export(path).ok());
  std::string error;
  EXPECT_TRUE(zorvet::testing::ReadXlsx(path, &error).has_value()) << error;
  EXPECT_EQ(TemporaryFilesIn(dir.path()), 0);
}

// The library opens names in the ANSI code page, which on Windows may lack
// letters of the folder ("ş" and "ı" on a Western one): the workbook still
// lands under the name as it was given, in a folder made before or by the save.
TEST(WorkbookSave, ATurkishFolderAndNameReachTheDiskUnchanged) {
  for (const bool folder_exists : {true, false}) {
    SCOPED_TRACE(folder_exists ? "folder made before" : "folder made by the save");
    zorvet::testing::TempDir dir;
    const std::filesystem::path folder = dir.path() / core::PathFromText("Hakediş Çıktıları");
    if (folder_exists) {
      ASSERT_TRUE(std::filesystem::create_directories(folder));
    }
    const std::filesystem::path path = folder / core::PathFromText("Şubat hakedişi.xlsx");

    const core::Status saved = Export(path);
    ASSERT_TRUE(saved.ok()) << saved.error().Text();
    std::vector<std::string> names;
    // Directory order is unspecified, but one folder with one file leaves a single possible list.
    // A leftover temporary file or a second, misspelt name would add an entry and break the
    // equality.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(core::PathText(e.path().filename()));
      for (const auto& f : std::filesystem::directory_iterator(e.path()))
        names.push_back(core::PathText(e.path().filename()) + "/" + core::PathText(f.path().filename()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hakediş Çıktıları", "Hakediş Çıktıları/Şubat hakedişi.xlsx"}));
    std::string error;
    auto book = zorvet::testing::ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error;
    const auto sheets = book->sheetNames();
    EXPECT_NE(std::find(sheets.begin(), sheets.end(), "Dizi Pusulası"), sheets.end());
  }
}

TEST(WorkbookSave, AFolderThatCannotBeMadeIsNamedInTheMessage) {
  zorvet::testing::TempDir dir;
  {
    // A regular file under the folder's name makes creating that folder fail. The last check makes
    // sure the save did not clear it out of its way.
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
