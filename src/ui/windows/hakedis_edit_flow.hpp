#pragma once
// Opening a statement window as plain code: a new statement of a contract,
// or a saved statement reopened to be corrected and exported again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/workfiles.hpp"
#include "ui/windows/hakedis_flow.hpp"
#include "ui/windows/hakedis_header.hpp"

namespace zorvet::ui::hakedis {

// A window's starting state: its context, its form and its title.
struct Opened {
  StatementContext ctx;
  Form form;
  std::string title;
  // The draft label's text when the opening sets one.
  std::optional<std::string> autosave;
};

// A new statement of the contract in the work file (none: no file). A
// number the store cannot propose is shown as an error and left blank.
Opened OpenNewStatement(Host& host, store::Contract contract, std::optional<store::WorkFile> file);

// The saved statement and its contract, or absent after the message:
// the store's error, "Hakediş kaydı bulunamadı." or
// "Bu hakedişin bağlı olduğu iş / sözleşme bulunamadı.".
struct RecordToEdit {
  store::HakedisRecordRow record;
  store::Contract contract;
};
std::optional<RecordToEdit> LoadRecordToEdit(Host& host, int64_t record_id);

// The work file of the statement's own contract: the active work file
// (`ensure_active`) when that contract is the active one, else the
// contract's file when it has one, else none. Never another contract's file.
std::optional<store::WorkFile> EditingWorkFile(store::Store& store, int64_t contract_id, int64_t active_contract_id,
                                               const std::function<std::optional<store::WorkFile>()>& ensure_active);

// The editing window's start: the record's period into the shared entries
// (when they exist) or into the window's own period fields, the form filled
// from the record, the title "Hakediş Düzenle: N - Zorvet".
Opened OpenSavedStatement(Host& host, const RecordToEdit& found, std::optional<store::WorkFile> file);

// Fills a built form from the record's columns and its stored header; gives
// the draft label's text when the payload held values. A payload that does
// not read is logged; the columns stay applied.
std::optional<std::string> ApplyRecord(Host& host, const store::HakedisRecordRow& record, Form& form);

}  // namespace zorvet::ui::hakedis
