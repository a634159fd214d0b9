#pragma once
// The gate of the fuel-only features (official prices, price difference).
#include <string>
#include <string_view>

namespace zorvet::ui {

// The explanation shown when `feature` is asked for on a work that does not
// use fuel pricing.
std::string FuelWorkRefusal(std::string_view feature, std::string_view work_name, std::string_view work_type);

}  // namespace zorvet::ui
