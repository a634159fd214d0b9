#pragma once
// Writing a finished document to its file.
#include <filesystem>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::report {

// Writes the bytes to a temporary file beside the path, then puts it in the
// path's place, so a failed write leaves an existing file as it was. The
// folder must exist.
core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder of the path with its missing parents; failures are left
// for the write to report.
void CreateParentFolder(const std::filesystem::path& path);

}  // namespace zorvet::report
