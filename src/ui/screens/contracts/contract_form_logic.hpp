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
  std::string CompanyName, WorkName, ContractNo;
  std::string HakedisType = "Akaryakıt Mal Alımı";
  std::string IdareName, DepartmentName, ApplicationYear, ProjectNo;
  std::string ContractDate, TenderDate, TenderDecisionDate, TenderDecisionNo;
  std::string DeliveryDate, DurationText, FinishDate, RevisedFinishDate;
  std::string ContractAmount;
  std::string ContractVATMode = "KDV Hariç";
  std::string KDVRate = "20";
  std::string Status = "Aktif";
  std::string IncomeTaxRate = "0", StampTaxRate = "0", VATWithholdingRate = "0";
  std::string Notes;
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
core::Result<std::string> VatFractionText(std::string_view typed);
// "Örn: 1.250.000,00", the amount entry's hint line.
std::string ContractAmountHint();

struct ContractSave {
  std::optional<int64_t> ContractID;  // set once the contract is stored
  Feedbacks Messages;
};
// Saves the contract by its identity (number, work name, company) and, when
// asked, makes it the active work with its work file.
ContractSave SaveContract(store::Store& store, const ContractFormValues& form, bool activate);

}  // namespace zorvet::ui
