#pragma once
// Display text for stored dates, periods and amounts, shared by every page.
// Plain code: no Qt, no locale.
#include <string>
#include <string_view>

namespace zorvet::ui {

// A stored year-month-day date as day.month.year; any other text unchanged.
std::string FormatISODate(std::string_view text);
// A stored stamp ("2026-12-17T18:22:27", "2026-12-17 18:22:27.446560") as
// "17.12.2026 18:22", a bare date as "17.12.2026"; any other text unchanged.
std::string StampTR(std::string_view stored);
// A stored path split at its last "/" or "\" (either system's): the file
// name and the folder before it; "-" for a blank part.
struct NameAndFolder {
  std::string name;
  std::string folder;
};
NameAndFolder SplitStoredPath(std::string_view stored);
// "start - end", or "-" when both are blank.
std::string FmtPeriod(std::string_view start, std::string_view end);
// An amount text as Turkish money with two decimals ("1.234,57"); blank or
// unreadable text gives "0,00".
std::string Money(std::string_view amount);

}  // namespace zorvet::ui
