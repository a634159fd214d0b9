// A backup or a restore on a full disk says so in Turkish instead of the
// system's "Input/output error". Each case runs in a child process with a
// small file system of its own, mounted where only that child sees it.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(DiskFull, NeedsAPrivateFileSystem) { GTEST_SKIP() << "a small private file system is mounted only on Linux"; }

#else
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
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

// Runs `body` in a child whose `dir` is a fresh file system of `size` (mount
// option text, e.g. "4m"); gives what the body returned, or "SKIP: ..." when
// no private file system can be made here.
std::string OnSmallDisk(const fs::path& dir, const std::string& size, const std::function<std::string()>& body) {
  fs::create_directories(dir);
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
      out = "SKIP: no private file system: " + std::string(std::strerror(errno));
    } else {
      out = body();
    }
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + std::to_string(status);
  return text;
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
};

TEST_F(DiskFull, ABackupThatFillsTheDiskSaysSo) {
  const std::string text = OnSmallDisk(disk, "3m", [&]() -> std::string {
    ::setenv("TMPDIR", disk.c_str(), 1);
    const fs::path data = disk / "root";
    fs::create_directories(data / "data");
    auto s = Store::Open(data / "data" / "brevol.db", clock);
    if (!s) return "store: " + s.error().Text();
    auto svc = NewArchive(**s, data);
    if (!svc) return "service: " + svc.error().Text();
    WriteFile(data / "exports" / "big.bin", Noise(1800 * 1024));
    const PathOutcome made = (*svc)->CreateBackup("");
    if (made.ok()) return "the backup succeeded";
    if (!fs::is_empty(data / "backups")) return "an archive was left in the backup folder";
    return made.status.error().Text();
  });
  if (text.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << text;
  EXPECT_EQ(text, core::kDiskFullText);
}

TEST_F(DiskFull, ARestoreThatWouldNotFitIsRefusedBeforeAnythingIsWritten) {
  // The archive is made on the ordinary disk and restored on the small one.
  {
    OpenStore();
    WriteFile(root / "exports" / "big.bin", Noise(3 * 1024 * 1024));
    auto made = service->CreateBackup("");
    ASSERT_TRUE(made.ok());
    fs::rename(made.path, root / "source.zip");
    service.reset();
    store.reset();
  }
  const fs::path source = root / "source.zip";
  const std::string text = OnSmallDisk(disk, "8m", [&]() -> std::string {
    ::setenv("TMPDIR", disk.c_str(), 1);
    const fs::path data = disk / "root";
    fs::create_directories(data / "data");
    auto s = Store::Open(data / "data" / "brevol.db", clock);
    if (!s) return "store: " + s.error().Text();
    auto svc = NewArchive(**s, data);
    if (!svc) return "service: " + svc.error().Text();
    WriteFile(data / "exports" / "own.txt", "live");
    const PathOutcome restored = (*svc)->RestoreBackup(source);
    if (restored.ok()) return "the restore succeeded";
    if (testing::ReadFile(data / "exports" / "own.txt") != "live" || fs::exists(data / "exports" / "big.bin")) {
      return "the user's files changed";
    }
    return restored.status.error().Text();
  });
  if (text.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << text;
  EXPECT_EQ(text, "Yedeği açmak için diskte yeterli boş alan yok.");
}

// Only the user's folder is small: the check of free room passes and the
// copies beside the user's files are the ones that fail.
TEST_F(DiskFull, ARestoreWhoseFolderIsTooSmallOrReadOnlySaysWhyAndNamesTheTarget) {
  {
    OpenStore();
    WriteFile(root / "exports" / "big.bin", Noise(3 * 1024 * 1024));
    auto made = service->CreateBackup("");
    ASSERT_TRUE(made.ok());
    fs::rename(made.path, root / "source.zip");
    service.reset();
    store.reset();
  }
  const fs::path source = root / "source.zip";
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
          fs::create_directories(data / "data");
          auto s = Store::Open(data / "data" / "brevol.db", clock);
          if (!s) return "store: " + s.error().Text();
          auto svc = NewArchive(**s, data);
          if (!svc) return "service: " + svc.error().Text();
          if (!c.read_only) WriteFile(data / "exports" / "own.txt", "live");
          const PathOutcome restored = (*svc)->RestoreBackup(source);
          if (restored.ok()) return "the restore succeeded";
          const std::vector<std::string> left =
              c.read_only ? std::vector<std::string>{} : std::vector<std::string>{"own.txt"};
          if (Names(data / "exports") != left) return "the export folder changed";
          if (!c.read_only && testing::ReadFile(data / "exports" / "own.txt") != "live") return "own.txt changed";
          return restored.status.error().Text();
        },
        c.read_only);
    if (testing::IsSkip(text)) GTEST_SKIP() << text;
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(DiskFull, ABackupWhoseWorkingFolderHoldsTheDatabaseButNotAnExportSaysTheDiskIsFull) {
  const fs::path small_tmp = root / "small-tmp";
  const std::string text = testing::OnPrivateDisk(small_tmp, "size=1m", [&]() -> std::string {
    ::setenv("TMPDIR", small_tmp.c_str(), 1);
    const fs::path data = root / "other";
    fs::create_directories(data / "data");
    auto s = Store::Open(data / "data" / "brevol.db", clock);
    if (!s) return "store: " + s.error().Text();
    auto svc = NewArchive(**s, data);
    if (!svc) return "service: " + svc.error().Text();
    WriteFile(data / "exports" / "big.bin", Noise(2 * 1024 * 1024));
    const PathOutcome made = (*svc)->CreateBackup("");
    if (made.ok()) return "the backup succeeded";
    if (!fs::is_empty(small_tmp)) return "the working folder was left";
    return made.status.error().Text();
  });
  if (testing::IsSkip(text)) GTEST_SKIP() << text;
  EXPECT_EQ(text, core::kDiskFullText);
}

}  // namespace
}  // namespace zorvet::store

#endif
