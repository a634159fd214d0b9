/*
 * Holds the logic of the new-work page, apart from its widgets. ReadNewWorkStart gathers the
 * starting values, and CreateNewWork turns the typed entries into a company, a contract and a work
 * file, then makes the work active. The order is fixed by the IDs: the contract lookup needs the
 * company's ID, the file needs the contract's, and activation needs both the contract's and the
 * file's. Checks on the entries come before the first write. Outcomes travel back as messages in
 * the result, so nothing here touches the screen.
 */
#include "ui/screens/newwork/newwork_flow.hpp"

#include <cstdint>

#include "core/decimal.hpp"
#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "store/settings.hpp"

namespace zorvet::ui {

namespace {

// The registered company of that name, so its details are kept; absent for a
// new name.
core::Result<std::optional<store::Company>> StoredCompany(store::Store& store, const std::string& name) {
  auto companies = store::ListCompanies(store);
  if (!companies.ok()) return companies.error();
  return CompanyNamed(*companies, name);
}

// The contract the store will update for this identity, so the fields this
// page does not show are written back unchanged.
core::Result<std::optional<store::Contract>> StoredContract(store::Store& store, int64_t company_id,
                                                            const std::string& number, const std::string& work_name) {
  auto contracts = store::ListContracts(store, company_id, "");
  if (!contracts.ok()) return contracts.error();
  // The first match wins. The stored number is trimmed before comparing, but the stored work name
  // must match exactly. A blank number matches a stored contract whose number is also blank,
  // provided the work name is the same.
  for (const auto& c : *contracts) {
    if (core::TrimSpace(c.ContractNo) == number && c.WorkName == work_name) return std::optional<store::Contract>(c);
  }
  return std::optional<store::Contract>();
}

}  // namespace

std::string FileNoText(std::string_view year, std::string_view code) {
  std::string y = core::TrimSpace(year), c = core::TrimSpace(code);
  if (y.empty() || c.empty()) return "-";
  return y + "/" + c;
}

std::pair<std::string, std::string> SplitSuggestedFileNo(std::string_view suggestion, const core::Clock& clock) {
  std::string s = core::TrimSpace(suggestion);
  size_t slash = s.find('/');
  // The cut is at the first slash, so "2026/7" gives "2026" and "7". Text without a slash is
  // dropped whole, even if it holds a number.
  if (slash != std::string::npos) return {s.substr(0, slash), s.substr(slash + 1)};
  return {std::to_string(clock.Today().year), "1"};
}

std::vector<std::string> CompanyOptions(const std::vector<store::Company>& companies) {
  // The new-company entry has to stay at index 0, because NewWorkScreen::CompanyChosen clears the
  // entries for that index. The company at position 0 of the list is therefore option 1.
  std::vector<std::string> out{std::string(kNewCompanyOption)};
  for (const auto& c : companies) out.push_back(c.Name);
  return out;
}

std::optional<store::Company> CompanyNamed(const std::vector<store::Company>& companies, std::string_view name) {
  for (const auto& c : companies) {
    // No trimming or case folding here: a name that differs only in case counts as a new company.
    if (c.Name == name) return c;
  }
  return std::nullopt;
}

NewWorkStart ReadNewWorkStart(store::Store& store, const core::Clock& clock) {
  NewWorkStart out;
  if (auto companies = store::ListCompanies(store); companies.ok()) {
    out.companies = std::move(*companies);
  } else {
    // A list that cannot be read is only logged. The page still opens with no registered companies
    // to choose, and a new one can be typed.
    out.messages.Log("Firmalar okunamadı: " + companies.error().Text());
  }
  out.idare_name = store::GetAppSetting(store, "idare_name", "");
  out.department = store::GetAppSetting(store, "department_name", "");
  auto [year, code] = SplitSuggestedFileNo(store::SuggestNextFileNo(store, 0), clock);
  out.file_year = std::move(year);
  out.file_code = std::move(code);
  return out;
}

NewWorkResult CreateNewWork(store::Store& store, const core::Clock& clock, const NewWorkInput& in) {
  NewWorkResult out;
  // Returns a copy of the result, so a flag such as amount_refused has to be set before this is
  // called.
  auto fail = [&](std::string text) {
    out.messages.Error(std::move(text));
    return out;
  };
  std::string company_name = core::TrimSpace(in.company_name);
  if (company_name.empty()) {
    out.messages.Warning("Yüklenici firma unvanı boş bırakılamaz.");
    return out;
  }
  std::string work_name = core::TrimSpace(in.work_name);
  if (work_name.empty()) {
    out.messages.Warning("İşin adı boş bırakılamaz.");
    return out;
  }
  // Read before anything is stored, so a refusal leaves no half-made work.
  auto amount = core::TypedAmountToText(in.contract_amount, {"Sözleşme Bedeli", 0, false});
  if (!amount.ok()) {
    out.amount_refused = true;
    return fail(amount.error().Text());
  }
  std::string file_no = FileNoText(in.file_year, in.file_code);
  // A blank year or code arrives here as "-" and goes through the same check as a typed number,
  // still ahead of the first write.
  if (auto checked = store::NormalizeFileNo(file_no, 0, clock); !checked.ok()) return fail(checked.error().Text());

  auto stored_company = StoredCompany(store, company_name);
  if (!stored_company.ok()) return fail(stored_company.error().Text());
  // A new name starts from an empty record. The tax number and phone are then replaced by the
  // entries even when these are blank, so an emptied phone entry puts an empty phone in the record
  // to be saved.
  store::Company company = stored_company->value_or(store::Company{});
  company.Name = company_name;
  company.TaxNo = core::TrimSpace(in.company_tax_no);
  company.Phone = core::TrimSpace(in.company_phone);
  auto company_id = store::UpsertCompany(store, company);
  if (!company_id.ok()) return fail(company_id.error().Text());

  std::string number = core::TrimSpace(in.contract_no);
  auto stored_contract = StoredContract(store, *company_id, number, work_name);
  if (!stored_contract.ok()) return fail(stored_contract.error().Text());
  store::Contract contract = stored_contract->value_or(store::Contract{});
  // Unlike the amount, a rate that does not read does not end the action: the contract then gets
  // DefaultKDVRate.
  auto rate = core::PercentRateFromText(in.kdv_rate, core::Decimal(20));
  contract.CompanyName = company_name;
  contract.WorkName = work_name;
  contract.ContractNo = number;
  contract.IdareName = core::TrimSpace(in.idare_name);
  contract.DepartmentName = core::TrimSpace(in.department);
  contract.ContractDate = core::TrimSpace(in.contract_date);
  contract.ContractAmount = *amount;
  contract.HakedisType = core::NormalizeHakedisType(in.hakedis_type);
  contract.KDVRate = rate.ok() ? rate->PlainText() : core::DefaultKDVRate().PlainText();
  // Set on a contract found in the store as well, so running the action again for an existing work
  // puts it back to this status.
  contract.Status = "Devam Ediyor";
  auto contract_id = store::UpsertContract(store, contract);
  if (!contract_id.ok()) return fail(contract_id.error().Text());

  std::string file_name = core::TrimSpace(in.file_name);
  // A blank file name takes the work name, which was checked above and cannot be empty here.
  auto file = store::CreateOrUpdateFile(store, *contract_id, file_no, file_name.empty() ? work_name : file_name,
                                        "Devam Ediyor", false);
  if (!file.ok()) return fail(file.error().Text());

  // Two outcomes stop the action here: the call itself failing, and a call that succeeds but gives
  // no file.
  auto active = store::ActivateWork(store, *contract_id, file->File.ID);
  if (!active.ok()) return fail(active.error().Text());
  if (!active->has_value()) return fail("Aktif yapılacak dosya bulunamadı.");
  out.messages.Log("Yeni iş oluşturuldu: " + file->File.FileNo + " — " + work_name + " (" +
                   (file->Outcome == "created" ? "oluşturuldu" : "güncellendi") + ")");
  out.messages.Status(work_name + " işi " + file_no + " dosya numarasıyla oluşturuldu.");
  out.file = std::move(*active);
  // Set only after activation, since the page leaves for the workflow on this flag alone.
  out.done = true;
  return out;
}

}  // namespace zorvet::ui
