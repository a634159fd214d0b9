#pragma once
// Money texts as the stored records hold them: Turkish or plain, read the
// lenient way, and written back in plain text rounded to the kuruş.
#include <string>
#include <string_view>

#include "core/decimal.hpp"

namespace zorvet::store {

// A money text read the lenient way (Turkish or plain; 0 when unreadable).
core::Decimal moneyValue(std::string_view text);
// A money amount rounded to 2 places in plain text: "1.500,00" -> "1500".
std::string normalizedMoney(std::string_view text);
// A decimal rounded to 2 places in plain text.
std::string plainMoney(const core::Decimal& value);

}  // namespace zorvet::store
