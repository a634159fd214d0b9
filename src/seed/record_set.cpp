/*
 * Prepares what storing the official statements needs, from the contract down to the workbook
 * path. The contract comes first, because the work file and the record lookups take its id and
 * baseMeta reads its fields. officialMeta then lays the official totals over that header, and
 * statementRows supplies the fuel rows. A stored statement is recognised by its period through
 * periodKey, since freeHakedisNo may give it a number other than the official one. The functions
 * share no state except the store passed in.
 */
#include "seed/record_set.hpp"

#include <fmt/format.h>

#include <charconv>
#include <map>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "seed/progress.hpp"
#include "store/hakedis_documents.hpp"
#include "store/settings.hpp"

namespace zorvet::seed {

namespace {

using core::TrimSpace;
namespace h = core::keys::header;
namespace row = core::keys::row;

bool blank(std::string_view text) { return TrimSpace(text).empty(); }

// The existing value when it is not blank, else the given text.
std::string orDefault(const std::string& existing, std::string_view text) {
  // Text of spaces alone counts as missing; a value that is kept comes back untrimmed.
  return blank(existing) ? std::string(text) : existing;
}

struct FuelTemplate {
  int64_t RowNo;
  std::string_view FuelName, ContractPrice, A1Net, EpdkProductName;
};

// These prices use a decimal comma, unlike the statement amounts, which use a point. FuelName is
// also the key by which ensureContract looks up stored prices, so renaming one changes what is
// found.
constexpr FuelTemplate kFuelItems[] = {
    {1, "Kurşunsuz Benzin 95 Oktan", "48,00000", "46,15000", "Kurşunsuz Benzin 95 Oktan"},
    {2, "Motorin", "49,90000", "48,05000", "Motorin (Diğer)"},
};

// Periods compare as text: "01.03.2026" and "31.03.2026" give "01.03.2026|31.03.2026". Outer
// spaces do not matter, but the same date written as "1.3.2026" makes a different period.
std::string periodKey(std::string_view start, std::string_view end) { return TrimSpace(start) + "|" + TrimSpace(end); }

}  // namespace

core::Error StoppedError() { return core::NewError("İşlem kullanıcı tarafından durduruldu."); }

// Builds a complete contract from the first stored one with this number and upserts it. Fields
// filled through orDefault keep a non-blank stored value; those assigned from a constant or
// literal are set anew on each run, so a KDVRate edited to "0.10" is sent as "0.20" again while an
// edited Status stays.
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
  // Fields copied without a default are empty for a new contract. They still have to be copied,
  // because the upsert receives this new object and not the stored one.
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

  // The items need the id given by the upsert. A failure here returns at once and does not undo
  // the contract or an item already written.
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
    // Each stored price is judged on its own: with ContractPrice saved as "50,00000" and a blank
    // A1Net, the petrol item keeps "50,00000" and takes "46,15000" from the table.
    if (auto current = store::GetContractFuelSetting(s, *id, t.FuelName); current.ok() && current->has_value()) {
      if (!blank((*current)->ContractPrice)) item.ContractPrice = (*current)->ContractPrice;
      if (!blank((*current)->A1Net)) item.A1Net = (*current)->A1Net;
    }
    if (auto w = store::UpsertContractFuelItem(s, item); !w.ok()) return w.error();
  }
  return *id;
}

// A file the contract already owns is returned whatever its number. Otherwise the fixed number is
// looked up before anything is created, so that another contract's file is not handed to
// CreateOrUpdateFile. EnsureFileForContract serves both when the number belongs to another
// contract and when creation fails.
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

// Settings that already hold text are left alone. Saving is best effort: a failed write is not
// reported and the remaining keys are still tried. baseMeta does not read these settings; it
// writes its signatures from the constants.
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

// Nothing is computed here: values come from the statement, the contract or fixed text. The number
// is the official one until officialMeta replaces it, and the totals are added there as well.
core::Meta baseMeta(int64_t file_id, const store::Contract& contract, const OfficialStatement& st) {
  core::Meta m;
  m.Set(h::kFileID, file_id > 0 ? file_id : int64_t{0});
  m.Set("file_no", std::string(kFileNo));
  m.Set(h::kContractID, contract.ID);
  m.Set(h::kContractNo, std::string(kContractNo));
  m.Set(h::kContractorName, orDefault(contract.CompanyName, kContractorLegalName));
  m.Set(h::kWorkName, orDefault(contract.WorkName, kWorkName));
  m.Set(h::kIdareName, orDefault(contract.IdareName, kIdareName));
  m.Set(h::kDepartmentName, orDefault(contract.DepartmentName, kDepartmentName));
  m.Set(h::kHakedisNo, st.Number);
  m.Set(h::kStartDate, st.PeriodStart);
  m.Set(h::kEndDate, st.PeriodEnd);
  m.Set(h::kReportDate, st.ReportDate);
  m.Set(h::kInvoiceNo, st.InvoiceNo);
  m.Set(h::kInvoiceDate, st.InvoiceDate);
  m.Set(h::kInvoiceAmount, st.InvoiceAmount);
  for (const char* key : {h::kAcceptanceNo, h::kAcceptanceDate, h::kMovableNo, h::kMovableDate}) m.Set(key, "");
  m.Set(h::kVATRate, "0.20");
  m.Set(h::kDeductionAmount, "0");
  // These are zero even when the contract carries rates of its own, which agrees with officialMeta
  // setting the payable total equal to the gross total.
  for (const char* key : {h::kIncomeTaxRate, h::kStampTaxRate, h::kVATWithholdingRate, h::kSGKDeduction,
                          h::kMachineRentalDeduction, h::kDelayPenalty, h::kAdvanceOffset,
                          h::kPriceDiffGuaranteeDeduction, h::kPreviousDeduction, h::kOtherDeduction}) {
    m.Set(key, "0");
  }
  m.Set(h::kDeductionNote, "");
  m.Set(h::kFuelFilter, "Tüm Yakıtlar");
  m.Set(h::kPreparedBy, std::string(kPreparedBy));
  m.Set(h::kPreparedTitle, "Gerçekleştirme Görevlisi");
  m.Set(h::kPurchaseOfficer, std::string(kPurchaseOfficer));
  m.Set(h::kPurchaseOfficerTitle, "Satın Alma Personeli");
  m.Set(h::kRealizationOfficer, std::string(kRealizationOfficer));
  m.Set(h::kRealizationTitle, "Destek Hizmetleri Müdürü");
  m.Set(h::kSpendingOfficer, "");
  m.Set(h::kSpendingTitle, "Harcama Yetkilisi");
  m.Set("contractor_official", "");
  m.Set("contractor_official_title", "Yüklenici");
  m.Set("report_place", "Orvakent");
  m.Set(h::kApplicationYear, contract.ApplicationYear);
  m.Set(h::kProjectNo, contract.ProjectNo);
  m.Set(h::kTenderDate, contract.TenderDate);
  m.Set(h::kTenderDecisionDate, contract.TenderDecisionDate);
  m.Set(h::kTenderDecisionNo, contract.TenderDecisionNo);
  m.Set(h::kContractDate, contract.ContractDate);
  m.Set(h::kDeliveryDate, contract.DeliveryDate);
  m.Set(h::kDurationText, contract.DurationText);
  m.Set(h::kFinishDate, contract.FinishDate);
  m.Set(h::kRevisedFinishDate, contract.RevisedFinishDate);
  m.Set(h::kContractAmount, contract.ContractAmount);
  m.Set(h::kContractAmountVATMode, contract.ContractAmountVATMode);
  m.Set(h::kAdvanceGivenTotal, contract.AdvanceGivenTotal);
  m.Set(h::kAdvanceDeductedTotal, contract.AdvanceDeductedTotal);
  m.Set("import_source", std::string(kImportSource));
  m.Set("original_source_file", st.SourceFile);
  return m;
}

// Works on a copy, so the caller's header stays unchanged. The totals are taken from the statement
// and not summed from its rows, so editing a row does not change them.
core::Meta officialMeta(const core::Meta& header, const std::string& hakedis_no, const OfficialStatement& st) {
  core::Meta m = header;
  m.Set(h::kHakedisNo, hakedis_no);
  m.Set(h::kContractTotal, st.ContractTotal);
  m.Set(h::kPriceDiffTotal, st.PriceDiffTotal);
  m.Set(h::kNetTotal, st.NetTotal);
  m.Set(h::kVATTotal, st.VATTotal);
  m.Set(h::kGrossTotal, st.GrossTotal);
  m.Set(h::kPayableTotal, st.GrossTotal);  // the statements carry no deductions
  m.Set(h::kCumulativeContractTotal, st.CumulativeContractTotal);
  m.Set(h::kCumulativePriceDiffTotal, st.CumulativePriceDiffTotal);
  m.Set(h::kCumulativeNetTotal, st.CumulativeNetTotal);
  return m;
}

// Amounts stay text, so no rounding happens here, and each row repeats the statement's period.
std::vector<core::Row> statementRows(const OfficialStatement& st) {
  std::vector<core::Row> rows;
  rows.reserve(st.Rows.size());
  for (const OfficialFuelRow& f : st.Rows) {
    core::Row r;
    r.Set(row::kFuelName, f.FuelName);
    r.Set(row::kYakitTipi, f.FuelName);
    r.Set(row::kUnit, f.Unit);
    r.Set(row::kLiters, f.Liters);
    r.Set(row::kContractPrice, f.ContractPrice);
    r.Set(row::kPriceDiff, f.PriceDiff);
    r.Set(row::kStartDate, st.PeriodStart);
    r.Set(row::kEndDate, st.PeriodEnd);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Matches by period because the record may be stored under a number other than st.Number. nullopt
// stands for no match and for a failed listing alike.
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

// For a statement numbered "3" whose number belongs to another period, the result is "4" when "1"
// and "2" are also taken, but "2" when only "1" is. If "3" is unused or already held by the
// statement's own period, it stays "3".
std::string freeHakedisNo(store::Store& s, int64_t contract_id, const OfficialStatement& st) {
  auto records = store::ListHakedisRecords(s, contract_id, "", true);
  if (!records.ok()) return st.Number;
  std::map<std::string, std::string> taken;  // number -> period
  for (const auto& r : *records) taken[TrimSpace(r.HakedisNo)] = periodKey(r.PeriodStart, r.PeriodEnd);
  auto it = taken.find(st.Number);
  if (it == taken.end() || it->second == periodKey(st.PeriodStart, st.PeriodEnd)) return st.Number;
  // The search takes the lowest gap from 1 upwards, so the result can be below the official
  // number.
  for (int n = 1; n <= 999; ++n) {
    std::string candidate = std::to_string(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return st.Number;
}

// Only builds the path; no folder is created here. Number "3" appears in the name as "03", and
// "12" stays "12".
std::filesystem::path reportFilePath(const std::filesystem::path& user_root, const OfficialStatement& st) {
  int number = 0;
  const std::string& t = st.Number;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
  // The whole text has to be a number: "3a" parses as 3 but stops before the end, so it counts as
  // 0 and the name gets "00". Empty text ends the same way.
  if (ec != std::errc() || end != t.data() + t.size()) number = 0;
  std::string name = fmt::format("Zorvet_2026_1_Hakedis_{:02d}_{}.xlsx", number, st.MonthASCII);
  return user_root / "exports" / core::PathFromText(kReportFolder) / core::PathFromText(name);
}

}  // namespace zorvet::seed
