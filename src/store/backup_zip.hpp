#pragma once
// The ZIP side of the full backup: packing a folder and extracting an archive
// that comes from outside, without letting any entry leave its folder.
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"

namespace zorvet::store {

// One file of an archive: its entry name ("/" separators) and where its bytes are read.
struct ZipEntry {
  std::string name;
  std::filesystem::path source;
};

// Packs the files, in the given order, into a new archive at `archive` (which
// must not exist yet), each read from where it lies: one Deflate entry per
// file, none carrying a modification time. Fails with a file's or the
// archive writer's failure. A stop requested ends the packing with
// kZipStoppedText, the archive not written.
core::Status ZipFiles(const std::vector<ZipEntry>& entries, const std::filesystem::path& archive,
                      std::stop_token stop = {});
inline constexpr std::string_view kZipStoppedText = "yedek arşivi yazımı durduruldu";

// Packs every file under `folder` into a new archive at `archive` (which must
// not exist yet): ZipFiles of the files named by their relative paths, in a
// walk that visits names in byte order; folders give no entry. Fails with the
// walk's or ZipFiles' failure.
core::Status ZipDirectory(const std::filesystem::path& folder, const std::filesystem::path& archive);

// True when an entry name is a plain relative path: not empty, no leading "/",
// no backslash, no drive letter, no "." or ".." part and no empty part (a
// single trailing "/" marks a folder entry and sets `is_dir`), valid UTF-8.
bool SafeEntryName(std::string_view name, bool& is_dir);

// Extracts `archive` into `folder` in the order of its directory. Fails with
// ArchiveError "Yedek dosyası açılamadı: " + the reader's message when it does
// not open, "Yedek arşivinde geçersiz dosya yolu bulundu." for an entry whose
// name is not safe or would land outside `folder` (entries before it stay), or
// the failure of an entry (a damaged one included). Links are written as plain
// files, never created as links. An entry that grows past the size the
// archive declares for it stops the extraction (ArchiveError).
core::Status UnzipTo(const std::filesystem::path& archive, const std::filesystem::path& folder);

// The sum of the sizes the archive's entries declare, before anything is
// extracted; "Yedek dosyası açılamadı: " + the reader's message when it does
// not open.
core::Result<std::uintmax_t> DeclaredSize(const std::filesystem::path& archive);

}  // namespace zorvet::store
