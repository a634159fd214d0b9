// The parts of the instance lock every platform shares.
#include "config/instance_lock.hpp"

#include <fstream>
#include <system_error>
#include <utility>

#include "core/paths.hpp"

namespace zorvet::config {

std::string AlreadyRunningMessage(const std::filesystem::path& data_root) {
  return "Zorvet zaten çalışıyor: " + core::ShownPath(data_root) +
         " veri klasörünü başka bir Zorvet penceresi kullanıyor. Açık olan pencereye dönün; onu kapattıktan sonra "
         "yeniden başlatabilirsiniz.";
}

std::string StillClosingMessage(const std::filesystem::path& data_root) {
  return "Zorvet kapanıyor: " + core::ShownPath(data_root) +
         " veri klasörünü kullanan Zorvet, sürmekte olan işi durdurup kapanıyor. Birkaç saniye sonra yeniden "
         "başlatın.";
}

namespace {

std::filesystem::path ClosingMark(const std::filesystem::path& data_root) {
  return data_root / std::string(kClosingMarkName);
}

}  // namespace

InstanceLock::InstanceLock(std::intptr_t handle, std::filesystem::path data_root)
    : handle_(handle), data_root_(std::move(data_root)) {
  // A mark left by a holder that did not end cleanly says nothing now.
  std::error_code ec;
  // Acquire constructs the object only once the lock is held, so this cannot remove the mark of a
  // holder still running.
  std::filesystem::remove(ClosingMark(data_root_), ec);
}

// The source is left with kNone and unmarked, so its destructor neither closes the handle nor
// removes the mark now owned here.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)),
      data_root_(std::move(other.data_root_)),
      marked_(std::exchange(other.marked_, false)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is let go first; overwriting handle_ would lose the only means of
    // closing it. The self-check above keeps an object from releasing its own lock.
    Release();
    handle_ = std::exchange(other.handle_, kNone);
    data_root_ = std::move(other.data_root_);
    marked_ = std::exchange(other.marked_, false);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  // The mark goes while the lock is still held. After Release another process could hold the lock,
  // and its own mark might be the one removed.
  if (marked_ && handle_ != kNone) {
    std::error_code ec;
    std::filesystem::remove(ClosingMark(data_root_), ec);
  }
  Release();
}

void InstanceLock::MarkClosing() {
  // A moved-from object holds no lock and must not mark the folder as closing.
  if (handle_ == kNone) return;
  std::ofstream(ClosingMark(data_root_), std::ios::binary | std::ios::trunc) << "kapanıyor\n";
  marked_ = true;
}

core::Error InstanceLock::HeldError(const std::filesystem::path& data_root) {
  std::error_code ec;
  // When the mark cannot be examined, exists returns false and the message is the one for a
  // running program.
  if (std::filesystem::exists(ClosingMark(data_root), ec)) return core::NewError(StillClosingMessage(data_root));
  return core::NewError(AlreadyRunningMessage(data_root));
}

}  // namespace zorvet::config
