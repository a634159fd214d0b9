// The one file copy: the folder made, no partial target, our own reasons,
// and a full disk told as such.
#include <gtest/gtest.h>

#include <fstream>

#include "core/file_copy.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"
#include "support/files.hpp"
#include "support/small_disk.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::core {
namespace {

namespace fs = std::filesystem;
using zorvet::testing::ReadFile;
using zorvet::testing::TempDir;

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(PathText(e.path().filename()));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CopyFileTo, MakesTheFolderAndLeavesNoPartialFile) {
  TempDir tmp;
  WriteText(tmp / "a.xlsx", "workbook bytes");
  ASSERT_TRUE(CopyFileTo(tmp / "a.xlsx", tmp / "arsiv" / "2026" / "b.xlsx").ok());
  EXPECT_EQ(ReadFile(tmp / "arsiv" / "2026" / "b.xlsx"), "workbook bytes");
  EXPECT_EQ(Names(tmp / "arsiv" / "2026"), std::vector<std::string>{"b.xlsx"});  // no temporary left behind

  // A copy that fails keeps an existing destination and leaves nothing new.
  WriteText(tmp / "dst.xlsx", "old");
  auto missing = CopyFileTo(tmp / "missing.xlsx", tmp / "dst.xlsx");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(),
            "dosya okunamadı: " + PathText(tmp / "missing.xlsx") + ": dosya ya da klasör bulunamadı");
  EXPECT_EQ(ReadFile(tmp / "dst.xlsx"), "old");
  // The destination cannot be replaced (a folder stands there): the temporary goes too.
  fs::create_directories(tmp / "taken.xlsx" / "inner");
  auto taken = CopyFileTo(tmp / "a.xlsx", tmp / "taken.xlsx");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().Text().rfind("dosya yerine konamadı: " + PathText(tmp / "taken.xlsx") + ": ", 0), 0u)
      << taken.error().Text();
  for (const std::string& name : Names(tmp.path())) EXPECT_FALSE(IsTempName(name)) << name;
}

TEST(CopyFileTo, AFullDiskSaysSoAndLeavesNoTemporary) {
  TempDir tmp;
  WriteText(tmp / "big.bin", std::string(256 * 1024, 'x'));
  const fs::path disk = tmp / "disk";
  const std::string text = testing::OnPrivateDisk(disk, "size=64k", [&]() -> std::string {
    auto copied = CopyFileTo(tmp / "big.bin", disk / "arsiv" / "big.bin");
    if (copied.ok()) return "the copy succeeded";
    std::string out = copied.error().Text();
    for (const auto& e : fs::directory_iterator(disk / "arsiv")) out += " | left: " + PathText(e.path().filename());
    return out;
  });
  if (testing::IsSkip(text)) GTEST_SKIP() << text;
  EXPECT_EQ(text, kDiskFullText);
}

}  // namespace
}  // namespace zorvet::core
