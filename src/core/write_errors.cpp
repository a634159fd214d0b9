/*
 * Turns failed file operations into short Turkish reasons and holds the write helpers that report
 * them. A full disk is tested first, so FileErrorReason and WriteFailure give it one fixed text
 * before any other reason is looked up. WriteFileReplacing keeps stdio failures as errno values in
 * the generic category and passes them through FileErrorReason, while WriteAllTo returns the bare
 * code and leaves the wording to its caller.
 */
#include "core/write_errors.hpp"

#include <cerrno>
#include <random>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "core/paths.hpp"

namespace zorvet::core {

bool IsDiskFull(const std::error_code& ec) {
  if (!ec) return false;
#ifdef _WIN32
  // System-category values are Win32 codes here, so this returns at once and they are not compared
  // with errno numbers below.
  if (ec.category() == std::system_category()) {
    return ec.value() == ERROR_DISK_FULL || ec.value() == ERROR_HANDLE_DISK_FULL;
  }
#endif
  if (ec == std::errc::no_space_on_device) return true;
  if (ec == std::errc::file_too_large) return true;
#ifdef EDQUOT
  // std::errc has no name for an exceeded quota, so the raw number is compared. The category check
  // matters because the same number means something else in another category.
  if (ec.value() == EDQUOT && (ec.category() == std::generic_category() || ec.category() == std::system_category())) {
    return true;
  }
#endif
  return false;
}

std::string FileErrorReason(const std::error_code& ec) {
  if (IsDiskFull(ec)) return kDiskFullText;
#ifdef _WIN32
  // These Win32 codes are matched by raw value; others fall through to the table, which can still
  // match them by their portable condition.
  if (ec.category() == std::system_category()) {
    switch (ec.value()) {
      case ERROR_WRITE_PROTECT:
        return "disk salt okunur";
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
        return "dosya başka bir program tarafından kullanılıyor";
      default:
        break;
    }
  }
#endif
  struct Known {
    std::errc code;
    const char* reason;
  };
  // Comparing with std::errc uses the code's portable condition, so one row serves generic and
  // system codes alike.
  static const Known known[] = {
      {std::errc::permission_denied, "erişim izni yok"},
      {std::errc::operation_not_permitted, "erişim izni yok"},
      {std::errc::read_only_file_system, "disk salt okunur"},
      {std::errc::no_such_file_or_directory, "dosya ya da klasör bulunamadı"},
      {std::errc::not_a_directory, "yolun bir parçası klasör değil"},
      {std::errc::is_a_directory, "bu adda bir klasör var"},
      {std::errc::file_exists, "bu adda bir dosya zaten var"},
      {std::errc::directory_not_empty, "klasör boş değil"},
      {std::errc::filename_too_long, "dosya adı çok uzun"},
      {std::errc::invalid_argument, "dosya adı geçersiz"},
      {std::errc::io_error, "diske okuma ya da yazma sırasında donanım hatası oluştu"},
      {std::errc::device_or_resource_busy, "dosya başka bir program tarafından kullanılıyor"},
      {std::errc::text_file_busy, "dosya başka bir program tarafından kullanılıyor"},
      {std::errc::too_many_files_open, "çok fazla dosya açık"},
      {std::errc::too_many_files_open_in_system, "çok fazla dosya açık"},
      {std::errc::not_enough_memory, "bellek yetersiz"},
      {std::errc::cross_device_link, "dosya başka bir diske taşınarak yerine konamaz"},
      {std::errc::no_such_device, "disk bulunamadı"},
      {std::errc::no_such_device_or_address, "disk bulunamadı"},
      {std::errc::too_many_symbolic_link_levels, "yolda çok fazla bağlantı var"},
  };
  for (const Known& k : known) {
    if (ec == k.code) return k.reason;
  }
  // The bare number keeps an unlisted failure traceable: a generic code of 71 reads "sistem hatası
  // 71".
  return "sistem hatası " + std::to_string(ec.value());
}

std::string FileErrorReason(int errno_value) {
  return FileErrorReason(std::error_code(errno_value, std::generic_category()));
}

Error WriteFailure(std::string_view what, const std::filesystem::path& path, const std::error_code& ec) {
  if (IsDiskFull(ec)) return NewError(kDiskFullText);
  return NewError(std::string(what) + ": " + ShownPath(path) + ": " + FileErrorReason(ec));
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  // Widened character by character, which is enough for ASCII modes such as "wb".
  std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, std::string_view not_created,
                          std::string_view not_written) {
  std::filesystem::path temporary = path;
  // Appending to the full path keeps the temporary in the target's directory, so the final rename
  // needs no move between folders. "a.txt" becomes "a.txt.tmp" plus a random number.
  temporary += ".tmp" + std::to_string(std::random_device{}());
  // Each failure after this point removes the temporary. The removal has its own error code, so
  // its outcome neither throws nor hides the first failure, and the message names the target
  // instead of the temporary.
  const auto failed = [&](std::string_view what, const std::error_code& ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return NewError(std::string(what) + ": " + ShownPath(path) + ": " + FileErrorReason(ec));
  };
  // Cleared so that an older errno is not reported if the open fails without setting one; EIO
  // stands in then.
  errno = 0;
  std::FILE* out = OpenFile(temporary, "wb");
  if (!out) return failed(not_created, std::error_code(errno ? errno : EIO, std::generic_category()));
  std::error_code ec;
  // Buffered bytes may fail only when flushed, so both steps are checked. With errno at 0 the
  // failure becomes ENOSPC and reads as a full disk.
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
    ec = std::error_code(errno ? errno : ENOSPC, std::generic_category());
  }
  // Closed even after a failed write, because Windows does not remove a file opened this way while
  // it is open. An earlier error wins over the one from closing.
  if (std::fclose(out) != 0 && !ec) ec = std::error_code(errno ? errno : EIO, std::generic_category());
  if (ec) return failed(not_written, ec);
  std::filesystem::rename(temporary, path, ec);
  if (ec) return failed(not_written, ec);
  return Ok();
}

std::error_code WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    // _write takes an unsigned count but returns an int, so a round is capped at 1 GiB; 3 GiB
    // needs at least three rounds.
    const int n =
        ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size() > (1u << 30) ? (1u << 30) : bytes.size()));
#else
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
#endif
    if (n < 0) {
      // The signal came before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return std::error_code(errno, std::generic_category());
    }
    // Without this exit a write that keeps returning 0 would loop forever.
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace zorvet::core
