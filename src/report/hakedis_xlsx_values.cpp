/*
 * Reads typed values out of loosely filled rows and decides which rows count for the report.
 * mapString and mapDecimal both go through firstNonBlank, so a missing key, a null and a blank
 * text look alike to callers and end up as an empty string or zero. The row checks build on these
 * two, and nothing here keeps state between calls.
 */
#include <fmt/format.h>

#include "core/keys.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

// The first key holding a value whose text is not blank.
const core::Value* firstNonBlank(const core::ValueMap& row, std::initializer_list<const char*> keys) {
  // The order of the keys is their priority. A text of 0 is not blank and stops the search, so
  // later keys are not tried.
  for (const char* key : keys) {
    auto it = row.find(key);
    if (it == row.end() || it->second.IsNull()) continue;
    if (!core::TrimSpace(it->second.Text()).empty()) return &it->second;
  }
  return nullptr;
}

}  // namespace

std::string mapString(const core::ValueMap& row, std::initializer_list<const char*> keys) {
  const core::Value* v = firstNonBlank(row, keys);
  return v ? core::TrimSpace(v->Text()) : std::string();
}

core::Decimal mapDecimal(const core::ValueMap& row, std::initializer_list<const char*> keys) {
  const core::Value* v = firstNonBlank(row, keys);
  return v ? core::D(*v) : core::Decimal();
}

std::string numFmtIfNumber(const CellValue& value) { return std::holds_alternative<double>(value) ? "#,##0.00" : ""; }

core::Decimal deductionByKey(const std::vector<core::DeductionItem>& items, std::string_view key) {
  // The first match wins; no match gives zero.
  for (const auto& item : items)
    if (item.Key == key) return item.Amount;
  return core::Decimal();
}

bool rowsCarryFuelPricing(const std::vector<core::Row>& rows) {
  for (const auto& row : rows)
    if (!mapString(row, {keys::row::kA1Net}).empty() || !mapString(row, {keys::row::kEpdkGross}).empty()) return true;
  return false;
}

std::vector<core::Row> keptRows(const std::vector<core::Row>& rows) {
  std::vector<core::Row> kept;
  for (const auto& row : rows) {
    // A row stays if it has a quantity or an amount, even a negative one; kMiktar counts only when
    // kLiters is blank.
    if (!mapDecimal(row, {keys::row::kLiters, keys::row::kMiktar}).IsZero() ||
        !mapDecimal(row, {keys::row::kContractAmount}).IsZero())
      kept.push_back(row);
  }
  return kept;
}

std::string applicationYear(const core::Meta& meta, const std::string& endDate) {
  // An entered year is returned as it stands, without checks.
  std::string year = meta.Get(keys::header::kApplicationYear);
  if (!year.empty()) return year;
  // From the parsed date, never by cutting bytes out of the text: a cut inside
  // a Turkish letter would write invalid text into the file.
  auto date = core::ParseTRDate(core::TrimSpace(endDate));
  return date.ok() ? fmt::format("{:04d}", date->year) : std::string();
}

}  // namespace zorvet::report
