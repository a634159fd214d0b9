#pragma once
// Test helpers that write and read ZIP archives directly through libzip, so a
// test can build the hostile archives the backup itself never writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zorvet::testing {

struct ZipEntry {
  std::string name;
  std::string content;
  bool symlink = false;  // marks the entry as a Unix symbolic link
  bool stored = false;   // no compression, so a test can damage the bytes
};

inline void WriteZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr) << code;
  for (const auto& e : entries) {
    zip_int64_t idx = -1;
    if (e.name.back() == '/') {
      idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // libzip reads the buffer only at close and then frees it.
      void* copy = std::malloc(e.content.size() + 1);
      std::memcpy(copy, e.content.data(), e.content.size());
      zip_source_t* src = zip_source_buffer(za, copy, e.content.size(), 1);
      ASSERT_NE(src, nullptr);
      idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
      if (idx < 0) zip_source_free(src);
    }
    ASSERT_GE(idx, 0) << zip_strerror(za);
    if (e.stored) {
      ASSERT_EQ(zip_set_file_compression(za, idx, ZIP_CM_STORE, 0), 0);
    }
    if (e.symlink) {
      ASSERT_EQ(zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

struct ReadEntry {
  std::string name;
  std::string content;
  uint16_t method = 0;
  bool utf8_flag = false;
  uint32_t dos_time_date = 0;  // the central header's modification time and date
};

// Every entry in directory order, with its bytes (CRC-checked by libzip).
inline std::vector<ReadEntry> ReadZip(const std::filesystem::path& archive) {
  std::vector<ReadEntry> out;
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  EXPECT_NE(za, nullptr) << "code " << code;
  if (!za) return out;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(za, i, 0, &st);
    ReadEntry e;
    e.name = st.name;
    e.method = st.comp_method;
    zip_file_t* f = zip_fopen_index(za, i, 0);
    EXPECT_NE(f, nullptr);
    if (!f) continue;
    char buf[65536];
    zip_int64_t got;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) e.content.append(buf, static_cast<size_t>(got));
    EXPECT_EQ(got, 0) << "entry " << e.name << " unreadable";
    zip_fclose(f);
    out.push_back(std::move(e));
  }
  zip_discard(za);
  // The UTF-8 flag (bit 11) of each central directory header.
  std::ifstream in(archive, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  size_t k = 0;
  for (size_t pos = bytes.find("PK\x01\x02"); pos != std::string::npos && k < out.size();
       pos = bytes.find("PK\x01\x02", pos + 4), ++k) {
    const auto flags = static_cast<uint16_t>(uint8_t(bytes[pos + 8]) | (uint8_t(bytes[pos + 9]) << 8));
    out[k].utf8_flag = (flags & 0x0800) != 0;
    uint32_t td = 0;
    for (int b = 3; b >= 0; --b) td = (td << 8) | uint8_t(bytes[pos + 12 + b]);
    out[k].dos_time_date = td;
  }
  return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace zorvet::testing
