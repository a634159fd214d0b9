// A year of days fetched from a loopback service that answers at once: what
// the client itself costs per day, over connections kept open.
#include <benchmark/benchmark.h>

#include <chrono>

#include "epdk/client.hpp"
#include "epdk/fake_soap_server.hpp"

namespace {

using namespace zorvet;

// Ten products, about the size of a real day's answer.
void YearAnswer(const testing::Received&, httplib::Response& res) {
  std::vector<testing::PriceLine> lines;
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back({std::string("Ürün ") + n, "TL/lt", std::string("4") + n + ",12345"});
  }
  res.set_content(testing::SoapAnswer(testing::RecordsXml(lines)), "text/xml; charset=utf-8");
}

void BM_FetchRange366Days(benchmark::State& state) {
  testing::FakeSoapServer server(YearAnswer);
  auto client = testing::ClientFor({server.Url()});
  std::vector<core::Date> days;
  for (int i = 0; i < 366; ++i) days.push_back(core::Date{2024, 1, 1}.AddDays(i));

  double total_ms = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    auto progress = std::make_shared<epdk::Queue<epdk::FetchProgress>>(days.size());
    auto result = client->FetchDaysAsync({}, days, progress)->Pop();
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!result || result->ErrorCount != 0 || result->Prices.size() != 3660) {
      state.SkipWithError("the range did not fetch every day");
      return;
    }
  }
  const double ranges = static_cast<double>(state.iterations());
  state.counters["ms_per_day"] = total_ms / (ranges * 366.0);
  state.counters["connections_per_range"] = static_cast<double>(server.Connections()) / ranges;
}
BENCHMARK(BM_FetchRange366Days)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
