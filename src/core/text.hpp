#pragma once
// Turkish number text, typed-entry parsers and Unicode text folding. Nothing
// here depends on the process locale.
#include <optional>
#include <string>
#include <string_view>

#include "core/decimal.hpp"
#include "core/errors.hpp"

namespace zorvet::core {

// Rounded to `places`, "." between thousands, "," before the decimals.
std::string MoneyTR(const Decimal& value, int places);
// Rounded to max_places, trailing zeros dropped down to min_places.
std::string DecimalTR(const Decimal& value, int max_places, int min_places);
// "1234567.5" -> "1.234.567,5" (fixed-point text with "." as decimal point).
std::string GroupThousands(std::string_view fixed_text);

// Parser of number texts (every "." a thousands mark), for stored texts read as
// they were computed; what the user types goes through ReadTypedAmount. Fails with
// UserInputError "Sayısal alan boş bırakılamaz." (blank, no default) or
// "Geçersiz sayı: <text as typed>".
Result<Decimal> DecimalFromText(std::string_view text, std::optional<Decimal> fallback = std::nullopt);
// DecimalFromText with the fallback for blank and unreadable text.
Decimal MustDecimalFromText(std::string_view text, const Decimal& fallback = Decimal());
// Typed VAT percentage to a fraction; UserInputError "Geçersiz yüzde değeri: %s"
// or "KDV oranı 0 ile 100 arasında olmalıdır.".
Result<Decimal> PercentRateFromText(std::string_view text, const Decimal& default_percent);
// gross / (1 + rate); zero when 1 + rate <= 0.
Decimal NetPriceFromGross(const Decimal& gross, const Decimal& rate);

// Turkish letters folded to ASCII (Ç->c ...), then simple lower case.
std::string NormalizeText(std::string_view text);
// Lower case with İ->i and I->ı, per code point.
std::string LowerTR(std::string_view text);
// Upper case with i->İ and ı->I, per code point.
std::string UpperTR(std::string_view text);
// Simple lower / upper case by the general Unicode rules, per code point
// (I->i, i->I; no Turkish special case).
std::string LowerGeneral(std::string_view text);
std::string UpperGeneral(std::string_view text);
// Trims Unicode White_Space (including U+00A0) at both ends.
std::string TrimSpace(std::string_view text);
// A date as it goes into a file name: trimmed, every "." a "-"
// ("01.03.2026" -> "01-03-2026"); other text only trimmed.
std::string DashedDate(std::string_view text);
// Replaces invalid UTF-8 sequences by U+FFFD.
std::string ValidUTF8(std::string_view text);

}  // namespace zorvet::core
