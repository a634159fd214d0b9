#pragma once
// A plain list of listeners told when something changed. Each listener is
// held by its Subscription: a page that goes takes its listener with it.
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zorvet::ui {

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Cancel();
      cancel_ = std::move(other.cancel_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Cancel(); }

  void Cancel() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }

 private:
  friend class Observers;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  std::function<void()> cancel_;
};

// Not thread-safe: listened to and told on one thread (the UI thread).
class Observers {
 public:
  Observers() : list_(std::make_shared<List>()) {}
  Observers(const Observers&) = delete;
  Observers& operator=(const Observers&) = delete;

  [[nodiscard]] Subscription Listen(std::function<void()> listener) {
    const int id = ++list_->last_id;
    list_->listeners.emplace(id, std::move(listener));
    return Subscription([weak = std::weak_ptr<List>(list_), id] {
      if (auto list = weak.lock()) list->listeners.erase(id);
    });
  }

  // Tells every listener in the order they came; one that goes meanwhile is skipped.
  void Notify() const {
    std::map<int, std::function<void()>> copy = list_->listeners;
    for (auto& [id, listener] : copy) {
      if (list_->listeners.count(id)) listener();
    }
  }

  std::size_t Size() const { return list_->listeners.size(); }

 private:
  struct List {
    int last_id = 0;
    std::map<int, std::function<void()>> listeners;
  };
  std::shared_ptr<List> list_;
};

}  // namespace zorvet::ui
