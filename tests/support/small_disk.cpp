/*
 * Runs a test body in a forked child and brings its text back through a pipe; OnPrivateDisk adds a
 * mount namespace and a tmpfs inside that child. A "SKIP: " prefix tells the caller that the
 * system could not provide this.
 */
#include "support/small_disk.hpp"

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace zorvet::testing {

bool IsSkip(const std::string& text) { return text.rfind("SKIP: ", 0) == 0; }

#ifdef _WIN32

std::string OnPrivateDisk(const std::filesystem::path&, const std::string&, const std::function<std::string()>&, bool) {
  return "SKIP: a private file system is mounted only on Linux";
}

std::string InChild(const std::function<std::string()>&) { return "SKIP: no forked child on Windows"; }

#else

std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "SKIP: no pipe: " + std::string(std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) return "SKIP: no child process: " + std::string(std::strerror(errno));
  if (pid == 0) {
    ::close(fds[0]);
    // The child leaves through _exit, so the test program's exit handlers do not run a second
    // time.
    const std::string out = body();
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  // Reads to the end before waiting: a child with more text than the pipe holds would otherwise
  // block forever.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + std::to_string(status);
  return text;
}

std::string OnPrivateDisk(const std::filesystem::path& dir, const std::string& options,
                          const std::function<std::string()>& body, bool read_only) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return InChild([&]() -> std::string {
    const unsigned long flags = read_only ? MS_RDONLY : 0;
    // Mounts are made private first, so the tmpfs does not spread to the parent's namespace.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", flags, options.c_str()) != 0) {
      return "SKIP: no private file system: " + std::string(std::strerror(errno));
    }
    return body();
  });
}

#endif

}  // namespace zorvet::testing
