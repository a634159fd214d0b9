#pragma once
// The store's write lock held by another thread until released: a background
// task that writes waits meanwhile, so a test sees the window while it runs.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/errors.hpp"
#include "store/store.hpp"

namespace zorvet::testing {

class HeldWriter {
 public:
  explicit HeldWriter(store::Store& store) {
    thread_ = std::thread([this, &store] {
      (void)store.Write([this](store::Db&) {
        held_ = true;
        while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return core::Ok();
      });
    });
    while (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HeldWriter() { Release(); }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;

  void Release() {
    released_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> held_{false}, released_{false};
  std::thread thread_;
};

}  // namespace zorvet::testing
