#pragma once
// Reading a whole ZIP archive through libzip: the workbooks the documents
// write and the backups the archive service makes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorvet::testing {

struct ZipFileEntry {
  std::string name;
  std::string content;
  uint16_t method = 0;
  bool utf8_flag = false;      // bit 11 of the central header's flags
  uint32_t dos_time_date = 0;  // the central header's modification time and date
};

// Every entry in directory order, with its bytes (CRC-checked by libzip);
// absent, with the reason in `error`, when the archive or an entry cannot be
// read.
std::optional<std::vector<ZipFileEntry>> ReadZipEntries(const std::filesystem::path& archive,
                                                        std::string* error = nullptr);

// The entry of exactly this name, or nullptr.
const ZipFileEntry* FindZipEntry(const std::vector<ZipFileEntry>& entries, const std::string& name);

}  // namespace zorvet::testing
