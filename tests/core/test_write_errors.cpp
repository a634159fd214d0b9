// A write that fails for a full disk reads as the one Turkish text; every
// other failure keeps its own message.
#include "core/write_errors.hpp"

#include "core/paths.hpp"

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

// WriteFailure takes what was being done, the path and an error code. A full-disk code throws away
// the first two and leaves only kDiskFullText, while another code gives all three parts: "dosya
// yazılamadı: ", the shown path, then the reason.
TEST(WriteFailure, FullDiskAndQuotaReadAsTheDiskFullText) {
  struct Case {
    std::error_code ec;
    std::string text;
  };
  // The path as the platform shows it: "\veri\a.txt" on Windows.
  const std::string failed = "dosya yazılamadı: " + ShownPath("/veri/a.txt") + ": ";
  // An error code is a number plus a category, so ENOSPC is tried in both categories where the
  // system one holds errno values. EFBIG and EDQUOT count as a full disk too. EACCES and EIO are
  // the counter-cases: they must keep the action, the path and their own reason, which shows that
  // the full-disk text isn't given for everything.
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
       failed + FileErrorReason(std::error_code(ERROR_ACCESS_DENIED, std::system_category()))},
#endif
      {std::make_error_code(std::errc::no_space_on_device), kDiskFullText},
      {std::error_code(EFBIG, std::generic_category()), kDiskFullText},
      {std::error_code(EACCES, std::generic_category()), failed + "erişim izni yok"},
      {std::error_code(EIO, std::generic_category()),
       failed + "diske okuma ya da yazma sırasında donanım hatası oluştu"},
#ifndef _WIN32
      {std::error_code(EIO, std::system_category()),
       failed + "diske okuma ya da yazma sırasında donanım hatası oluştu"},
#endif
  };
  // The trace adds the code's own message to a failure, since the loop makes every case fail at
  // the same source position.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ec.message());
    EXPECT_EQ(WriteFailure("dosya yazılamadı", "/veri/a.txt", c.ec).Text(), c.text);
  }
  // The cases above compare with the constant itself and would pass whatever it said, so the
  // wording is pinned here once as a literal.
  EXPECT_EQ(std::string(kDiskFullText), "Diskte yeterli boş alan yok.");
}

// The same table goes through both forms of FileErrorReason, the one taking a bare errno number
// and, where the system category holds errno values, the one taking an error_code.
TEST(FileErrorReason, EachCommonFailureHasATurkishReasonAndAnUnknownOneItsCode) {
  struct Case {
    int code;
    std::string reason;
  };
  // Several codes may share one reason, as EACCES and EPERM do. ENOEXEC stands for a code without
  // a text of its own: the answer is then "sistem hatası " and the number, which is built from the
  // macro because errno values belong to the platform.
  const Case cases[] = {
      {EACCES, "erişim izni yok"},
      {EPERM, "erişim izni yok"},
      {EROFS, "disk salt okunur"},
      {ENOSPC, kDiskFullText},
#ifdef EDQUOT
      {EDQUOT, kDiskFullText},
#endif
      {EFBIG, kDiskFullText},
      {ENOENT, "dosya ya da klasör bulunamadı"},
      {ENOTDIR, "yolun bir parçası klasör değil"},
      {EISDIR, "bu adda bir klasör var"},
      {ENAMETOOLONG, "dosya adı çok uzun"},
      {EIO, "diske okuma ya da yazma sırasında donanım hatası oluştu"},
      {EBUSY, "dosya başka bir program tarafından kullanılıyor"},
      {EMFILE, "çok fazla dosya açık"},
      {EXDEV, "dosya başka bir diske taşınarak yerine konamaz"},
      {ENOEXEC, "sistem hatası " + std::to_string(ENOEXEC)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FileErrorReason(c.code), c.reason);
#ifndef _WIN32  // on Windows the system category holds Windows' own codes (below)
    // Outside Windows a system-category code carries the same errno number, so both forms must
    // agree word for word.
    EXPECT_EQ(FileErrorReason(std::error_code(c.code, std::system_category())), c.reason);
#endif
  }
}

#ifdef _WIN32
// These numbers mean something else as errno values, so the reason has to be chosen by the
// category as well as by the number.
TEST(FileErrorReason, WindowsOwnCodesHaveTheSameReasons) {
  struct Case {
    DWORD code;
    std::string reason;
  };
  // ERROR_INVALID_FUNCTION is the code without a text here. Its value is 1, so the fallback reads
  // "sistem hatası 1".
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, "erişim izni yok"},
      {ERROR_FILE_NOT_FOUND, "dosya ya da klasör bulunamadı"},
      {ERROR_PATH_NOT_FOUND, "dosya ya da klasör bulunamadı"},
      {ERROR_WRITE_PROTECT, "disk salt okunur"},
      {ERROR_SHARING_VIOLATION, "dosya başka bir program tarafından kullanılıyor"},
      {ERROR_LOCK_VIOLATION, "dosya başka bir program tarafından kullanılıyor"},
      {ERROR_FILE_EXISTS, "bu adda bir dosya zaten var"},
      {ERROR_ALREADY_EXISTS, "bu adda bir dosya zaten var"},
      {ERROR_DIR_NOT_EMPTY, "klasör boş değil"},
      {ERROR_FILENAME_EXCED_RANGE, "dosya adı çok uzun"},
      {ERROR_NOT_SAME_DEVICE, "dosya başka bir diske taşınarak yerine konamaz"},
      {ERROR_TOO_MANY_OPEN_FILES, "çok fazla dosya açık"},
      {ERROR_NOT_ENOUGH_MEMORY, "bellek yetersiz"},
      {ERROR_DISK_FULL, kDiskFullText},
      {ERROR_INVALID_FUNCTION, "sistem hatası 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // DWORD is unsigned and error_code holds an int, hence the cast; the codes in the table are
    // small enough to keep their value.
    EXPECT_EQ(FileErrorReason(std::error_code(static_cast<int>(c.code), std::system_category())), c.reason);
  }
}
#endif

#ifdef _WIN32
TEST(WriteAllTo, APipeTakesEveryByte) {
  int fds[2];
  // Binary mode keeps the C runtime from translating line ends. The 4096-byte buffer is larger
  // than the three bytes written, so the write can finish before this same thread starts reading.
  ASSERT_EQ(::_pipe(fds, 4096, _O_BINARY), 0);
  // WriteAllTo returns an error code, which converts to false when there is no error, so
  // EXPECT_FALSE means success.
  EXPECT_FALSE(WriteAllTo(fds[1], "abc"));
  ::_close(fds[1]);
  // The zero fill leaves a terminator after the three bytes read, which the std::string built from
  // buf below relies on.
  char buf[8] = {};
  EXPECT_EQ(::_read(fds[0], buf, sizeof buf), 3);
  ::_close(fds[0]);
  EXPECT_EQ(std::string(buf), "abc");
}

TEST(WriteAllTo, AFullDeviceGivesNoSpace) { GTEST_SKIP() << "Windows has no always-full device like /dev/full"; }
#else
// /dev/full opens like a normal file but fails each write with ENOSPC, so the full-disk path runs
// without filling a disk.
TEST(WriteAllTo, AFullDeviceGivesNoSpaceAndAPipeTakesEveryByte) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const auto ec = WriteAllTo(full, std::string(100000, 'x'));
  ::close(full);
  EXPECT_TRUE(IsDiskFull(ec)) << ec.message();
  // The code WriteAllTo really returned is passed on to WriteFailure, which joins the two halves:
  // the path "/dev/full" must not show up in the text.
  EXPECT_EQ(WriteFailure("dosya yazılamadı", "/dev/full", ec).Text(), kDiskFullText);

  // A three-byte write fits in the pipe's buffer, so writing and then reading on one thread cannot
  // block.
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
