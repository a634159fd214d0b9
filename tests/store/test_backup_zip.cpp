// Packing and extracting backup archives, and the refusal of entry names that
// could write outside the working folder.
#include <gtest/gtest.h>

#include "store/backup_zip.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_testing.hpp"

namespace zorvet::store {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using testing::WriteZip;
namespace fs = std::filesystem;

// Checks the zip layer by itself, without a store: which entry names are accepted, what
// ZipDirectory packs and what UnzipTo writes or refuses. The name rules are first tested directly
// through SafeEntryName, then again through UnzipTo with archives holding such names. ZipTest
// supplies paths for a source folder, an output folder and an archive. Archives that ZipDirectory
// is not used for, such as ones with links or escaping names, are made with WriteZip.
struct NameCase {
  std::string name;
  bool safe;
  bool is_dir;
};

TEST(SafeEntryName, AcceptsOnlyPlainRelativePaths) {
  // Names are refused, not normalized: "a/./b" and "exports/.." fail although both stay inside the
  // folder. One trailing slash marks a folder, two fail as an empty part. A colon counts only
  // after a single leading letter, so "10:30 rapor.txt" passes and "c:x.txt" does not. A backslash
  // is refused anywhere, as are bytes that are not UTF-8.
  const NameCase cases[] = {
      {"YEDEK_BILGISI.json", true, false},
      {"data/brevol.db", true, false},
      {"exports/alt/\xC3\xA7izelge.xlsx", true, false},
      {"exports/bo\xC5\x9F/", true, true},
      {"10:30 rapor.txt", true, false},
      {"", false, false},
      {"/etc/passwd", false, false},
      {"../x.txt", false, false},
      {"exports/../../x.txt", false, false},
      {"exports/..", false, false},
      {"..", false, false},
      {".", false, false},
      {"./a.txt", false, false},
      {"a/./b", false, false},
      {"a//b", false, false},
      {"a/b//", false, false},
      {"/", false, false},
      {"a\\b.txt", false, false},
      {"..\\x.txt", false, false},
      {"C:/Windows/x", false, false},
      {"c:x.txt", false, false},
      {"bad\xFF.txt", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool is_dir = false;
    EXPECT_EQ(SafeEntryName(c.name, is_dir), c.safe);
    // For a refused name the flag has no defined meaning here, so it is not compared.
    if (c.safe) {
      EXPECT_EQ(is_dir, c.is_dir);
    }
  }
}

class ZipTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialized in order of declaration, and the paths
  // below are built from it.
  testing::TempDir tmp{"zorvet-zip"};
  fs::path src = tmp.path() / "src";
  fs::path out = tmp.path() / "out";
  fs::path archive = tmp.path() / "a.zip";
};

TEST_F(ZipTest, PacksFilesInByteOrderWithoutFolderEntries) {
  WriteFile(src / "YEDEK_BILGISI.json", "{}");
  WriteFile(src / "data" / "brevol.db", std::string(100000, 'x'));
  WriteFile(src / "exports" / "b.txt", "b");
  WriteFile(src / "exports" / "a" / u8"\u00e7.txt", "c");
  WriteFile(src / "history_reports" / "r.xlsx", "r");
  WriteFile(src / "tickets" / "t.txt", "t");
  fs::create_directories(src / "exports" / "empty");

  ASSERT_TRUE(ZipDirectory(src, archive).ok());

  const auto entries = testing::ReadZip(archive);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"YEDEK_BILGISI.json", "data/brevol.db", "exports/a/\xC3\xA7.txt",
                                             "exports/b.txt", "history_reports/r.xlsx", "tickets/t.txt"}));
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.method, ZIP_CM_DEFLATE);
    // MS-DOS packs the date as years since 1980, month and day: 0 << 9 | 1 << 5 | 1 = 0x21 in the
    // high half, with time 0 in the low half. A fixed stamp keeps the files' own times out of the
    // archive.
    EXPECT_EQ(e.dos_time_date, 0x00210000u);  // 1980-01-01 00:00
    // Byte C3 starts the encoded letter in the one name that is not ASCII. Plain ASCII names must
    // not carry the flag.
    EXPECT_EQ(e.utf8_flag, e.name.find('\xC3') != std::string::npos);
  }
  EXPECT_EQ(entries[1].content, std::string(100000, 'x'));
}

TEST_F(ZipTest, NeverWritesOverAnExistingArchive) {
  WriteFile(src / "a.txt", "a");
  WriteFile(archive, "older backup");
  EXPECT_FALSE(ZipDirectory(src, archive).ok());
  // The failure alone is not enough: the old file must not have been truncated before the call
  // gave up.
  EXPECT_EQ(ReadFile(archive), "older backup");
}

TEST_F(ZipTest, ExtractsWhatItPacked) {
  WriteFile(src / "data" / "brevol.db", "db");
  WriteFile(src / "exports" / "alt" / "x.txt", "x");
  ASSERT_TRUE(ZipDirectory(src, archive).ok());
  ASSERT_TRUE(UnzipTo(archive, out).ok());
  EXPECT_EQ(ReadFile(out / "data" / "brevol.db"), "db");
  EXPECT_EQ(ReadFile(out / "exports" / "alt" / "x.txt"), "x");
}

TEST_F(ZipTest, CreatesFolderEntriesAndWritesLinksAsPlainFiles) {
  // A link entry stores its target as content. Written out as a plain file holding that text, it
  // cannot lead a later entry or a reader to another place.
  WriteZip(archive, {{"exports/empty/", ""}, {"exports/link", "/etc/passwd", true}});
  ASSERT_TRUE(UnzipTo(archive, out).ok());
  EXPECT_TRUE(fs::is_directory(out / "exports" / "empty"));
  EXPECT_FALSE(fs::is_symlink(out / "exports" / "link"));
  EXPECT_EQ(ReadFile(out / "exports" / "link"), "/etc/passwd");
}

TEST_F(ZipTest, RefusesEntriesThatLeaveTheFolder) {
  const std::string names[] = {
      "../x.txt", "exports/../../x.txt", "/tmp/zorvet-zip-abs.txt", "a\\..\\x.txt", "C:/x.txt", "exports//x.txt", "./"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // Each round starts with an empty folder, or first.txt from the round before would satisfy the
    // check below.
    fs::remove_all(out);
    fs::create_directories(out);
    WriteZip(archive, {{"first.txt", "1"}, {name, "escaped"}, {"last.txt", "3"}});
    const auto st = UnzipTo(archive, out);
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.error().Is(core::ErrorKind::Archive));
    EXPECT_EQ(st.error().Text(), "Yedek arşivinde geçersiz dosya yolu bulundu.");
    // Names are checked entry by entry during extraction, so what came before the bad name is
    // already on disk. A caller has to discard the folder after a failure.
    EXPECT_TRUE(fs::exists(out / "first.txt"));
    EXPECT_FALSE(fs::exists(out / "last.txt"));
    // Both "../x.txt" and "exports/../../x.txt" would land here, one level above the output
    // folder.
    EXPECT_FALSE(fs::exists(tmp.path() / "x.txt"));
    EXPECT_FALSE(fs::exists("/tmp/zorvet-zip-abs.txt"));
  }
}

TEST_F(ZipTest, ReportsAFileThatIsNoArchive) {
  WriteFile(archive, "this is not a zip file at all");
  const auto st = UnzipTo(archive, out);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Is(core::ErrorKind::Archive));
  // Finding the prefix at position 0 means the text starts with it.
  EXPECT_EQ(st.error().Text().rfind("Yedek dosyası açılamadı: ", 0), 0u) << st.error().Text();
  EXPECT_GT(st.error().Text().size(), std::string("Yedek dosyası açılamadı: ").size());
  // The reason is ours, not the library's English.
  EXPECT_EQ(st.error().Text(), "Yedek dosyası açılamadı: dosya bir ZIP arşivi değil");
}

TEST_F(ZipTest, FailsOnADamagedEntry) {
  const std::string content(4096, 'q');
  WriteZip(archive, {{"data/brevol.db", content, false, true}});
  auto bytes = ReadFile(archive);
  // The content can be found in the raw bytes only if the entry is stored without compression, and
  // the assertion below makes sure of that.
  const auto pos = bytes.find(content);
  ASSERT_NE(pos, std::string::npos);
  // One byte changes inside the data while the zip headers stay intact, so the archive still opens
  // and the damage shows only when the entry is read against its checksum.
  bytes[pos + 100] = 'Z';
  WriteFile(archive, bytes);
  const auto st = UnzipTo(archive, out);
  ASSERT_FALSE(st.ok());
  // Damaged data is reported under another kind than a bad name or a file that is no zip, so code
  // that tests for Archive alone would miss it.
  EXPECT_FALSE(st.error().Is(core::ErrorKind::Archive));
}

TEST_F(ZipTest, FailsWhereAFileStandsForAFolder) {
  // Each name is acceptable by itself. The clash appears only on disk, where the first entry has
  // made "exports" a file and the second needs it as a folder.
  WriteZip(archive, {{"exports", "a file"}, {"exports/x.txt", "x"}});
  EXPECT_FALSE(UnzipTo(archive, out).ok());
}

}  // namespace
}  // namespace zorvet::store
