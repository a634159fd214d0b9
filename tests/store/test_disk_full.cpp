// A backup or a restore on a full disk says so in Turkish instead of the
// system's "Input/output error". Each case runs in a child process with a
// small file system of its own, mounted where only that child sees it.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(DiskFull, NeedsAPrivateFileSystem) { GTEST_SKIP() << "a small private file system is mounted only on Linux"; }

#else
#include <unistd.h>

#include <functional>

#include "archive_fixture.hpp"
#include "core/write_errors.hpp"
#include "support/files.hpp"
#include "support/small_disk.hpp"

namespace zorvet::store {
namespace {

using testing::WriteFile;

std::string Noise(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (auto& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

class DiskFull : public ArchiveFixture {
 public:
  void SetUp() override {
    ArchiveFixture::SetUp();
    // The children open their own store on the small disk.
    service.reset();
    store.reset();
  }
  fs::path disk = root / "disk";

  // Inside a child on a private disk: TMPDIR on `tmp` (unless empty), a store
  // and its archive under `data`, then `body`; what failed before it, or what
  // it returns.
  std::string WithArchive(const fs::path& tmp, const fs::path& data,
                          const std::function<std::string(Store&, Archive&)>& body) {
    if (!tmp.empty()) ::setenv("TMPDIR", tmp.c_str(), 1);
    fs::create_directories(data / "data");
    auto s = Store::Open(data / "data" / "brevol.db", clock);
    if (!s) return "store: " + s.error().Text();
    auto svc = NewArchive(**s, data);
    if (!svc) return "service: " + svc.error().Text();
    return body(**s, **svc);
  }

  // An archive with a 3 MB export, made on the ordinary disk; empty when the
  // backup failed (the failure is reported).
  fs::path SourceArchive() {
    OpenStore();
    WriteFile(root / "exports" / "big.bin", Noise(3 * 1024 * 1024));
    auto made = service->CreateBackup("");
    EXPECT_TRUE(made.ok());
    if (!made.ok()) return {};
    fs::rename(made.path, root / "source.zip");
    service.reset();
    store.reset();
    return root / "source.zip";
  }
};

TEST_F(DiskFull, ABackupThatFillsTheDiskSaysSo) {
  const std::string text = testing::OnPrivateDisk(disk, "size=3m", [&]() -> std::string {
    const fs::path data = disk / "root";
    return WithArchive(disk, data, [&](Store&, Archive& svc) -> std::string {
      WriteFile(data / "exports" / "big.bin", Noise(1800 * 1024));
      const PathOutcome made = svc.CreateBackup("");
      if (made.ok()) return "the backup succeeded";
      if (!fs::is_empty(data / "backups")) return "an archive was left in the backup folder";
      return made.status.error().Text();
    });
  });
  if (testing::IsSkip(text)) GTEST_SKIP() << text;
  EXPECT_EQ(text, core::kDiskFullText);
}

TEST_F(DiskFull, ARestoreThatWouldNotFitIsRefusedBeforeAnythingIsWritten) {
  // The archive is made on the ordinary disk and restored on the small one.
  const fs::path source = SourceArchive();
  if (source.empty()) return;
  const std::string text = testing::OnPrivateDisk(disk, "size=8m", [&]() -> std::string {
    const fs::path data = disk / "root";
    return WithArchive(disk, data, [&](Store&, Archive& svc) -> std::string {
      WriteFile(data / "exports" / "own.txt", "live");
      const PathOutcome restored = svc.RestoreBackup(source);
      if (restored.ok()) return "the restore succeeded";
      if (testing::ReadFile(data / "exports" / "own.txt") != "live" || fs::exists(data / "exports" / "big.bin")) {
        return "the user's files changed";
      }
      return restored.status.error().Text();
    });
  });
  if (testing::IsSkip(text)) GTEST_SKIP() << text;
  EXPECT_EQ(text, "Yedeği açmak için diskte yeterli boş alan yok.");
}

// Only the user's folder is small: the check of free room passes and the
// copies beside the user's files are the ones that fail.
TEST_F(DiskFull, ARestoreWhoseFolderIsTooSmallOrReadOnlySaysWhyAndNamesTheTarget) {
  const fs::path source = SourceArchive();
  if (source.empty()) return;
  const fs::path data = root / "other";
  struct Case {
    const char* name;
    bool read_only;
    std::string text;
  };
  const Case cases[] = {
      {"full", false, core::kDiskFullText},
      {"read-only", true, "dosya kopyalanamadı: " + PathText(data / "exports" / "big.bin") + ": disk salt okunur"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = testing::OnPrivateDisk(
        data / "exports", "size=1m",
        [&]() -> std::string {
          return WithArchive({}, data, [&](Store&, Archive& svc) -> std::string {
            if (!c.read_only) WriteFile(data / "exports" / "own.txt", "live");
            const PathOutcome restored = svc.RestoreBackup(source);
            if (restored.ok()) return "the restore succeeded";
            const std::vector<std::string> left =
                c.read_only ? std::vector<std::string>{} : std::vector<std::string>{"own.txt"};
            if (Names(data / "exports") != left) return "the export folder changed";
            if (!c.read_only && testing::ReadFile(data / "exports" / "own.txt") != "live") return "own.txt changed";
            return restored.status.error().Text();
          });
        },
        c.read_only);
    if (testing::IsSkip(text)) GTEST_SKIP() << text;
    EXPECT_EQ(text, c.text);
  }
}

// The user files are packed from where they lie; the working folder holds
// the database's copy, and a folder too small for it says so.
TEST_F(DiskFull, ABackupWhoseWorkingFolderCannotHoldTheDatabaseSaysTheDiskIsFull) {
  const fs::path small_tmp = root / "small-tmp";
  const std::string text = testing::OnPrivateDisk(small_tmp, "size=1m", [&]() -> std::string {
    const fs::path data = root / "other";
    return WithArchive(small_tmp, data, [&](Store& s, Archive& svc) -> std::string {
      auto filled = s.Write([](Db& db) {
        return store::Exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                           "INSERT INTO operations(operation_type, title, notes, created_at) "
                           "SELECT 'price_query', 'sorgu ' || i, hex(randomblob(1000)), '2026-03-05T10:00:00' FROM n");
      });
      if (!filled) return "fill: " + filled.error().Text();
      WriteFile(data / "exports" / "big.bin", Noise(2 * 1024 * 1024));
      const PathOutcome made = svc.CreateBackup("");
      if (made.ok()) return "the backup succeeded";
      if (!fs::is_empty(small_tmp)) return "the working folder was left";
      if (!fs::is_empty(data / "backups")) return "an archive was left in the backup folder";
      return made.status.error().Text();
    });
  });
  if (testing::IsSkip(text)) GTEST_SKIP() << text;
  EXPECT_EQ(text, core::kDiskFullText);
}

// A working folder with room for the database's copy only: the user files
// never pass through it, so the backup succeeds.
TEST_F(DiskFull, ABackupNeedsNoWorkingRoomForTheUserFiles) {
  const fs::path small_tmp = root / "small-tmp";
  const std::string text = testing::OnPrivateDisk(small_tmp, "size=1m", [&]() -> std::string {
    const fs::path data = root / "other";
    return WithArchive(small_tmp, data, [&](Store&, Archive& svc) -> std::string {
      WriteFile(data / "exports" / "big.bin", Noise(2 * 1024 * 1024));
      const PathOutcome made = svc.CreateBackup("");
      if (!made.ok()) return made.status.error().Text();
      if (!fs::is_empty(small_tmp)) return "the working folder was left";
      for (const auto& e : testing::ReadZip(made.path))
        if (e.name == "exports/big.bin") return e.content == Noise(2 * 1024 * 1024) ? "packed" : "damaged";
      return "the export is missing";
    });
  });
  if (testing::IsSkip(text)) GTEST_SKIP() << text;
  EXPECT_EQ(text, "packed");
}

}  // namespace
}  // namespace zorvet::store

#endif
