/*
 * Builds the starting state of a statement window, for a new statement or a saved one. Both paths
 * make a context and let InitialForm fill the form with defaults; the saved path then lays the
 * record's columns over them, and the stored payload over those, so the later layer wins. A saved
 * statement is opened in a fixed order: the record and its contract are loaded, the work file is
 * chosen, and the form is built from both. Blank stored text does not replace what an earlier
 * layer put in.
 */
#include "ui/windows/hakedis_edit_flow.hpp"

#include <utility>
#include <vector>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "ui/windows/hakedis_payload.hpp"

namespace zorvet::ui::hakedis {
namespace hk = core::keys::header;
namespace {

// Stored header keys read back into the form, in this order; then the
// invoice and deduction keys.
const std::pair<const char*, Field> kPayloadFields[] = {
    {hk::kIdareName, Field::Idare},         {hk::kDepartmentName, Field::Department},
    {hk::kWorkName, Field::WorkName},       {hk::kContractDate, Field::ContractDay},
    {hk::kReportDate, Field::ReportDate},
};

void SetWhenGiven(Form& form, Field f, const std::string& text) {
  std::string trimmed = core::TrimSpace(text);
  if (!trimmed.empty()) form[f] = trimmed;
}

}  // namespace

Opened OpenNewStatement(Host& host, store::Contract contract, std::optional<store::WorkFile> file) {
  Opened out;
  out.ctx = MakeContext(host.Store(), std::move(contract), std::move(file));
  NumberProposal number = ProposeHakedisNo(host.Store(), out.ctx);
  if (number.error) host.ShowError(*number.error);
  out.form = InitialForm(host.Store(), out.ctx, number.number, host.Selection().Period(), host.Clock());
  out.title = "Hakediş / Ödeme İcmali - Zorvet";
  return out;
}

std::optional<RecordToEdit> LoadRecordToEdit(Host& host, int64_t record_id) {
  auto record = store::GetHakedisRecord(host.Store(), record_id);
  if (!record.ok()) {
    host.ShowError(record.error());
    return std::nullopt;
  }
  if (!record->has_value()) {
    host.ShowWarning("Hakediş kaydı bulunamadı.");
    return std::nullopt;
  }
  // A store failure and a missing contract end in the same warning here, while a failed read of
  // the record itself shows the store's own error.
  auto contract = store::GetContract(host.Store(), (*record)->ContractID);
  if (!contract.ok() || !contract->has_value()) {
    host.ShowWarning("Bu hakedişin bağlı olduğu iş / sözleşme bulunamadı.");
    return std::nullopt;
  }
  return RecordToEdit{std::move(**record), std::move(**contract)};
}

std::optional<store::WorkFile> EditingWorkFile(store::Store& store, int64_t contract_id, int64_t active_contract_id,
                                               const std::function<std::optional<store::WorkFile>()>& ensure_active) {
  if (contract_id == active_contract_id) {
    auto file = ensure_active();
    // The file handed back is checked against the contract before it is used; when it is absent or
    // belongs elsewhere, the contract's own file is looked up below.
    if (file && file->ContractID == contract_id) return file;
  }
  auto own = store::GetFileForContract(store, contract_id);
  if (own.ok() && own->has_value()) return std::move(**own);
  return std::nullopt;
}

Opened OpenSavedStatement(Host& host, const RecordToEdit& found, std::optional<store::WorkFile> file) {
  const store::HakedisRecordRow& record = found.record;
  const std::string start = core::TrimSpace(record.PeriodStart), end = core::TrimSpace(record.PeriodEnd);
  // The shared period follows the record; a record whose period does not read leaves it alone.
  PeriodSelection& selection = host.Selection();
  // A blank end keeps the end already selected: a record with a start and no end changes the start
  // alone. The result tells whether the shared selection took the period.
  const bool shared =
      selection.SetPeriodText(start.empty() ? selection.StartText() : start, end.empty() ? selection.EndText() : end);

  Opened out;
  out.ctx = MakeContext(host.Store(), found.contract, std::move(file));
  // The id and number mark this window as an edit; ExportQuestion compares the number with the
  // form's to let the statement be rewritten without asking.
  out.ctx.editing_record_id = record.ID;
  out.ctx.editing_number = record.HakedisNo;
  // The selection is read after SetPeriodText, so the defaults are built on the record's period
  // when it was taken.
  out.form = InitialForm(host.Store(), out.ctx, record.HakedisNo, selection.Period(), host.Clock());
  if (!shared) {
    SetWhenGiven(out.form, Field::PeriodStart, start);
    SetWhenGiven(out.form, Field::PeriodEnd, end);
  }
  out.autosave = ApplyRecord(host, record, out.form);
  out.title = "Hakediş Düzenle: " + record.HakedisNo + " - Zorvet";
  host.Log("Hakediş düzenlemeye açıldı: " + record.HakedisNo);
  return out;
}

std::optional<std::string> ApplyRecord(Host& host, const store::HakedisRecordRow& record, Form& form) {
  form[Field::HakedisNo] = record.HakedisNo;
  SetWhenGiven(form, Field::ReportDate, record.ReportDate);
  SetWhenGiven(form, Field::InvoiceNo, record.InvoiceNo);
  SetWhenGiven(form, Field::ContractNo, record.ContractNo);
  SetWhenGiven(form, Field::Contractor, record.ContractorName);

  std::string text = core::TrimSpace(record.Payload);
  // An empty payload gives no label text and no log line; the columns set above stay in the form.
  if (text.empty() || text == "{}") return std::nullopt;
  auto payload = ReadPayloadExact(text);
  if (!payload.ok()) {
    host.Log("Hakediş kaydının içeriği okunamadı: " + payload.error().Text());
    return std::nullopt;
  }
  if (payload->empty()) return std::nullopt;
  // Runs after the columns, so a report date in the payload replaces the one from the record's own
  // column.
  for (const auto& [key, field] : kPayloadFields) SetWhenGiven(form, field, MapText(*payload, {key}));
  for (const auto& [key, field] : InvoiceAndDeductionKeys()) {
    std::string text = MapText(*payload, {key});
    // The record was calculated on the amount as stored: the entry shows that value.
    SetWhenGiven(form, field, IsTypedAmountField(field) ? StoredAmountForEntry(text) : text);
  }
  auto rate = payload->find(hk::kVATRate);
  if (rate != payload->end()) {
    // The rate is stored as a fraction and shown as a percentage. A value that comes out as zero
    // leaves the form's VAT entry as it was.
    core::Decimal fraction = core::DDefault(rate->second, core::Decimal());
    if (!fraction.IsZero()) form[Field::VAT] = PercentText(fraction);
  }
  return "Kayıtlı hakediş düzenleniyor: " + record.HakedisNo + " (" + record.PeriodStart + " - " + record.PeriodEnd +
         ")";
}

}  // namespace zorvet::ui::hakedis
