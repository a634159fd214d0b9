#pragma once
// What a page action wants the user to see, in the order it happened. The
// page logic returns it instead of calling the shell, so it stays free of Qt
// and its tests compare the exact texts; the page replays it onto the shell.
#include <string>
#include <utility>
#include <vector>

namespace zorvet::ui {

enum class FeedbackKind {
  Info,     // information dialog titled with the product name
  Warning,  // the product-titled information dialog of ShowWarning
  Error,    // error dialog showing the error's own text
  Status,   // the status line
  Log,      // the operation log only
};

struct Feedback {
  FeedbackKind kind;
  std::string text;
  bool operator==(const Feedback&) const = default;
};

class Feedbacks {
 public:
  void Info(std::string text) { items_.push_back({FeedbackKind::Info, std::move(text)}); }
  void Warning(std::string text) { items_.push_back({FeedbackKind::Warning, std::move(text)}); }
  void Error(std::string text) { items_.push_back({FeedbackKind::Error, std::move(text)}); }
  void Status(std::string text) { items_.push_back({FeedbackKind::Status, std::move(text)}); }
  void Log(std::string text) { items_.push_back({FeedbackKind::Log, std::move(text)}); }
  void Append(const Feedbacks& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }

  const std::vector<Feedback>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  // True when an error or a warning was given.
  bool HasProblem() const {
    for (const auto& f : items_) {
      if (f.kind == FeedbackKind::Error || f.kind == FeedbackKind::Warning) return true;
    }
    return false;
  }

 private:
  std::vector<Feedback> items_;
};

}  // namespace zorvet::ui
