#pragma once
// The application-wide slot for one long job (backup, restore, import,
// regeneration) and the runner that holds it while a job's thread works;
// and the reads that run beside the UI thread outside that slot.
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::ui {

// The held slot. Move-only; the slot is free again when the guard is
// released or destroyed, from any thread.
class LongJob {
 public:
  LongJob() = default;
  LongJob(LongJob&& other) noexcept;
  LongJob& operator=(LongJob&& other) noexcept;
  LongJob(const LongJob&) = delete;
  LongJob& operator=(const LongJob&) = delete;
  ~LongJob();

  // Requested when the program is closing.
  std::stop_token StopToken() const;
  bool Active() const { return slot_ != nullptr; }
  void Release();
  // Frees the slot and calls `hand_over` before anyone waiting sees it free:
  // closing the program cannot pass in between.
  void ReleaseThen(const std::function<void()>& hand_over);

  struct Slot;

 private:
  friend class LongJobs;
  explicit LongJob(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<Slot> slot_;
};

class LongJobs {
 public:
  LongJobs();
  // The slot, or an error naming the job that holds it (or saying the program closes).
  core::Result<LongJob> TryBegin(std::string_view name);
  // The name of the running long job, "" when none.
  std::string Running() const;
  // Runs body on its own thread while holding `job`, then `hand_over` (may be
  // empty) as the slot is freed; the thread never outlives StopAndWait.
  void Run(LongJob job, std::function<void(std::stop_token)> body, std::function<void()> hand_over = {});
  // Asks the running job to stop, without waiting; nothing starts after it.
  void RequestStop();
  // Asks the running job to stop and waits until the slot is free; nothing starts after it.
  void StopAndWait();

 private:
  std::shared_ptr<LongJob::Slot> slot_;
};

// Reads of the store that run beside the UI thread, each on a thread of its
// own: a page's first read of a long list. They never hold the long-job slot,
// so a backup does not keep them waiting.
class SideReads {
 public:
  SideReads();
  // Runs body on its own thread; nothing runs once WaitAll has begun.
  void Run(std::function<void()> body);
  // How many run now.
  int Running() const;
  // Waits until none runs; nothing starts after it.
  void WaitAll();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zorvet::ui
