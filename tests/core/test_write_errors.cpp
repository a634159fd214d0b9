// A write that fails for a full disk reads as the one Turkish text; every
// other failure keeps its own message.
#include "core/write_errors.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

namespace zorvet::core {
namespace {

TEST(WriteFailure, FullDiskAndQuotaReadAsTheDiskFullText) {
  struct Case {
    std::error_code ec;
    std::string text;
  };
  const Case cases[] = {
      {std::error_code(ENOSPC, std::generic_category()), kDiskFullText},
#ifndef _WIN32
      // On Windows the system category holds Windows' own codes (below).
      {std::error_code(ENOSPC, std::system_category()), kDiskFullText},
#endif
#ifdef EDQUOT
      {std::error_code(EDQUOT, std::generic_category()), kDiskFullText},
#endif
#ifdef _WIN32
      // What Windows' own calls report for a full disk.
      {std::error_code(ERROR_DISK_FULL, std::system_category()), kDiskFullText},
      {std::error_code(ERROR_HANDLE_DISK_FULL, std::system_category()), kDiskFullText},
      {std::error_code(ERROR_ACCESS_DENIED, std::system_category()),
       "dosya yazılamadı: /veri/a.txt: " + std::error_code(ERROR_ACCESS_DENIED, std::system_category()).message()},
#endif
      {std::make_error_code(std::errc::no_space_on_device), kDiskFullText},
      {std::error_code(EACCES, std::generic_category()),
       "dosya yazılamadı: /veri/a.txt: " + std::error_code(EACCES, std::generic_category()).message()},
      {std::error_code(EIO, std::generic_category()),
       "dosya yazılamadı: /veri/a.txt: " + std::error_code(EIO, std::generic_category()).message()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ec.message());
    EXPECT_EQ(WriteFailure("dosya yazılamadı", "/veri/a.txt", c.ec).Text(), c.text);
  }
  EXPECT_EQ(std::string(kDiskFullText), "Diskte yeterli boş alan yok.");
}

#ifdef _WIN32
TEST(WriteAllTo, APipeTakesEveryByte) {
  int fds[2];
  ASSERT_EQ(::_pipe(fds, 4096, _O_BINARY), 0);
  EXPECT_FALSE(WriteAllTo(fds[1], "abc"));
  ::_close(fds[1]);
  char buf[8] = {};
  EXPECT_EQ(::_read(fds[0], buf, sizeof buf), 3);
  ::_close(fds[0]);
  EXPECT_EQ(std::string(buf), "abc");
}

TEST(WriteAllTo, AFullDeviceGivesNoSpace) {
  GTEST_SKIP() << "Windows has no always-full device like /dev/full";
}
#else
TEST(WriteAllTo, AFullDeviceGivesNoSpaceAndAPipeTakesEveryByte) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const auto ec = WriteAllTo(full, std::string(100000, 'x'));
  ::close(full);
  EXPECT_TRUE(IsDiskFull(ec)) << ec.message();
  EXPECT_EQ(WriteFailure("dosya yazılamadı", "/dev/full", ec).Text(), kDiskFullText);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_FALSE(WriteAllTo(fds[1], "abc"));
  ::close(fds[1]);
  char buf[8] = {};
  EXPECT_EQ(::read(fds[0], buf, sizeof buf), 3);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buf), "abc");
}
#endif

}  // namespace
}  // namespace zorvet::core
