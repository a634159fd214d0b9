#pragma once
#include <filesystem>
#include <string>

namespace zorvet::testing {

// A fresh folder under the system temporary folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "zorvet-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace zorvet::testing
