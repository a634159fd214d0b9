#pragma once
// Loosely typed values and the two maps a statement travels in: Meta (the
// header) and Row (one calculation row).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/decimal.hpp"

namespace zorvet::core {

// One non-zero deduction of a statement; Amount rounded to 2 places.
struct DeductionItem {
  std::string Key;
  std::string Label;
  Decimal Amount;
  bool operator==(const DeductionItem&) const = default;
};

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;
// A list of maps built in memory (a header's own deduction list, work items);
// stored JSON reads back as a ValueList instead.
using MapList = std::vector<ValueMap>;

class Value {
 public:
  using Storage = std::variant<std::monostate, std::string, int64_t, double, Decimal, bool, ValueList, ValueMap,
                               std::vector<DeductionItem>, MapList>;

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(int64_t i) : v_(i) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(Decimal d) : v_(std::move(d)) {}
  Value(bool b) : v_(b) {}
  Value(ValueList l) : v_(std::move(l)) {}
  Value(ValueMap m) : v_(std::move(m)) {}
  Value(std::vector<DeductionItem> d) : v_(std::move(d)) {}
  Value(MapList l) : v_(std::move(l)) {}

  bool IsNull() const { return v_.index() == 0; }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  const T* As() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  T* As() {
    return std::get_if<T>(&v_);
  }
  const Storage& storage() const { return v_; }

  // Default text form: a text unchanged, whole numbers in digits, doubles in
  // Go-style shortest form ("0.2", "12", "1e+06" from one million up),
  // decimals in plain text, booleans "true"/"false", null as "". Lists and
  // maps in a readable bracketed form.
  std::string Text() const;

  bool operator==(const Value& o) const;

 private:
  Storage v_;
};

// A header or row map. Get gives the trimmed text form ("" when missing/null).
class Meta : public ValueMap {
 public:
  using ValueMap::ValueMap;
  Meta() = default;
  Meta(ValueMap m) : ValueMap(std::move(m)) {}
  std::string Get(const std::string& key) const;
  void Set(const std::string& key, Value value) { (*this)[key] = std::move(value); }
  // The stored value, or nullptr when missing.
  const Value* Find(const std::string& key) const;
};
using Row = Meta;

// Decimal conversions of loosely typed values; they never fail.
Decimal DDefault(const Value* value, const Decimal& fallback);
Decimal DDefault(const Value& value, const Decimal& fallback);
Decimal D(const Value& value);
Decimal D(const Value* value);
Decimal Q2(const Value& value);
Decimal RateValue(const Value& value);
Decimal RateValue(const Value* value);

}  // namespace zorvet::core
