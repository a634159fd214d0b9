#include <array>

#include "core/hakedis.hpp"
#include "core/hakedis_maps.hpp"
#include "core/text.hpp"

namespace zorvet::core {

namespace {

constexpr const char* kOtherKey = "other";
constexpr const char* kOtherLabel = "Diğer Kesinti";

enum class Base { Net, VAT, Amount };

struct DeductionRule {
  const char* key;
  const char* label;  // nullptr: the header's note, else kOtherLabel
  const char* meta_key;
  Base base;
};

// The ten deductions in the order the statement lists them.
constexpr std::array<DeductionRule, 10> kDeductionRules = {{
    {"income_tax", "Gelir / Kurumlar Vergisi", "income_tax_rate", Base::Net},
    {"stamp_tax", "Damga Vergisi", "stamp_tax_rate", Base::Net},
    {"vat_withholding", "KDV Tevkifatı", "vat_withholding_rate", Base::VAT},
    {"sgk", "SGK Kesintisi", "sgk_deduction", Base::Amount},
    {"machine_rental", "İdare Makinesi / Araç Kirası", "machine_rental_deduction", Base::Amount},
    {"delay_penalty", "Gecikme Cezası", "delay_penalty", Base::Amount},
    {"advance_offset", "Avans Mahsubu", "advance_offset", Base::Amount},
    {"price_diff_guarantee", "Fiyat Farkı / Teminat Kesintisi", "price_diff_guarantee_deduction", Base::Amount},
    {"previous_deduction", "Önceki Hakedişten Kesinti", "previous_deduction", Base::Amount},
    {kOtherKey, nullptr, "other_deduction", Base::Amount},
}};

std::string OrDefault(std::string text, const char* fallback) {
  return TrimSpace(text).empty() ? std::string(fallback) : text;
}

// A list built in memory, taken as given (amounts rounded, zeros dropped).
std::vector<DeductionItem> FromItems(const std::vector<DeductionItem>& source) {
  std::vector<DeductionItem> out;
  for (const DeductionItem& item : source) {
    Decimal amount = Round2(item.Amount);
    if (amount.IsZero()) continue;
    out.push_back({OrDefault(item.Key, kOtherKey), OrDefault(item.Label, kOtherLabel), amount});
  }
  return out;
}

// A list of maps built in memory: "amount", "key", "label" or else "name".
std::vector<DeductionItem> FromMaps(const MapList& source) {
  std::vector<DeductionItem> out;
  for (const ValueMap& m : source) {
    Decimal amount = Round2(D(MapFind(m, "amount")));
    if (amount.IsZero()) continue;
    std::string label = MapText(m, "label");
    if (label.empty()) label = MapText(m, "name");
    out.push_back({OrDefault(MapText(m, "key"), kOtherKey), OrDefault(std::move(label), kOtherLabel), amount});
  }
  return out;
}

std::vector<DeductionItem> FromRules(const Meta& meta, const Decimal& net, const Decimal& vat) {
  std::vector<DeductionItem> out;
  for (const DeductionRule& rule : kDeductionRules) {
    const Value* v = MapFind(meta, rule.meta_key);
    Decimal amount;
    switch (rule.base) {
      case Base::Net: amount = net * RateValue(v); break;
      case Base::VAT: amount = vat * RateValue(v); break;
      case Base::Amount: amount = D(v); break;
    }
    amount = Round2(amount);
    if (amount.IsZero()) continue;
    std::string label = rule.label != nullptr ? rule.label : OrDefault(MapText(meta, "deduction_note"), kOtherLabel);
    out.push_back({rule.key, std::move(label), amount});
  }
  return out;
}

const Value* DeductionSource(const Meta& meta) {
  const Value* source = MapFind(meta, "deduction_items");
  if (source == nullptr || source->IsNull()) source = MapFind(meta, "deductions");
  return source;
}

}  // namespace

std::vector<DeductionItem> BuildDeductionItems(const Meta& meta, const Decimal& current_net,
                                               const Decimal& current_vat) {
  // Only lists built in memory are taken; a list read back from JSON (a
  // ValueList) is not, so a saved header gets its deductions recomputed from
  // its rate and amount keys.
  if (const Value* source = DeductionSource(meta)) {
    std::vector<DeductionItem> out;
    if (const auto* items = source->As<std::vector<DeductionItem>>()) out = FromItems(*items);
    if (const auto* maps = source->As<MapList>()) out = FromMaps(*maps);
    if (!out.empty()) return out;
  }
  return FromRules(meta, current_net, current_vat);
}

}  // namespace zorvet::core
