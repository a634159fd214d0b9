/*
 * Builds the texts a hakediş statement prints from the header, the current record and the clock.
 * makeStatementValues lets a non-empty header entry win over the record's field, then formats the
 * period and the VAT percentage. The small helpers keep no state and turn whitespace-only text
 * into an empty result or the fallback.
 */
#include "report/detail/statement_texts.hpp"

#include "core/keys.hpp"
#include "core/model.hpp"
#include "core/text.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

bool blank(std::string_view text) { return core::TrimSpace(text).empty(); }

}  // namespace

std::string fmtDate(std::string_view text) {
  std::string t = core::TrimSpace(text);
  if (t.empty()) return t;
  // Text that does not parse as a date is printed as typed, only trimmed, so a free-form entry is
  // not lost.
  auto date = core::ParseTRDate(t);
  return date.ok() ? core::FormatTRDate(*date) : t;
}

std::string moneyText(std::string_view text) {
  if (blank(text)) return std::string();
  return core::MoneyTR(core::D(core::Value(std::string(text))), 2);
}

std::string joinWithSlash(std::string_view first, std::string_view second) {
  // The separator goes in unconditionally and the trim below takes it off again when a side is
  // empty: "A" and "" give "A / ", then "A".
  std::string joined = core::TrimSpace(first) + " / " + core::TrimSpace(second);
  std::size_t begin = joined.find_first_not_of(" /");
  if (begin == std::string::npos) return std::string();
  std::size_t end = joined.find_last_not_of(" /");
  return joined.substr(begin, end - begin + 1);
}

std::string defaultText(const std::string& text, const std::string& fallback) { return blank(text) ? fallback : text; }

StatementValues makeStatementValues(const core::Meta& meta, const core::HakedisSummary& summary,
                                    const core::Clock& clock) {
  const core::HakedisRecord& current = summary.CurrentRecord;
  auto either = [&meta](const char* key, const std::string& fallback) {
    std::string v = meta.Get(key);
    return v.empty() ? fallback : v;
  };
  StatementValues v;
  v.HakedisNo = either(keys::header::kHakedisNo, current.HakedisNo);
  v.StartDate = either(keys::header::kStartDate, current.StartDate);
  v.EndDate = either(keys::header::kEndDate, current.EndDate);
  v.ReportDate = either(keys::header::kReportDate, current.ReportDate);
  if (v.ReportDate.empty()) v.ReportDate = core::FormatTRDate(clock.Today());
  v.PeriodText = fmtDate(v.StartDate) + " - " + fmtDate(v.EndDate);
  // A zero rate counts as not given and takes the default. The rate is a fraction, so 0.20 prints
  // as 20 percent.
  v.VATRate = summary.KDVRate.IsZero() ? core::DefaultKDVRate() : summary.KDVRate;
  v.VATPercentText = core::DecimalTR(v.VATRate * core::Hundred(), 2, 0);
  return v;
}

}  // namespace zorvet::report
