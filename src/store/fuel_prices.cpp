// The fuel prices a calculation uses: the global setting that a product or
// filter text means, and (with the contract items) the resolution order.
#include "core/model.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/settings.hpp"
#include "store/store.hpp"

namespace zorvet::store {

core::Result<std::optional<FuelSetting>> GetMatchingFuelSetting(Store& s, std::string_view text) {
  std::string name = core::CanonicalEpdkProductName(text);
  if (name.empty()) {
    std::string filter = core::CanonicalFuelFilterName(text);
    if (filter == core::kFilterMotorin)
      name = core::kMotorin;
    else if (filter == core::kFilterBenzin)
      name = core::kBenzin95;
  }
  if (name.empty()) return std::optional<FuelSetting>();
  return GetFuelSetting(s, name);
}

namespace {

// The official product an item follows: from its fuel name, else from its
// official product name.
std::string ItemProduct(const ContractFuelItem& item) {
  std::string product = core::CanonicalEpdkProductName(item.FuelName);
  return product.empty() ? core::CanonicalEpdkProductName(item.EpdkProductName) : product;
}

bool ItemMatches(const ContractFuelItem& item, const std::string& wanted, const std::string& folded) {
  if (!wanted.empty() && wanted == ItemProduct(item)) return true;
  return core::NormalizeText(item.FuelName) == folded;
}

}  // namespace

core::Result<std::optional<FuelSetting>> GetContractFuelSetting(Store& s, int64_t contract_id,
                                                                std::string_view fuel_name) {
  if (contract_id <= 0) return std::optional<FuelSetting>();
  std::string wanted = core::CanonicalEpdkProductName(fuel_name);
  std::string folded = core::NormalizeText(fuel_name);
  auto items = ListContractFuelItems(s, contract_id, true);
  if (!items) return items.error();
  for (const ContractFuelItem& item : *items) {
    if (!ItemMatches(item, wanted, folded)) continue;
    // The first match decides, even when it lacks a price.
    if (core::TrimSpace(item.ContractPrice).empty() || core::TrimSpace(item.A1Net).empty()) {
      return std::optional<FuelSetting>();
    }
    return std::optional<FuelSetting>(
        FuelSetting{FuelKey(item.FuelName), item.FuelName, item.ContractPrice, item.A1Net, ""});
  }
  return std::optional<FuelSetting>();
}

core::Result<std::optional<FuelSetting>> ResolveFuelSetting(Store& s, int64_t contract_id, std::string_view fuel_name) {
  auto own = GetContractFuelSetting(s, contract_id, fuel_name);
  if (own && *own) return own;
  return GetMatchingFuelSetting(s, fuel_name);
}

}  // namespace zorvet::store
