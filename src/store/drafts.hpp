#pragma once
// Autosave drafts of hakediş statements (hakedis_drafts): one per contract
// and hakediş number, holding the window's whole working state as JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/value.hpp"

namespace zorvet::store {

class Store;

struct HakedisDraft {
  int64_t ID = 0;
  std::string DraftKey;
  int64_t ContractID = 0;
  std::string ContractNo, HakedisNo, Status, PeriodStart, PeriodEnd, ReportDate, InvoiceNo, AutosaveAt, LastAction,
      CreatedAt, UpdatedAt;
  std::string WorkName, CompanyName;  // only from ListOpenHakedisDrafts
  core::ValueMap Payload;
};

// "<contract no or GENEL>::<hakediş no or TASLAK>", both trimmed; a contract
// number of the form "ID<digits>", or one that begins with "NO:", is written
// with "NO:" before it, so that no typed number meets a key of DraftKeyV2 or
// another typed number's key.
std::string DraftKeyFor(std::string_view contract_no, std::string_view hakedis_no);
// DraftKeyFor, then the key the number had before typed numbers got the
// prefix when that differs ("ID1::3", "NO:ID1::3"). Either may be the key of
// another number's draft: a row found under them is this number's only when
// its contract number is this one or empty.
std::vector<std::string> OlderDraftKeys(std::string_view contract_no, std::string_view hakedis_no);
// "ID<contract id>::<hakediş no or TASLAK>" for an id above 0, else DraftKeyFor.
std::string DraftKeyV2(int64_t contract_id, std::string_view contract_no, std::string_view hakedis_no);

// Saves the payload (with the store's six keys set) under the draft's key and
// gives the draft as stored. Blank numbers are taken from the payload.
core::Result<HakedisDraft> SaveHakedisAutosaveDraft(Store& s, int64_t contract_id, std::string_view contract_no,
                                                    std::string_view hakedis_no, const core::ValueMap& payload,
                                                    std::string_view status, std::string_view last_action);
// The draft under the current key, else (with a contract number) under the
// older one, else under the number as typed before the prefix existed; a row
// found under one of the latter two only counts when its contract number is
// this one. Absent when none.
core::Result<std::optional<HakedisDraft>> LoadHakedisAutosaveDraft(Store& s, int64_t contract_id,
                                                                   std::string_view contract_no,
                                                                   std::string_view hakedis_no);
// Whether a listing decodes each draft's payload; a list that shows none of
// it leaves it unread (the payloads are the bulk of the rows).
enum class DraftPayloads { Decoded, Left };

// Drafts with status NULL, "Taslak" or "Hesaplandı", most recently updated
// first, with their contract's work and company names; 50 when the limit is <= 0.
// Left: every Payload is empty.
core::Result<std::vector<HakedisDraft>> ListOpenHakedisDrafts(Store& s, int64_t contract_id,
                                                              std::string_view contract_no, int64_t limit,
                                                              DraftPayloads payloads = DraftPayloads::Decoded);
// Sets status and last action of the draft under the current key only; no
// such draft is no failure.
core::Status SetHakedisDraftStatus(Store& s, int64_t contract_id, std::string_view contract_no,
                                   std::string_view hakedis_no, std::string_view status, std::string_view last_action);
// Deletes the draft; a missing one is no failure.
core::Status DeleteHakedisDraftByID(Store& s, int64_t id);

}  // namespace zorvet::store
