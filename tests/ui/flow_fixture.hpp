#pragma once
// A store on a temporary file with an active fuel work file, a price cache
// and the offline price loading the shell does, for the plain-code flows.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/model.hpp"
#include "store/priceflow.hpp"
#include "store/store_fixture.hpp"
#include "store/workfiles.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace zorvet::ui::testing {

inline core::FuelPrice Price(core::Date day, std::string fuel, std::string gross, std::string unit = "TL/lt") {
  core::FuelPrice p;
  p.Tarih = day;
  p.YakitTipi = std::move(fuel);
  p.Birim = std::move(unit);
  p.Fiyat = *core::Decimal::Parse(gross);
  p.Kaynak = "EPDK";
  return p;
}

class FlowTest : public store::testing::StoreTest {
 protected:
  // A contract with its work file made active; gives the file id.
  int64_t ActiveFuelFile(const std::string& kdv_rate = "") {
    const int64_t contract = AddContract("Deneme Petrol", "S-1", "Akaryakıt Alımı", kdv_rate);
    auto file = store::EnsureFileForContract(store(), contract, 2026);
    EXPECT_TRUE(file.ok()) << file.error().Text();
    auto active = store::SetActiveFile(store(), file->ID);
    EXPECT_TRUE(active.ok()) << active.error().Text();
    return file->ID;
  }

  std::vector<core::FuelPrice> Cache() {
    std::lock_guard lock(cache_mu_);
    return cache_;
  }
  void SetCache(std::vector<core::FuelPrice> prices) {
    std::lock_guard lock(cache_mu_);
    cache_ = std::move(prices);
  }
  std::vector<std::string> Logged() {
    std::lock_guard lock(cache_mu_);
    return log_;
  }

  // Snapshot, then table, then cache, merged over the period.
  std::vector<core::FuelPrice> LoadOffline(std::string_view start, std::string_view end, std::string_view fuel) {
    std::vector<std::vector<core::FuelPrice>> lists;
    const int64_t file_id = store::GetActiveFileID(store());
    if (file_id > 0) {
      auto snap = store::LoadBestEpdkSnapshot(store(), file_id, start, end);
      if (snap.ok() && snap->has_value()) lists.push_back((*snap)->ToFuelPrices());
    }
    if (auto table = store::LoadPricesBetween(store(), start, end, ""); table.ok()) lists.push_back(*table);
    lists.push_back(Cache());
    auto s = core::ParseTRDate(start);
    auto e = core::ParseTRDate(end);
    if (!s.ok() || !e.ok()) return {};
    return core::MergePeriodPrices(lists, *s, *e, fuel);
  }

  PriceFlowEnv Env() {
    PriceFlowEnv env;
    env.Store = &store();
    env.Log = [this](const std::string& line) {
      std::lock_guard lock(cache_mu_);
      log_.push_back(line);
    };
    env.LoadOffline = [this](std::string_view s, std::string_view e, std::string_view f) {
      return LoadOffline(s, e, f);
    };
    env.SetPrices = [this](std::vector<core::FuelPrice> prices) { SetCache(std::move(prices)); };
    return env;
  }

  std::mutex cache_mu_;
  std::vector<core::FuelPrice> cache_;
  std::vector<std::string> log_;
};

}  // namespace zorvet::ui::testing
