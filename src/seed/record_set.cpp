#include "seed/record_set.hpp"

#include <fmt/format.h>

#include <charconv>
#include <map>

#include "core/text.hpp"
#include "seed/progress.hpp"
#include "store/hakedis_documents.hpp"
#include "store/settings.hpp"

namespace zorvet::seed {

namespace {

using core::TrimSpace;

bool blank(std::string_view text) { return TrimSpace(text).empty(); }

// The existing value when it is not blank, else the given text.
std::string orDefault(const std::string& existing, std::string_view text) {
  return blank(existing) ? std::string(text) : existing;
}

struct FuelTemplate {
  int64_t RowNo;
  std::string_view FuelName, ContractPrice, A1Net, EpdkProductName;
};

constexpr FuelTemplate kFuelItems[] = {
    {1, "Kurşunsuz Benzin 95 Oktan", "48,00000", "46,15000", "Kurşunsuz Benzin 95 Oktan"},
    {2, "Motorin", "49,90000", "48,05000", "Motorin (Diğer)"},
};

std::string periodKey(std::string_view start, std::string_view end) {
  return TrimSpace(start) + "|" + TrimSpace(end);
}

}  // namespace

core::Error StoppedError() { return core::NewError("İşlem kullanıcı tarafından durduruldu."); }

std::string pathText(const std::filesystem::path& p) {
  std::u8string u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}

core::Result<int64_t> ensureContract(store::Store& s) {
  store::Contract old;
  if (auto all = store::ListContracts(s, 0, ""); all.ok()) {
    for (const auto& c : *all) {
      if (TrimSpace(c.ContractNo) == kContractNo) {
        old = c;
        break;
      }
    }
  }
  store::Contract c;
  c.CompanyName = orDefault(old.CompanyName, kContractorLegalName);
  c.ContractNo = std::string(kContractNo);
  c.WorkName = orDefault(old.WorkName, kWorkName);
  c.HakedisType = "Akaryakıt Mal Alımı";
  c.ContractDate = std::string(kContractDate);
  c.TenderDate = std::string(kTenderDate);
  c.TenderDecisionDate = std::string(kTenderDecisionDate);
  c.DeliveryDate = std::string(kDeliveryDate);
  c.DurationText = "10 Ay";
  c.FinishDate = "31.12.2026";
  c.ContractAmount = std::string(kContractAmount);
  c.KDVRate = "0.20";
  c.Status = orDefault(old.Status, "Aktif");
  c.Notes = orDefault(old.Notes, "Mart, Nisan ve Mayıs 2026 manuel hakedişlerinden doğrulanarak aktarıldı.");
  c.ApplicationYear = "2026";
  c.IdareName = orDefault(old.IdareName, kIdareName);
  c.DepartmentName = orDefault(old.DepartmentName, kDepartmentName);
  c.ProjectNo = orDefault(old.ProjectNo, "2026/1");
  c.TenderDecisionNo = old.TenderDecisionNo;
  c.ContractAmountVATMode = orDefault(old.ContractAmountVATMode, "KDV Hariç");
  c.AdvanceGivenTotal = orDefault(old.AdvanceGivenTotal, "0");
  c.AdvanceDeductedTotal = orDefault(old.AdvanceDeductedTotal, "0");
  c.ContractIncreaseDate = old.ContractIncreaseDate;
  c.ContractIncreaseNo = old.ContractIncreaseNo;
  c.ContractIncreaseAmount = orDefault(old.ContractIncreaseAmount, "0");
  c.AdditionalContractDate = old.AdditionalContractDate;
  c.AdditionalContractNo = old.AdditionalContractNo;
  c.AdditionalContractAmount = orDefault(old.AdditionalContractAmount, "0");
  c.ExtensionDate = old.ExtensionDate;
  c.ExtensionNo = old.ExtensionNo;
  c.ExtensionDays = orDefault(old.ExtensionDays, "0");
  c.RevisedFinishDate = old.RevisedFinishDate;
  c.IncomeTaxRate = orDefault(old.IncomeTaxRate, "0");
  c.StampTaxRate = orDefault(old.StampTaxRate, "0");
  c.VATWithholdingRate = orDefault(old.VATWithholdingRate, "0");
  auto id = store::UpsertContract(s, c);
  if (!id.ok()) return id.error();

  for (const FuelTemplate& t : kFuelItems) {
    store::ContractFuelItem item;
    item.ContractID = *id;
    item.RowNo = t.RowNo;
    item.FuelName = std::string(t.FuelName);
    item.Unit = "Litre";
    item.ContractPrice = std::string(t.ContractPrice);
    item.A1Net = std::string(t.A1Net);
    item.EpdkProductName = std::string(t.EpdkProductName);
    item.IsActive = true;
    item.Notes = "Dolmira 2026 sözleşme kalemi";
    if (auto current = store::GetContractFuelSetting(s, *id, t.FuelName); current.ok() && current->has_value()) {
      if (!blank((*current)->ContractPrice)) item.ContractPrice = (*current)->ContractPrice;
      if (!blank((*current)->A1Net)) item.A1Net = (*current)->A1Net;
    }
    if (auto w = store::UpsertContractFuelItem(s, item); !w.ok()) return w.error();
  }
  return *id;
}

core::Result<store::WorkFile> ensureWorkFile(store::Store& s, int64_t contract_id) {
  if (auto own = store::GetFileForContract(s, contract_id); own.ok() && own->has_value()) return **own;
  auto held = store::GetFileByNo(s, kFileNo);
  if (held.ok() && held->has_value()) {
    if ((*held)->ContractID == contract_id) return **held;
    return store::EnsureFileForContract(s, contract_id, 2026);
  }
  auto made = store::CreateOrUpdateFile(s, contract_id, kFileNo, kWorkName, "Devam Ediyor", false);
  if (made.ok()) return made->File;
  return store::EnsureFileForContract(s, contract_id, 2026);
}

void saveDefaultSignatures(store::Store& s) {
  const std::pair<std::string_view, std::string_view> defaults[] = {
      {"prepared_by", kPreparedBy},
      {"prepared_title", "Gerçekleştirme Görevlisi"},
      {"purchase_officer", kPurchaseOfficer},
      {"purchase_officer_title", "Satın Alma Personeli"},
      {"realization_officer", kRealizationOfficer},
      {"realization_title", "Destek Hizmetleri Müdürü"},
      {"report_place", "Orvakent"},
  };
  for (const auto& [key, text] : defaults) {
    if (blank(store::GetAppSetting(s, key, ""))) (void)store::SaveAppSetting(s, key, text);
  }
}

core::Meta baseMeta(int64_t file_id, const store::Contract& contract, const OfficialStatement& st) {
  core::Meta m;
  m.Set("file_id", file_id > 0 ? file_id : int64_t{0});
  m.Set("file_no", std::string(kFileNo));
  m.Set("contract_id", contract.ID);
  m.Set("contract_no", std::string(kContractNo));
  m.Set("contractor_name", orDefault(contract.CompanyName, kContractorLegalName));
  m.Set("work_name", orDefault(contract.WorkName, kWorkName));
  m.Set("idare_name", orDefault(contract.IdareName, kIdareName));
  m.Set("department_name", orDefault(contract.DepartmentName, kDepartmentName));
  m.Set("hakedis_no", st.Number);
  m.Set("start_date", st.PeriodStart);
  m.Set("end_date", st.PeriodEnd);
  m.Set("report_date", st.ReportDate);
  m.Set("invoice_no", st.InvoiceNo);
  m.Set("invoice_date", st.InvoiceDate);
  m.Set("invoice_amount", st.InvoiceAmount);
  for (const char* key : {"acceptance_no", "acceptance_date", "movable_no", "movable_date"}) m.Set(key, "");
  m.Set("kdv_rate", "0.20");
  m.Set("deduction_amount", "0");
  for (const char* key : {"income_tax_rate", "stamp_tax_rate", "vat_withholding_rate", "sgk_deduction",
                          "machine_rental_deduction", "delay_penalty", "advance_offset",
                          "price_diff_guarantee_deduction", "previous_deduction", "other_deduction"}) {
    m.Set(key, "0");
  }
  m.Set("deduction_note", "");
  m.Set("fuel_filter", "Tüm Yakıtlar");
  m.Set("prepared_by", std::string(kPreparedBy));
  m.Set("prepared_title", "Gerçekleştirme Görevlisi");
  m.Set("purchase_officer", std::string(kPurchaseOfficer));
  m.Set("purchase_officer_title", "Satın Alma Personeli");
  m.Set("realization_officer", std::string(kRealizationOfficer));
  m.Set("realization_title", "Destek Hizmetleri Müdürü");
  m.Set("spending_officer", "");
  m.Set("spending_title", "Harcama Yetkilisi");
  m.Set("contractor_official", "");
  m.Set("contractor_official_title", "Yüklenici");
  m.Set("report_place", "Orvakent");
  m.Set("application_year", contract.ApplicationYear);
  m.Set("project_no", contract.ProjectNo);
  m.Set("tender_date", contract.TenderDate);
  m.Set("tender_decision_date", contract.TenderDecisionDate);
  m.Set("tender_decision_no", contract.TenderDecisionNo);
  m.Set("contract_date", contract.ContractDate);
  m.Set("delivery_date", contract.DeliveryDate);
  m.Set("duration_text", contract.DurationText);
  m.Set("finish_date", contract.FinishDate);
  m.Set("revised_finish_date", contract.RevisedFinishDate);
  m.Set("contract_amount", contract.ContractAmount);
  m.Set("contract_amount_vat_mode", contract.ContractAmountVATMode);
  m.Set("advance_given_total", contract.AdvanceGivenTotal);
  m.Set("advance_deducted_total", contract.AdvanceDeductedTotal);
  m.Set("import_source", std::string(kImportSource));
  m.Set("original_source_file", st.SourceFile);
  return m;
}

core::Meta officialMeta(const core::Meta& header, const std::string& hakedis_no, const OfficialStatement& st) {
  core::Meta m = header;
  m.Set("hakedis_no", hakedis_no);
  m.Set("contract_total", st.ContractTotal);
  m.Set("price_diff_total", st.PriceDiffTotal);
  m.Set("net_total", st.NetTotal);
  m.Set("vat_total", st.VATTotal);
  m.Set("gross_total", st.GrossTotal);
  m.Set("payable_total", st.GrossTotal);  // the statements carry no deductions
  m.Set("cumulative_contract_total", st.CumulativeContractTotal);
  m.Set("cumulative_price_diff_total", st.CumulativePriceDiffTotal);
  m.Set("cumulative_net_total", st.CumulativeNetTotal);
  return m;
}

std::vector<core::Row> statementRows(const OfficialStatement& st) {
  std::vector<core::Row> rows;
  rows.reserve(st.Rows.size());
  for (const OfficialFuelRow& f : st.Rows) {
    core::Row r;
    r.Set("fuel_name", f.FuelName);
    r.Set("yakit_tipi", f.FuelName);
    r.Set("unit", f.Unit);
    r.Set("liters", f.Liters);
    r.Set("contract_price", f.ContractPrice);
    r.Set("price_diff", f.PriceDiff);
    r.Set("start_date", st.PeriodStart);
    r.Set("end_date", st.PeriodEnd);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::optional<store::HakedisRecordRow> recordForSource(store::Store& s, int64_t contract_id,
                                                       const OfficialStatement& st) {
  auto records = store::ListHakedisRecords(s, contract_id, "", true);
  if (!records.ok()) return std::nullopt;
  const std::string want = periodKey(st.PeriodStart, st.PeriodEnd);
  for (const auto& r : *records) {
    if (periodKey(r.PeriodStart, r.PeriodEnd) == want) return r;
  }
  return std::nullopt;
}

std::string freeHakedisNo(store::Store& s, int64_t contract_id, const OfficialStatement& st) {
  auto records = store::ListHakedisRecords(s, contract_id, "", true);
  if (!records.ok()) return st.Number;
  std::map<std::string, std::string> taken;  // number -> period
  for (const auto& r : *records) taken[TrimSpace(r.HakedisNo)] = periodKey(r.PeriodStart, r.PeriodEnd);
  auto it = taken.find(st.Number);
  if (it == taken.end() || it->second == periodKey(st.PeriodStart, st.PeriodEnd)) return st.Number;
  for (int n = 1; n <= 999; ++n) {
    std::string candidate = std::to_string(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return st.Number;
}

std::filesystem::path reportFilePath(const std::filesystem::path& user_root, const OfficialStatement& st) {
  int number = 0;
  const std::string& t = st.Number;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
  if (ec != std::errc() || end != t.data() + t.size()) number = 0;
  std::string name = fmt::format("Zorvet_2026_1_Hakedis_{:02d}_{}.xlsx", number, st.MonthASCII);
  return user_root / "exports" / store::utf8Path(kReportFolder) / store::utf8Path(name);
}

}  // namespace zorvet::seed
