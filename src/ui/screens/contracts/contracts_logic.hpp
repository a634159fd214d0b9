#pragma once
// The companies and contracts page without widgets: the registry of companies
// and their works, the company form's save, and making a work active together
// with its work file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

// ---- registry ----

// One registry row: a company row has no contract.
struct RegistryEntry {
  store::Company company;
  std::optional<store::Contract> contract;
};

// The selection the page keeps: the row's company and contract ids (contract
// 0 for a company row). Rows are found again by these after every refresh.
struct RegistryKey {
  int64_t company_id = 0;
  int64_t contract_id = 0;
  bool operator==(const RegistryKey&) const = default;
};

inline constexpr std::string_view kRegistryEmptyText =
    "Henüz firma veya iş kaydı yok. Aşağıdaki Firma Bilgileri bölümünden başlayın.";

// Companies in the store's order, each followed by its contracts in the
// store's order; contracts of an unlisted company are left out.
std::vector<RegistryEntry> BuildRegistry(const std::vector<store::Company>& companies,
                                         const std::vector<store::Contract>& contracts);
// The five cells "Tür", "Ad", "Sözleşme No", "KDV", "Durum" of a row.
std::array<std::string, 5> RegistryCells(const RegistryEntry& entry);
// The card's subtitle for the number of companies read.
std::string RegistrySubtitle(size_t company_count);
// The contract's VAT rate in percent, "%20", "%18,5".
std::string VATPercentText(const store::Contract& contract);

RegistryKey KeyOf(const RegistryEntry& entry);
// The row holding the key, or -1 when it is gone.
int FindRegistryRow(const std::vector<RegistryEntry>& entries, const RegistryKey& key);

// Both lists read for the registry; a failed read is logged and leaves its
// list empty, and `complete` false.
struct RegistryRead {
  std::vector<store::Company> companies;
  std::vector<store::Contract> contracts;
  bool complete = true;
  Feedbacks messages;
};
RegistryRead ReadRegistry(store::Store& store);

// The registry as keys, in BuildRegistry's order, read from the ids alone:
// the rows are read by id as they are shown.
struct RegistryKeysRead {
  std::vector<RegistryKey> keys;
  size_t company_count = 0;
  bool complete = true;
  Feedbacks messages;
};
RegistryKeysRead ReadRegistryKeys(store::Store& store);
// The entries of the keys in their order; a row gone since the keys were
// read gives none. A failed read is logged and gives none for every key.
std::vector<std::optional<RegistryEntry>> ReadRegistryEntries(store::Store& store,
                                                              const std::vector<RegistryKey>& keys,
                                                              Feedbacks& messages);
// The position of the key, or -1 when it is gone.
int FindRegistryKey(const std::vector<RegistryKey>& keys, const RegistryKey& key);

// ---- active work ----

// Makes the contract the active one with its work file, created when
// missing. When a step fails the earlier work stays active: a file that
// cannot be made is logged and warned, a failed activation is an error.
struct Activation {
  bool active = false;
  std::optional<store::WorkFile> file;
  Feedbacks messages;
};
Activation ActivateWork(store::Store& store, int64_t contract_id);

// "Aktif İş Yap" on the selected row (none: nothing selected). Rebuild is
// true when the active work changed and the page must be built again.
struct ActivationOutcome {
  bool rebuild = false;
  Feedbacks messages;
};
ActivationOutcome ActivateSelected(store::Store& store, const std::vector<RegistryEntry>& entries,
                                   const std::optional<RegistryKey>& selected);

// ---- company form ----

struct CompanyFormValues {
  std::string name, tax_no, phone, email, contact_person, address;
};
CompanyFormValues CompanyFormFrom(const store::Company& company);

struct CompanySave {
  bool saved = false;
  std::string name;  // trimmed, for the contract form's empty contractor entry
  Feedbacks messages;
};
// Saves the company by its trimmed name; notes, which the form does not
// show, stay as stored.
CompanySave SaveCompany(store::Store& store, const CompanyFormValues& form);

// "Aktif iş: <work> (<number or ->)" shared by the notes of the last card.
std::string ActiveWorkLabel(const store::Contract& contract);

}  // namespace zorvet::ui
