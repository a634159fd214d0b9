// POSIX: an exclusive flock on the lock file; the system lets go of it when
// the process ends, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "config/instance_lock.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"

namespace zorvet::config {

core::Result<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& data_root,
                                                 std::chrono::milliseconds wait) {
  const std::filesystem::path file = data_root / std::string(kInstanceLockName);
  // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
  // hold the lock after this process ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return core::NewError("kilit dosyası açılamadı: " + core::ShownPath(file) + ": " + core::FileErrorReason(errno));
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // LOCK_NB makes each try return at once, so the deadline can be kept. A lock held elsewhere or
  // an interrupted call is tried again; other errors end the attempt.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      // Saved first, because close may change errno.
      const int err = errno;
      ::close(fd);
      return core::NewError("kilit dosyası açılamadı: " + core::ShownPath(file) + ": " + core::FileErrorReason(err));
    }
    // Checked after a failed try, so even a wait of 0 makes one attempt; 3000 ms with pauses of
    // 100 ms allows about 30.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return HeldError(data_root);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return InstanceLock(fd, data_root);
}

void InstanceLock::Release() {
  if (handle_ == kNone) return;
  ::close(static_cast<int>(handle_));  // closing drops the flock
  // Makes a second call do nothing; the closed descriptor's number may by then belong to another
  // file.
  handle_ = kNone;
}

}  // namespace zorvet::config
