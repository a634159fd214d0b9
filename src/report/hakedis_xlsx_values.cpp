#include <fmt/format.h>

#include "core/keys.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "report/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

// The first key holding a value whose text is not blank.
const core::Value* firstNonBlank(const core::ValueMap& row, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto it = row.find(key);
    if (it == row.end() || it->second.IsNull()) continue;
    if (!core::TrimSpace(it->second.Text()).empty()) return &it->second;
  }
  return nullptr;
}

bool blank(std::string_view text) { return core::TrimSpace(text).empty(); }

}  // namespace

double flt(const core::Decimal& d) { return excelAmount(d); }
double qty(const core::Decimal& d) { return excelQuantity(d); }
double unitPrice(const core::Decimal& d) { return excelUnitPrice(d); }
double ratioValue(const core::Decimal& d) { return excelRatio(d); }

std::string fmtDate(std::string_view text) {
  std::string t = core::TrimSpace(text);
  if (t.empty()) return t;
  auto date = core::ParseTRDate(t);
  return date.ok() ? core::FormatTRDate(*date) : t;
}

std::string moneyText(std::string_view text) {
  if (blank(text)) return std::string();
  return core::MoneyTR(core::D(core::Value(std::string(text))), 2);
}

std::string joinWithSlash(std::string_view first, std::string_view second) {
  std::string joined = core::TrimSpace(first) + " / " + core::TrimSpace(second);
  std::size_t begin = joined.find_first_not_of(" /");
  if (begin == std::string::npos) return std::string();
  std::size_t end = joined.find_last_not_of(" /");
  return joined.substr(begin, end - begin + 1);
}

std::string mapString(const core::ValueMap& row, std::initializer_list<const char*> keys) {
  const core::Value* v = firstNonBlank(row, keys);
  return v ? core::TrimSpace(v->Text()) : std::string();
}

core::Decimal mapDecimal(const core::ValueMap& row, std::initializer_list<const char*> keys) {
  const core::Value* v = firstNonBlank(row, keys);
  return v ? core::D(*v) : core::Decimal();
}

std::string defaultText(const std::string& text, const std::string& fallback) {
  return blank(text) ? fallback : text;
}

std::string numFmtIfNumber(const cellValue& value) {
  return std::holds_alternative<double>(value) ? "#,##0.00" : "";
}

core::Decimal deductionByKey(const std::vector<core::DeductionItem>& items, std::string_view key) {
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
    if (!mapDecimal(row, {keys::row::kLiters, keys::row::kMiktar}).IsZero() || !mapDecimal(row, {keys::row::kContractAmount}).IsZero())
      kept.push_back(row);
  }
  return kept;
}

std::string applicationYear(const core::Meta& meta, const std::string& endDate) {
  std::string year = meta.Get(keys::header::kApplicationYear);
  if (!year.empty()) return year;
  // From the parsed date, never by cutting bytes out of the text: a cut inside
  // a Turkish letter would write invalid text into the file.
  auto date = core::ParseTRDate(core::TrimSpace(endDate));
  return date.ok() ? fmt::format("{:04d}", date->year) : std::string();
}

statementValues makeStatementValues(const core::Meta& meta, const core::HakedisSummary& summary,
                                    const core::Clock& clock) {
  const core::HakedisRecord& current = summary.CurrentRecord;
  auto either = [&meta](const char* key, const std::string& fallback) {
    std::string v = meta.Get(key);
    return v.empty() ? fallback : v;
  };
  statementValues v;
  v.HakedisNo = either(keys::header::kHakedisNo, current.HakedisNo);
  v.StartDate = either(keys::header::kStartDate, current.StartDate);
  v.EndDate = either(keys::header::kEndDate, current.EndDate);
  v.ReportDate = either(keys::header::kReportDate, current.ReportDate);
  if (v.ReportDate.empty()) v.ReportDate = core::FormatTRDate(clock.Today());
  v.PeriodText = fmtDate(v.StartDate) + " - " + fmtDate(v.EndDate);
  v.VATRate = summary.KDVRate.IsZero() ? core::DefaultKDVRate() : summary.KDVRate;
  v.VATPercentText = core::DecimalTR(v.VATRate * core::Hundred(), 2, 0);
  return v;
}

}  // namespace zorvet::report
