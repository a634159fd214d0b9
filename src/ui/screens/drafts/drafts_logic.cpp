/*
 * Reads the open drafts, turns them into table rows and carries out continuing or deleting one.
 * Nothing is shown from here: texts for the user or the log are gathered in Feedbacks, which the
 * caller replays. SelectedDraft turns a row index into the draft that ContinueDraft or DeleteDraft
 * then works on.
 */
#include "ui/screens/drafts/drafts_logic.hpp"

#include <string>

#include "store/contracts.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/format.hpp"

namespace zorvet::ui {

namespace {

// Tests for an empty text only, without trimming, so a text of blanks is kept as it is.
std::string OrDash(std::string text) { return text.empty() ? "-" : text; }

}  // namespace

OpenDrafts LoadOpenDrafts(store::Store& store) {
  OpenDrafts out;
  auto drafts = store::ListOpenHakedisDrafts(store, 0, "", kOpenDraftLimit, store::DraftPayloads::Left);
  if (drafts.ok()) {
    out.drafts = std::move(*drafts);
  } else {
    // The list stays empty here, so a failed read looks like having no drafts except for this log
    // line.
    out.messages.Log("Açık taslaklar okunamadı: " + drafts.error().Text());
  }
  return out;
}

TableRow DraftRow(const store::HakedisDraft& d) {
  return {OrDash(d.HakedisNo),  FmtPeriod(d.PeriodStart, d.PeriodEnd),
          OrDash(d.WorkName),   OrDash(d.CompanyName),
          OrDash(d.LastAction), OrDash(StampTR(d.UpdatedAt))};
}

const store::HakedisDraft* SelectedDraft(const std::vector<store::HakedisDraft>& drafts, int index,
                                         Feedbacks& messages) {
  // The upper bound also covers an empty list, where even index 0 gives the warning.
  if (index < 0 || index >= static_cast<int>(drafts.size())) {
    messages.Warning("Önce bir taslak seçin.");
    return nullptr;
  }
  // Points into the caller's vector, so it holds only until that vector is changed or destroyed.
  return &drafts[static_cast<size_t>(index)];
}

// Success is set only at the end, so each failed store call returns with ok false and its error. A
// contract ID above 0 whose contract is no longer found is no error: the active work is left alone
// and the draft still continues.
DraftOutcome ContinueDraft(store::Store& store, const store::HakedisDraft& draft) {
  DraftOutcome out;
  if (draft.ContractID > 0) {
    auto contract = store::GetContract(store, draft.ContractID);
    if (!contract.ok()) {
      out.messages.Error(contract.error().Text());
      return out;
    }
    if (contract->has_value()) {
      auto file = store::GetFileForContract(store, draft.ContractID);
      if (!file.ok()) {
        out.messages.Error(file.error().Text());
        return out;
      }
      auto active = store::ActivateWork(store, draft.ContractID, file->has_value() ? (*file)->ID : 0);
      if (!active.ok()) {
        out.messages.Error(active.error().Text());
        return out;
      }
    }
  }
  out.ok = true;
  return out;
}

DraftOutcome DeleteDraft(store::Store& store, const store::HakedisDraft& draft) {
  DraftOutcome out;
  if (core::Status deleted = store::DeleteHakedisDraftByID(store, draft.ID); !deleted.ok()) {
    out.messages.Error(deleted.error().Text());
    return out;
  }
  out.messages.Log("Taslak silindi: " + draft.HakedisNo);
  out.ok = true;
  return out;
}

}  // namespace zorvet::ui
