/*
 * Computes how far a work file has come as an ordered list of steps. GetWorkflowState loads the
 * file, picks the fuel or general list by its hakediş type, and lets the list builder mark the
 * steps it can judge. fillHakedisProgress then completes the hakediş and close steps, found by
 * key, and adds record and chain figures. markCurrentStep must run last, since it derives the
 * labels from the final Done flags. A failed read after the first leaves a step waiting instead of
 * failing the call.
 */
#include "store/workflow.hpp"

#include <algorithm>

#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "store/hakedis_chain.hpp"
#include "store/money.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/pricediff_history.hpp"
#include "store/priceflow.hpp"
#include "store/work_items.hpp"
#include "store/workfiles.hpp"

namespace zorvet::store {
namespace {

constexpr int kDraftsLooked = 50;
constexpr const char* kHakedisTitle = "Hakediş / Ödeme İcmali";
constexpr const char* kCloseTitle = "Dosyayı Kapat ve Yedekle";
constexpr const char* kCloseWaiting = "Hakediş kesinleştikten sonra dosya kilitlenir ve yedeklenir.";

// The waiting text serves as Detail until markDone or fillHakedisProgress replaces it.
WorkflowStep step(const char* key, int order, const char* title, const char* waiting) {
  WorkflowStep s;
  s.Key = key;
  s.Order = order;
  s.Title = title;
  s.Detail = waiting;
  return s;
}

void markDone(WorkflowStep& s, std::string detail) {
  s.Done = true;
  s.Detail = std::move(detail);
}

// The pointer refers into state.Steps, so adding a step could invalidate it. Null when the list
// has no such key.
WorkflowStep* findStep(WorkflowState& state, std::string_view key) {
  for (auto& s : state.Steps) {
    if (s.Key == key) return &s;
  }
  return nullptr;
}

// The newest draft whose total liters are not zero, among the 50 newest.
std::optional<PriceDifferenceDraft> latestDraftWithLiters(Store& store, int64_t file_id) {
  auto history = ListPriceDifferenceHistory(store, file_id, kDraftsLooked);
  if (!history.ok()) return std::nullopt;
  for (const auto& item : *history) {
    // A draft saved without liters does not complete the step, so the search goes on to older
    // ones. One that cannot be loaded is passed over the same way.
    if (moneyValue(item.TotalLiters).IsZero()) continue;
    auto draft = GetPriceDifferenceDraftByID(store, item.DraftID);
    if (draft.ok() && draft->has_value()) return **draft;
  }
  return std::nullopt;
}

std::vector<WorkflowStep> fuelSteps(Store& store, const WorkFile& file) {
  std::vector<WorkflowStep> steps;
  WorkflowStep epdk = step("epdk", 1, "EPDK Fiyat Sorgusu", "Dönemin bülten fiyatları henüz çekilmedi.");
  auto snapshot = LoadLatestEpdkSnapshot(store, file.ID);
  // A stored snapshot with no price records leaves the step undone.
  if (snapshot.ok() && snapshot->has_value() && (*snapshot)->RecordCount > 0) {
    const auto& s = **snapshot;
    markDone(epdk, s.StartDate + " - " + s.EndDate + " dönemi için " + std::to_string(s.RecordCount) +
                       " fiyat kaydı alındı.");
  }
  steps.push_back(std::move(epdk));

  WorkflowStep pricediff =
      step("pricediff", 2, "Fiyat Farkı ve Litre Girişi", "Tarih aralıklarına litreler henüz girilmedi.");
  if (auto draft = latestDraftWithLiters(store, file.ID)) {
    // The text comes from the draft loaded by id, not from the history item whose liters were
    // tested, so a blank is handled again here.
    std::string liters = core::TrimSpace(draft->TotalLiters).empty() ? "0" : draft->TotalLiters;
    markDone(pricediff, draft->StartDate + " - " + draft->EndDate + " dönemi kayıtlı. " + "Toplam litre: " + liters);
  }
  steps.push_back(std::move(pricediff));
  // The last two steps are added undone; fillHakedisProgress looks them up by "hakedis" and
  // "close", so both list builders must use these keys.
  steps.push_back(step("hakedis", 3, kHakedisTitle, "Litreler fiyat farkı kaydından otomatik gelir."));
  steps.push_back(step("close", 4, kCloseTitle, kCloseWaiting));
  return steps;
}

std::vector<WorkflowStep> generalSteps(Store& store, const WorkFile& file) {
  std::vector<WorkflowStep> steps;
  WorkflowStep items = step("workitems", 1, "Sözleşme İş Kalemleri", "Birim fiyat cetveli henüz tanımlanmadı.");
  auto count = ContractWorkItemCount(store, file.ContractID);
  if (count.ok() && *count > 0) markDone(items, std::to_string(*count) + " iş kalemi tanımlı.");
  steps.push_back(std::move(items));
  steps.push_back(step("hakedis", 2, kHakedisTitle, "Bu dönemde gerçekleşen miktarlar girilir."));
  steps.push_back(step("close", 3, kCloseTitle, kCloseWaiting));
  return steps;
}

void fillHakedisProgress(Store& store, const WorkFile& file, WorkflowState& state) {
  if (auto records = ListHakedisRecords(store, file.ContractID, "", false); records.ok()) {
    state.RecordCount = static_cast<int>(records->size());
    for (const auto& r : *records) {
      // The last non-empty number in list order wins: "1", "2", "" leaves "2".
      if (!r.HakedisNo.empty()) state.LastHakedisNo = r.HakedisNo;
    }
  }
  if (auto transition = DetermineHakedisTransition(store, file.ID); transition.ok()) {
    state.NextHakedisNo = transition->HakedisNo;
  }
  if (auto report = CheckHakedisChain(store, file.ContractID); report.ok()) {
    state.ChainIssues = static_cast<int>(report->Findings.size());
    if (!report->Findings.empty()) {
      const auto& first = report->Findings.front();
      state.ChainFirstNote = first.Title;
      if (!first.Detail.empty()) state.ChainFirstNote += ": " + first.Detail;
    }
  }
  // The lock flag alone completes this step, whatever the state of the hakediş step. A file still
  // flagged while open for revision counts as closed here.
  if (WorkflowStep* close = findStep(state, "close"); close && file.IsLocked) {
    markDone(*close, "Dosya kilitli. Değişiklik için revize açın.");
  }
  WorkflowStep* hakedis = findStep(state, "hakedis");
  if (!hakedis) return;
  if (state.RecordCount > 0) {
    std::string next = core::TrimSpace(state.NextHakedisNo).empty() ? "-" : state.NextHakedisNo;
    // Two records and next number 3 read "2 hakediş kayıtlı. Sıradaki hakediş no: 3". Without
    // records the step stays undone and just shows the number to start with.
    markDone(*hakedis, std::to_string(state.RecordCount) + " hakediş kayıtlı. Sıradaki hakediş no: " + next);
  } else if (!state.NextHakedisNo.empty()) {
    hakedis->Detail = "Sıradaki hakediş no: " + state.NextHakedisNo;
  }
}

// Steps can be finished out of order: with just the third of four done, the labels run Sırada,
// Bekliyor, Tamamlandı, Bekliyor. When all are done, none is Current.
void markCurrentStep(std::vector<WorkflowStep>& steps) {
  bool current_found = false;
  for (auto& s : steps) {
    if (s.Done) {
      s.State = "Tamamlandı";
    } else if (!current_found) {
      s.State = "Sırada";
      s.Current = true;
      current_found = true;
    } else {
      s.State = "Bekliyor";
    }
  }
}

}  // namespace

std::pair<int, int> WorkflowState::Progress() const {
  int done = static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const WorkflowStep& s) { return s.Done; }));
  return {done, static_cast<int>(Steps.size())};
}

core::Result<std::optional<WorkflowState>> GetWorkflowState(Store& store, int64_t file_id) {
  auto loaded = GetFile(store, file_id);
  if (!loaded.ok()) return loaded.error();
  if (!loaded->has_value()) return std::optional<WorkflowState>();
  const WorkFile& file = **loaded;

  WorkflowState state;
  state.FileID = file.ID;
  state.FileNo = file.FileNo;
  state.WorkName = file.WorkName;
  state.CompanyName = file.CompanyName;
  state.Status = file.Status;
  state.IsLocked = file.IsLocked;
  state.HakedisType = core::NormalizeHakedisType(file.HakedisType);
  // Decided from the stored type, not from the normalized one set above.
  state.UsesFuel = core::UsesFuelPricing(file.HakedisType);
  state.Steps = state.UsesFuel ? fuelSteps(store, file) : generalSteps(store, file);
  fillHakedisProgress(store, file, state);
  markCurrentStep(state.Steps);
  return std::optional<WorkflowState>(std::move(state));
}

}  // namespace zorvet::store
