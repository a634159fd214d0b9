#pragma once
// Dates, fuel names and period prices: the vocabulary every subsystem shares.
// A "day" is a civil Date in local time (the point in time of local midnight).
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"

namespace zorvet::core {

// ---- dates ----
// Trimmed text as day.month.year, day/month/year or year-month-day (strict:
// two-digit day/month, four-digit year, a real day, nothing after it).
// UserInputError "Tarih formatı hatalı. Örnek: 01.05.2026".
Result<Date> ParseTRDate(std::string_view text);
std::string FormatTRDate(const Date& d);  // "01.05.2026"
// Date part as year-month-day, or the date part (before "T"/space) unchanged.
std::string ISODateText(std::string_view text);
// year-month-day or day.month.year to day.month.year, else the trimmed text.
std::string FormatISOToTR(std::string_view text);
// The next day as day.month.year, or the fallback when the text is no date.
std::string NextDayTR(std::string_view text, std::string_view fallback);
bool SameDay(const Date& a, const Date& b);
// The day of a point in time; a Date already is one.
inline Date DayOnly(const Date& d) { return d; }
inline Date DayOnly(const DateTime& t) { return t.date; }
// Every day from start to end (calendar days). UserInputError
// "Bitiş tarihi başlangıç tarihinden küçük olamaz." or
// "Tek seferde en fazla 366 günlük veri çekilebilir.".
Result<std::vector<Date>> DateRange(const Date& start, const Date& end);

// ---- fuel names ----
inline constexpr std::string_view kMotorin = "Motorin";
inline constexpr std::string_view kBenzin95 = "Kurşunsuz Benzin 95 Oktan";
inline constexpr std::string_view kFilterMotorin = "Motorin";
inline constexpr std::string_view kFilterBenzin = "Kurşunsuz Benzin";
inline constexpr std::string_view kFilterBoth = "Benzin & Motorin";

std::string NormalizedProductName(std::string_view text);
// "Motorin", "Kurşunsuz Benzin 95 Oktan" or "".
std::string CanonicalEpdkProductName(std::string_view product);
// "Benzin & Motorin", "Kurşunsuz Benzin", "Motorin" or "".
std::string CanonicalFuelFilterName(std::string_view filter);
bool MatchFuel(std::string_view product, std::string_view filter);

// ---- official prices ----
struct FuelPrice {
  Date Tarih;
  std::string YakitTipi;
  std::string Birim;
  Decimal Fiyat;  // VAT included
  std::string Kaynak;
  int64_t SorguNo = 71;
  std::string RawHash;

  std::string TarihTR() const;
  // Net at DefaultKDVRate, DecimalTR(.., 5, 0).
  std::string FiyatTR() const;
};

// One run of consecutive days of one fuel with the same gross price.
struct PriceGroup {
  Date StartDate;
  Date EndDate;
  std::string YakitTipi;
  std::string Birim;
  Decimal EpdkGross;

  std::string TarihAraligi() const;  // "01.05.2026" or "01.05.2026 - 03.05.2026"
  std::string Key() const;           // "2026-05-01|2026-05-03|Motorin"
  std::string EpdkGrossTR() const;   // DecimalTR(gross, 5, 0)
  Decimal EpdkNet(const Decimal& rate) const;
};

// Later lists (and later entries) win per (day, canonical fuel, unit).
std::vector<FuelPrice> MergePeriodPrices(const std::vector<std::vector<FuelPrice>>& lists, Date start, Date end,
                                         std::string_view filter);
// Whether MergePeriodPrices keeps prices of the product under the filter
// (a known fuel, and one the filter matches when it is not empty).
bool MergeKeepsProduct(std::string_view product, std::string_view filter);
std::vector<PriceGroup> GroupPricesBySameValue(const std::vector<FuelPrice>& prices);

struct PeriodDiagnostics {
  Date Start;
  Date End;
  int TotalDays = 0;
  int CompleteDays = 0;
  std::vector<Date> MissingDays;
  std::map<std::string, std::vector<Date>> MissingByFuel;
  int PriceCount = 0;
  std::vector<PriceGroup> Groups;
};
PeriodDiagnostics PricePeriodDiagnostics(const std::vector<FuelPrice>& prices, Date start, Date end,
                                         std::string_view filter);

// ---- liter rows ----
struct LiterRow {
  std::string StartDate;
  std::string EndDate;
  std::string YakitTipi;
  std::string Liters;
};
using LiterKey = std::tuple<std::string, std::string, std::string>;
LiterKey LiterRowKey(std::string_view start, std::string_view end, std::string_view fuel);
struct MergedLiters {
  std::map<LiterKey, std::string> liters;
  std::set<LiterKey> overriding;
};
MergedLiters MergeHakedisLiterRows(const std::vector<LiterRow>& base, const std::vector<LiterRow>& overriding);

}  // namespace zorvet::core
