/*
 * Gathers the dashboard's figures and derives the process step from them. Each read stands alone:
 * one that fails leaves its figure at zero and does not disturb the rest. The number of completed
 * steps then decides the next-action text and the state of each chip. StepFile is the one function
 * here that changes the store, by activating a neighbouring file.
 */
#include "ui/screens/dashboard/dashboard_logic.hpp"

#include "core/text.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_records.hpp"
#include "store/page_counts.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/priceflow.hpp"

namespace zorvet::ui {

namespace {

int64_t OrZero(const core::Result<int64_t>& result) { return result.ok() ? *result : 0; }

}  // namespace

DashboardCounts CollectDashboardCounts(store::Store& store, store::Archive* archive,
                                       const std::optional<store::Contract>& contract) {
  DashboardCounts c;
  if (auto files = store::CountFiles(store); files.ok()) {
    c.files = files->All;
    c.closed_files = files->Closed;
  }
  const int64_t contract_id = contract ? contract->ID : 0;
  // Without a contract the figure stays 0 and no read is made.
  if (contract_id > 0) c.statements = OrZero(store::CountHakedisRecords(store, contract_id, false));
  c.open_drafts = OrZero(store::CountOpenHakedisDrafts(store, contract_id, 100));
  if (archive) {
    const store::DashboardFigures figures = archive->DashboardCounts();
    c.this_month = figures.StatementsThisMonth;
    // The archive's figure replaces the count from CountFiles only when it is above zero: 5 from
    // the files and 0 from the archive stays 5.
    if (figures.ClosedFiles > 0) c.closed_files = figures.ClosedFiles;
    c.reminders = figures.PendingEvents;
  } else {
    // Without an archive the month's figure comes from the store, and reminders stay 0.
    c.this_month = OrZero(store::CountHakedisRecords(store, 0, true));
  }
  c.operations = OrZero(store::CountOperations(store, 1000));
  return c;
}

bool HasPriceDifferenceWork(store::Store& store, int64_t file_id) {
  auto draft = store::LoadPriceDifferenceDraft(store, file_id, "", "", "", true);
  return draft.ok() && draft->has_value();
}

int CompletedProcessSteps(bool has_contract, bool has_file, const DashboardCounts& counts, bool has_price_work) {
  if (!has_contract) return 0;
  if (!has_file) return 1;
  // Comes before the price work is looked at, so `has_price_work` has no effect once there is a
  // statement this month or an operation. With neither, a file with price work gives 3 and one
  // without gives 2.
  if (counts.this_month > 0 || counts.operations > 0) return 4;
  return has_price_work ? 3 : 2;
}

std::string NextProcessAction(int completed) {
  static const char* const kNext[] = {
      "Sıradaki işlem: firma ve sözleşme tanımı.", "Sıradaki işlem: çalışma dosyası aç.",
      "Sıradaki işlem: fiyat farkı hesabı.",       "Sıradaki işlem: hakediş oluştur.",
      "Sıradaki işlem: onay ve arşiv.",
  };
  // Keeps the index inside the five texts: -1 becomes 0 and 7 becomes 4.
  if (completed < 0) completed = 0;
  if (completed > 4) completed = 4;
  return kNext[completed];
}

std::string ProcessChipState(int index, int completed) {
  // With 2 completed, chips 0 and 1 are "done", chip 2 is "current" and the rest "pending".
  return index < completed ? "done" : index == completed ? "current" : "pending";
}

int FileStatusTone(const std::string& status) {
  const std::string lower = core::LowerTR(status);
  // Searches within the text, so a longer status containing one of the words also counts. Any
  // other status, the empty one included, gets tone 1.
  return lower.find("iptal") != std::string::npos || lower.find("hata") != std::string::npos ? 3 : 1;
}

StepFileOutcome StepFile(store::Store& store, const std::optional<store::WorkFile>& active, int direction) {
  StepFileOutcome out;
  if (!active) {
    out.messages.Warning("Önce bir dosya seçin.");
    return out;
  }
  // Reduces the direction to a single step; zero counts as forward.
  auto next = store::AdjacentFile(store, active->ID, direction < 0 ? -1 : 1);
  if (!next.ok()) {
    out.messages.Error(next.error().Text());
    return out;
  }
  // A successful read without a file means the end of the list, so it is a status line and not an
  // error.
  if (!next->has_value()) {
    out.messages.Status("Bu yönde başka dosya yok.");
    return out;
  }
  // Activates the neighbour's own contract along with it, since the next file may belong to
  // another one.
  auto made = store::ActivateWork(store, (*next)->ContractID, (*next)->ID);
  if (!made.ok()) {
    out.messages.Error(made.error().Text());
    return out;
  }
  out.moved = true;
  return out;
}

}  // namespace zorvet::ui
