/*
 * Turns stored companies and contracts into registry rows, finds rows again by their ids, and does
 * the page's two writes: saving a company and making a work active. Nothing is held between calls;
 * results come back in structs together with the messages for the caller to show. The registry can
 * be read whole, with ReadRegistry feeding BuildRegistry, or in two steps, with ReadRegistryKeys
 * giving the order and ReadRegistryEntries the rows wanted. Contract id 0 stands for a company row
 * throughout.
 */
#include "ui/screens/contracts/contracts_logic.hpp"

#include <map>
#include <unordered_map>

#include "core/decimal.hpp"
#include "core/text.hpp"
#include "store/settings.hpp"

namespace zorvet::ui {

namespace {

// Trimming only decides whether the text is blank: "   " gives "-", while " 12 " comes back with
// its spaces.
std::string OrDash(std::string_view text) {
  std::string t = core::TrimSpace(text);
  return t.empty() ? "-" : std::string(text);
}

}  // namespace

std::vector<RegistryEntry> BuildRegistry(const std::vector<store::Company>& companies,
                                         const std::vector<store::Contract>& contracts) {
  // Grouping first spares a scan of all contracts for each company. The pointers refer into
  // `contracts`, and each group keeps the order of that list.
  std::map<int64_t, std::vector<const store::Contract*>> by_company;
  for (const auto& c : contracts) by_company[c.CompanyID].push_back(&c);
  std::vector<RegistryEntry> out;
  out.reserve(companies.size() + contracts.size());
  for (const auto& company : companies) {
    // The company row goes in before the lookup, so a company without works is still listed.
    out.push_back({company, std::nullopt});
    auto it = by_company.find(company.ID);
    if (it == by_company.end()) continue;
    for (const store::Contract* c : it->second) out.push_back({company, *c});
  }
  return out;
}

std::string VATPercentText(const store::Contract& contract) {
  // The rate is held as a fraction: 0.185 times 100 is 18.5, shown as "%18,5", and 0.2 shows as
  // "%20".
  return "%" + core::DecimalTR(contract.KDVRateDecimal() * core::Hundred(), 2, 0);
}

std::array<std::string, 5> RegistryCells(const RegistryEntry& entry) {
  if (!entry.contract) return {"Firma", entry.company.Name, "", "", ""};
  const store::Contract& c = *entry.contract;
  // The leading spaces set a work visually under its company, since the table itself is flat.
  return {"  İş", "    " + c.WorkName, OrDash(c.ContractNo), VATPercentText(c), OrDash(c.Status)};
}

std::string RegistrySubtitle(size_t company_count) {
  return company_count > 0 ? "Satır seçince bilgiler aşağıdaki formlara yüklenir."
                           : "Henüz firma yok. Aşağıdaki Firma Bilgileri bölümünden ilk firmayı kaydedin.";
}

// Id 0 in place of a missing contract keeps a company's key different from those of its works, as
// long as no stored contract has id 0.
RegistryKey KeyOf(const RegistryEntry& entry) { return {entry.company.ID, entry.contract ? entry.contract->ID : 0}; }

int FindRegistryRow(const std::vector<RegistryEntry>& entries, const RegistryKey& key) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (KeyOf(entries[i]) == key) return static_cast<int>(i);
  }
  return -1;
}

RegistryRead ReadRegistry(store::Store& store) {
  RegistryRead read;
  // The two reads are independent: when this one fails the contracts are still read, though
  // BuildRegistry then has no company to list them under.
  if (auto companies = store::ListCompanies(store); companies.ok()) {
    read.companies = std::move(*companies);
  } else {
    read.complete = false;
    read.messages.Log("Firmalar okunamadı: " + companies.error().Text());
  }
  if (auto contracts = store::ListContracts(store, 0, ""); contracts.ok()) {
    read.contracts = std::move(*contracts);
  } else {
    read.complete = false;
    read.messages.Log("Sözleşmeler okunamadı: " + contracts.error().Text());
  }
  return read;
}

RegistryKeysRead ReadRegistryKeys(store::Store& store) {
  RegistryKeysRead read;
  std::vector<int64_t> companies;
  if (auto ids = store::ListCompanyIds(store); ids.ok()) {
    companies = std::move(*ids);
  } else {
    read.complete = false;
    read.messages.Log("Firmalar okunamadı: " + ids.error().Text());
  }
  std::unordered_map<int64_t, std::vector<int64_t>> by_company;
  // Counted outside the block because `owners` ends with the if statement, and the reserve below
  // needs the number.
  size_t contracts = 0;
  if (auto owners = store::ListContractOwners(store); owners.ok()) {
    contracts = owners->size();
    for (const auto& o : *owners) by_company[o.CompanyID].push_back(o.ID);
  } else {
    read.complete = false;
    read.messages.Log("Sözleşmeler okunamadı: " + owners.error().Text());
  }
  read.company_count = companies.size();
  read.keys.reserve(companies.size() + contracts);
  // Keys follow the company list, so an owner whose company was not listed gets no key, and a
  // failed company read gives none at all.
  for (int64_t company : companies) {
    read.keys.push_back({company, 0});
    auto it = by_company.find(company);
    if (it == by_company.end()) continue;
    for (int64_t contract : it->second) read.keys.push_back({company, contract});
  }
  return read;
}

std::vector<std::optional<RegistryEntry>> ReadRegistryEntries(store::Store& store,
                                                              const std::vector<RegistryKey>& keys,
                                                              Feedbacks& messages) {
  // One empty slot per key from the start, so even the early returns give a result that matches
  // `keys` index by index.
  std::vector<std::optional<RegistryEntry>> out(keys.size());
  std::vector<int64_t> company_ids, contract_ids;
  for (const RegistryKey& k : keys) {
    // Ids may repeat here: keys {5,0}, {5,7} and {5,9} ask for company 5 three times. The map
    // below keeps one entry per id.
    company_ids.push_back(k.company_id);
    if (k.contract_id != 0) contract_ids.push_back(k.contract_id);
  }
  auto companies = store::GetCompanies(store, company_ids);
  if (!companies.ok()) {
    messages.Log("Firmalar okunamadı: " + companies.error().Text());
    return out;
  }
  std::vector<store::Contract> contracts;
  // A block of company rows alone needs no contract query.
  if (!contract_ids.empty()) {
    auto read = store::GetContracts(store, contract_ids);
    if (!read.ok()) {
      messages.Log("Sözleşmeler okunamadı: " + read.error().Text());
      return out;
    }
    contracts = std::move(*read);
  }
  // Both maps point into the lists just read, which must stay unchanged until the loop has copied
  // the records out.
  std::unordered_map<int64_t, const store::Company*> company_of;
  for (const auto& c : *companies) company_of.emplace(c.ID, &c);
  std::unordered_map<int64_t, const store::Contract*> contract_of;
  for (const auto& c : contracts) contract_of.emplace(c.ID, &c);
  for (size_t i = 0; i < keys.size(); ++i) {
    auto company = company_of.find(keys[i].company_id);
    if (company == company_of.end()) continue;
    if (keys[i].contract_id == 0) {
      out[i] = RegistryEntry{*company->second, std::nullopt};
      continue;
    }
    auto contract = contract_of.find(keys[i].contract_id);
    // A contract moved to another company since: its row is no longer here.
    if (contract == contract_of.end() || contract->second->CompanyID != keys[i].company_id) continue;
    out[i] = RegistryEntry{*company->second, *contract->second};
  }
  return out;
}

int FindRegistryKey(const std::vector<RegistryKey>& keys, const RegistryKey& key) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

Activation ActivateWork(store::Store& store, int64_t contract_id) {
  Activation a;
  // The file comes first because activation needs its id. If this fails, the active work has not
  // been touched.
  auto file = store::EnsureFileForContract(store, contract_id, 0);
  if (!file.ok()) {
    std::string text = "Dosya oluşturulamadı: " + file.error().Text();
    // The log takes the text before the warning does, since the warning moves it away.
    a.messages.Log(text);
    a.messages.Warning(std::move(text));
    return a;
  }
  auto active = store::ActivateWork(store, contract_id, file->ID);
  if (!active.ok()) {
    a.messages.Error(active.error().Text());
    return a;
  }
  // The file kept is the one activation returned, not the one ensured above.
  a.file = std::move(*active);
  a.active = true;
  return a;
}

ActivationOutcome ActivateSelected(store::Store& store, const std::vector<RegistryEntry>& entries,
                                   const std::optional<RegistryKey>& selected) {
  ActivationOutcome out;
  // No selection and a selection missing from `entries` both end as -1 and get the same notice.
  int row = selected ? FindRegistryRow(entries, *selected) : -1;
  if (row < 0) {
    out.messages.Info("Önce listeden bir iş seçin.");
    return out;
  }
  const RegistryEntry& entry = entries[static_cast<size_t>(row)];
  if (!entry.contract) {
    out.messages.Info("Firma değil, altındaki işi seçin.");
    return out;
  }
  Activation a = ActivateWork(store, entry.contract->ID);
  // Activation's own messages come first; the "Aktif iş" notice follows only on success.
  out.messages.Append(a.messages);
  out.rebuild = a.active;
  if (a.active) out.messages.Info("Aktif iş: " + entry.contract->WorkName);
  return out;
}

CompanyFormValues CompanyFormFrom(const store::Company& company) {
  // Values are matched by position, so this order must follow the fields of CompanyFormValues.
  return {company.Name, company.TaxNo, company.Phone, company.Email, company.ContactPerson, company.Address};
}

CompanySave SaveCompany(store::Store& store, const CompanyFormValues& form) {
  CompanySave out;
  store::Company c;
  // Trimmed before the check, so a name of spaces alone is refused before the store is used.
  c.Name = core::TrimSpace(form.name);
  if (c.Name.empty()) {
    out.messages.Error("Firma adı boş bırakılamaz.");
    return out;
  }
  c.TaxNo = core::TrimSpace(form.tax_no);
  c.Address = core::TrimSpace(form.address);
  c.Phone = core::TrimSpace(form.phone);
  c.Email = core::TrimSpace(form.email);
  c.ContactPerson = core::TrimSpace(form.contact_person);
  // A failed list stops the save, because the stored notes could not be carried over without it.
  auto companies = store::ListCompanies(store);
  if (!companies.ok()) {
    out.messages.Error(companies.error().Text());
    return out;
  }
  // Names are compared exactly against the trimmed one. With no match the company goes to the
  // store with empty notes.
  for (const auto& stored : *companies) {
    if (stored.Name == c.Name) c.Notes = stored.Notes;
  }
  // No id is set from the form; the name alone tells which company is meant.
  if (auto id = store::UpsertCompany(store, c); !id.ok()) {
    out.messages.Error(id.error().Text());
    return out;
  }
  out.saved = true;
  out.name = c.Name;
  out.messages.Log("Firma kaydedildi: " + c.Name);
  out.messages.Info(
      "Firma kaydedildi.\n\nŞimdi aşağıdaki \"İş / Sözleşme Bilgileri\" bölümünden bu firmaya iş "
      "tanımlayabilirsiniz.");
  return out;
}

std::string ActiveWorkLabel(const store::Contract& contract) {
  // The trimmed number only tests for blank; the label prints it as stored, as in "Aktif iş: Okul
  // (12/A)".
  std::string number = core::TrimSpace(contract.ContractNo);
  return "Aktif iş: " + contract.WorkName + " (" + (number.empty() ? "-" : contract.ContractNo) + ")";
}

}  // namespace zorvet::ui
