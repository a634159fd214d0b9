#pragma once
// The contract fuel prices card without widgets: the start texts of the two
// official fuels, the defaults, and the save into the general fuel setting and
// the active contract's fuel item.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "store/contracts.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

inline constexpr std::array<std::string_view, 2> kOfficialFuels = {"Kurşunsuz Benzin 95 Oktan", "Motorin"};

// The two typed prices of one fuel: contract price B and reference price A1.
struct FuelPriceTexts {
  std::string b, a1;
  bool operator==(const FuelPriceTexts&) const = default;
};
// By official fuel name; a fuel missing from the map is not on the card.
using FuelPriceEntries = std::map<std::string, FuelPriceTexts, std::less<>>;

struct FuelCardStart {
  FuelPriceEntries entries;  // both fuels, always
  std::string active_note;   // the card's second note
  Feedbacks messages;
};
// The general settings, replaced per fuel by the active contract's item when
// it holds both prices.
FuelCardStart ReadFuelCard(store::Store& store, const std::optional<store::Contract>& active);

// The section title: upper case by the Turkish rule ("MOTORİN").
std::string FuelSectionTitle(std::string_view fuel);
// What "Varsayılan Değerleri Getir" writes into the entries.
FuelPriceEntries DefaultFuelPrices();
inline constexpr std::string_view kFuelDefaultsStatus = "Varsayılan değerler forma yazıldı. Kaydetmeyi unutmayın.";

// The entry whose typed price was refused.
struct RefusedFuelEntry {
  std::string fuel;
  bool a1 = false;  // else B
};

// Saves the filled fuels in the official order, stopping at the first
// failure (fuels before it stay saved). contract_id 0: general settings only.
// A price that does not read the Turkish way stops it before anything is
// saved, and names its entry in `refused`.
Feedbacks SaveFuelSettings(store::Store& store, int64_t contract_id, const FuelPriceEntries& entries,
                           std::optional<RefusedFuelEntry>* refused = nullptr);

}  // namespace zorvet::ui
