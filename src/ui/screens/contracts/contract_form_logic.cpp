/*
 * Converts a stored contract into form texts and form texts back into a stored contract, without
 * touching a widget. Saving checks the work name, the VAT rate and the amount in that order and
 * stops at the first refusal, before anything is written. Only then is the contract stored and, if
 * asked for, activated; the outcome travels back as messages, an id and a flag for a refused
 * amount.
 */
#include "ui/screens/contracts/contract_form_logic.hpp"

#include <algorithm>

#include "core/decimal.hpp"
#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "ui/screens/contracts/contracts_logic.hpp"

namespace zorvet::ui {

namespace {

// Gives the value back only if it is non-empty and one of the options; anything else becomes the
// start choice, so a select is not handed a text it doesn't offer.
template <size_t N>
std::string OptionOr(const std::array<std::string_view, N>& options, const std::string& value, std::string_view start) {
  bool known = !value.empty() && std::find(options.begin(), options.end(), value) != options.end();
  return std::string(known ? std::string_view(value) : start);
}

}  // namespace

ContractFormValues ContractFormFrom(const store::Contract& c) {
  ContractFormValues f;
  f.company_name = c.CompanyName;
  f.work_name = c.WorkName;
  f.contract_no = c.ContractNo;
  f.hakedis_type = OptionOr(core::kHakedisTypes, core::NormalizeHakedisType(c.HakedisType), core::kHakedisTypes[0]);
  f.idare_name = c.IdareName;
  f.department_name = c.DepartmentName;
  f.application_year = c.ApplicationYear;
  f.project_no = c.ProjectNo;
  f.contract_date = c.ContractDate;
  f.tender_date = c.TenderDate;
  f.tender_decision_date = c.TenderDecisionDate;
  f.tender_decision_no = c.TenderDecisionNo;
  f.delivery_date = c.DeliveryDate;
  f.duration_text = c.DurationText;
  f.finish_date = c.FinishDate;
  f.revised_finish_date = c.RevisedFinishDate;
  f.contract_amount = c.ContractAmount;
  f.contract_vat_mode = OptionOr(kVATModeOptions, c.ContractAmountVATMode, kVATModeOptions[0]);
  // The form shows a percentage while the contract holds a fraction: 0.20 times 100 is shown as
  // 20. VATFractionText() is the way back.
  f.kdv_rate = core::DecimalTR(c.KDVRateDecimal() * core::Hundred(), 2, 0);
  f.status = OptionOr(kContractStatusOptions, c.Status, kContractStatusOptions[0]);
  f.income_tax_rate = c.IncomeTaxRate;
  f.stamp_tax_rate = c.StampTaxRate;
  f.vat_withholding_rate = c.VATWithholdingRate;
  f.notes = c.Notes;
  return f;
}

// The VAT mode and status survive clearing, so they need not be chosen again for the next
// contract; the other fields take the defaults of a fresh ContractFormValues.
ContractFormValues ClearedContractForm(const ContractFormValues& current) {
  ContractFormValues f;
  f.contract_vat_mode = current.contract_vat_mode;
  f.status = current.status;
  return f;
}

// Turns the typed percentage into the fraction text that is stored, so 20 stands for 0.2. A rate
// that can't be read comes back as the error, for the caller to show.
core::Result<std::string> VATFractionText(std::string_view typed) {
  auto rate = core::PercentRateFromText(typed, core::Decimal(20));
  if (!rate.ok()) return rate.error();
  return rate->PlainText();
}

std::string ContractAmountHint() { return "Örn: " + core::MoneyTR(core::Decimal(1250000), 2); }

ContractSave SaveContract(store::Store& store, const ContractFormValues& form, bool activate) {
  ContractSave out;
  std::string work_name = core::TrimSpace(form.work_name);
  if (work_name.empty()) {
    out.messages.Error("İşin adı boş bırakılamaz.");
    return out;
  }
  auto rate = VATFractionText(form.kdv_rate);
  if (!rate.ok()) {
    out.messages.Error(rate.error().Text());
    return out;
  }
  auto amount = core::TypedAmountToText(form.contract_amount, {"Sözleşme Bedeli", 0, false});
  if (!amount.ok()) {
    // The flag sets this refusal apart from the others, so the page can put the focus on the
    // amount entry.
    out.amount_refused = true;
    out.messages.Error(amount.error().Text());
    return out;
  }
  auto t = [](const std::string& s) { return core::TrimSpace(s); };
  store::Contract c;
  c.CompanyName = t(form.company_name);
  c.WorkName = work_name;
  c.ContractNo = t(form.contract_no);
  c.HakedisType = core::NormalizeHakedisType(form.hakedis_type);
  c.IdareName = t(form.idare_name);
  c.DepartmentName = t(form.department_name);
  c.ApplicationYear = t(form.application_year);
  c.ProjectNo = t(form.project_no);
  c.ContractDate = t(form.contract_date);
  c.TenderDate = t(form.tender_date);
  c.TenderDecisionDate = t(form.tender_decision_date);
  c.TenderDecisionNo = t(form.tender_decision_no);
  c.DeliveryDate = t(form.delivery_date);
  c.DurationText = t(form.duration_text);
  c.FinishDate = t(form.finish_date);
  c.RevisedFinishDate = t(form.revised_finish_date);
  c.ContractAmount = *amount;
  // The VAT mode and status are stored as given, without trimming, since the form takes them from
  // selects.
  c.ContractAmountVATMode = form.contract_vat_mode;
  c.KDVRate = *rate;
  c.Status = form.status;
  c.IncomeTaxRate = t(form.income_tax_rate);
  c.StampTaxRate = t(form.stamp_tax_rate);
  c.VATWithholdingRate = t(form.vat_withholding_rate);
  c.Notes = t(form.notes);
  auto id = store::UpsertContract(store, c);
  if (!id.ok()) {
    out.messages.Error(id.error().Text());
    return out;
  }
  // Set as soon as the contract is stored, so the caller has the id even if activation fails
  // afterwards.
  out.contract_id = *id;
  out.messages.Log("Sözleşme kaydedildi: " + work_name);
  if (!activate) {
    out.messages.Info("Sözleşme kaydedildi.");
    return out;
  }
  // A failed activation does not undo the save: its messages are passed on, and only the closing
  // success message is left out.
  Activation a = ActivateWork(store, *id);
  out.messages.Append(a.messages);
  if (a.active) {
    out.messages.Info(
        "Sözleşme kaydedildi ve aktif çalışma dosyası hazırlandı.\n\nFiyatları aşağıdaki \"İş Kalemleri\" "
        "bölümünden girin.");
  }
  return out;
}

}  // namespace zorvet::ui
