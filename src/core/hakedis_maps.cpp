/*
 * Reads texts and numbers out of loosely typed maps. MapText, MapHasValue and RowDecimal find
 * values through MapFind and treat a missing key and a null value alike. Plain ASCII strings take
 * short paths, and everything else goes to TrimSpace or D. A short path must give the same answer
 * as the general one, or a result would depend on how the value was stored.
 */
#include "core/hakedis_maps.hpp"

#include <charconv>

#include "core/text.hpp"

namespace zorvet::core {

// The pointer refers into the map itself, so it is valid only while that map and its entry exist.
const Value* MapFind(const ValueMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

namespace {

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Stored amounts are mostly plain ASCII numbers ("45000", "-12.5"); for them
// the loose reader's clean-ups change nothing, so they are parsed directly.
bool IsPlainNumberText(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
  }
  return true;
}

}  // namespace

std::string MapText(const ValueMap& map, const std::string& key) {
  const Value* v = MapFind(map, key);
  if (v == nullptr || v->IsNull()) return {};
  // In pure ASCII text no Unicode space, such as the no-break space, can occur, so trimming ASCII
  // spaces is enough.
  if (const std::string* s = v->As<std::string>(); s != nullptr && IsAscii(*s)) {
    std::string_view t = *s;
    while (!t.empty() && IsAsciiSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsAsciiSpace(t.back())) t.remove_suffix(1);
    return std::string(t);
  }
  return TrimSpace(v->Text());
}

bool MapHasValue(const ValueMap& map, const std::string& key) {
  const Value* v = MapFind(map, key);
  if (v == nullptr || v->IsNull()) return false;
  if (const std::string* s = v->As<std::string>()) {
    // Summaries read many keys; settle plain ASCII text without copying it.
    for (unsigned char c : *s) {
      // A byte outside ASCII may begin a Unicode space, so the full trim has to decide.
      if (c >= 0x80) return !TrimSpace(*s).empty();
      if (!IsAsciiSpace(c)) return true;
    }
    return false;
  }
  return !TrimSpace(v->Text()).empty();
}

Decimal MapDecimal(const Value* value) {
  if (value != nullptr) {
    // The character test also passes texts such as "1-2"; when Parse refuses one, it still goes to
    // D. A text such as "12,5" goes there directly.
    if (const std::string* s = value->As<std::string>(); s != nullptr && IsPlainNumberText(*s)) {
      if (auto d = Decimal::Parse(*s)) return *std::move(d);
    }
  }
  return D(value);
}

Decimal RowDecimal(const ValueMap& map, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const Value* v = MapFind(map, key);
    if (v == nullptr || v->IsNull()) continue;
    // Only missing, null and empty values lead on to the next key. "0" under the first key and
    // "50" under the second give 0.
    if (const std::string* s = v->As<std::string>(); s != nullptr && s->empty()) continue;
    return MapDecimal(v);
  }
  return Decimal();
}

int64_t HakedisNoValue(std::string_view text) {
  std::string trimmed = TrimSpace(text);
  std::string_view digits = trimmed;
  // from_chars takes a leading minus but no plus, so the plus is removed by hand.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // A second sign after "+" is not a number.
  if (!digits.empty() && digits.front() == '-' && trimmed.front() == '+') return 0;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole text must be one number that fits: "+7" gives 7 and "-5" gives -5, while "12a", an
  // empty text and a number beyond 64 bits give 0.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
  return n;
}

std::vector<ValueMap> HistoryItems(const Value* value) {
  std::vector<ValueMap> items;
  if (value == nullptr) return items;
  if (const MapList* maps = value->As<MapList>()) return *maps;
  if (const ValueList* list = value->As<ValueList>()) {
    for (const Value& element : *list) {
      // Elements of a generic list that are not maps are skipped, so the result may be shorter
      // than the list.
      if (const ValueMap* m = element.As<ValueMap>()) items.push_back(*m);
    }
  }
  return items;
}

}  // namespace zorvet::core
