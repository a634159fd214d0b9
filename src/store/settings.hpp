#pragma once
// Application settings (app_settings, one text per key) and the global price
// settings of the two supported fuels (fuel_settings), with their seeds.
// GetMatchingFuelSetting lives in fuel_prices.cpp beside the contract's own
// fuel prices.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/errors.hpp"

namespace zorvet::store {

class Store;

// The price setting of one fuel, global or taken from a contract's fuel item.
struct FuelSetting {
  std::string FuelKey;
  std::string FuelName;
  std::string ContractPrice;  // Turkish five-decimal text, "48,00000"
  std::string A1Net;
  std::string UpdatedAt;  // empty for a setting from a contract item
  // The prices through DDefault, zero when they do not read.
  core::Decimal ContractPriceDecimal() const;
  core::Decimal A1NetDecimal() const;
};

// The stored text of the key; the default when there is no row, the value is
// NULL or the query fails. A stored empty text is returned as empty text.
std::string GetAppSetting(Store& s, std::string_view key, std::string_view fallback);
// Stores the value under the trimmed key; an empty key does nothing.
core::Status SaveAppSetting(Store& s, std::string_view key, std::string_view value);

// The global settings of the two supported fuels that have a row, by fuel name.
core::Result<std::vector<FuelSetting>> ListFuelSettings(Store& s);
// The setting under FuelKey(name); absent when there is no row.
core::Result<std::optional<FuelSetting>> GetFuelSetting(Store& s, std::string_view fuel_name);
// The global setting of the supported fuel that a product name or fuel
// filter means; absent when it means neither or both.
core::Result<std::optional<FuelSetting>> GetMatchingFuelSetting(Store& s, std::string_view text);
// Stores both prices as five-decimal Turkish text. Only the two supported
// names (trimmed, exact): UserInputError
// "Yalnızca Kurşunsuz Benzin 95 Oktan ve Motorin için fiyat ayarı yapılabilir.".
core::Status SaveFuelSetting(Store& s, std::string_view fuel_name, const core::Decimal& contract_price,
                             const core::Decimal& a1_net);

// Run once by Open, before the store is shared: keeps saved prices, copies
// prices found under an older key, and fills the defaults otherwise.
core::Status SeedDefaultFuelSettings(Store& s);

}  // namespace zorvet::store
