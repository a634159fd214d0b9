/*
 * Converts between Decimal values and Turkish number text, where a dot groups thousands and a
 * comma marks the decimals. Output goes through Decimal::FixedText and then GroupThousands; input
 * is stripped and its comma turned into a dot before Decimal::Parse.
 */
#include <algorithm>

#include "core/text.hpp"

namespace zorvet::core {
namespace {

std::string RemoveAll(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch != c) out.push_back(ch);
  }
  return out;
}

void ReplaceAll(std::string& text, char from, char to) { std::replace(text.begin(), text.end(), from, to); }

}  // namespace

// Expects dot-decimal text such as FixedText gives: "-1234567.50" becomes "-1.234.567,50". The
// sign is set aside first so that it is not counted as a digit.
std::string GroupThousands(std::string_view fixed_text) {
  bool negative = !fixed_text.empty() && fixed_text.front() == '-';
  if (negative) fixed_text.remove_prefix(1);
  size_t point = fixed_text.find('.');
  std::string_view int_part = fixed_text.substr(0, point);
  std::string_view frac = point == std::string_view::npos ? std::string_view() : fixed_text.substr(point + 1);
  std::string out;
  out.reserve(fixed_text.size() + fixed_text.size() / 3 + 2);
  if (negative) out.push_back('-');
  for (size_t i = 0; i < int_part.size(); ++i) {
    size_t right = int_part.size() - i;  // digits from here to the end, this one included
    if (i > 0 && right % 3 == 0) out.push_back('.');
    out.push_back(int_part[i]);
  }
  if (!frac.empty()) {
    out.push_back(',');
    out.append(frac);
  }
  return out;
}

std::string MoneyTR(const Decimal& value, int places) { return GroupThousands(value.FixedText(places)); }

std::string DecimalTR(const Decimal& value, int max_places, int min_places) {
  std::string fixed = value.FixedText(max_places);
  if (min_places < max_places) {
    size_t point = fixed.find('.');
    if (point != std::string::npos) {
      std::string frac = fixed.substr(point + 1);
      // For all zeros the search gives npos, and adding 1 wraps to 0, so the whole fraction goes.
      // With five places and a minimum of 2, "12.50000" is cut to "5" and padded to "12,50".
      frac.erase(frac.find_last_not_of('0') + 1);
      if (static_cast<int>(frac.size()) < min_places) frac.append(static_cast<size_t>(min_places) - frac.size(), '0');
      fixed.erase(point);
      if (!frac.empty()) fixed += "." + frac;
    }
  }
  return GroupThousands(fixed);
}

Result<Decimal> DecimalFromText(std::string_view text, std::optional<Decimal> fallback) {
  // A dot is taken as grouping wherever it stands: "1.234,50" reads as 1234.50, and "12.5" as 125.
  std::string cleaned = RemoveAll(TrimSpace(text), '.');
  ReplaceAll(cleaned, ',', '.');
  if (cleaned.empty()) {
    // The fallback covers empty text only; unreadable text is still an error, which
    // MustDecimalFromText replaces with its fallback.
    if (fallback) return *fallback;
    return NewUserInputError("Sayısal alan boş bırakılamaz.");
  }
  if (auto d = Decimal::Parse(cleaned)) return *d;
  return NewUserInputError("Geçersiz sayı: " + ValidUTF8(text));
}

Decimal MustDecimalFromText(std::string_view text, const Decimal& fallback) {
  Result<Decimal> r = DecimalFromText(text, fallback);
  return r.ok() ? r.value() : fallback;
}

Result<Decimal> PercentRateFromText(std::string_view text, const Decimal& default_percent) {
  std::string cleaned = RemoveAll(RemoveAll(TrimSpace(text), '%'), ' ');
  Decimal percent = default_percent;
  if (!cleaned.empty()) {
    ReplaceAll(cleaned, ',', '.');
    // Dots are kept here, unlike in DecimalFromText, so "18,5" and "18.5" both give 0.185.
    auto parsed = std::count(cleaned.begin(), cleaned.end(), '.') > 1 ? std::nullopt : Decimal::Parse(cleaned);
    if (!parsed) return NewUserInputError("Geçersiz yüzde değeri: " + ValidUTF8(text));
    percent = *parsed;
  }
  if (percent < Zero() || percent > Hundred()) return NewUserInputError("KDV oranı 0 ile 100 arasında olmalıdır.");
  return percent / Hundred();
}

Decimal NetPriceFromGross(const Decimal& gross, const Decimal& rate) {
  Decimal divisor = One() + rate;
  // A rate of -1 or less would divide by zero or flip the sign.
  if (divisor.Sign() <= 0) return Decimal();
  return gross / divisor;
}

}  // namespace zorvet::core
