// Windows: the lock file opened with no sharing at all; a second open fails
// with a sharing violation until the holder closes it or ends.
#include <windows.h>

#include <system_error>
#include <thread>

#include "config/instance_lock.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"

namespace zorvet::config {

// The deadline is checked after a failed open, so even a zero wait makes one attempt. With a wait
// of 250 ms the tries come at about 0, 100, 200 and 300 ms, and the last one gives HeldError.
core::Result<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& data_root,
                                                 std::chrono::milliseconds wait) {
  const std::filesystem::path file = data_root / std::string(kInstanceLockName);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    // The zero share mode is the lock itself. OPEN_ALWAYS also accepts a file left by an earlier
    // run, so its mere presence blocks nobody.
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return InstanceLock(reinterpret_cast<std::intptr_t>(h), data_root);
    const DWORD err = ::GetLastError();
    // Other failures, such as a denied access, are returned at once instead of being retried until
    // the deadline.
    if (err != ERROR_SHARING_VIOLATION && err != ERROR_LOCK_VIOLATION) {
      return core::NewError("kilit dosyası açılamadı: " + core::ShownPath(file) + ": " +
                            core::FileErrorReason(std::error_code(static_cast<int>(err), std::system_category())));
    }
    if (std::chrono::steady_clock::now() >= deadline) return HeldError(data_root);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void InstanceLock::Release() {
  // Makes a second call do nothing, so a handle is closed once.
  if (handle_ == kNone) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

}  // namespace zorvet::config
