#pragma once
// Exact decimal numbers: an unbounded integer coefficient times a power of ten.
// Addition, subtraction and multiplication never round; division rounds half
// away from zero to kDivisionPlaces decimal places.
#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvet::core {

class Decimal {
 public:
  // Places kept by every division in the system.
  static constexpr int kDivisionPlaces = 28;
  // Parsed texts longer than this, or whose exponent would build more digits
  // than this, are refused so outside input cannot exhaust memory.
  static constexpr int kMaxDigits = 10000;

  Decimal();               // zero
  Decimal(int64_t whole);  // exact, exponent 0 (implicit on purpose)
  Decimal(int whole) : Decimal(static_cast<int64_t>(whole)) {}
  Decimal(mpz_class coefficient, int32_t exponent);

  // Parses the decimal text syntax: [+-]digits[.digits][(e|E)[+-]digits];
  // needs at least one mantissa digit. Nothing is trimmed. Empty on failure.
  static std::optional<Decimal> Parse(std::string_view text);
  // Shortest decimal that reads back as the same double (std::to_chars).
  // Non-finite input gives zero.
  static Decimal FromDouble(double value);

  const mpz_class& coefficient() const { return coef_; }
  int32_t exponent() const { return exp_; }

  bool IsZero() const;
  int Sign() const;  // -1, 0 or 1
  Decimal Abs() const;
  Decimal operator-() const;

  Decimal operator+(const Decimal& o) const;
  Decimal operator-(const Decimal& o) const;
  Decimal operator*(const Decimal& o) const;
  // Quotient rounded half away from zero to kDivisionPlaces places.
  // Division by zero gives zero (callers guard against it where it matters).
  Decimal operator/(const Decimal& o) const;
  Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
  Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
  Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

  // Comparison by value: 1.5 == 1.50.
  bool operator==(const Decimal& o) const;
  std::strong_ordering operator<=>(const Decimal& o) const;

  // Plain text: "-" when negative, integer digits, "." and the fraction only
  // when non-zero digits remain; no grouping, no exponent; zero is "0".
  std::string PlainText() const;
  // Fixed-point text with exactly `places` decimals (rounded half away from
  // zero); a value that rounds to zero carries no sign.
  std::string FixedText(int places) const;
  // Through the plain text, so the nearest double.
  double ToDouble() const;

 private:
  mpz_class coef_;
  int32_t exp_ = 0;
};

// Rounds half away from zero to `places` decimals; a negative count is 0.
Decimal QuantizeHalfUp(const Decimal& value, int places);

// Constants made once at start.
const Decimal& Zero();
const Decimal& One();
const Decimal& Hundred();
// The default VAT rate, 0.20, used where a statement or price has none.
const Decimal& DefaultKDVRate();

}  // namespace zorvet::core
