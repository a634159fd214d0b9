#include "core/decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zorvet::core {
namespace {

mpz_class Pow10(uint64_t n) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, n);
  return r;
}

// Both coefficients brought to the smaller exponent; the exponents of values
// the system builds stay within a few ten thousand, so the scaling is bounded.
struct Aligned {
  mpz_class a, b;
  int32_t exp;
};

Aligned Align(const Decimal& x, const Decimal& y) {
  if (x.exponent() == y.exponent()) return {x.coefficient(), y.coefficient(), x.exponent()};
  if (x.exponent() > y.exponent()) {
    uint64_t shift = static_cast<uint64_t>(int64_t{x.exponent()} - y.exponent());
    return {x.coefficient() * Pow10(shift), y.coefficient(), y.exponent()};
  }
  uint64_t shift = static_cast<uint64_t>(int64_t{y.exponent()} - x.exponent());
  return {x.coefficient(), y.coefficient() * Pow10(shift), x.exponent()};
}

// num / den rounded half away from zero; den must not be zero.
mpz_class DivideHalfUp(const mpz_class& num, const mpz_class& den) {
  mpz_class q, r;
  // Truncates toward zero and gives the remainder the sign of num.
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  if (sgn(r) != 0) {
    mpz_class twice = abs(r) * 2;
    // For -7 / 2 the quotient is -3 and the remainder -1; twice 1 reaches 2, so the result is -4.
    // The direction comes from the operands because the quotient may be 0, as in -1 / 2, and has
    // no sign then.
    if (cmp(twice, abs(den)) >= 0) q += (sgn(num) * sgn(den) < 0) ? -1 : 1;
  }
  return q;
}

int32_t ClampExponent(int64_t e) { return static_cast<int32_t>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX)); }

std::string AbsDigits(const mpz_class& c) {
  mpz_class a = abs(c);
  return a.get_str();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [+-]digits of an exponent; values far beyond any sane size saturate so
// the caller's digit limit refuses them.
bool ParseExponent(std::string_view s, int64_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    // Stops growing once it reaches 2^40, so it cannot overflow, while the remaining characters
    // are still checked to be digits.
    if (v < int64_t{1} << 40) v = v * 10 + (s[i] - '0');
  }
  out = neg ? -v : v;
  return true;
}

}  // namespace

Decimal::Decimal() = default;
// The magnitude is computed unsigned, because negating the smallest int64 as a signed value would
// overflow.
Decimal::Decimal(int64_t whole) : coef_(0), exp_(0) {
  // mpz_class has no int64 constructor on every platform; go through the halves.
  uint64_t mag = whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
  mpz_import(coef_.get_mpz_t(), 1, 1, sizeof(mag), 0, 0, &mag);
  if (whole < 0) coef_ = -coef_;
}
Decimal::Decimal(mpz_class coefficient, int32_t exponent) : coef_(std::move(coefficient)), exp_(exponent) {}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
  // The empty check also protects the read of the first character below.
  if (text.empty() || text.size() > static_cast<size_t>(kMaxDigits)) return std::nullopt;
  size_t i = 0;
  bool neg = false;
  if (text[i] == '+' || text[i] == '-') neg = text[i++] == '-';
  std::string digits;
  digits.reserve(text.size());
  int64_t frac_digits = 0;
  bool seen_point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      digits.push_back(c);
      if (seen_point) ++frac_digits;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  // Refuses a lone sign or point; "5." and ".5" both pass.
  if (digits.empty()) return std::nullopt;
  int64_t exp = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    if (!ParseExponent(text.substr(i + 1), exp)) return std::nullopt;
  }
  // The digits on both sides of the point form one integer, so the exponent gives back the
  // fraction: "1.25e3" becomes 125 with exponent 3 - 2 = 1, which is 1250.
  exp -= frac_digits;
  // Refuse what would need more than kMaxDigits digits to write out.
  size_t first = digits.find_first_not_of('0');
  // Leading zeros do not count, and a zero counts as one digit, so "0e20000" is still refused for
  // its exponent.
  int64_t significant = first == std::string::npos ? 1 : static_cast<int64_t>(digits.size() - first);
  int64_t width = exp >= 0 ? significant + exp : std::max(significant, -exp);
  if (width > kMaxDigits) return std::nullopt;
  mpz_class coef;
  if (coef.set_str(first == std::string::npos ? "0" : digits.substr(first), 10) != 0) return std::nullopt;
  if (neg) coef = -coef;
  // The width check leaves the exponent within kMaxDigits either way, so the narrowing loses
  // nothing.
  return Decimal(std::move(coef), static_cast<int32_t>(exp));
}

Decimal Decimal::FromDouble(double value) {
  if (!std::isfinite(value)) return Decimal();
  char buf[64];
  // Scientific form always carries the shortest round-trip digits; the plain
  // form would write every digit of a large whole double (2^60 as
  // 1152921504606846976, not 1152921504606847000 as its text elsewhere reads).
  auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
  return Parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf))).value_or(Decimal());
}

bool Decimal::IsZero() const { return sgn(coef_) == 0; }
int Decimal::Sign() const { return sgn(coef_); }
Decimal Decimal::Abs() const { return Decimal(abs(coef_), exp_); }
Decimal Decimal::operator-() const { return Decimal(-coef_, exp_); }

Decimal Decimal::operator+(const Decimal& o) const {
  Aligned al = Align(*this, o);
  return Decimal(al.a + al.b, al.exp);
}

Decimal Decimal::operator-(const Decimal& o) const {
  Aligned al = Align(*this, o);
  return Decimal(al.a - al.b, al.exp);
}

Decimal Decimal::operator*(const Decimal& o) const {
  // The exponents are added in 64 bits, then held to the int32 range instead of wrapping round.
  return Decimal(coef_ * o.coef_, ClampExponent(int64_t{exp_} + o.exp_));
}

Decimal Decimal::operator/(const Decimal& o) const {
  if (o.IsZero()) return Decimal();
  // q = this / o = (ca / cb) * 10^(ea - eb); scale so the quotient lands on
  // exactly kDivisionPlaces places.
  int64_t k = int64_t{exp_} - o.exp_ + kDivisionPlaces;
  mpz_class num = coef_, den = o.coef_;
  // For 1 / 3, k is 28 and 10^28 / 3 gives 28 threes at exponent -28. A negative k means the
  // dividend is much finer than the divisor, so the divisor is scaled instead. An even quotient
  // keeps 28 places too; PlainText drops its zeros.
  if (k >= 0) {
    num *= Pow10(static_cast<uint64_t>(k));
  } else {
    den *= Pow10(static_cast<uint64_t>(-k));
  }
  return Decimal(DivideHalfUp(num, den), -kDivisionPlaces);
}

bool Decimal::operator==(const Decimal& o) const { return (*this <=> o) == 0; }

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
  int sa = Sign(), sb = o.Sign();
  // Differing signs, or two zeros, settle the order without scaling any coefficient.
  if (sa != sb || sa == 0) return sa <=> sb;
  Aligned al = Align(*this, o);
  int c = cmp(al.a, al.b);
  return c <=> 0;
}

std::string Decimal::PlainText() const {
  if (IsZero()) return "0";
  std::string digits = AbsDigits(coef_);
  std::string out = Sign() < 0 ? "-" : "";
  if (exp_ >= 0) {
    out += digits;
    out.append(static_cast<size_t>(exp_), '0');
    return out;
  }
  size_t frac = static_cast<size_t>(-int64_t{exp_});
  // Pads so that one integer digit remains: 5 with exponent -3 becomes "0005", split into "0" and
  // "005".
  if (digits.size() <= frac) digits.insert(0, frac - digits.size() + 1, '0');
  std::string int_part = digits.substr(0, digits.size() - frac);
  std::string frac_part = digits.substr(digits.size() - frac);
  // For an all-zero fraction the search gives npos, and npos + 1 wraps to 0, so the whole fraction
  // is erased and no point is written.
  frac_part.erase(frac_part.find_last_not_of('0') + 1);
  out += int_part;
  if (!frac_part.empty()) out += "." + frac_part;
  return out;
}

std::string Decimal::FixedText(int places) const {
  places = std::max(places, 0);
  Decimal q = QuantizeHalfUp(*this, places);
  // Bring the coefficient to exactly `places` decimals.
  mpz_class c = q.coef_;
  int64_t e = q.exp_;
  // Rounding leaves a coarser value alone, so missing places are added here: 1.5 at two places is
  // 15 times 10, written "1.50".
  if (e > -places) c *= Pow10(static_cast<uint64_t>(e + places));
  std::string digits = AbsDigits(c);
  size_t frac = static_cast<size_t>(places);
  if (digits.size() <= frac) digits.insert(0, frac - digits.size() + 1, '0');
  // The sign is that of the rounded coefficient, so -0.004 at two places reads "0.00".
  std::string out = sgn(c) < 0 ? "-" : "";
  out += digits.substr(0, digits.size() - frac);
  if (frac > 0) out += "." + digits.substr(digits.size() - frac);
  return out;
}

double Decimal::ToDouble() const {
  std::string text = PlainText();
  double d = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), d);
  // from_chars leaves d untouched when out of range, so the result has to be chosen here.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: infinity or zero, with the sign.
    bool tiny = exp_ < 0 && static_cast<int64_t>(AbsDigits(coef_).size()) + exp_ <= 0;
    double mag = tiny ? 0.0 : HUGE_VAL;
    return Sign() < 0 ? -mag : mag;
  }
  return d;
}

Decimal QuantizeHalfUp(const Decimal& value, int places) {
  places = std::max(places, 0);
  // A value with no more than `places` decimals is returned as it is, without trailing zeros
  // added.
  if (value.exponent() >= -places) return value;
  uint64_t shift = static_cast<uint64_t>(-int64_t{value.exponent()} - places);
  // 2.345 to two places divides 2345 by 10; the remainder 5 is exactly half, so 235 results, that
  // is 2.35.
  return Decimal(DivideHalfUp(value.coefficient(), Pow10(shift)), -places);
}

const Decimal& Zero() {
  static const Decimal kZero;
  return kZero;
}
const Decimal& One() {
  static const Decimal kOne(1);
  return kOne;
}
const Decimal& Hundred() {
  static const Decimal kHundred(100);
  return kHundred;
}
const Decimal& DefaultKDVRate() {
  // The text is a valid literal, so the optional holds a value: coefficient 20, exponent -2.
  static const Decimal kRate = *Decimal::Parse("0.20");
  return kRate;
}

}  // namespace zorvet::core
