/*
 * Maps free text to one of the six types of work, decides whether a type needs fuel prices, and
 * gives its help text. Descriptions are looked up through the normalized name, so case and outer
 * blanks do not matter.
 */
#include "core/hakedis_types.hpp"

#include <utility>

#include "core/text.hpp"

namespace zorvet::core {
namespace {

// Names are compared byte for byte with kHakedisTypes entries; a spelling changed in one table
// alone yields an empty description.
constexpr std::pair<std::string_view, std::string_view> kDescriptions[] = {
    {"Akaryakıt Mal Alımı", "EPDK fiyat sorgusu ve akaryakıt fiyat farkı ekranları açıktır."},
    {"Mal Alımı", "Mal alımı hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz."},
    {"Hizmet Alımı", "Hizmet alımı hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz."},
    {"Yapım İşi", "Yapım işi hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz."},
    {"Danışmanlık Hizmeti", "Danışmanlık hizmeti hakedişi."},
    {"Bakım / Onarım", "Bakım / onarım hakedişi."},
};

constexpr std::string_view kFuelWords[] = {"akaryak", "yakıt", "yakit", "motorin", "benzin", "petrol"};

}  // namespace

std::string NormalizeHakedisType(std::string_view text) {
  std::string t = TrimSpace(text);
  if (t.empty()) return std::string(kHakedisTypes.front());
  std::string lower = LowerTR(t);
  for (std::string_view type : kHakedisTypes) {
    if (LowerTR(type) == lower) return std::string(type);
  }
  return t;
}

bool UsesFuelPricing(std::string_view type) {
  std::string lower = LowerTR(TrimSpace(type));
  // Empty text counts as fuel work because NormalizeHakedisType turns it into the first type, the
  // fuel purchase.
  if (lower.empty()) return true;
  for (std::string_view word : kFuelWords) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

std::string HakedisTypeDescription(std::string_view type) {
  std::string canonical = NormalizeHakedisType(type);
  for (const auto& [name, description] : kDescriptions) {
    if (name == canonical) return std::string(description);
  }
  return {};
}

}  // namespace zorvet::core
