#pragma once
// The workflow page without widgets: the texts of its cards, what each step's
// button does, the manual backup, and closing and reopening the file shown.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/archive.hpp"
#include "store/store.hpp"
#include "store/workflow.hpp"
#include "ui/screens/page_feedback.hpp"
#include "ui/shell/destination.hpp"

namespace zorvet::ui {

// The header card's muted lines under the file number, top to bottom; the
// statement line only when statements are stored.
std::vector<std::string> WorkflowHeaderLines(const store::WorkflowState& state);
// "Kümülatif zincirde N bulgu var: ..."; "" without findings.
std::string WorkflowChainNote(const store::WorkflowState& state);
std::string WorkflowStepsSubtitle(const store::WorkflowState& state);

// What a step's button says and does: opens a page or window, or closes or
// reopens the file on the last step ("close", "reopen"); neither for a step
// it does not know.
struct StepButtonSpec {
  std::string label;
  bool high = false;
  std::string icon;
  std::optional<Destination> opens;
  std::string action;
};
StepButtonSpec WorkflowStepButton(const store::WorkflowState& state, const store::WorkflowStep& step);
// The badge tone of a step: success when done, accent when current, else muted.
int WorkflowStepTone(const store::WorkflowStep& step);

// The backup card's label: the newest backup and the folder.
std::string WorkflowBackupLabel(store::Archive* archive);
// "Dosya <no> — <work>".
std::string WorkflowBackupNote(const store::WorkflowState& state);

struct WorkflowOutcome {
  bool show_again = false;  // the page is shown again afterwards
  Feedbacks messages;
};
// A full backup noted with the file's number and work. `busy` is the reason
// another long job (a restore, a backup) holds the archive: no backup then.
WorkflowOutcome CreateWorkflowBackup(store::Archive* archive, const store::WorkflowState& state,
                                     const std::string& busy = {});

// The question asked before closing or reopening the file; "" when the file
// is gone, with the warning to give in `messages`.
struct WorkflowQuestion {
  std::string text;
  Feedbacks messages;
};
WorkflowQuestion CloseFileQuestion(store::Store& store, int64_t file_id);
WorkflowQuestion ReopenFileQuestion(store::Store& store, int64_t file_id);
// Locks the file and takes the closing backup. A failed or `busy` backup is
// told and logged; the lock stands.
WorkflowOutcome CloseWorkflowFile(store::Store& store, store::Archive* archive, int64_t file_id,
                                  const std::string& busy = {});
WorkflowOutcome ReopenWorkflowFile(store::Store& store, int64_t file_id);

}  // namespace zorvet::ui
