/*
 * Converts loosely typed values to text and to decimals. Value::Text dispatches on the stored type
 * through TextVisitor, which calls back into Text for nested values. DDefault takes numbers
 * directly and sends other types through Text, TrimSpace and LooseDecimal, returning the fallback
 * when nothing readable remains. D, Q2 and RateValue build on it with zero as the fallback, and
 * Meta looks values up by key.
 */
#include "core/value.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "core/text.hpp"

namespace zorvet::core {
namespace {

// Shortest round-trip digits, written as Go's %v writes a float64: exponent
// form when the decimal exponent is below -4 or at least 6 (so 1000000 reads
// "1e+06" and 123456 stays "123456"), with at least two exponent digits.
std::string ShortestDoubleText(double d) {
  // Infinities and NaN have no exponent part, which the splitting below relies on, so they leave
  // first.
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // Scientific form always has one digit before the point, so the digits and the exponent can be
  // split and laid out anew: 1234.5 arrives as "1.2345e+03" and yields digits "12345" and exponent
  // 3.
  auto res = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exp = 0;
  std::string_view exp_text = sci.substr(e + 1);
  // std::from_chars accepts a minus sign but no plus sign; with the plus left in, exp would stay
  // 0.
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp);
  if (exp < -4 || exp >= 6) {
    out.push_back(digits[0]);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exp < 0 ? "e-" : "e+";
    std::string mag = std::to_string(exp < 0 ? -exp : exp);
    if (mag.size() < 2) mag.insert(0, "0");
    return out + mag;
  }
  // For 0.05 the digits are "5" and the exponent -2, so one zero goes between the point and the
  // digit.
  if (exp < 0) return out + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  size_t int_len = static_cast<size_t>(exp) + 1;
  // Pads whole numbers whose trailing zeros the shortest form dropped: 1200 has digits "12" and
  // exponent 3, so two zeros are added.
  if (digits.size() <= int_len) return out + digits + std::string(int_len - digits.size(), '0');
  return out + digits.substr(0, int_len) + "." + digits.substr(int_len);
}

// A null inside a list or map stays visible as "<nil>", whereas a null on its own gives empty
// text.
std::string NestedText(const Value& v) { return v.IsNull() ? "<nil>" : v.Text(); }

// Has an overload for each alternative of Value::Storage; a type added there needs one here too.
struct TextVisitor {
  std::string operator()(std::monostate) const { return {}; }
  std::string operator()(const std::string& s) const { return s; }
  std::string operator()(int64_t i) const { return std::to_string(i); }
  std::string operator()(double d) const { return ShortestDoubleText(d); }
  std::string operator()(const Decimal& d) const { return d.PlainText(); }
  std::string operator()(bool b) const { return b ? "true" : "false"; }
  std::string operator()(const ValueList& list) const {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += " ";
      out += NestedText(list[i]);
    }
    return out + "]";
  }
  std::string operator()(const MapList& maps) const {
    std::string out = "[";
    for (size_t i = 0; i < maps.size(); ++i) {
      if (i > 0) out += " ";
      out += (*this)(maps[i]);
    }
    return out + "]";
  }
  std::string operator()(const ValueMap& map) const {
    std::string out = "map[";
    bool first = true;
    // The map iterates in key order, so the text does not depend on insertion order: b = 1 and a =
    // null give "map[a:<nil> b:1]".
    for (const auto& [key, value] : map) {
      if (!first) out += " ";
      first = false;
      out += key + ":" + NestedText(value);
    }
    return out + "]";
  }
  std::string operator()(const std::vector<DeductionItem>& items) const {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += " ";
      out += "{" + items[i].Key + " " + items[i].Label + " " + items[i].Amount.PlainText() + "}";
    }
    return out + "]";
  }
};

// Removes every occurrence of `what`.
void Erase(std::string& text, std::string_view what) {
  // `what` must not be empty, as an empty match is found again at the same place and the loop
  // would not end.
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos)) text.erase(pos, what.size());
}

// Text with "." for thousands and "," for decimals, or a plain "." decimal
// point when no "," is present; currency marks and spaces ignored.
std::optional<Decimal> LooseDecimal(std::string text) {
  Erase(text, "₺");
  Erase(text, "TL");
  Erase(text, " ");
  Erase(text, "\u00A0");
  if (text.find(',') != std::string::npos) {
    // Thousands marks go before the comma becomes a point, or the new point would be erased as
    // well. "1.250,50 TL" ends as "1250.50", while "1.250" has no comma, skips this block and
    // reads as 1.25.
    Erase(text, ".");
    for (char& c : text) {
      if (c == ',') c = '.';
    }
  }
  return Decimal::Parse(text);
}

}  // namespace

std::string Value::Text() const { return std::visit(TextVisitor{}, v_); }

bool Value::operator==(const Value& o) const { return v_ == o.v_; }

std::string Meta::Get(const std::string& key) const {
  const Value* v = Find(key);
  return v ? TrimSpace(v->Text()) : std::string();
}

const Value* Meta::Find(const std::string& key) const {
  // Looking up with find leaves the map unchanged, where operator[] would insert a null for a
  // missing key.
  auto it = find(key);
  return it == end() ? nullptr : &it->second;
}

Decimal DDefault(const Value* value, const Decimal& fallback) {
  if (value == nullptr || value->IsNull()) return fallback;
  // Numeric types return before the text route, so they bypass the separator rules of
  // LooseDecimal.
  if (const auto* i = value->As<int64_t>()) return Decimal(*i);
  if (const auto* d = value->As<double>()) return Decimal::FromDouble(*d);
  if (const auto* dec = value->As<Decimal>()) return *dec;
  std::string text = TrimSpace(value->Text());
  if (text.empty()) return fallback;
  return LooseDecimal(std::move(text)).value_or(fallback);
}

Decimal DDefault(const Value& value, const Decimal& fallback) { return DDefault(&value, fallback); }
Decimal D(const Value& value) { return DDefault(&value, Zero()); }
Decimal D(const Value* value) { return DDefault(value, Zero()); }
// Rounding follows the conversion: the text "1.250,505" becomes 1250.505 and then 1250.51.
Decimal Q2(const Value& value) { return QuantizeHalfUp(D(value), 2); }

Decimal RateValue(const Value* value) {
  Decimal d = D(value);
  // Anything above 1 is taken as a percentage: 20 becomes 0.2, while 0.2 and exactly 1 pass
  // unchanged.
  return d > One() ? d / Hundred() : d;
}
Decimal RateValue(const Value& value) { return RateValue(&value); }

}  // namespace zorvet::core
