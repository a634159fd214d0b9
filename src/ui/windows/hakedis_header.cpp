/*
 * Turns a hakediş statement's header between its forms: stored contract, settings and period
 * become the texts of the entry form, and the form becomes the core::Meta that is calculated and
 * stored. InitialForm fills a new form after ProposeHakedisNo has given it a number, and BuildMeta
 * later reads that form back together with the contract and the settings. Between the two,
 * RefusedHeaderAmount should pass, because BuildMeta reports no unreadable amount itself. The
 * field and key tables drive both the labels and the copying, so a new field usually means a table
 * row rather than new logic. Nothing here keeps state between calls; the tables are constant.
 */
#include "ui/windows/hakedis_header.hpp"

#include <algorithm>
#include <utility>

#include "core/hakedis_types.hpp"
#include "core/keys.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "store/hakedis_records.hpp"
#include "store/settings.hpp"

namespace zorvet::ui::hakedis {
namespace hk = core::keys::header;
namespace {

// Day, month, year: the pattern carried by the date fields in the table below.
constexpr std::string_view kDate = "GG.AA.YYYY";
// "0 if there is none", carried by the three tax percentages, which may be left out of a
// statement.
constexpr std::string_view kNone = "Yoksa 0";

// The rows must stand in the order of the Field enum, because SpecOf takes the enum value as the
// index and does not compare the Field in the row. A row put in the wrong place would give a field
// its neighbour's label, also in the refusal messages built by HeaderEntry. A surplus row does not
// compile, but a lacking one leaves an empty spec at the end.
const std::array<FieldSpec, kFieldCount> kSpecs = {{
    {Field::HakedisNo, "hakedisNo", "Hakediş No", ""},
    {Field::PeriodStart, "periodStart", "Dönem Başlangıcı", kDate},
    {Field::PeriodEnd, "periodEnd", "Dönem Bitişi", kDate},
    {Field::Idare, "idare", "İdare Adı", ""},
    {Field::Department, "department", "Müdürlük / Birim", ""},
    {Field::WorkName, "workName", "İşin Adı", ""},
    {Field::Contractor, "contractor", "Yüklenici", ""},
    {Field::ContractNo, "contractNo", "Sözleşme No", ""},
    {Field::ContractDay, "contractDay", "Sözleşme Tarihi", kDate},
    {Field::VAT, "kdvEntry", "KDV Oranı (%)", ""},
    {Field::ReportDate, "reportDate", "Hakediş Tarihi", kDate},
    {Field::InvoiceNo, "invoiceNo", "Fatura No", ""},
    {Field::InvoiceDate, "invoiceDate", "Fatura Tarihi", kDate},
    {Field::InvoiceAmount, "invoiceAmount", "Fatura Tutarı", ""},
    {Field::AcceptanceNo, "acceptanceNo", "Muayene Kabul No", ""},
    {Field::AcceptanceDay, "acceptanceDay", "Muayene Kabul Tarihi", kDate},
    {Field::MovableNo, "movableNo", "Taşınır Fişi No", ""},
    {Field::MovableDay, "movableDay", "Taşınır Fişi Tarihi", kDate},
    {Field::IncomeTaxRate, "incomeTaxRate", "Gelir/Kurumlar Vergisi (%)", kNone},
    {Field::StampTaxRate, "stampTaxRate", "Damga Vergisi (%)", kNone},
    {Field::VATWithholdingRate, "vatWithholdingRate", "KDV Tevkifatı (%)", kNone},
    {Field::SgkDeduction, "sgkDeduction", "SGK Kesintisi", ""},
    {Field::MachineRental, "machineRental", "İdare Makinesi / Araç Kirası", ""},
    {Field::DelayPenalty, "delayPenalty", "Gecikme Cezası", ""},
    {Field::AdvanceOffset, "advanceOffset", "Avans Mahsubu", ""},
    {Field::GuaranteeDeduction, "guaranteeDeduction", "Fiyat Farkı / Teminat Kesintisi", ""},
    {Field::PreviousDeduction, "previousDeduction", "Önceki Hakedişten Kesinti", ""},
    {Field::OtherDeduction, "otherDeduction", "Diğer Kesinti", ""},
    {Field::DeductionNote, "deductionNote", "Kesinti Açıklaması", ""},
}};

// Header keys taken from an entry, in the header's order after the period.
const std::vector<std::pair<const char*, Field>> kEntryKeys = {
    {hk::kIdareName, Field::Idare},       {hk::kDepartmentName, Field::Department},
    {hk::kWorkName, Field::WorkName},     {hk::kContractorName, Field::Contractor},
    {hk::kContractNo, Field::ContractNo}, {hk::kContractDate, Field::ContractDay},
};

// Signature and report settings with the text a never-stored one stands for.
const std::vector<std::pair<const char*, const char*>> kSettingKeys = {
    {hk::kPreparedBy, ""},         {hk::kPreparedTitle, "Gerçekleştirme Görevlisi"},
    {hk::kRealizationOfficer, ""}, {hk::kRealizationTitle, "Destek Hizmetleri Müdürü"},
    {hk::kSpendingOfficer, ""},    {hk::kSpendingTitle, "Harcama Yetkilisi"},
    {hk::kPurchaseOfficer, ""},    {hk::kPurchaseOfficerTitle, "Satın Alma Personeli"},
    {"contractor_official", ""},   {"contractor_official_title", "Yüklenici"},
    {"report_place", ""},
};

using ContractText = std::string store::Contract::*;
// Header keys paired with the contract member they copy. BuildMeta takes these texts as the
// contract holds them, neither trimmed nor read as amounts, and the member type admits only
// std::string fields.
const std::vector<std::pair<const char*, ContractText>> kContractKeys = {
    {hk::kApplicationYear, &store::Contract::ApplicationYear},
    {hk::kProjectNo, &store::Contract::ProjectNo},
    {hk::kTenderDate, &store::Contract::TenderDate},
    {hk::kTenderDecisionDate, &store::Contract::TenderDecisionDate},
    {hk::kTenderDecisionNo, &store::Contract::TenderDecisionNo},
    {hk::kDeliveryDate, &store::Contract::DeliveryDate},
    {hk::kDurationText, &store::Contract::DurationText},
    {hk::kFinishDate, &store::Contract::FinishDate},
    {hk::kContractAmount, &store::Contract::ContractAmount},
    {hk::kContractAmountVATMode, &store::Contract::ContractAmountVATMode},
    {hk::kAdvanceGivenTotal, &store::Contract::AdvanceGivenTotal},
    {hk::kAdvanceDeductedTotal, &store::Contract::AdvanceDeductedTotal},
    {hk::kContractIncreaseDate, &store::Contract::ContractIncreaseDate},
    {hk::kContractIncreaseNo, &store::Contract::ContractIncreaseNo},
    {hk::kContractIncreaseAmount, &store::Contract::ContractIncreaseAmount},
    {hk::kAdditionalContractDate, &store::Contract::AdditionalContractDate},
    {hk::kAdditionalContractNo, &store::Contract::AdditionalContractNo},
    {hk::kAdditionalContractAmount, &store::Contract::AdditionalContractAmount},
    {hk::kExtensionDate, &store::Contract::ExtensionDate},
    {hk::kExtensionNo, &store::Contract::ExtensionNo},
    {hk::kExtensionDays, &store::Contract::ExtensionDays},
    {hk::kRevisedFinishDate, &store::Contract::RevisedFinishDate},
};

// Today's date for report dates that have no period end to follow.
std::string TodayTR(const core::Clock& clock) { return clock.Today().TR(); }

}  // namespace

// A plain index without a search, so f must be one of the fields in the table.
const FieldSpec& SpecOf(Field f) { return kSpecs[static_cast<size_t>(f)]; }

// For a work without fuel pricing the sections together place each field of the table once. A fuel
// work leaves out the two period fields, because its period is the one its rows were built for. A
// field added to the table stays off the window until it is named in a section here.
std::vector<FormSection> FormSections(bool uses_fuel) {
  std::vector<FormSection> out;
  if (uses_fuel) {
    out.push_back({"HAKEDİŞ KİMLİĞİ", 4, {Field::HakedisNo, Field::ReportDate, Field::VAT, Field::ContractNo}});
  } else {
    out.push_back(
        {"HAKEDİŞ KİMLİĞİ VE DÖNEMİ",
         3,
         {Field::HakedisNo, Field::PeriodStart, Field::PeriodEnd, Field::ReportDate, Field::VAT, Field::ContractNo}});
  }
  out.push_back({"İDARE VE YÜKLENİCİ", 4, {Field::Idare, Field::Department, Field::WorkName, Field::Contractor}});
  out.push_back({"FATURA", 4, {Field::ContractDay, Field::InvoiceNo, Field::InvoiceDate, Field::InvoiceAmount}});
  out.push_back({"MUAYENE KABUL VE TAŞINIR",
                 4,
                 {Field::AcceptanceNo, Field::AcceptanceDay, Field::MovableNo, Field::MovableDay}});
  out.push_back({"VERGİ VE TEVKİFAT ORANLARI",
                 4,
                 {Field::IncomeTaxRate, Field::StampTaxRate, Field::VATWithholdingRate, Field::SgkDeduction}});
  out.push_back({"DİĞER KESİNTİLER",
                 4,
                 {Field::MachineRental, Field::DelayPenalty, Field::AdvanceOffset, Field::GuaranteeDeduction}});
  out.push_back({"MAHSUP VE AÇIKLAMA", 3, {Field::PreviousDeduction, Field::OtherDeduction, Field::DeductionNote}});
  return out;
}

// Gives a trimmed copy; the form keeps the text exactly as typed.
std::string Form::Trimmed(Field f) const { return core::TrimSpace((*this)[f]); }

// Worked out from the contract's type on each call, so it follows the contract held in the
// context.
bool StatementContext::UsesFuel() const { return core::UsesFuelPricing(contract.HakedisType); }

// On failure the number is empty and the second member holds the error, so a caller must look at
// the error before using the number.
NumberProposal ProposeHakedisNo(store::Store& store, const StatementContext& ctx) {
  // An ID below 1 means there is no work file, and the next number is then counted over the
  // contract. With a file, the file's own transition decides the number instead.
  if (ctx.FileID() < 1) {
    auto next = store::NextHakedisNoForContract(store, ctx.contract.ID, ctx.contract.ContractNo);
    if (!next.ok()) return {"", next.error()};
    return {std::to_string(*next), std::nullopt};
  }
  auto transition = store::DetermineHakedisTransition(store, ctx.FileID());
  if (!transition.ok()) return {"", transition.error()};
  return {transition->HakedisNo, std::nullopt};
}

StatementDates DatesOf(const core::Period& period) { return {period.Start.TR(), period.End.TR()}; }

std::string DefaultPeriodStart(const core::Clock& clock) {
  core::Date d = clock.Today();
  return core::Date{d.year, d.month, 1}.TR();
}

// Takes the first day of the next month and steps back one day, so no month lengths are needed
// here. From 15 February 2024 it goes to 1 March and back to 29 February; in December it goes to 1
// January of the next year and back to 31 December.
std::string DefaultPeriodEnd(const core::Clock& clock) {
  core::Date d = clock.Today();
  core::Date next_month = d.month == 12 ? core::Date{d.year + 1, 1, 1} : core::Date{d.year, d.month + 1, 1};
  return next_month.AddDays(-1).TR();
}

// Whitespace counts as empty in the test, but the chosen text is returned untrimmed: from "  " and
// " A " comes " A ". The result is an own copy, since the views may point to temporaries that end
// with the calling statement. The arguments are all evaluated first, so a setting passed as
// fallback is read even when the contract has the name.
std::string FirstNonEmpty(std::initializer_list<std::string_view> values) {
  for (std::string_view v : values) {
    if (!core::TrimSpace(v).empty()) return std::string(v);
  }
  return {};
}

Form InitialForm(store::Store& store, const StatementContext& ctx, const std::string& number,
                 const std::optional<core::Period>& shared, const core::Clock& clock) {
  const store::Contract& c = ctx.contract;
  Form f;
  f[Field::HakedisNo] = number;
  // Without a shared period the fields show the current calendar month.
  f[Field::PeriodStart] = shared ? shared->Start.TR() : DefaultPeriodStart(clock);
  f[Field::PeriodEnd] = shared ? shared->End.TR() : DefaultPeriodEnd(clock);
  // A fuel work's period is the shared one; the others' is their own field.
  std::string period_end = ctx.UsesFuel() ? (shared ? shared->End.TR() : "") : f.Trimmed(Field::PeriodEnd);
  // For a fuel work without a shared period the end is blank here, although the form's period
  // field already shows the month's end. The report date then has only today's date to go by, not
  // a period that was never chosen.
  f[Field::ReportDate] = core::NextDayTR(period_end, TodayTR(clock));
  // The contract holds a fraction and the entry shows a percentage: 0.20 becomes 20. BuildMeta
  // turns it back through VATRate.
  f[Field::VAT] = PercentText(c.KDVRateDecimal());
  f[Field::ContractNo] = c.ContractNo;
  // The contract's own name wins; the general setting stands in only when that is blank.
  f[Field::Idare] = FirstNonEmpty({c.IdareName, store::GetAppSetting(store, "idare_name", "")});
  f[Field::Department] = FirstNonEmpty({c.DepartmentName, store::GetAppSetting(store, "department_name", "")});
  f[Field::WorkName] = c.WorkName;
  f[Field::Contractor] = c.CompanyName;
  f[Field::ContractDay] = c.ContractDate;
  // The stored rates go through StoredAmountForEntry because the entry will be read by the typed
  // reader, which may understand the same text differently.
  f[Field::IncomeTaxRate] = StoredAmountForEntry(c.IncomeTaxRate);
  f[Field::StampTaxRate] = StoredAmountForEntry(c.StampTaxRate);
  f[Field::VATWithholdingRate] = StoredAmountForEntry(c.VATWithholdingRate);
  for (Field z : {Field::SgkDeduction, Field::MachineRental, Field::DelayPenalty, Field::AdvanceOffset,
                  Field::GuaranteeDeduction, Field::PreviousDeduction, Field::OtherDeduction}) {
    f[z] = "0,00";
  }
  f[Field::DeductionNote] = store::GetAppSetting(store, "deduction_note", "");
  return f;
}

// Gives the rate as a fraction and has no failure of its own: a refused text becomes the core's
// default rate. That is why the VAT entry is not among the TypedAmountFields and cannot be refused
// there.
core::Decimal VATRate(std::string_view text) {
  auto rate = core::PercentRateFromText(text, core::Decimal(20));
  return rate.ok() ? *rate : core::DefaultKDVRate();
}

std::string PercentText(const core::Decimal& fraction) { return core::DecimalTR(fraction * core::Hundred(), 2, 0); }

// A failed lookup and a fuel without a setting give the same default FuelPrices, so the caller
// cannot tell them apart.
FuelPrices SettingsFor(store::Store& store, int64_t contract_id, std::string_view fuel) {
  auto setting = store::ResolveFuelSetting(store, contract_id, fuel);
  if (!setting.ok() || !setting->has_value()) return {};
  return {(*setting)->ContractPriceDecimal(), (*setting)->A1NetDecimal()};
}

// The order of these pairs is the order in which BuildMeta sets them. Each of the
// TypedAmountFields occurs here, which is how those amounts reach the header in normalised form.
// The list is built at the first call and the reference stays valid afterwards.
const std::vector<std::pair<const char*, Field>>& InvoiceAndDeductionKeys() {
  static const std::vector<std::pair<const char*, Field>> keys = {
      {hk::kInvoiceNo, Field::InvoiceNo},
      {hk::kInvoiceDate, Field::InvoiceDate},
      {hk::kInvoiceAmount, Field::InvoiceAmount},
      {hk::kAcceptanceNo, Field::AcceptanceNo},
      {hk::kAcceptanceDate, Field::AcceptanceDay},
      {hk::kMovableNo, Field::MovableNo},
      {hk::kMovableDate, Field::MovableDay},
      {hk::kIncomeTaxRate, Field::IncomeTaxRate},
      {hk::kStampTaxRate, Field::StampTaxRate},
      {hk::kVATWithholdingRate, Field::VATWithholdingRate},
      {hk::kSGKDeduction, Field::SgkDeduction},
      {hk::kMachineRentalDeduction, Field::MachineRental},
      {hk::kDelayPenalty, Field::DelayPenalty},
      {hk::kAdvanceOffset, Field::AdvanceOffset},
      {hk::kPriceDiffGuaranteeDeduction, Field::GuaranteeDeduction},
      {hk::kPreviousDeduction, Field::PreviousDeduction},
      {hk::kOtherDeduction, Field::OtherDeduction},
      {hk::kDeductionNote, Field::DeductionNote},
  };
  return keys;
}

// The one list that decides which header texts are amounts. A field in it is checked by
// RefusedHeaderAmount and normalised by BuildMeta; an amount field left out would go into the
// header merely trimmed. The order also decides which of several unreadable amounts is reported
// first.
const std::vector<Field>& TypedAmountFields() {
  static const std::vector<Field> fields = {
      Field::InvoiceAmount,  Field::IncomeTaxRate,     Field::StampTaxRate,  Field::VATWithholdingRate,
      Field::SgkDeduction,   Field::MachineRental,     Field::DelayPenalty,  Field::AdvanceOffset,
      Field::GuaranteeDeduction, Field::PreviousDeduction, Field::OtherDeduction,
  };
  return fields;
}

bool IsTypedAmountField(Field f) {
  const std::vector<Field>& fields = TypedAmountFields();
  return std::find(fields.begin(), fields.end(), f) != fields.end();
}

namespace {

// The rates that may not carry a sign; HeaderEntry allows one for the other amounts.
bool IsRate(Field f) {
  return f == Field::IncomeTaxRate || f == Field::StampTaxRate || f == Field::VATWithholdingRate;
}

// Named by the entry's label; amounts keep the sign they were always read with, a rate has none.
core::AmountEntry HeaderEntry(Field f) { return {std::string(SpecOf(f).label), 0, !IsRate(f)}; }

// The typed amount as the engine and every later reader of the header read
// it the same; blank stays blank, a refused text (never calculated) as typed.
std::string HandedOnAmount(const Form& form, Field f) {
  // The same HeaderEntry as in RefusedHeaderAmount, so the check and the header apply the same
  // sign rule.
  auto text = core::TypedAmountToText(form[f], HeaderEntry(f));
  return text.ok() ? *text : form.Trimmed(f);
}

}  // namespace

// Stops at the first refused amount and names its field, so the window can point to one entry.
// Call it before calculating: BuildMeta hands a refused text on as typed without reporting it.
std::optional<std::pair<Field, core::Error>> RefusedHeaderAmount(const Form& form) {
  for (Field f : TypedAmountFields()) {
    auto read = core::ReadTypedAmount(form[f], HeaderEntry(f));
    if (!read.ok()) return std::pair{f, read.error()};
  }
  return std::nullopt;
}

// Keeps a stored amount's value when it moves into an entry read by a different reader. The text
// stays as it is only if both readers give the same value; otherwise the loose reader's value is
// written anew in typed form. "1.200", for example, is 1200 when typed, so if the loose reader
// finds another number in it, that number is what the entry must show.
std::string StoredAmountForEntry(std::string_view stored) {
  std::string trimmed = core::TrimSpace(stored);
  if (trimmed.empty()) return trimmed;
  // The stored header is read with the core's loose reader, as the engine read it.
  core::Decimal value = core::DDefault(core::Value(trimmed), core::Decimal());
  // Only the value matters here and the error is dropped, so the entry needs no name, and a sign
  // is allowed.
  auto typed = core::ReadTypedAmount(trimmed, {"", 0, true});
  // The outer check is for a refused text, the inner one for a text that held no amount; both must
  // pass before the value may be compared.
  if (typed.ok() && typed->has_value() && **typed == value) return trimmed;
  return core::TypedAmountText(value);
}

// The period comes as a parameter and not from the form's fields, because a fuel work's period
// belongs to its rows and may differ from what the form holds.
core::Meta BuildMeta(store::Store& store, const StatementContext& ctx, const Form& form, const StatementDates& period,
                     const core::Clock& clock) {
  core::Meta m;
  m.Set(hk::kFileID, ctx.FileID());
  // Without a work file the number is written as an empty text, so the key is present either way.
  m.Set("file_no", ctx.file ? ctx.file->FileNo : std::string());
  m.Set(hk::kContractID, ctx.contract.ID);
  m.Set(hk::kHakedisNo, form.Trimmed(Field::HakedisNo));
  m.Set(hk::kStartDate, core::TrimSpace(period.start));
  m.Set(hk::kEndDate, core::TrimSpace(period.end));
  std::string report_date = form.Trimmed(Field::ReportDate);
  // A report date the user cleared is derived again, as InitialForm does, but from the period
  // handed in: an end of 31.01.2026 gives 01.02.2026.
  if (report_date.empty()) report_date = core::NextDayTR(core::TrimSpace(period.end), TodayTR(clock));
  m.Set(hk::kReportDate, report_date);
  for (const auto& [key, field] : kEntryKeys) m.Set(key, form.Trimmed(field));
  // The header carries the fraction, not the percentage in the entry.
  m.Set(hk::kVATRate, VATRate(form[Field::VAT]).PlainText());
  m.Set(hk::kFuelFilter, "Tüm Yakıtlar");
  for (const auto& [key, field] : InvoiceAndDeductionKeys())
    m.Set(key, IsTypedAmountField(field) ? HandedOnAmount(form, field) : form.Trimmed(field));
  // Settings are read afresh at each build, so changed signatures appear from the next header on.
  for (const auto& [key, fallback] : kSettingKeys) m.Set(key, store::GetAppSetting(store, key, fallback));
  for (const auto& [key, member] : kContractKeys) m.Set(key, ctx.contract.*member);
  return m;
}

// A double is written through Decimal to get plain digits; As gives a null pointer for a value of
// another type, which then uses its own text.
std::string LooseText(const core::Value& value) {
  if (const auto* d = value.As<double>()) return core::Decimal::FromDouble(*d).PlainText();
  return value.Text();
}

// The order of the keys is their priority. Missing, null and blank values are passed over, so
// null, "  " and " 12 " under three keys give "12". Unlike FirstNonEmpty, the result is trimmed. A
// zero is text too and ends the search.
std::string MapText(const core::ValueMap& map, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto it = map.find(key);
    if (it == map.end() || it->second.IsNull()) continue;
    std::string text = core::TrimSpace(LooseText(it->second));
    if (!text.empty()) return text;
  }
  return {};
}

}  // namespace zorvet::ui::hakedis
