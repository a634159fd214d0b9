#include "support/files.hpp"

#include <fstream>
#include <sstream>

namespace zorvet::testing {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace zorvet::testing
