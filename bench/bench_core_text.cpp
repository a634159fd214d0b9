// Typed number to decimal and back to Turkish money text, as every entry of
// the calculation windows does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text.hpp"

namespace {

void BM_DecimalFromTextMoneyTR(benchmark::State& state) {
  const std::vector<std::string> inputs = {"1.234.567,89", "48,12345", "0,5", "999.999.999.999,995", "12"};
  size_t i = 0;
  for (auto _ : state) {
    const std::string& text = inputs[i++ % inputs.size()];
    auto d = zorvet::core::DecimalFromText(text);
    std::string shown = zorvet::core::MoneyTR(d.value(), 2);
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_DecimalFromTextMoneyTR);

}  // namespace

BENCHMARK_MAIN();
