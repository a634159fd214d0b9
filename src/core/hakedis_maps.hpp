#pragma once
// Readers of the loosely typed maps the hakediş summary works from. Internal
// to the core's hakediş calculation; none of them fails.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/value.hpp"

namespace zorvet::core {

// Every total and deduction of a statement: 2 places, half away from zero.
inline Decimal Round2(const Decimal& d) { return QuantizeHalfUp(d, 2); }

// The stored value under `key`, or nullptr when missing.
const Value* MapFind(const ValueMap& map, const std::string& key);
// Trimmed default text form of the value; "" when missing or null.
std::string MapText(const ValueMap& map, const std::string& key);
// True when MapText would not be empty.
bool MapHasValue(const ValueMap& map, const std::string& key);
// D of the value (nullptr gives 0), quicker for plain ASCII number texts.
Decimal MapDecimal(const Value* value);
// D of the first key holding a value that is neither null nor an empty text
// (even when it does not read as a number); 0 when no key does.
Decimal RowDecimal(const ValueMap& map, std::initializer_list<const char*> keys);
// Trimmed text as a signed whole number; 0 for anything else.
int64_t HakedisNoValue(std::string_view text);
// A list of maps whole, the maps of a list value (other elements dropped);
// empty for anything else.
std::vector<ValueMap> HistoryItems(const Value* value);

}  // namespace zorvet::core
