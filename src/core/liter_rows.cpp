#include "core/model.hpp"

#include <functional>
#include <map>

#include "core/text.hpp"

namespace zorvet::core {
namespace {

std::string FuelKeyPart(std::string_view fuel) { return LowerTR(CanonicalEpdkProductName(fuel)); }

std::string DateKeyPart(std::string_view text) {
  Result<Date> d = ParseTRDate(text);
  return d.ok() ? d->ISO() : TrimSpace(text);
}

// Puts each row with liters under its key; returns the keys it put. A
// statement of a thousand days names one or two fuels: each is folded once.
std::vector<LiterKey> PutRows(const std::vector<LiterRow>& rows, std::map<LiterKey, std::string>& liters) {
  std::vector<LiterKey> put;
  put.reserve(rows.size());
  std::map<std::string, std::string, std::less<>> fuels;
  for (const LiterRow& row : rows) {
    std::string value = TrimSpace(row.Liters);
    if (value.empty()) continue;
    auto fuel = fuels.find(row.YakitTipi);
    if (fuel == fuels.end()) fuel = fuels.emplace(row.YakitTipi, FuelKeyPart(row.YakitTipi)).first;
    LiterKey key{DateKeyPart(row.StartDate), DateKeyPart(row.EndDate), fuel->second};
    liters[key] = std::move(value);
    put.push_back(std::move(key));
  }
  return put;
}

}  // namespace

LiterKey LiterRowKey(std::string_view start, std::string_view end, std::string_view fuel) {
  return {DateKeyPart(start), DateKeyPart(end), FuelKeyPart(fuel)};
}

MergedLiters MergeHakedisLiterRows(const std::vector<LiterRow>& base, const std::vector<LiterRow>& overriding) {
  MergedLiters merged;
  PutRows(base, merged.liters);
  for (LiterKey& key : PutRows(overriding, merged.liters)) merged.overriding.insert(std::move(key));
  return merged;
}

}  // namespace zorvet::core
