#pragma once
// Local date and time, and the injectable clock every "now" comes through.
#include <cstdint>
#include <string>

namespace zorvet::core {

// A civil (calendar) date in local time.
struct Date {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  auto operator<=>(const Date&) const = default;

  bool Valid() const;
  // Days since 1970-01-01 (negative before).
  int64_t DaysSinceEpoch() const;
  static Date FromDaysSinceEpoch(int64_t days);
  Date AddDays(int64_t n) const;
  std::string ISO() const;  // "2026-05-01"
  std::string TR() const;   // "01.05.2026"
};

// A local date and time with microseconds.
struct DateTime {
  Date date;
  int hour = 0, minute = 0, second = 0;
  int micro = 0;
  auto operator<=>(const DateTime&) const = default;

  // "2026-05-01T10:30:00"
  std::string Timestamp() const;
  // "2026-05-01T10:30:00.123456"
  std::string TimestampMicro() const;
};

// "20260501_103000": the stamp the names of archive copies and backups begin with.
std::string ArchiveStamp(const DateTime& t);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  Date Today() const { return Now().date; }
};

// The machine's local time.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// Always the same instant; for tests.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime t) : t_(t) {}
  DateTime Now() const override { return t_; }
  void Set(DateTime t) { t_ = t; }

 private:
  DateTime t_;
};

// The process-wide system clock (stateless).
const Clock& DefaultClock();

}  // namespace zorvet::core
