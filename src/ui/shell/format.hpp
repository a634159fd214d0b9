#pragma once
// Display text for stored dates, periods and amounts, shared by every page.
// Plain code: no Qt, no locale.
#include <string>
#include <string_view>

namespace zorvet::ui {

// A stored year-month-day date as day.month.year; any other text unchanged.
std::string FormatISODate(std::string_view text);
// "start - end", or "-" when both are blank.
std::string FmtPeriod(std::string_view start, std::string_view end);
// An amount text as Turkish money with two decimals ("1.234,57"); blank or
// unreadable text gives "0,00".
std::string Money(std::string_view amount);

}  // namespace zorvet::ui
