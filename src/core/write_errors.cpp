#include "core/write_errors.hpp"

#include <cerrno>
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
  if (ec.category() == std::system_category()) {
    return ec.value() == ERROR_DISK_FULL || ec.value() == ERROR_HANDLE_DISK_FULL;
  }
#endif
  if (ec == std::errc::no_space_on_device) return true;
#ifdef EDQUOT
  if (ec.value() == EDQUOT && (ec.category() == std::generic_category() || ec.category() == std::system_category())) {
    return true;
  }
#endif
  return false;
}

Error WriteFailure(std::string_view what, const std::filesystem::path& path, const std::error_code& ec) {
  if (IsDiskFull(ec)) return NewError(kDiskFullText);
  return NewError(std::string(what) + ": " + PathText(path) + ": " + ec.message());
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::error_code WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    const int n =
        ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size() > (1u << 30) ? (1u << 30) : bytes.size()));
#else
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
#endif
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::error_code(errno, std::generic_category());
    }
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace zorvet::core
