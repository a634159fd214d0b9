#pragma once
// The ZIP side of the full backup: packing a folder and extracting an archive
// that comes from outside, without letting any entry leave its folder.
#include <filesystem>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::store {

// Packs every file under `folder` into a new archive at `archive` (which must
// not exist yet): one Deflate entry per file named by its relative path with
// "/" separators, in a walk that visits names in byte order; folders give no
// entry and no entry carries a modification time. Fails with the walk's,
// a file's or the archive writer's failure.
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
// files, never created as links.
core::Status UnzipTo(const std::filesystem::path& archive, const std::filesystem::path& folder);

}  // namespace zorvet::store
