#pragma once
// The open-drafts page without widgets: the list, its table rows, and
// continuing or deleting the selected draft.
#include <vector>

#include "store/drafts.hpp"
#include "store/store.hpp"
#include "ui/screens/page_feedback.hpp"
#include "ui/shell/table_row.hpp"

namespace zorvet::ui {

inline constexpr int kOpenDraftLimit = 100;

struct OpenDrafts {
  std::vector<store::HakedisDraft> drafts;
  Feedbacks messages;  // a failed read is only logged
};
// The open drafts of all contracts, most recently updated first.
OpenDrafts LoadOpenDrafts(store::Store& store);
// The six cells of a draft's row.
TableRow DraftRow(const store::HakedisDraft& draft);

struct DraftOutcome {
  bool ok = false;  // continue: open the hakediş window; delete: show the page again
  Feedbacks messages;
};
// The selected draft (index into `drafts`), or the warning when none is.
const store::HakedisDraft* SelectedDraft(const std::vector<store::HakedisDraft>& drafts, int index,
                                         Feedbacks& messages);
// Makes the draft's contract active together with that contract's own work
// file (none: no active file). A draft without a stored contract keeps the
// active work.
DraftOutcome ContinueDraft(store::Store& store, const store::HakedisDraft& draft);
// Deletes the draft; the caller has asked first.
DraftOutcome DeleteDraft(store::Store& store, const store::HakedisDraft& draft);

}  // namespace zorvet::ui
