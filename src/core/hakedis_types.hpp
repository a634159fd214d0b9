#pragma once
// The six types of work; only fuel work uses official prices.
#include <array>
#include <string>
#include <string_view>

namespace zorvet::core {

inline constexpr std::array<std::string_view, 6> kHakedisTypes = {
    "Akaryakıt Mal Alımı", "Mal Alımı", "Hizmet Alımı", "Yapım İşi", "Danışmanlık Hizmeti", "Bakım / Onarım"};

std::string NormalizeHakedisType(std::string_view text);
bool UsesFuelPricing(std::string_view type);
std::string HakedisTypeDescription(std::string_view type);

}  // namespace zorvet::core
