#include "ui/screens/contracts/contract_form_logic.hpp"

#include <algorithm>

#include "core/decimal.hpp"
#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "ui/screens/contracts/contracts_logic.hpp"

namespace zorvet::ui {

namespace {

template <size_t N>
std::string OptionOr(const std::array<std::string_view, N>& options, const std::string& value, std::string_view start) {
  bool known = !value.empty() && std::find(options.begin(), options.end(), value) != options.end();
  return std::string(known ? std::string_view(value) : start);
}

}  // namespace

ContractFormValues ContractFormFrom(const store::Contract& c) {
  ContractFormValues f;
  f.CompanyName = c.CompanyName;
  f.WorkName = c.WorkName;
  f.ContractNo = c.ContractNo;
  f.HakedisType = OptionOr(core::kHakedisTypes, core::NormalizeHakedisType(c.HakedisType), core::kHakedisTypes[0]);
  f.IdareName = c.IdareName;
  f.DepartmentName = c.DepartmentName;
  f.ApplicationYear = c.ApplicationYear;
  f.ProjectNo = c.ProjectNo;
  f.ContractDate = c.ContractDate;
  f.TenderDate = c.TenderDate;
  f.TenderDecisionDate = c.TenderDecisionDate;
  f.TenderDecisionNo = c.TenderDecisionNo;
  f.DeliveryDate = c.DeliveryDate;
  f.DurationText = c.DurationText;
  f.FinishDate = c.FinishDate;
  f.RevisedFinishDate = c.RevisedFinishDate;
  f.ContractAmount = c.ContractAmount;
  f.ContractVATMode = OptionOr(kVATModeOptions, c.ContractAmountVATMode, kVATModeOptions[0]);
  f.KDVRate = core::DecimalTR(c.KDVRateDecimal() * core::Hundred(), 2, 0);
  f.Status = OptionOr(kContractStatusOptions, c.Status, kContractStatusOptions[0]);
  f.IncomeTaxRate = c.IncomeTaxRate;
  f.StampTaxRate = c.StampTaxRate;
  f.VATWithholdingRate = c.VATWithholdingRate;
  f.Notes = c.Notes;
  return f;
}

ContractFormValues ClearedContractForm(const ContractFormValues& current) {
  ContractFormValues f;
  f.ContractVATMode = current.ContractVATMode;
  f.Status = current.Status;
  return f;
}

core::Result<std::string> VatFractionText(std::string_view typed) {
  auto rate = core::PercentRateFromText(typed, core::Decimal(20));
  if (!rate.ok()) return rate.error();
  return rate->PlainText();
}

std::string ContractAmountHint() { return "Örn: " + core::MoneyTR(core::Decimal(1250000), 2); }

ContractSave SaveContract(store::Store& store, const ContractFormValues& form, bool activate) {
  ContractSave out;
  std::string work_name = core::TrimSpace(form.WorkName);
  if (work_name.empty()) {
    out.Messages.Error("İşin adı boş bırakılamaz.");
    return out;
  }
  auto rate = VatFractionText(form.KDVRate);
  if (!rate.ok()) {
    out.Messages.Error(rate.error().Text());
    return out;
  }
  auto t = [](const std::string& s) { return core::TrimSpace(s); };
  store::Contract c;
  c.CompanyName = t(form.CompanyName);
  c.WorkName = work_name;
  c.ContractNo = t(form.ContractNo);
  c.HakedisType = core::NormalizeHakedisType(form.HakedisType);
  c.IdareName = t(form.IdareName);
  c.DepartmentName = t(form.DepartmentName);
  c.ApplicationYear = t(form.ApplicationYear);
  c.ProjectNo = t(form.ProjectNo);
  c.ContractDate = t(form.ContractDate);
  c.TenderDate = t(form.TenderDate);
  c.TenderDecisionDate = t(form.TenderDecisionDate);
  c.TenderDecisionNo = t(form.TenderDecisionNo);
  c.DeliveryDate = t(form.DeliveryDate);
  c.DurationText = t(form.DurationText);
  c.FinishDate = t(form.FinishDate);
  c.RevisedFinishDate = t(form.RevisedFinishDate);
  c.ContractAmount = t(form.ContractAmount);
  c.ContractAmountVATMode = form.ContractVATMode;
  c.KDVRate = *rate;
  c.Status = form.Status;
  c.IncomeTaxRate = t(form.IncomeTaxRate);
  c.StampTaxRate = t(form.StampTaxRate);
  c.VATWithholdingRate = t(form.VATWithholdingRate);
  c.Notes = t(form.Notes);
  auto id = store::UpsertContract(store, c);
  if (!id.ok()) {
    out.Messages.Error(id.error().Text());
    return out;
  }
  out.ContractID = *id;
  out.Messages.Log("Sözleşme kaydedildi: " + work_name);
  if (!activate) {
    out.Messages.Info("Sözleşme kaydedildi.");
    return out;
  }
  Activation a = ActivateWork(store, *id);
  out.Messages.Append(a.Messages);
  if (a.Active) {
    out.Messages.Info(
        "Sözleşme kaydedildi ve aktif çalışma dosyası hazırlandı.\n\nFiyatları aşağıdaki \"İş Kalemleri\" "
        "bölümünden girin.");
  }
  return out;
}

}  // namespace zorvet::ui
