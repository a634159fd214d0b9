#pragma once
// The message operations of the shell without any toolkit type, so that the
// plain-code flows of the pages can report through them and be tested with a
// recorder. The App implements it; every operation but Confirm may be called
// from any thread and never waits.
#include <functional>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::ui {

class Messages {
 public:
  virtual ~Messages() = default;
  // Information dialog over the main window.
  virtual void ShowInfo(std::string_view title, std::string_view message) = 0;
  // ShowInfo titled "Zorvet".
  virtual void ShowWarning(std::string_view message) = 0;
  // Error dialog showing the error's text unchanged.
  virtual void ShowError(const core::Error& error) = 0;
  // Replaces the status line.
  virtual void SetStatus(std::string_view text) = 0;
  // Adds a line to the operation log ("hh:mm:ss  text") and puts the text on the status line.
  virtual void Log(std::string_view text) = 0;
  // Asks on the UI thread; `answer` gets true when the user confirms.
  virtual void Confirm(std::string_view title, std::string_view message, std::function<void(bool)> answer) = 0;
};

}  // namespace zorvet::ui
