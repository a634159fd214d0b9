/*
 * Finds the running program's path by reading the link /proc/self/exe.
 */
#include <unistd.h>

#include <string>

#include "config/folders.hpp"

namespace zorvet::config {

std::optional<std::filesystem::path> ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  return std::filesystem::path(buf);
}

}  // namespace zorvet::config
