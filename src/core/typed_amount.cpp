#include "core/typed_amount.hpp"

#include <algorithm>

#include "core/text.hpp"
#include "core/value.hpp"

namespace zorvet::core {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plain decimal text ("12500.75") of a Turkish amount, or nothing when the
// text breaks a rule: "." only between groups of three digits after a first
// group of one to three that does not start with 0 ("0.948" is a decimal
// point, never a thousand), at most one ",", digits on both sides of it.
std::optional<std::string> PlainFromTurkish(std::string_view text, bool allow_negative) {
  std::string plain;
  size_t i = 0;
  if (allow_negative && !text.empty() && text[0] == '-') {
    plain.push_back('-');
    i = 1;
  }
  size_t lead = 0;  // digits of the first group
  const bool leading_zero = i < text.size() && text[i] == '0';
  while (i < text.size() && IsDigit(text[i])) {
    plain.push_back(text[i++]);
    ++lead;
  }
  if (lead == 0) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    if (lead > 3 || leading_zero) return std::nullopt;
    while (i < text.size() && text[i] == '.') {
      ++i;
      size_t group = 0;
      while (i < text.size() && IsDigit(text[i])) {
        plain.push_back(text[i++]);
        ++group;
      }
      if (group != 3) return std::nullopt;
    }
  }
  if (i < text.size() && text[i] == ',') {
    ++i;
    plain.push_back('.');
    size_t fraction = 0;
    while (i < text.size() && IsDigit(text[i])) {
      plain.push_back(text[i++]);
      ++fraction;
    }
    if (fraction == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return plain;
}

Error Refusal(std::string_view typed, const AmountEntry& entry) {
  std::string what = entry.row > 0 ? std::to_string(entry.row) + ". satırın " + entry.name : entry.name;
  return NewUserInputError(what + " okunamadı: \"" + ValidUTF8(typed) +
                           "\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75.");
}

}  // namespace

Result<std::optional<Decimal>> ReadTypedAmount(std::string_view text, const AmountEntry& entry) {
  std::string trimmed = TrimSpace(text);
  if (trimmed.empty()) return std::optional<Decimal>();
  std::optional<std::string> plain = PlainFromTurkish(trimmed, entry.allow_negative);
  if (!plain) return Refusal(trimmed, entry);
  std::optional<Decimal> value = Decimal::Parse(*plain);
  if (!value) return Refusal(trimmed, entry);  // longer than a decimal may be
  return value;
}

Result<Decimal> ReadTypedAmountOr(std::string_view text, const AmountEntry& entry, const Decimal& blank) {
  Result<std::optional<Decimal>> read = ReadTypedAmount(text, entry);
  if (!read) return read.error();
  return read->value_or(blank);
}

std::string TypedAmountText(const Decimal& value) {
  // Without its "," the loose reader would take a lone "." for a decimal point.
  return DecimalTR(value, std::max(2, -value.exponent()), 2);
}

Result<std::string> TypedAmountToText(std::string_view text, const AmountEntry& entry) {
  Result<std::optional<Decimal>> read = ReadTypedAmount(text, entry);
  if (!read) return read.error();
  if (!read->has_value()) return std::string();
  std::string trimmed = TrimSpace(text);
  // Two fallbacks, so a text the loose reader cannot read never counts as read the same.
  if (DDefault(Value(trimmed), One()) == **read && DDefault(Value(trimmed), Zero()) == **read) return trimmed;
  return TypedAmountText(**read);
}

}  // namespace zorvet::core
