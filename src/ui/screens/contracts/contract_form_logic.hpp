#pragma once
// The contract form without widgets: its 24 values (selects as their chosen
// option), loading a stored contract, clearing, and the save with or without
// making the work active.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.hpp"
#include "store/contracts.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

inline constexpr std::array<std::string_view, 2> kVATModeOptions = {"KDV Hariç", "KDV Dahil"};
inline constexpr std::array<std::string_view, 3> kContractStatusOptions = {"Aktif", "Tamamlandı", "Askıda"};

struct ContractFormValues {
  std::string company_name, work_name, contract_no;
  std::string hakedis_type = "Akaryakıt Mal Alımı";
  std::string idare_name, department_name, application_year, project_no;
  std::string contract_date, tender_date, tender_decision_date, tender_decision_no;
  std::string delivery_date, duration_text, finish_date, revised_finish_date;
  std::string contract_amount;
  std::string contract_vat_mode = "KDV Hariç";
  std::string kdv_rate = "20";
  std::string status = "Aktif";
  std::string income_tax_rate = "0", stamp_tax_rate = "0", vat_withholding_rate = "0";
  std::string notes;
  bool operator==(const ContractFormValues&) const = default;
};

// The form as loaded from the contract: texts as stored, the VAT rate in
// percent ("20", "18,5"); a stored type, VAT mode or status that is not an
// option gives that select's start value.
ContractFormValues ContractFormFrom(const store::Contract& contract);
// "Yeni İş": texts emptied, type, VAT and the three rates back to their start
// values; the VAT-mode and status selects keep their choice.
ContractFormValues ClearedContractForm(const ContractFormValues& current);

// The typed VAT percentage as the stored fraction text ("%18" -> "0.18";
// blank -> "0.2"), or the parser's message.
core::Result<std::string> VATFractionText(std::string_view typed);
// "Örn: 1.250.000,00", the amount entry's hint line.
std::string ContractAmountHint();

struct ContractSave {
  std::optional<int64_t> contract_id;  // set once the contract is stored
  bool amount_refused = false;         // the contract amount did not read: its entry gets the focus
  Feedbacks messages;
};
// Saves the contract by its identity (number, work name, company) and, when
// asked, makes it the active work with its work file.
ContractSave SaveContract(store::Store& store, const ContractFormValues& form, bool activate);

}  // namespace zorvet::ui
