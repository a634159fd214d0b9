#pragma once
// The one text for a write that failed because the disk is full, shared by
// the backup, the restore and the document writers.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/errors.hpp"

namespace zorvet::core {

inline constexpr char kDiskFullText[] = "Diskte yeterli boş alan yok.";

// True for "no space left" and "quota exceeded" (ENOSPC, EDQUOT; on Windows
// ERROR_DISK_FULL and ERROR_HANDLE_DISK_FULL).
bool IsDiskFull(const std::error_code& ec);

// The error of a failed write: kDiskFullText when the disk is full (a write
// that came up short is reported by its caller as ENOSPC), else
// "<what>: <path>: <system message>".
Error WriteFailure(std::string_view what, const std::filesystem::path& path, const std::error_code& ec);

// std::fopen for a path on every platform (wide names on Windows).
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Writes all of `bytes` to an open descriptor, retrying partial writes; a
// write that makes no progress counts as a full disk. Empty on success.
std::error_code WriteAllTo(int fd, std::string_view bytes);

}  // namespace zorvet::core
