// The parts of the instance lock every platform shares.
#include "config/instance_lock.hpp"

#include <utility>

#include "core/paths.hpp"

namespace zorvet::config {

std::string AlreadyRunningMessage(const std::filesystem::path& data_root) {
  return "Zorvet zaten çalışıyor: " + core::PathText(data_root) +
         " veri klasörünü başka bir Zorvet penceresi kullanıyor. Açık olan pencereye dönün; onu kapattıktan sonra "
         "yeniden başlatabilirsiniz.";
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

InstanceLock::~InstanceLock() { Release(); }

}  // namespace zorvet::config
