/*
 * Converts money texts through decimals: unreadable text falls back to zero, and output rounds
 * half up, so 2.345 becomes 2.35.
 */
#include "store/money.hpp"

#include "core/value.hpp"

namespace zorvet::store {

core::Decimal moneyValue(std::string_view text) { return core::DDefault(core::Value(text), core::Zero()); }

std::string plainMoney(const core::Decimal& value) { return core::QuantizeHalfUp(value, 2).PlainText(); }

std::string normalizedMoney(std::string_view text) { return plainMoney(moneyValue(text)); }

}  // namespace zorvet::store
