#pragma once
// Whole files read at once.
#include <filesystem>
#include <string>

namespace zorvet::testing {

// The bytes of a file, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace zorvet::testing
