/*
 * Parses dates in three fixed layouts, rewrites them between the ISO and Turkish forms, and lists
 * the days of a range. Every parse ends in ParseLayout, which accepts a whole ten-character text
 * or nothing. ParseTRDate reports an unreadable text as a user input error, while ISODateText and
 * FormatISOToTR hand such text back so it can still be shown.
 */
#include <optional>

#include "core/model.hpp"
#include "core/text.hpp"

namespace zorvet::core {
namespace {

enum class Layout { DotDMY, SlashDMY, IsoYMD };

// Reads `count` ASCII digits at `pos`, or -1.
int Digits(std::string_view s, size_t pos, size_t count) {
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Exactly two-digit day and month, four-digit year, the layout's separator
// and nothing else; the day must exist.
std::optional<Date> ParseLayout(std::string_view s, Layout layout) {
  // Also keeps the fixed positions read below, and in Digits, within the text.
  if (s.size() != 10) return std::nullopt;
  Date d;
  if (layout == Layout::IsoYMD) {
    if (s[4] != '-' || s[7] != '-') return std::nullopt;
    d = Date{Digits(s, 0, 4), Digits(s, 5, 2), Digits(s, 8, 2)};
  } else {
    char sep = layout == Layout::DotDMY ? '.' : '/';
    if (s[2] != sep || s[5] != sep) return std::nullopt;
    d = Date{Digits(s, 6, 4), Digits(s, 3, 2), Digits(s, 0, 2)};
  }
  // A part that Digits refused is -1 and fails here, as does a day such as 31.04.2026.
  if (!d.Valid()) return std::nullopt;
  return d;
}

std::optional<Date> ParseFirst(std::string_view s, std::initializer_list<Layout> layouts) {
  // No text fits two layouts, because their separators stand where the others need digits or
  // another separator; the order does not change the result.
  for (Layout l : layouts) {
    if (auto d = ParseLayout(s, l)) return d;
  }
  return std::nullopt;
}

constexpr int kMaxRangeDays = 366;

}  // namespace

Result<Date> ParseTRDate(std::string_view text) {
  std::string t = TrimSpace(text);
  if (auto d = ParseFirst(t, {Layout::DotDMY, Layout::SlashDMY, Layout::IsoYMD})) return *d;
  return NewUserInputError("Tarih formatı hatalı. Örnek: 01.05.2026");
}

std::string FormatTRDate(const Date& d) { return d.TR(); }

std::string ISODateText(std::string_view text) {
  std::string t = TrimSpace(text);
  std::string_view part(t);
  // Drops a time part: "2026-05-01T10:30:00" and "2026-05-01 10:30" both leave "2026-05-01".
  // Unreadable text comes back cut the same way.
  part = part.substr(0, part.find('T'));
  part = part.substr(0, part.find(' '));
  if (auto d = ParseFirst(part, {Layout::IsoYMD, Layout::DotDMY, Layout::SlashDMY})) return d->ISO();
  return std::string(part);
}

std::string FormatISOToTR(std::string_view text) {
  std::string t = TrimSpace(text);
  // The slash layout is not tried and no time is cut off, so "01/05/2026" is returned trimmed but
  // otherwise unchanged.
  if (auto d = ParseFirst(t, {Layout::IsoYMD, Layout::DotDMY})) return d->TR();
  return t;
}

std::string NextDayTR(std::string_view text, std::string_view fallback) {
  Result<Date> d = ParseTRDate(text);
  // "31.12.2026" gives "01.01.2027".
  return d.ok() ? d->AddDays(1).TR() : std::string(fallback);
}

bool SameDay(const Date& a, const Date& b) { return a == b; }

// Counts calendar days, so a daylight-saving change never loses or adds one.
Result<std::vector<Date>> DateRange(const Date& start, const Date& end) {
  if (end < start) return NewUserInputError("Bitiş tarihi başlangıç tarihinden küçük olamaz.");
  // Both ends count, so equal dates give one day. 01.01.2026 to 01.01.2027 is 366 days and passes;
  // one day more is refused before anything is allocated.
  int64_t count = end.DaysSinceEpoch() - start.DaysSinceEpoch() + 1;
  if (count > kMaxRangeDays) return NewUserInputError("Tek seferde en fazla 366 günlük veri çekilebilir.");
  std::vector<Date> days;
  days.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) days.push_back(start.AddDays(i));
  return days;
}

}  // namespace zorvet::core
