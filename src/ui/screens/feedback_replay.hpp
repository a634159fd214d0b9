#pragma once
// Shows a page action's feedback through the shell's message operations, in
// the order it was given.
#include "ui/screens/page_feedback.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/messages.hpp"

namespace zorvet::ui {

inline void Replay(Messages& m, const Feedbacks& feedbacks) {
  for (const Feedback& f : feedbacks.Items()) {
    switch (f.kind) {
      case FeedbackKind::Info:
        m.ShowInfo(kProductName, f.text);
        break;
      case FeedbackKind::Warning:
        m.ShowWarning(f.text);
        break;
      case FeedbackKind::Error:
        m.ShowError(core::NewError(f.text));
        break;
      case FeedbackKind::Status:
        m.SetStatus(f.text);
        break;
      case FeedbackKind::Log:
        m.Log(f.text);
        break;
    }
  }
}

}  // namespace zorvet::ui
