#pragma once
// Whole files read at once.
#include <filesystem>
#include <string>

namespace zorvet::testing {

// The bytes of a file, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

#ifndef _WIN32
// Makes at `path` (its folder created) a file that no reader can open, not
// even the superuser: a bound socket. False when it cannot be made.
bool MakeUnreadableFile(const std::filesystem::path& path);
#endif

}  // namespace zorvet::testing
