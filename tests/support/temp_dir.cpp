/*
 * Creates a uniquely named folder from the process id, a counter and a random number, and removes
 * it with the object.
 */
#include "support/temp_dir.hpp"

#include <atomic>
#include <random>
#include <system_error>
#include <unistd.h>

namespace zorvet::testing {

TempDir::TempDir(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                               std::to_string(counter++) + "-" + std::to_string(rd()));
    std::error_code ec;
    // False when the name is already taken, so an existing folder is never adopted; the next
    // attempt draws a new name.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::operator/(const std::string& name) const {
  return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace zorvet::testing
