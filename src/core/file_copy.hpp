#pragma once
// The one file copy every layer uses: it stages the copy beside the target
// and renames it over, so a target is either the old file or the whole copy,
// and it tells a bad source from a failed write (a full disk reads
// kDiskFullText).
#include <filesystem>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::core {

// A random suffix of hexadecimal digits for temporary names.
std::string RandomSuffix();

// Temporary files and folders beside the user's data have a name of this one
// form (the copies of a first start's move of older data excepted, which are
// named after what they carry): the prefix, a random suffix and an optional
// extension. The
// walks pass over such names, so a leftover of a killed run is never packed,
// and the start-up clean-up recognises them.
inline constexpr std::string_view kTempPrefix = ".zorvet-tmp-";
std::string TempName(std::string_view extension = {});
bool IsTempName(std::string_view name);

// Copies source to a new temporary file beside target (target's folder is
// made); `durable` flushes it to disk. Gives the temporary file's path, whose
// name is a short TempName whatever the length of target's, so any name the
// file system takes can be staged. A failed read names source ("dosya
// okunamadı"), a failed write names target ("dosya kopyalanamadı"); a full
// disk gives the disk-full text; no temporary file is left.
Result<std::filesystem::path> CopyBeside(const std::filesystem::path& source, const std::filesystem::path& target,
                                         bool durable);

// Copies source into target through CopyBeside and a rename, so target is
// either the old file or the complete copy. The copy keeps the source's
// permission bits.
Status CopyFileTo(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace zorvet::core
