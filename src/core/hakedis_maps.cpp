#include "core/hakedis_maps.hpp"

#include <charconv>

#include "core/text.hpp"

namespace zorvet::core {

const Value* MapFind(const ValueMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string MapText(const ValueMap& map, const std::string& key) {
  const Value* v = MapFind(map, key);
  if (v == nullptr || v->IsNull()) return {};
  return TrimSpace(v->Text());
}

bool MapHasValue(const ValueMap& map, const std::string& key) { return !MapText(map, key).empty(); }

Decimal RowDecimal(const ValueMap& map, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const Value* v = MapFind(map, key);
    if (v == nullptr || v->IsNull()) continue;
    if (const std::string* s = v->As<std::string>(); s != nullptr && s->empty()) continue;
    return D(*v);
  }
  return Decimal();
}

int64_t HakedisNoValue(std::string_view text) {
  std::string trimmed = TrimSpace(text);
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // A second sign after "+" is not a number.
  if (!digits.empty() && digits.front() == '-' && trimmed.front() == '+') return 0;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
  return n;
}

std::vector<ValueMap> HistoryItems(const Value* value) {
  std::vector<ValueMap> items;
  if (value == nullptr) return items;
  if (const ValueList* list = value->As<ValueList>()) {
    for (const Value& element : *list) {
      if (const ValueMap* m = element.As<ValueMap>()) items.push_back(*m);
    }
  }
  return items;
}

}  // namespace zorvet::core
