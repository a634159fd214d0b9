#pragma once
// Internal: fuel matching on names already made canonical, so loops over many
// prices fold each name once.
#include <string_view>

namespace zorvet::core {

// `product` from CanonicalEpdkProductName, `filter` from CanonicalFuelFilterName.
bool MatchCanonicalFuel(std::string_view product, std::string_view filter);

}  // namespace zorvet::core
