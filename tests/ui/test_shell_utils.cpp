// Window sizes, liter texts, the save dialog's extension rule,
// what may be opened with the system and the font configuration read ahead.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <QCoreApplication>
#include <QFontDatabase>

#include "support/temp_dir.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/shell/platform.hpp"
#include "ui/shell/util.hpp"
#include "ui/shell/window_size.hpp"
#include "ui/shell/worktype.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using namespace zorvet::ui;
using zorvet::testing::TempDir;

namespace {

void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(WindowSize, MainWindowFromScreen) {
  struct Case {
    float w, h, scale;
    WindowSize want;
  } cases[] = {
      {1920, 1017, 1, {1600, 940}},
      {1920, 1017, 1.5f, {1256, 654}},  // the room is below the smallest size: the room wins
      {0, 0, 1, {1600, 940}},           // no screen size
      {20, 20, 1, {1100, 700}},         // no room at all
      {1366, 705, 1, {1342, 681}},
      {1366, 705, 0, {1342, 681}},  // a scale of 0 counts as 1
      {1366, 705, -2, {1342, 681}},
      {2560, 0, 1, {1600, 940}},  // one axis unknown
      {3840, 2100, 2, {1600, 940}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitWindowSize(c.w, c.h, c.scale), c.want) << c.w << "x" << c.h << "@" << c.scale;
  }
}

TEST(WindowSize, SecondaryWindowIsCutToTheRoomOnly) {
  struct Case {
    float req_w, req_h, w, h, scale;
    WindowSize want;
  } cases[] = {
      {1320, 880, 1280, 720, 1.25f, {1000, 552}},
      {1320, 880, 0, 0, 1, {1320, 880}},  // no screen size: the request
      {1320, 880, 1920, 1017, 1, {1320, 880}},
      {1320, 880, 10, 10, 1, {1320, 880}},  // no room: the request, no lower bound applies
      {900, 600, 800, 500, 0, {776, 476}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitSubWindowSize(c.req_w, c.req_h, c.w, c.h, c.scale), c.want) << c.w << "x" << c.h;
}

TEST(Liters, NormalizedForEntry) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"   ", ""},
      {"", ""},
      {"22279,29", "22.279,29"},
      {" 1234,123456 ", "1.234,12346"},
      {"1.234,5", "1.234,5"},
      {"1.234", "1,234"},  // without a comma the point is the decimal point
      {"0", "0"},
      {"0,000", "0,000"},
      {"abc", "abc"},
      {"-12,5", "-12,5"},
      {"1000000", "1.000.000"},
      {"2,000004", "2"},
      {"2,000005", "2,00001"},  // half away from zero at the fifth decimal
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeLitersForEntry(c.in), c.want) << c.in;
}

TEST(SaveDialog, MissingExtensionIsAppended) {
  struct Case {
    const char* path;
    const char* want;
  } cases[] = {
      {"/home/u/liste", "/home/u/liste.csv"},
      {"/home/u/liste.CSV", "/home/u/liste.CSV"},
      {"/home/u/liste.csv", "/home/u/liste.csv"},
      {"/home/u/liste.txt", "/home/u/liste.txt.csv"},
      {"/home/u/a.b/liste", "/home/u/a.b/liste.csv"},  // a point in a folder name does not count
      {"C:\\Kayitlar.2026\\liste", "C:\\Kayitlar.2026\\liste.csv"},
      {"liste.", "liste..csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompleteExtension(c.path, ".csv"), c.want) << c.path;
  EXPECT_EQ(CompleteExtension("/x/rapor.XLSX", ".xlsx"), "/x/rapor.XLSX");
}

TEST(OpenWithSystem, OnlyWrittenFileTypesAndFoldersAreHandedOver) {
  TempDir tmp;
  for (const char* name : {"rapor.xlsx", "rapor.PDF", "fiyat.csv", "yedek.zip", "not.txt", "zorvet.exe", "betik.sh",
                           "kisayol.lnk", "uzantisiz"})
    WriteText(tmp / name, "x");
  fs::create_symlink(tmp / "rapor.xlsx", tmp / "bag.xlsx");
  fs::create_directories(tmp / "klasör with spaces");

  struct Case {
    fs::path path;
    bool allowed;
  } cases[] = {
      {tmp / "rapor.xlsx", true},
      {tmp / "rapor.PDF", true},
      {tmp / "fiyat.csv", true},
      {tmp / "yedek.zip", true},
      {tmp / "not.txt", true},
      {tmp / "klasör with spaces", true},
      {tmp / "zorvet.exe", false},
      {tmp / "betik.sh", false},
      {tmp / "kisayol.lnk", false},
      {tmp / "uzantisiz", false},
      {tmp / "bag.xlsx", false},  // a link, even to an allowed file
      {tmp / "yok.xlsx", false},
      {"\\\\sunucu\\paylasim\\rapor.xlsx", false},
      {"//sunucu/paylasim/rapor.xlsx", false},
      {"https://example.com/rapor.pdf", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto status = CheckOpenable(c.path);
    EXPECT_EQ(status.ok(), c.allowed) << c.path;
    if (!status.ok()) {
      EXPECT_TRUE(status.error().Is(core::ErrorKind::UserInput));
      EXPECT_FALSE(status.error().message.empty());
    }
  }
  EXPECT_EQ(CheckOpenable(tmp / "zorvet.exe").error().message,
            "Bu dosya türü sistem ile açılamaz: " + (tmp / "zorvet.exe").string());
  EXPECT_EQ(CheckOpenable("\\\\sunucu\\x.pdf").error().message,
            "Ağ yolları ve adresler sistem ile açılmaz: \\\\sunucu\\x.pdf");
}

// A platform layer that hands everything over: the shared call still refuses.
TEST(OpenWithSystem, SharedCallChecksBeforeThePlatform) {
  struct Trusting final : Platform {
    std::vector<fs::path> opened;
    std::pair<float, float> ScreenWorkArea() override { return {0, 0}; }
    float ScreenScale() override { return 1; }
    core::Status OpenWithSystem(const fs::path& path) override {
      opened.push_back(path);
      return core::Ok();
    }
    core::Status RestartApplication() override { return core::Ok(); }
  } platform;
  TempDir tmp;
  WriteText(tmp / "rapor.pdf", "x");
  WriteText(tmp / "zorvet.exe", "x");
  fs::create_symlink(tmp / "rapor.pdf", tmp / "bag.pdf");
  for (const fs::path& refused : {tmp / "zorvet.exe", tmp / "bag.pdf", fs::path("\\\\sunucu\\rapor.pdf"),
                                  fs::path("https://example.com/rapor.pdf")}) {
    SCOPED_TRACE(refused.string());
    auto status = OpenWithSystem(platform, refused);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().Is(core::ErrorKind::UserInput));
  }
  EXPECT_TRUE(platform.opened.empty());
  EXPECT_TRUE(OpenWithSystem(platform, tmp / "rapor.pdf").ok());
  EXPECT_EQ(platform.opened, std::vector<fs::path>{tmp / "rapor.pdf"});
}

// Paths read from the store open only as documents: never a folder or a text file.
TEST(OpenWithSystem, StoredDocumentsAreDocumentsOnly) {
  struct Trusting final : Platform {
    std::vector<fs::path> opened;
    std::pair<float, float> ScreenWorkArea() override { return {0, 0}; }
    float ScreenScale() override { return 1; }
    core::Status OpenWithSystem(const fs::path& path) override {
      opened.push_back(path);
      return core::Ok();
    }
    core::Status RestartApplication() override { return core::Ok(); }
  } platform;
  TempDir tmp;
  for (const char* name : {"rapor.pdf", "hakedis.XLSX", "fiyat.csv", "yedek.zip", "not.txt"})
    WriteText(tmp / name, "x");
  fs::create_directories(tmp / "klasor.pdf");
  fs::create_symlink(tmp / "rapor.pdf", tmp / "bag.pdf");
  for (const fs::path& refused : {tmp / "not.txt", tmp / "klasor.pdf", tmp / "bag.pdf", tmp / "yok.pdf"}) {
    SCOPED_TRACE(refused.string());
    auto status = OpenStoredDocument(platform, refused);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().Is(core::ErrorKind::UserInput));
  }
  EXPECT_TRUE(platform.opened.empty());
  for (const char* name : {"rapor.pdf", "hakedis.XLSX", "fiyat.csv", "yedek.zip"})
    EXPECT_TRUE(OpenStoredDocument(platform, tmp / name).ok()) << name;
  EXPECT_EQ(platform.opened.size(), 4u);
  // The program's own folders still open where a button asks for a folder.
  EXPECT_TRUE(OpenWithSystem(platform, tmp.path()).ok());
}

TEST(FuelWork, RefusalText) {
  EXPECT_EQ(FuelWorkRefusal("EPDK fiyat sorgusu", "Okul Temizliği", "Hizmet Alımı"),
            "EPDK fiyat sorgusu yalnızca akaryakıt işlerinde kullanılır.\n\n"
            "Okul Temizliği işinin hakediş türü: Hizmet Alımı\n\n"
            "Bu tür işlerde EPDK endeksli fiyat farkı uygulanmaz. Akaryakıt hakedişi hazırlayacaksanız Firma ve "
            "Sözleşmeler ekranından işin hakediş türünü \"Akaryakıt Mal Alımı\" olarak seçin.");
}

TEST(SystemFonts, TheConfigurationReadBesideTheToolkitLeavesItsFontDatabaseWhole) {
  std::jthread read = StartSystemFontRead();
  EXPECT_TRUE(read.joinable());  // Qt here reads fontconfig's configuration
  zorvet::testing::TestApplication();
  if (read.joinable()) read.join();
  const QStringList families = QFontDatabase::families();
  EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans"))) << families.join(", ").toStdString();
}

// A start that ends early lets the read go; a toolkit started after it reads
// the configuration afresh and finds the same fonts. A suite of its own, so
// ctest runs it in a process where no toolkit holds the configuration yet.
TEST(SystemFontsDropped, ADroppedReadLeavesTheToolkitsOwnReadWhole) {
  if (QCoreApplication::instance()) GTEST_SKIP() << "the toolkit of an earlier test holds the configuration";
  std::jthread read = StartSystemFontRead();
  DropSystemFontRead(read);
  EXPECT_FALSE(read.joinable());
  DropSystemFontRead(read);  // nothing left to drop
  zorvet::testing::TestApplication();
  const QStringList families = QFontDatabase::families();
  EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans"))) << families.join(", ").toStdString();
}
