#pragma once
// The dashboard without widgets: the seven figures, the process strip's
// steps and stepping to the neighbouring work file.
#include <cstdint>
#include <optional>
#include <string>

#include "store/archive.hpp"
#include "store/contracts.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

// In the order of the figure cards: all files, stored statements of the
// active work, open drafts, statements of this month, approved or locked
// files, pending reminders, operations. A count whose read fails is 0.
struct DashboardCounts {
  int64_t files = 0;
  int64_t statements = 0;
  int64_t open_drafts = 0;
  int64_t this_month = 0;
  int64_t closed_files = 0;
  int64_t reminders = 0;
  int64_t operations = 0;
};
DashboardCounts CollectDashboardCounts(store::Store& store, store::Archive* archive,
                                       const std::optional<store::Contract>& contract);

// Whether the file has any price-difference draft.
bool HasPriceDifferenceWork(store::Store& store, int64_t file_id);
// Steps of the five done (0..4).
int CompletedProcessSteps(bool has_contract, bool has_file, const DashboardCounts& counts, bool has_price_work);
// "Sıradaki işlem: ..." for that many steps done.
std::string NextProcessAction(int completed);
// "done", "current" or "pending" for the chip at `index` (from 0).
std::string ProcessChipState(int index, int completed);

// Badge tones of the active-file card (1 success, 2 warning, 3 danger).
int FileStatusTone(const std::string& status);

struct StepFileOutcome {
  bool moved = false;  // another file is active; the dashboard is shown again
  Feedbacks messages;
};
// Makes the file before (direction -1) or after (1) the given one active.
StepFileOutcome StepFile(store::Store& store, const std::optional<store::WorkFile>& active, int direction);

}  // namespace zorvet::ui
