/*
 * Produces the list of deductions for a statement. BuildDeductionItems first tries a list held in
 * the header, through FromItems or FromMaps; if that yields nothing, FromRules walks a fixed table
 * and works out each amount from the net, the VAT or a plain header value. All three paths round
 * to two places and drop zero amounts, so the result holds no zero entry.
 */
#include <array>

#include "core/hakedis.hpp"
#include "core/hakedis_maps.hpp"
#include "core/keys.hpp"
#include "core/text.hpp"

namespace zorvet::core {

namespace {

// This pair serves the last rule of the table and also fills in for list entries that come without
// a key or label.
constexpr const char* kOtherKey = keys::deduction::kOther;
constexpr const char* kOtherLabel = "Diğer Kesinti";

// Says how a rule reads its header value: Net and VAT use it as a rate on that total, Amount uses
// it as the sum itself.
enum class Base { Net, VAT, Amount };

struct DeductionRule {
  const char* key;
  const char* label;  // nullptr: the header's note, else kOtherLabel
  const char* meta_key;
  Base base;
};

// The ten deductions in the order the statement lists them.
constexpr std::array<DeductionRule, 10> kDeductionRules = {{
    {keys::deduction::kIncomeTax, "Gelir / Kurumlar Vergisi", keys::header::kIncomeTaxRate, Base::Net},
    {keys::deduction::kStampTax, "Damga Vergisi", keys::header::kStampTaxRate, Base::Net},
    {keys::deduction::kVATWithholding, "KDV Tevkifatı", keys::header::kVATWithholdingRate, Base::VAT},
    {keys::deduction::kSGK, "SGK Kesintisi", keys::header::kSGKDeduction, Base::Amount},
    {keys::deduction::kMachineRental, "İdare Makinesi / Araç Kirası", keys::header::kMachineRentalDeduction,
     Base::Amount},
    {keys::deduction::kDelayPenalty, "Gecikme Cezası", keys::header::kDelayPenalty, Base::Amount},
    {keys::deduction::kAdvanceOffset, "Avans Mahsubu", keys::header::kAdvanceOffset, Base::Amount},
    {keys::deduction::kPriceDiffGuarantee, "Fiyat Farkı / Teminat Kesintisi",
     keys::header::kPriceDiffGuaranteeDeduction, Base::Amount},
    {keys::deduction::kPreviousDeduction, "Önceki Hakedişten Kesinti", keys::header::kPreviousDeduction, Base::Amount},
    {kOtherKey, nullptr, keys::header::kOtherDeduction, Base::Amount},
}};

std::string OrDefault(std::string text, const char* fallback) {
  // Trimming serves the blank test only; a text that is not blank comes back with its outer
  // spaces.
  return TrimSpace(text).empty() ? std::string(fallback) : text;
}

// A list built in memory, taken as given (amounts rounded, zeros dropped).
std::vector<DeductionItem> FromItems(const std::vector<DeductionItem>& source) {
  std::vector<DeductionItem> out;
  for (const DeductionItem& item : source) {
    // Rounding comes before the zero test, so an amount of 0.004 is dropped and not listed as
    // 0.00.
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
    Decimal amount = Round2(D(MapFind(m, keys::deduction::kAmount)));
    if (amount.IsZero()) continue;
    std::string label = MapText(m, keys::deduction::kLabel);
    if (label.empty()) label = MapText(m, keys::deduction::kName);
    out.push_back(
        {OrDefault(MapText(m, keys::deduction::kKey), kOtherKey), OrDefault(std::move(label), kOtherLabel), amount});
  }
  return out;
}

std::vector<DeductionItem> FromRules(const Meta& meta, const Decimal& net, const Decimal& vat) {
  std::vector<DeductionItem> out;
  for (const DeductionRule& rule : kDeductionRules) {
    const Value* v = MapFind(meta, rule.meta_key);
    Decimal amount;
    switch (rule.base) {
      case Base::Net:
        // A net of 10000 and a RateValue result of 0.05 deduct 500.
        amount = net * RateValue(v);
        break;
      case Base::VAT:
        // The rate applies to the VAT, not to the net: VAT of 2000 and a RateValue result of 0.5
        // deduct 1000.
        amount = vat * RateValue(v);
        break;
      case Base::Amount:
        amount = D(v);
        break;
    }
    amount = Round2(amount);
    if (amount.IsZero()) continue;
    std::string label =
        rule.label != nullptr ? rule.label : OrDefault(MapText(meta, keys::header::kDeductionNote), kOtherLabel);
    out.push_back({rule.key, std::move(label), amount});
  }
  return out;
}

const Value* DeductionSource(const Meta& meta) {
  const Value* source = MapFind(meta, keys::header::kDeductionItems);
  // The second key is read only when the first is missing or null. An empty list under the first
  // key ends the search, and the rules then apply.
  if (source == nullptr || source->IsNull()) source = MapFind(meta, keys::header::kDeductions);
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
    // A list that is empty or holds only amounts that round to zero does not count as given, so
    // control falls through to the rules.
    if (!out.empty()) return out;
  }
  return FromRules(meta, current_net, current_vat);
}

}  // namespace zorvet::core
