#pragma once
// The one reader of amounts the user types (liters, prices, quantities, header
// amounts): Turkish writing only, an exact value or a refusal that names the entry.
#include <optional>
#include <string>
#include <string_view>

#include "core/decimal.hpp"
#include "core/errors.hpp"

namespace zorvet::core {

struct AmountEntry {
  std::string name;             // what the refusal calls the entry: "Sözleşme fiyatı (B)", or "litresi" in a table
  int row = 0;                  // 1-based table row; 0 outside a table
  bool allow_negative = false;  // a leading "-" only where the field already allows negative amounts
};

// The exact value of an amount typed the Turkish way ("." between groups of
// three digits, one "," before the decimals); std::nullopt for blank text
// (trimmed, incl. U+00A0 at the ends). Fails with UserInputError
// `2. satırın litresi okunamadı: "12,5O". Tutarları Türkçe yazın: 12.500 ya da 12.500,75.`
// (outside a table: `<name> okunamadı: "<typed>". Tutarları Türkçe yazın: 12.500 ya da 12.500,75.`).
Result<std::optional<Decimal>> ReadTypedAmount(std::string_view text, const AmountEntry& entry);

// ReadTypedAmount with blank text as `blank`.
Result<Decimal> ReadTypedAmountOr(std::string_view text, const AmountEntry& entry, const Decimal& blank);

// The exact value as Turkish text that always carries its "," ("12.500,00",
// "1.250,50", "0,00001"): read the same by ReadTypedAmount, DecimalFromText and
// DDefault, so a typed amount handed on as text keeps its value whichever of
// them reads it.
std::string TypedAmountText(const Decimal& value);
// A typed amount as text to hand on: the trimmed text when the loose reader
// (DDefault) reads it the same, else as TypedAmountText writes it ("1.250"
// becomes "1.250,00"); "" for blank text. Fails as ReadTypedAmount.
Result<std::string> TypedAmountToText(std::string_view text, const AmountEntry& entry);

}  // namespace zorvet::core
