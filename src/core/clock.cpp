/*
 * Converts between calendar dates and day numbers, formats dates and times, and reads the system's
 * local time. AddDays goes through the day number and back, which lets month ends and leap years
 * fall out of the arithmetic. The text methods share Pad and do not check that the date is valid.
 */
#include "core/clock.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace zorvet::core {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Zero-padded decimal digits of a non-negative number.
std::string Pad(int64_t v, size_t width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

}  // namespace

bool Date::Valid() const {
  // The month test must stand before DaysInMonth, which indexes its table with it.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Proleptic Gregorian day numbers (H. Hinnant's days_from_civil).
int64_t Date::DaysSinceEpoch() const {
  // Years are counted from March, which puts the leap day last: January 2026 becomes month 10 of
  // 2025.
  int64_t y = year - (month <= 2 ? 1 : 0);
  // Rounds toward minus infinity, since plain division would put negative years in the wrong
  // 400-year era.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  // The fraction gives the days before a month counted from March: 0 for March, 31 for April, 61
  // for May.
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves day zero to 1970-01-01: that date gives 4 * 146097 + 135080 = 719468, hence
  // 0.
  return era * 146097 + doe - 719468;
}

Date Date::FromDaysSinceEpoch(int64_t days) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
  // own year.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return Date{y, m, d};
}

Date Date::AddDays(int64_t n) const { return FromDaysSinceEpoch(DaysSinceEpoch() + n); }

std::string Date::ISO() const { return Pad(year, 4) + "-" + Pad(month, 2) + "-" + Pad(day, 2); }
std::string Date::TR() const { return Pad(day, 2) + "." + Pad(month, 2) + "." + Pad(year, 4); }

std::string DateTime::Timestamp() const {
  return date.ISO() + "T" + Pad(hour, 2) + ":" + Pad(minute, 2) + ":" + Pad(second, 2);
}
std::string DateTime::TimestampMicro() const { return Timestamp() + "." + Pad(micro, 6); }

std::string ArchiveStamp(const DateTime& t) {
  return Pad(t.date.year, 4) + Pad(t.date.month, 2) + Pad(t.date.day, 2) + "_" + Pad(t.hour, 2) + Pad(t.minute, 2) +
         Pad(t.second, 2);
}

DateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto us = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  // Before 1970 the remainder is negative; this brings it back into 0..999999.
  if (us < 0) us += 1000000;
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  DateTime dt;
  // tm counts years from 1900 and months from 0.
  dt.date = Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = std::min(tm.tm_sec, 59);  // a leap second reads as :59
  dt.micro = static_cast<int>(us);
  return dt;
}

const Clock& DefaultClock() {
  static const SystemClock kClock;
  return kClock;
}

}  // namespace zorvet::core
