// A year of official prices of both fuels from three sources (snapshot,
// price table, cache), merged and grouped into equal-price periods.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/model.hpp"

namespace {

using namespace zorvet::core;

std::vector<FuelPrice> Source(const Date& start, int days, int price_step, const char* diesel, const char* petrol) {
  std::vector<FuelPrice> list;
  for (int i = 0; i < days; ++i) {
    for (const char* fuel : {diesel, petrol}) {
      FuelPrice p;
      p.Tarih = start.AddDays(i);
      p.YakitTipi = fuel;
      p.Birim = "TL/LT";
      // Prices change every few days, as the official ones do.
      p.Fiyat = Decimal(4000 + (i / price_step) * 7, -2);
      p.Kaynak = "epdk";
      list.push_back(std::move(p));
    }
  }
  return list;
}

void BM_MergeAndGroupYear(benchmark::State& state) {
  const Date start{2024, 1, 1};
  const std::vector<std::vector<FuelPrice>> lists = {
      Source(start, 366, 3, "Motorin", "Kurşunsuz Benzin 95 Oktan"),
      Source(start, 366, 4, "MOTORİN", "KURŞUNSUZ BENZİN 95 OKTANLI"),
      Source(start, 366, 5, "motorin", "Kurşunsuz Benzin 95 Oktan"),
  };
  for (auto _ : state) {
    auto merged = MergePeriodPrices(lists, start, Date{2024, 12, 31}, "Benzin & Motorin");
    auto groups = GroupPricesBySameValue(merged);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_MergeAndGroupYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
