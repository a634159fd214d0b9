#pragma once
// The one text for a write that failed because the disk is full, shared by
// the backup, the restore and the document writers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/errors.hpp"

namespace zorvet::core {

inline constexpr char kDiskFullText[] = "Diskte yeterli boş alan yok.";

// True for "no space left", "quota exceeded" and "file too large" (ENOSPC,
// EDQUOT, EFBIG; on Windows ERROR_DISK_FULL and ERROR_HANDLE_DISK_FULL): each
// means the data did not fit where it was written.
bool IsDiskFull(const std::error_code& ec);

// A short Turkish reason for a failed file operation ("erişim izni yok",
// "disk salt okunur", ...); kDiskFullText when IsDiskFull; a code no reason
// is known for reads "sistem hatası <code>".
std::string FileErrorReason(const std::error_code& ec);
// The same for an errno value.
std::string FileErrorReason(int errno_value);

// The error of a failed write: kDiskFullText when the disk is full (a write
// that came up short is reported by its caller as ENOSPC), else
// "<what>: <path>: <FileErrorReason>".
Error WriteFailure(std::string_view what, const std::filesystem::path& path, const std::error_code& ec);

// std::fopen for a path on every platform (wide names on Windows).
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Writes the bytes to a temporary file beside the path, then puts it in the
// path's place, so a failed write leaves an existing file as it was. Errors
// read "<not_created>: <path>: <reason>" when the temporary cannot be opened,
// else "<not_written>: <path>: <reason>"; a write that came up short reads as
// a full disk.
Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, std::string_view not_created,
                          std::string_view not_written);

// Writes all of `bytes` to an open descriptor, retrying partial writes; a
// write that makes no progress counts as a full disk. Empty on success.
std::error_code WriteAllTo(int fd, std::string_view bytes);

}  // namespace zorvet::core
