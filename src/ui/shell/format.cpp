/*
 * Turns stored texts into what the pages display. The date and stamp formatters trim a copy, parse
 * it strictly and hand back the caller's untrimmed text when it does not fit; the path, period and
 * money formatters put a placeholder where there is nothing to show. No state is kept between
 * calls.
 */
#include "ui/shell/format.hpp"

#include <optional>

#include "core/model.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/value.hpp"

namespace zorvet::ui {

namespace {

bool IsDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// No overflow or sign handling: callers pass at most four characters that IsDigits has already
// accepted.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// A year-month-day date of exactly ten characters.
std::optional<core::Date> ReadISODate(std::string_view v) {
  // The size test comes first, so the fixed positions after it are in range.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return std::nullopt;
  if (!IsDigits(v.substr(0, 4)) || !IsDigits(v.substr(5, 2)) || !IsDigits(v.substr(8, 2))) return std::nullopt;
  const core::Date d{Number(v.substr(0, 4)), Number(v.substr(5, 2)), Number(v.substr(8, 2))};
  if (!d.Valid()) return std::nullopt;
  return d;
}

// "HH:MM" at the start of `v` (seconds and fractions may follow).
bool StartsWithClock(std::string_view v) {
  if (v.size() < 5 || v[2] != ':' || !IsDigits(v.substr(0, 2)) || !IsDigits(v.substr(3, 2))) return false;
  if (v.size() > 5 && v[5] != ':') return false;
  return Number(v.substr(0, 2)) < 24 && Number(v.substr(3, 2)) < 60;
}

}  // namespace

std::string FormatISODate(std::string_view text) {
  const std::string t = core::TrimSpace(text);
  const auto d = ReadISODate(t);
  return d ? d->TR() : std::string(text);
}

std::string StampTR(std::string_view stored) {
  const std::string t = core::TrimSpace(stored);
  const std::string_view v(t);
  // A shorter text yields a shorter view and fails the size test, so past this check v holds at
  // least ten characters.
  const auto d = ReadISODate(v.substr(0, 10));
  if (!d) return std::string(stored);
  if (v.size() == 10) return d->TR();
  // At least eleven characters here; with exactly eleven the clock is empty and the stored text
  // goes back.
  const std::string_view clock = v.substr(11);
  if ((v[10] != 'T' && v[10] != ' ') || !StartsWithClock(clock)) return std::string(stored);
  return d->TR() + " " + std::string(clock.substr(0, 5));
}

NameAndFolder SplitStoredPath(std::string_view stored) {
  const std::string t = core::TrimSpace(stored);
  const size_t cut = t.find_last_of("/\\");
  // "/data/a.zip" is cut at 5 into "a.zip" and "/data"; "/data/" leaves the name blank, shown as
  // "-".
  std::string name = cut == std::string::npos ? t : t.substr(cut + 1);
  std::string folder = cut == std::string::npos ? std::string() : t.substr(0, cut);
  // A root keeps its separator ("/a.zip" lies in "/", "C:\a.zip" in "C:\").
  if (cut != std::string::npos && (folder.empty() || folder.back() == ':')) folder = t.substr(0, cut + 1);
  return {name.empty() ? "-" : name, folder.empty() ? "-" : core::ShownPath(core::PathFromText(folder))};
}

std::string FmtPeriod(std::string_view start, std::string_view end) {
  if (core::TrimSpace(start).empty() && core::TrimSpace(end).empty()) return "-";
  // One blank side is kept as it is: "2026" and "" give "2026 - ".
  std::string out(start);
  out += " - ";
  out += end;
  return out;
}

std::string Money(std::string_view amount) {
  const std::string t = core::TrimSpace(amount);
  if (t.empty()) return "0,00";
  const core::Value v{std::string_view(t)};
  return core::MoneyTR(core::DDefault(v, core::Decimal()), 2);
}

}  // namespace zorvet::ui
