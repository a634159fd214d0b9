#include "ui/windows/hakedis_edit_flow.hpp"

#include <utility>
#include <vector>

#include "core/text.hpp"
#include "ui/windows/hakedis_payload.hpp"

namespace zorvet::ui::hakedis {
namespace {

// Stored header keys read back into the form, in this order.
const std::vector<std::pair<const char*, Field>> kPayloadFields = {
    {"idare_name", Field::Idare},
    {"department_name", Field::Department},
    {"work_name", Field::WorkName},
    {"contract_date", Field::ContractDay},
    {"report_date", Field::ReportDate},
    {"invoice_no", Field::InvoiceNo},
    {"invoice_date", Field::InvoiceDate},
    {"invoice_amount", Field::InvoiceAmount},
    {"acceptance_no", Field::AcceptanceNo},
    {"acceptance_date", Field::AcceptanceDay},
    {"movable_no", Field::MovableNo},
    {"movable_date", Field::MovableDay},
    {"income_tax_rate", Field::IncomeTaxRate},
    {"stamp_tax_rate", Field::StampTaxRate},
    {"vat_withholding_rate", Field::VatWithholdingRate},
    {"sgk_deduction", Field::SgkDeduction},
    {"machine_rental_deduction", Field::MachineRental},
    {"delay_penalty", Field::DelayPenalty},
    {"advance_offset", Field::AdvanceOffset},
    {"price_diff_guarantee_deduction", Field::GuaranteeDeduction},
    {"previous_deduction", Field::PreviousDeduction},
    {"other_deduction", Field::OtherDeduction},
    {"deduction_note", Field::DeductionNote},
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
  out.form = InitialForm(host.Store(), out.ctx, number.number, host.SharedPeriod(), host.Clock());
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
    if (file && file->ContractID == contract_id) return file;
  }
  auto own = store::GetFileForContract(store, contract_id);
  if (own.ok() && own->has_value()) return std::move(**own);
  return std::nullopt;
}

Opened OpenSavedStatement(Host& host, const RecordToEdit& found, std::optional<store::WorkFile> file) {
  const store::HakedisRecordRow& record = found.record;
  Period recorded{core::TrimSpace(record.PeriodStart), core::TrimSpace(record.PeriodEnd)};
  bool shared = host.SharedPeriod().has_value();
  if (shared) host.SetSharedPeriod(recorded);

  Opened out;
  out.ctx = MakeContext(host.Store(), found.contract, std::move(file));
  out.ctx.editingRecordID = record.ID;
  out.ctx.editingNumber = record.HakedisNo;
  out.form = InitialForm(host.Store(), out.ctx, record.HakedisNo, host.SharedPeriod(), host.Clock());
  if (!shared) {
    SetWhenGiven(out.form, Field::PeriodStart, recorded.start);
    SetWhenGiven(out.form, Field::PeriodEnd, recorded.end);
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
  if (text.empty() || text == "{}") return std::nullopt;
  auto payload = ReadPayloadExact(text);
  if (!payload.ok()) {
    host.Log("Hakediş kaydının içeriği okunamadı: " + payload.error().Text());
    return std::nullopt;
  }
  if (payload->empty()) return std::nullopt;
  for (const auto& [key, field] : kPayloadFields) SetWhenGiven(form, field, MapText(*payload, {key}));
  auto rate = payload->find("kdv_rate");
  if (rate != payload->end()) {
    core::Decimal fraction = core::DDefault(rate->second, core::Decimal());
    if (!fraction.IsZero()) form[Field::Kdv] = PercentText(fraction);
  }
  return "Kayıtlı hakediş düzenleniyor: " + record.HakedisNo + " (" + record.PeriodStart + " - " + record.PeriodEnd +
         ")";
}

}  // namespace zorvet::ui::hakedis
