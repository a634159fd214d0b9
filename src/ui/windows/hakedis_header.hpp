#pragma once
// The hakediş window's form as plain values: its 29 fields, their first
// texts, the statement number it proposes and the 66-key statement header it
// produces. No Qt here; the window only shows these values.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/period.hpp"
#include "core/value.hpp"
#include "store/contracts.hpp"
#include "store/workfiles.hpp"

namespace zorvet::ui::hakedis {

// The 29 entries in declaration order.
enum class Field {
  HakedisNo,
  PeriodStart,
  PeriodEnd,
  Idare,
  Department,
  WorkName,
  Contractor,
  ContractNo,
  ContractDay,
  VAT,
  ReportDate,
  InvoiceNo,
  InvoiceDate,
  InvoiceAmount,
  AcceptanceNo,
  AcceptanceDay,
  MovableNo,
  MovableDay,
  IncomeTaxRate,
  StampTaxRate,
  VATWithholdingRate,
  SgkDeduction,
  MachineRental,
  DelayPenalty,
  AdvanceOffset,
  GuaranteeDeduction,
  PreviousDeduction,
  OtherDeduction,
  DeductionNote,
};
inline constexpr int kFieldCount = 29;

struct FieldSpec {
  Field field;
  std::string_view key;    // the entry's name (object name of its widget)
  std::string_view label;  // the small label over the entry
  std::string_view hint;   // "" when the field has none
};
const FieldSpec& SpecOf(Field f);

struct FormSection {
  std::string_view title;
  int columns;
  std::vector<Field> fields;
};
// The seven sections in display order; fuel works show no period fields.
std::vector<FormSection> FormSections(bool uses_fuel);
// Sections 1-4 form "Hakediş Bilgileri", 5-7 "Kesintiler ve Mahsuplar".
inline constexpr int kFirstDeductionSection = 4;

// The texts of the 29 entries.
class Form {
 public:
  std::string& operator[](Field f) { return values_[static_cast<size_t>(f)]; }
  const std::string& operator[](Field f) const { return values_[static_cast<size_t>(f)]; }
  // The entry's text trimmed, as every use reads it.
  std::string Trimmed(Field f) const;

 private:
  std::array<std::string, kFieldCount> values_;
};

// The statement's ends as they go into its header, rows and records: a
// shared period written day.month.year; a work's own fields as typed, which
// the documents take unchecked.
struct StatementDates {
  std::string start;
  std::string end;
};

// A period's ends written day.month.year.
StatementDates DatesOf(const core::Period& period);

// What the window was opened for: fixed for its whole life.
struct StatementContext {
  store::Contract contract;
  std::optional<store::WorkFile> file;
  bool read_only = false;
  int64_t editing_record_id = 0;
  std::string editing_number;  // the edited record's number as stored

  int64_t FileID() const { return file ? file->ID : 0; }
  bool UsesFuel() const;
};

// The number the form starts with. A store failure gives no number and the
// error to show: falling back to "1" would let a save replace statement 1.
struct NumberProposal {
  std::string number;
  std::optional<core::Error> error;
};
NumberProposal ProposeHakedisNo(store::Store& store, const StatementContext& ctx);

// First and last day of the clock's month, day.month.year.
std::string DefaultPeriodStart(const core::Clock& clock);
std::string DefaultPeriodEnd(const core::Clock& clock);
// The first value whose trimmed text is not empty, untrimmed; "" when none.
std::string FirstNonEmpty(std::initializer_list<std::string_view> values);

// The first texts of every entry. `shared` is the shared period's text,
// absent when the statement does not follow it.
Form InitialForm(store::Store& store, const StatementContext& ctx, const std::string& number,
                 const std::optional<core::Period>& shared, const core::Clock& clock);

// The statement's VAT fraction from the typed percentage: blank gives 0.20,
// unreadable or outside 0-100 gives 0.20 without a message.
core::Decimal VATRate(std::string_view text);
// A fraction as the percentage the VAT entry shows: 0.2 -> "20", 0.085 -> "8,5".
std::string PercentText(const core::Decimal& fraction);

// Contract price B and reference price A1 of the fuel for the contract; zero
// for both when the store fails or nothing matches.
struct FuelPrices {
  core::Decimal contract_price;
  core::Decimal a1_net;
};
FuelPrices SettingsFor(store::Store& store, int64_t contract_id, std::string_view fuel);

// The header keys of the invoice and the deductions with the fields they are
// typed in, in the header's order: written from the form, read back into it.
const std::vector<std::pair<const char*, Field>>& InvoiceAndDeductionKeys();

// The header entries typed as amounts or deduction rates, in the form's order.
const std::vector<Field>& TypedAmountFields();
bool IsTypedAmountField(Field f);
// The first typed header amount that does not read, with its refusal; absent when all read.
std::optional<std::pair<Field, core::Error>> RefusedHeaderAmount(const Form& form);
// A stored amount or rate as its entry shows it: read as it was stored, then
// written so that the typed reader reads the same value ("1.250" stored by an
// older version, read then as 1,25, shows as "1,25").
std::string StoredAmountForEntry(std::string_view stored);

// The statement header: the 66 keys from the form, the settings (read anew)
// and the contract, with `period` as the statement's period.
core::Meta BuildMeta(store::Store& store, const StatementContext& ctx, const Form& form, const StatementDates& period,
                     const core::Clock& clock);

// The trimmed text of the first key holding a non-empty value; "" when none.
// Numbers read exactly (see LooseText).
std::string MapText(const core::ValueMap& map, std::initializer_list<const char*> keys);
// A loose value as text: texts unchanged, decimals and whole numbers in plain
// digits; a double (only from the store's own reader) in plain digits too,
// never in exponent form.
std::string LooseText(const core::Value& value);

}  // namespace zorvet::ui::hakedis
