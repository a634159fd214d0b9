/*
 * Reads whole files as bytes and, outside Windows, puts a socket where a test needs a file that
 * cannot be opened.
 */
#include "support/files.hpp"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include <fstream>
#include <sstream>

namespace zorvet::testing {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

#ifndef _WIN32
bool MakeUnreadableFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Equal length is refused too, as strcpy also writes the terminating null.
  if (path.string().size() >= sizeof addr.sun_path) return false;
  std::strcpy(addr.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // Fails when the path already exists. Closing the descriptor afterwards leaves the socket's name
  // on disk.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return bound;
}
#endif

}  // namespace zorvet::testing
