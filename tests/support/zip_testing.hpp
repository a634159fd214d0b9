#pragma once
// GoogleTest helpers that write and read ZIP archives directly through
// libzip, so a test can build the hostile archives the backup itself never
// writes.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/paths.hpp"
#include "support/files.hpp"
#include "support/zip_reader.hpp"

namespace zorvet::testing {

// The Unix file-type bits of a symbolic link, whatever the host system.
inline constexpr unsigned kUnixSymlinkMode = 0120000;

struct ZipEntry {
  std::string name;
  std::string content;
  bool symlink = false;  // marks the entry as a Unix symbolic link
  bool stored = false;   // no compression, so a test can damage the bytes
};

inline void WriteZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* za = zip_open(core::PathText(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr) << code;
  for (const auto& e : entries) {
    zip_int64_t idx = -1;
    if (e.name.back() == '/') {
      idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // libzip reads the buffer only at close and then frees it; an empty
      // buffer it would never free, so none is given for an empty file.
      void* copy = e.content.empty() ? nullptr : std::malloc(e.content.size());
      if (copy) std::memcpy(copy, e.content.data(), e.content.size());
      zip_source_t* src = zip_source_buffer(za, copy, e.content.size(), copy ? 1 : 0);
      ASSERT_NE(src, nullptr);
      idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
      if (idx < 0) zip_source_free(src);
    }
    ASSERT_GE(idx, 0) << zip_strerror(za);
    if (e.stored) {
      ASSERT_EQ(zip_set_file_compression(za, idx, ZIP_CM_STORE, 0), 0);
    }
    if (e.symlink) {
      ASSERT_EQ(zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (kUnixSymlinkMode | 0777u) << 16), 0);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Every entry in directory order; a failure of the test when the archive
// cannot be read whole.
inline std::vector<ZipFileEntry> ReadZip(const std::filesystem::path& archive) {
  std::string error;
  auto entries = ReadZipEntries(archive, &error);
  EXPECT_TRUE(entries.has_value()) << error;
  return entries.value_or(std::vector<ZipFileEntry>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

}  // namespace zorvet::testing
