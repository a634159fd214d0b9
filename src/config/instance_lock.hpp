#pragma once
// One Zorvet per data folder: a lock file in the data root, held for the
// whole run, so two processes never write to one store.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::config {

// The lock file's name in the data root.
inline constexpr std::string_view kInstanceLockName = "zorvet.lock";
// How long a start waits for the lock: a program just closed may still be
// shutting down.
inline constexpr std::chrono::milliseconds kInstanceLockWait{3000};

// The mark beside the lock file while its holder is ending.
inline constexpr std::string_view kClosingMarkName = "zorvet.kapaniyor";

// The refusal shown to a second start, naming the data folder.
std::string AlreadyRunningMessage(const std::filesystem::path& data_root);
// The refusal while the holder is ending (MarkClosing).
std::string StillClosingMessage(const std::filesystem::path& data_root);

class InstanceLock {
 public:
  // Takes the lock file in `data_root` (created when missing), trying again
  // until `wait` has passed while another process holds it. Fails with
  // AlreadyRunningMessage when it stays held (StillClosingMessage when its
  // holder has marked itself ending), or "kilit dosyası açılamadı: <path>:
  // <cause>" when the file cannot be opened.
  static core::Result<InstanceLock> Acquire(const std::filesystem::path& data_root,
                                            std::chrono::milliseconds wait = kInstanceLockWait);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Lets go of the lock; the file stays (removing it would race a starting process).
  ~InstanceLock();

  // Tells a second start that this holder is ending (a stopped job still
  // winding down); the mark goes with the lock. Best effort.
  void MarkClosing();

 private:
  InstanceLock(std::intptr_t handle, std::filesystem::path data_root);
  void Release();
  // The refusal of a start that found the lock held.
  static core::Error HeldError(const std::filesystem::path& data_root);
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // a file descriptor, or a HANDLE on Windows
  std::filesystem::path data_root_;
  bool marked_ = false;
};

}  // namespace zorvet::config
