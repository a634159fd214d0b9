// Folder and file copies of the backup and restore: what they overwrite, what
// they keep, and that a copy never leaves a half-written file behind.
#include <gtest/gtest.h>

#include "store/file_steps.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_testing.hpp"
#include "support/windows_skips.hpp"

namespace zorvet::store {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Gives each test its own temporary folder. `tmp` is declared first because `src` and `dst` are
// built from its path, and members are initialised in declaration order. The two are only paths
// here; a folder appears when a test writes into it.
class FilesTest : public ::testing::Test {
 protected:
  testing::TempDir tmp{"zorvet-files"};
  fs::path src = tmp.path() / "src";
  fs::path dst = tmp.path() / "dst";
};

TEST_F(FilesTest, CopyTreeOverwritesSameFilesAndKeepsOthers) {
  WriteFile(src / "a.txt", "new a");
  WriteFile(src / "alt" / "b.txt", "new b");
  fs::create_directories(src / "empty");
  WriteFile(dst / "a.txt", "old a");
  WriteFile(dst / "own.txt", "mine");

  ASSERT_TRUE(CopyTree(src, dst).ok());

  EXPECT_EQ(ReadFile(dst / "a.txt"), "new a");
  EXPECT_EQ(ReadFile(dst / "alt" / "b.txt"), "new b");
  EXPECT_EQ(ReadFile(dst / "own.txt"), "mine");
  EXPECT_TRUE(fs::is_directory(dst / "empty"));
  // The whole listing is compared, so a temporary file left by the copy would show as an extra
  // name. Sorting is needed because directory iteration has no fixed order.
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(dst)) left.push_back(PathText(e.path().filename()));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "alt", "b.txt", "empty", "own.txt"}));
}

TEST_F(FilesTest, FailedCopyLeavesTheTargetAsItWas) {
  WriteFile(dst / "a.txt", "old a");
  EXPECT_FALSE(CopyFileTo(src / "missing.txt", dst / "a.txt").ok());
  EXPECT_EQ(ReadFile(dst / "a.txt"), "old a");
  // One entry, the old file: the failed copy leaves no partial file beside its target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dst), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, ACopyLongerThanOneReadArrivesWholeWithItsPermissions) {
  std::string bytes;
  // The bytes of i * 7 alone would repeat after 256, and blocks swapped or copied twice would go
  // unseen. The i / 251 part shifts them: byte 0 is 0, while byte 256 is 1792 + 1, which is 1
  // after the cast.
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 + i / 251);
  WriteFile(src / "big.bin", bytes);
  fs::permissions(src / "big.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(CopyFileTo(src / "big.bin", dst / "big.bin").ok());
  EXPECT_EQ(ReadFile(dst / "big.bin"), bytes);
  // Compared with the source's own status, not with the bits set above, since a platform may keep
  // fewer of them.
  EXPECT_EQ(fs::status(dst / "big.bin").permissions(), fs::status(src / "big.bin").permissions());
}

TEST_F(FilesTest, AFailedCopyNamesTheSourceItCouldNotReadOrTheFolderItCouldNotMake) {
  WriteFile(src / "a.txt", "a");
  WriteFile(dst / "alt", "a file, not a folder");
  struct Case {
    fs::path from, to;
    std::string text;
  };
  // In the first case the error names the source, not the target. In the second, `alt` is a file,
  // so the parent folder of the target cannot be made and the error names that folder.
  const Case cases[] = {
      {src / "missing.txt", dst / "a.txt",
       "dosya okunamadı: " + PathText(src / "missing.txt") + ": dosya ya da klasör bulunamadı"},
      {src / "a.txt", dst / "alt" / "a.txt",
       "klasör oluşturulamadı: " + PathText(dst / "alt") + ": yolun bir parçası klasör değil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(PathText(c.to));
    auto copied = CopyFileTo(c.from, c.to);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error().Text(), c.text);
  }
}

TEST_F(FilesTest, CopyFailsWhereAFileStandsForAFolder) {
  WriteFile(src / "alt" / "b.txt", "b");
  WriteFile(dst / "alt", "a file, not a folder");
  EXPECT_FALSE(CopyTree(src, dst).ok());
  EXPECT_EQ(ReadFile(dst / "alt"), "a file, not a folder");
}

TEST_F(FilesTest, WalkVisitsNamesInByteOrderAndPassesOverFolderLinks) {
#ifdef _WIN32
  GTEST_SKIP() << zorvet::testing::kNoLinksOnWindows;
#endif
  WriteFile(src / "b.txt", "b");
  WriteFile(src / "B.txt", "B");
  WriteFile(src / "a" / "z.txt", "z");
  WriteFile(tmp.path() / "outside" / "secret.txt", "s");
  fs::create_directory_symlink(tmp.path() / "outside", src / "c_link");
  fs::create_symlink(src / "b.txt", src / "d_file_link");
  std::vector<std::string> seen;
  ASSERT_TRUE(WalkSorted(src, [&](const fs::path&, const std::string& rel, bool is_dir) {
                seen.push_back(rel + (is_dir ? "/" : ""));
                return core::Ok();
              }).ok());
  // `B` (0x42) sorts before `a` (0x61), and a folder comes before its content. The folder link is
  // missing altogether, with the file behind it, while the link to a file is visited like a file.
  EXPECT_EQ(seen, (std::vector<std::string>{"B.txt", "a/", "a/z.txt", "b.txt", "d_file_link"}));
}

TEST_F(FilesTest, RenameNeverReplacesAnExistingFile) {
  WriteFile(src / "new.zip", "new");
  WriteFile(src / "old.zip", "old");
  bool exists = false;
  EXPECT_FALSE(RenameNoReplace(src / "new.zip", src / "old.zip", exists).ok());
  EXPECT_TRUE(exists);
  EXPECT_EQ(ReadFile(src / "old.zip"), "old");
  EXPECT_EQ(ReadFile(src / "new.zip"), "new");

  ASSERT_TRUE(RenameNoReplace(src / "new.zip", src / "free.zip", exists).ok());
  EXPECT_EQ(ReadFile(src / "free.zip"), "new");
  EXPECT_FALSE(fs::exists(src / "new.zip"));
}

TEST_F(FilesTest, StagedFilesChangeNothingUntilCommit) {
  WriteFile(src / "a.txt", "new a");
  WriteFile(src / "yeni" / "b.txt", "new b");
  WriteFile(dst / "a.txt", "old a");
  {
    StagedFiles staged;
    ASSERT_TRUE(staged.StageTree(src, dst).ok());
    EXPECT_EQ(ReadFile(dst / "a.txt"), "old a");
    EXPECT_FALSE(fs::exists(dst / "yeni" / "b.txt"));
    ASSERT_TRUE(staged.Commit().ok());
  }
  EXPECT_EQ(ReadFile(dst / "a.txt"), "new a");
  EXPECT_EQ(ReadFile(dst / "yeni" / "b.txt"), "new b");
  // Three entries: `a.txt`, `yeni` and `yeni/b.txt`. The count comes after the block, once the
  // staging object is gone, so nothing it used may remain.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dst), fs::recursive_directory_iterator()), 3);
}

TEST_F(FilesTest, DroppedStagingLeavesNoTraceOfItself) {
  WriteFile(src / "a.txt", "new a");
  WriteFile(src / "derin" / "alt" / "b.txt", "new b");
  WriteFile(src / "z" / "c.txt", "new c");
  WriteFile(dst / "a.txt", "old a");
  WriteFile(dst / "z", "a file where the archive has a folder");
  {
    StagedFiles staged;
    // `z` is a file in the target and a folder in the source, so staging fails. Leaving the block
    // destroys the uncommitted object, and afterwards neither staged files nor the folders `derin`
    // and `derin/alt` may be there.
    EXPECT_FALSE(staged.StageTree(src, dst).ok());
  }
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(dst)) left.push_back(PathText(e.path().filename()));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "z"}));
  EXPECT_EQ(ReadFile(dst / "a.txt"), "old a");
}

TEST_F(FilesTest, StagingRefusesAFolderAsTarget) {
  WriteFile(src / "a.txt", "a");
  fs::create_directories(dst / "a.txt");
  StagedFiles staged;
  EXPECT_FALSE(staged.Stage(src / "a.txt", dst / "a.txt").ok());
}

TEST(WorkDir, IsRemovedWithItsContent) {
  fs::path kept;
  {
    auto dir = WorkDir::Create("zorvet_backup_");
    ASSERT_TRUE(dir.ok());
    // A copy of the path, because the check below runs after `dir` is destroyed.
    kept = dir->path();
    EXPECT_EQ(PathText(kept.filename()).rfind("zorvet_backup_", 0), 0u);
    testing::WriteFile(kept / "data" / "x.db", "x");
  }
  EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
}  // namespace zorvet::store
