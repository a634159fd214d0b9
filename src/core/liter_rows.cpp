#include "core/model.hpp"
#include "core/text.hpp"

namespace zorvet::core {
namespace {

std::string DateKeyPart(std::string_view text) {
  Result<Date> d = ParseTRDate(text);
  return d.ok() ? d->ISO() : TrimSpace(text);
}

// Puts each row with liters under its key; returns the keys it put.
std::vector<LiterKey> PutRows(const std::vector<LiterRow>& rows, std::map<LiterKey, std::string>& liters) {
  std::vector<LiterKey> put;
  for (const LiterRow& row : rows) {
    std::string value = TrimSpace(row.Liters);
    if (value.empty()) continue;
    LiterKey key = LiterRowKey(row.StartDate, row.EndDate, row.YakitTipi);
    liters[key] = std::move(value);
    put.push_back(std::move(key));
  }
  return put;
}

}  // namespace

LiterKey LiterRowKey(std::string_view start, std::string_view end, std::string_view fuel) {
  return {DateKeyPart(start), DateKeyPart(end), LowerTR(CanonicalEpdkProductName(fuel))};
}

MergedLiters MergeHakedisLiterRows(const std::vector<LiterRow>& base, const std::vector<LiterRow>& overriding) {
  MergedLiters merged;
  PutRows(base, merged.liters);
  for (LiterKey& key : PutRows(overriding, merged.liters)) merged.overriding.insert(std::move(key));
  return merged;
}

}  // namespace zorvet::core
