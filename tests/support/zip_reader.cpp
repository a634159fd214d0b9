/*
 * Reads an archive in two passes. libzip first supplies names, methods and unpacked contents, then
 * the raw file is scanned for the central directory headers to get the flag and time fields
 * exactly as written. The k-th header found is paired with the k-th entry, so both passes rely on
 * directory order.
 */
#include "support/zip_reader.hpp"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/paths.hpp"

namespace zorvet::testing {

namespace {

// Discarding closes the archive without writing, and as a deleter it also covers the early
// returns.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<std::vector<ZipFileEntry>> ReadZipEntries(const std::filesystem::path& archive, std::string* error) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(core::PathText(archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!za) {
    SetError(error, "cannot open as zip (libzip error " + std::to_string(code) + ")");
    return std::nullopt;
  }
  std::vector<ZipFileEntry> out;
  const zip_int64_t n = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(za.get(), i, 0, &st) != 0) {
      SetError(error, "entry " + std::to_string(i) + " has no directory record");
      return std::nullopt;
    }
    ZipFileEntry e;
    e.name = st.name;
    e.method = st.comp_method;
    zip_file_t* f = zip_fopen_index(za.get(), i, 0);
    if (!f) {
      SetError(error, "entry " + e.name + " cannot be opened");
      return std::nullopt;
    }
    char buf[65536];
    zip_int64_t got;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) e.content.append(buf, static_cast<size_t>(got));
    zip_fclose(f);
    // zip_fread ends with 0 at the end of the data and -1 on an error, a CRC mismatch included.
    // The handle is closed before this check, so neither way out leaks it.
    if (got != 0) {
      SetError(error, "entry " + e.name + " unreadable");
      return std::nullopt;
    }
    out.push_back(std::move(e));
  }
  // The flags and the time of each central directory header.
  std::ifstream in(archive, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  size_t k = 0;
  for (size_t pos = bytes.find("PK\x01\x02"); pos != std::string::npos && k < out.size();
       pos = bytes.find("PK\x01\x02", pos + 4), ++k) {
    // Header fields are little-endian: bytes 00 08 at offset 8 give 0x0800, which is bit 11.
    const auto flags = static_cast<uint16_t>(uint8_t(bytes[pos + 8]) | (uint8_t(bytes[pos + 9]) << 8));
    out[k].utf8_flag = (flags & 0x0800) != 0;
    uint32_t td = 0;
    // Goes from the highest byte down, leaving the time in the low 16 bits and the date in the
    // high 16.
    for (int b = 3; b >= 0; --b) td = (td << 8) | uint8_t(bytes[pos + 12 + b]);
    out[k].dos_time_date = td;
  }
  return out;
}

// The comparison is case-sensitive and the first match wins. The pointer is valid only while the
// vector is unchanged.
const ZipFileEntry* FindZipEntry(const std::vector<ZipFileEntry>& entries, const std::string& name) {
  for (const auto& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace zorvet::testing
