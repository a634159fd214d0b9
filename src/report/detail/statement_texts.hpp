#pragma once
// The statement's texts as both hakediş documents show them, the workbook and
// the PDF report: dates, money, joined pairs and the values worked out once.
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/hakedis.hpp"
#include "core/value.hpp"

namespace zorvet::report {

// A date as day.month.year when it reads as one, else the trimmed text.
std::string fmtDate(std::string_view text);
// A money text as a Turkish amount with 2 places; "" when blank.
std::string moneyText(std::string_view text);
// "first / second" trimmed, without a side that is blank.
std::string joinWithSlash(std::string_view first, std::string_view second);
// The text, or the fallback when it is blank.
std::string defaultText(const std::string& text, const std::string& fallback);

// Worked out once and shared by the sheets and the report.
struct StatementValues {
  std::string HakedisNo, StartDate, EndDate, ReportDate, PeriodText;
  core::Decimal VATRate;
  std::string VATPercentText;
};
StatementValues makeStatementValues(const core::Meta& meta, const core::HakedisSummary& summary,
                                    const core::Clock& clock);

}  // namespace zorvet::report
