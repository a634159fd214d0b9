/*
 * Merges official fuel prices from several lists, groups them into runs of equal price, and
 * reports which days of a period lack a price. Merging and diagnostics put the period's ends in
 * order first and compare fuels by canonical name through a cache that lives for one call.
 * Grouping sorts prices into one bucket per fuel and sweeps each bucket by day; the diagnostics
 * reuse it for the prices they keep. Input lists are not changed.
 */
#include <algorithm>
#include <unordered_map>

#include "core/fuel_match.hpp"
#include "core/model.hpp"
#include "core/period.hpp"
#include "core/text.hpp"

namespace zorvet::core {
namespace {

constexpr int64_t kDefaultSorguNo = 71;

// Canonical names of the product names met in one call; a list repeats the
// same few names for every day.
class CanonicalNames {
 public:
  // The returned reference stays valid while further names are added, since growing an
  // unordered_map does not move its elements. An unknown product's empty name is cached as well.
  const std::string& Of(const std::string& product) {
    auto it = cache_.find(product);
    if (it == cache_.end()) it = cache_.emplace(product, CanonicalEpdkProductName(product)).first;
    return it->second;
  }

 private:
  std::unordered_map<std::string, std::string> cache_;
};

// Day, folded fuel name, unit: the order of merged prices and their key.
using MergeKey = std::tuple<Date, std::string, std::string>;

}  // namespace

std::string FuelPrice::TarihTR() const { return FormatTRDate(Tarih); }
std::string FuelPrice::FiyatTR() const { return DecimalTR(NetPriceFromGross(Fiyat, DefaultKDVRate()), 5, 0); }

std::string PriceGroup::TarihAraligi() const {
  if (SameDay(StartDate, EndDate)) return FormatTRDate(StartDate);
  return FormatTRDate(StartDate) + " - " + FormatTRDate(EndDate);
}
std::string PriceGroup::Key() const { return StartDate.ISO() + "|" + EndDate.ISO() + "|" + YakitTipi; }
std::string PriceGroup::EpdkGrossTR() const { return DecimalTR(EpdkGross, 5, 0); }
Decimal PriceGroup::EpdkNet(const Decimal& rate) const { return NetPriceFromGross(EpdkGross, rate); }

std::vector<FuelPrice> MergePeriodPrices(const std::vector<std::vector<FuelPrice>>& lists, Date start, Date end,
                                         std::string_view filter) {
  const Period period = Period{start, end}.Ordered();
  std::string canonical_filter = filter.empty() ? std::string() : CanonicalFuelFilterName(filter);
  CanonicalNames names;
  std::unordered_map<std::string, std::string> folded;  // canonical name -> NormalizeText
  std::map<MergeKey, FuelPrice> merged;
  for (const auto& list : lists) {
    for (const FuelPrice& p : list) {
      if (!period.Contains(p.Tarih)) continue;
      const std::string& fuel = names.Of(p.YakitTipi);
      if (fuel.empty()) continue;
      if (!filter.empty() && !MatchCanonicalFuel(fuel, canonical_filter)) continue;
      FuelPrice rec = p;
      rec.YakitTipi = fuel;
      // A zero number is replaced by the value FuelPrice itself starts with.
      if (rec.SorguNo == 0) rec.SorguNo = kDefaultSorguNo;
      auto f = folded.try_emplace(fuel, NormalizeText(fuel)).first;
      // Assigning over an existing entry is what lets later lists win. If two lists price the same
      // day, fuel and unit at 50 and 51, the second list's 51 remains; a plain insert would keep
      // 50.
      merged.insert_or_assign(MergeKey{p.Tarih, f->second, p.Birim}, std::move(rec));
    }
  }
  std::vector<FuelPrice> out;
  out.reserve(merged.size());
  for (auto& [key, rec] : merged) out.push_back(std::move(rec));
  return out;
}

// Repeats the fuel tests of MergePeriodPrices without the period test; a change to one has to be
// made in the other.
bool MergeKeepsProduct(std::string_view product, std::string_view filter) {
  const std::string fuel = CanonicalEpdkProductName(product);
  if (fuel.empty()) return false;
  return filter.empty() || MatchCanonicalFuel(fuel, CanonicalFuelFilterName(filter));
}

namespace {

struct Bucket {
  std::string name;
  std::string folded;
  // Points into the caller's vector, which must stay alive and unresized until the sweep is done.
  std::vector<const FuelPrice*> prices;
};

std::vector<Bucket> BucketsByFuel(const std::vector<FuelPrice>& prices) {
  std::vector<Bucket> buckets;
  std::unordered_map<std::string, size_t> index;
  for (const FuelPrice& p : prices) {
    // The size before the push is the position the new bucket will get. These positions hold only
    // until the sort below, after which the index is no longer used.
    auto [it, added] = index.try_emplace(p.YakitTipi, buckets.size());
    if (added) buckets.push_back(Bucket{p.YakitTipi, NormalizeText(p.YakitTipi), {}});
    buckets[it->second].prices.push_back(&p);
  }
  // Names folding alike fall back to their own bytes, so the order is total.
  std::sort(buckets.begin(), buckets.end(),
            [](const Bucket& a, const Bucket& b) { return std::tie(a.folded, a.name) < std::tie(b.folded, b.name); });
  return buckets;
}

// Runs of equal prices on consecutive calendar days. Same-day prices are
// ordered by unit, and otherwise keep their input order, so equal input
// always gives equal groups.
void SweepBucket(Bucket& bucket, std::vector<PriceGroup>& out) {
  std::stable_sort(bucket.prices.begin(), bucket.prices.end(), [](const FuelPrice* a, const FuelPrice* b) {
    return std::tie(a->Tarih, a->Birim) < std::tie(b->Tarih, b->Birim);
  });
  PriceGroup open;
  Date previous;
  for (size_t i = 0; i < bucket.prices.size(); ++i) {
    const FuelPrice& p = *bucket.prices[i];
    // A run goes on only if the price is equal and the day directly follows the last one. A price
    // of 50 on 1, 2 and 4 May gives two groups, 1-2 May and 4 May, because of the gap. A second
    // price on the same day also starts a new group.
    if (i > 0 && p.Fiyat == open.EpdkGross && SameDay(p.Tarih, previous.AddDays(1))) {
      previous = p.Tarih;
      continue;
    }
    if (i > 0) {
      open.EndDate = previous;
      out.push_back(open);
    }
    open = PriceGroup{p.Tarih, p.Tarih, bucket.name, p.Birim, p.Fiyat};
    previous = p.Tarih;
  }
  // The loop closes a group only when the next one begins, so the last one is still open here.
  if (!bucket.prices.empty()) {
    open.EndDate = previous;
    out.push_back(std::move(open));
  }
}

}  // namespace

std::vector<PriceGroup> GroupPricesBySameValue(const std::vector<FuelPrice>& prices) {
  std::vector<PriceGroup> groups;
  for (Bucket& bucket : BucketsByFuel(prices)) SweepBucket(bucket, groups);
  return groups;
}

namespace {

// Gives full product names, not filter names, because the result is compared with the canonical
// names in the covered set: kFilterBenzin has to become kBenzin95.
std::vector<std::string> ExpectedFuels(std::string_view canonical_filter) {
  if (canonical_filter == kFilterMotorin) return {std::string(kMotorin)};
  if (canonical_filter == kFilterBoth) return {std::string(kMotorin), std::string(kBenzin95)};
  return {std::string(kBenzin95)};
}

}  // namespace

PeriodDiagnostics PricePeriodDiagnostics(const std::vector<FuelPrice>& prices, Date start, Date end,
                                         std::string_view filter) {
  const Period period = Period{start, end}.Ordered();
  std::string canonical_filter = CanonicalFuelFilterName(filter);
  CanonicalNames names;
  PeriodDiagnostics diag;
  diag.Start = period.Start;
  diag.End = period.End;

  std::vector<FuelPrice> kept;
  std::set<std::pair<std::string, Date>> covered;
  for (const FuelPrice& p : prices) {
    if (!period.Contains(p.Tarih)) continue;
    const std::string& fuel = names.Of(p.YakitTipi);
    if (!MatchCanonicalFuel(fuel, canonical_filter)) continue;
    kept.push_back(p);
    // A set, so several prices of one fuel on one day cover that day once, though PriceCount
    // counts each of them.
    covered.emplace(fuel, p.Tarih);
  }
  diag.PriceCount = static_cast<int>(kept.size());

  Result<std::vector<Date>> range = DateRange(period.Start, period.End);
  // If DateRange refuses the span, the day counts stay 0 and no day is reported missing, but the
  // price count and the groups are still filled.
  std::vector<Date> days = range.ok() ? std::move(range).value() : std::vector<Date>();
  diag.TotalDays = static_cast<int>(days.size());
  std::vector<std::string> expected = ExpectedFuels(canonical_filter);
  for (const Date& day : days) {
    bool complete = std::all_of(expected.begin(), expected.end(), [&](const std::string& fuel) {
      return covered.count({fuel, day}) > 0;
    });
    if (complete) {
      ++diag.CompleteDays;
    } else {
      diag.MissingDays.push_back(day);
    }
  }
  for (const std::string& fuel : expected) {
    // Looking through the incomplete days is enough, since a day that lacks an expected fuel is
    // always among them. With both fuels expected over two days and petrol absent on the second,
    // CompleteDays is 1 and only petrol gets an entry, holding that second day.
    for (const Date& day : diag.MissingDays) {
      if (covered.count({fuel, day}) == 0) diag.MissingByFuel[fuel].push_back(day);
    }
  }
  diag.Groups = GroupPricesBySameValue(kept);
  return diag;
}

}  // namespace zorvet::core
