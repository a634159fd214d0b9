// A document written to a full disk says so in Turkish; other failures keep
// the writer's own message, and the file in place stays as it was.
#include "report/detail/pdf_output.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/paths.hpp"
#include "core/write_errors.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::report {
namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef _WIN32
TEST(PdfOutput, AFullDiskReadsAsTheDiskFullTextAndKeepsTheOldFile) {
  GTEST_SKIP() << "a small private file system is mounted with fork(), unshare() and mount(), which Windows lacks";
}
#else
TEST(PdfOutput, AFullDiskReadsAsTheDiskFullTextAndKeepsTheOldFile) {
  testing::TempDir dir{"zorvet-pdf-out"};
  const auto disk = dir.path() / "disk";
  std::filesystem::create_directories(disk);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
      out = "SKIP: no private file system: " + std::string(std::strerror(errno));
    } else {
      const auto file = disk / "hakedis.pdf";
      std::ofstream(file, std::ios::binary) << "old";
      auto written = WriteFileReplacing(file, std::string(2 << 20, 'x'));
      out = written.ok() ? "written" : written.error().Text();
      if (Read(file) != "old") out = "the old file changed";
    }
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[1024];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (text.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << text;
  EXPECT_EQ(text, core::kDiskFullText);
}
#endif

TEST(PdfOutput, AMissingFolderKeepsTheWritersOwnMessage) {
  testing::TempDir dir{"zorvet-pdf-out"};
  const auto file = dir.path() / "yok" / "a.pdf";
  auto written = WriteFileReplacing(file, "pdf");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().Text(), "PDF dosyası yazılamadı: " + core::PathText(file));
}

}  // namespace
}  // namespace zorvet::report
