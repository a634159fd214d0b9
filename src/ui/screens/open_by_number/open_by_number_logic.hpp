#pragma once
// Opening a work by its file number without widgets: the number read, the
// file found, its contract and the file made active, and what to tell.
#include <optional>
#include <string>
#include <string_view>

#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

// Opened is the active file when the work was opened; Messages say what
// happened either way (warnings and errors on failure, log and status line
// on success).
struct OpenByNoOutcome {
  std::optional<store::WorkFile> opened;
  Feedbacks messages;
};
// Digits alone are a sequence of current_year; blanks around the parts are allowed.
OpenByNoOutcome OpenFileByNo(store::Store& store, std::string_view typed, int current_year);

// The six newest file numbers joined with ", "; "-" with none or when unreadable.
std::string RecentFileNoText(store::Store& store);

}  // namespace zorvet::ui
