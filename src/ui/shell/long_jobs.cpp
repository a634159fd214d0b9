/*
 * Keeps background threads countable, so that closing the program can wait for them. LongJobs
 * hands out one slot as a movable guard, runs a body on a detached thread and frees the slot when
 * that body returns; SideReads merely counts its threads. Both keep their state in a shared
 * pointer that the threads hold too, and both stay closed to new work once stopping has begun.
 */
#include "ui/shell/long_jobs.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zorvet::ui {

// `mu` guards busy and name. A stop request is not undone, so TryBegin refuses from then on.
struct LongJob::Slot {
  std::mutex mu;
  std::condition_variable cv;
  bool busy = false;
  std::string name;
  std::stop_source stop;
};

LongJob::LongJob(LongJob&& other) noexcept : slot_(std::move(other.slot_)) {}

LongJob& LongJob::operator=(LongJob&& other) noexcept {
  if (this != &other) {
    // The slot held so far is freed first, or it would stay busy with nobody left to release it.
    Release();
    slot_ = std::move(other.slot_);
  }
  return *this;
}

LongJob::~LongJob() { Release(); }

std::stop_token LongJob::StopToken() const { return slot_ ? slot_->stop.get_token() : std::stop_token(); }

void LongJob::Release() { ReleaseThen({}); }

void LongJob::ReleaseThen(const std::function<void()>& hand_over) {
  if (!slot_) return;
  {
    std::lock_guard lock(slot_->mu);
    slot_->busy = false;
    slot_->name.clear();
    // Runs with the mutex held: calling TryBegin, Running or a stop method of the same LongJobs
    // from here would deadlock.
    if (hand_over) hand_over();
  }
  // Notified after unlocking, so a woken waiter can take the mutex; slot_ keeps the state alive
  // until then.
  slot_->cv.notify_all();
  slot_.reset();
}

LongJobs::LongJobs() : slot_(std::make_shared<LongJob::Slot>()) {}

core::Result<LongJob> LongJobs::TryBegin(std::string_view name) {
  std::lock_guard lock(slot_->mu);
  if (slot_->stop.stop_requested()) return core::NewUserInputError("Program kapanıyor; yeni bir işlem başlatılamaz.");
  if (slot_->busy)
    return core::NewUserInputError("Şu anda \"" + slot_->name + "\" işlemi sürüyor. Bitmesini bekleyin.");
  slot_->busy = true;
  slot_->name = std::string(name);
  return LongJob(slot_);
}

std::string LongJobs::Running() const {
  std::lock_guard lock(slot_->mu);
  return slot_->busy ? slot_->name : std::string();
}

void LongJobs::Run(LongJob job, std::function<void(std::stop_token)> body, std::function<void()> hand_over) {
  // Detached: StopAndWait waits for the slot, so the thread never outlives its owner.
  std::jthread([job = std::move(job), body = std::move(body), hand_over = std::move(hand_over)]() mutable {
    // The body must not throw: an exception leaving a thread function ends the program.
    body(job.StopToken());
    job.ReleaseThen(hand_over);
  }).detach();
}

void LongJobs::RequestStop() {
  std::lock_guard lock(slot_->mu);
  slot_->stop.request_stop();
}

void LongJobs::StopAndWait() {
  std::unique_lock lock(slot_->mu);
  slot_->stop.request_stop();
  // Called from the job's own thread, this would wait for itself.
  slot_->cv.wait(lock, [this] { return !slot_->busy; });
}

struct SideReads::State {
  mutable std::mutex mu;
  std::condition_variable cv;
  int running = 0;
  bool closed = false;
};

SideReads::SideReads() : state_(std::make_shared<State>()) {}

void SideReads::Run(std::function<void()> body) {
  {
    std::lock_guard lock(state_->mu);
    if (state_->closed) return;
    // Counted before the thread starts, so WaitAll cannot miss one that is just beginning.
    ++state_->running;
  }
  // Detached: WaitAll waits for the count, so no thread outlives its owner.
  std::jthread([state = state_, body = std::move(body)] {
    body();
    {
      std::lock_guard lock(state->mu);
      --state->running;
    }
    state->cv.notify_all();
  }).detach();
}

int SideReads::Running() const {
  std::lock_guard lock(state_->mu);
  return state_->running;
}

void SideReads::WaitAll() {
  std::unique_lock lock(state_->mu);
  state_->closed = true;
  state_->cv.wait(lock, [this] { return state_->running == 0; });
}

}  // namespace zorvet::ui
