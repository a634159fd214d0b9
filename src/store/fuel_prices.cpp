// The fuel prices a calculation uses: the global setting that a product or
// filter text means, and (with the contract items) the resolution order.
#include "core/model.hpp"
#include "store/store.hpp"

namespace zorvet::store {

core::Result<std::optional<FuelSetting>> GetMatchingFuelSetting(Store& s, std::string_view text) {
  std::string name = core::CanonicalEpdkProductName(text);
  if (name.empty()) {
    std::string filter = core::CanonicalFuelFilterName(text);
    if (filter == core::kFilterMotorin) name = core::kMotorin;
    else if (filter == core::kFilterBenzin) name = core::kBenzin95;
  }
  if (name.empty()) return std::optional<FuelSetting>();
  return GetFuelSetting(s, name);
}

}  // namespace zorvet::store
