/*
 * Supplies price flow tests with a PriceFlowEnv whose callbacks lead back into the fixture, and
 * with a Messages object that stores what it is told. Prices a flow hands to set_prices land in
 * the fixture's cache, and later offline loads merge that cache with the store's snapshot and
 * price table. Cache, log and recorded messages are each reached under a lock, so a flow may use
 * them from another thread while the test reads copies.
 */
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

// The parse result is dereferenced unchecked, so gross must be a valid decimal text.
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
  int64_t ActiveFuelFile(const std::string& vat_rate = "") {
    // Contract, file and activation build on each other in this order. LoadOffline looks for a
    // snapshot only once a file is active.
    const int64_t contract =
        ContractBuilder().Company("Deneme Petrol").Number("S-1").Work("Akaryakıt Alımı").VATRate(vat_rate).Add(store());
    auto file = store::EnsureFileForContract(store(), contract, 2026);
    EXPECT_TRUE(file.ok()) << file.error().Text();
    auto active = store::SetActiveFile(store(), file->ID);
    EXPECT_TRUE(active.ok()) << active.error().Text();
    return file->ID;
  }

  // Gives a copy, so the caller can go through it without holding the lock.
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
    // Up to three lists are collected, and a source that has nothing or fails to load is skipped.
    // The table is asked with an empty fuel; the wanted fuel goes to the merge, which sees all the
    // lists together.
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
    // A period whose start or end is not a date gives no prices instead of a test failure.
    if (!s.ok() || !e.ok()) return {};
    return core::MergePeriodPrices(lists, *s, *e, fuel);
  }

  // The callbacks capture this, so the environment must not be used after the fixture is gone.
  PriceFlowEnv Env() {
    PriceFlowEnv env;
    env.store = &store();
    env.log = [this](const std::string& line) {
      std::lock_guard lock(cache_mu_);
      log_.push_back(line);
    };
    // Called without the lock held, because LoadOffline takes it through Cache() and std::mutex
    // cannot be locked twice by one thread.
    env.load_offline = [this](std::string_view s, std::string_view e, std::string_view f) {
      return LoadOffline(s, e, f);
    };
    env.set_prices = [this](std::vector<core::FuelPrice> prices) { SetCache(std::move(prices)); };
    return env;
  }

  // Guards both cache_ and log_.
  std::mutex cache_mu_;
  std::vector<core::FuelPrice> cache_;
  std::vector<std::string> log_;
};

}  // namespace zorvet::ui::testing

#include "ui/shell/messages.hpp"

namespace zorvet::ui::testing {

// Records every message the flows give, in order.
class RecordedMessages : public Messages {
 public:
  // Title and message are joined, so ShowInfo("A", "B") is found as "A: B" under "info".
  void ShowInfo(std::string_view title, std::string_view message) override {
    Add("info", std::string(title) + ": " + std::string(message));
  }
  void ShowWarning(std::string_view message) override { Add("warning", std::string(message)); }
  void ShowError(const core::Error& error) override { Add("error", error.Text()); }
  void SetStatus(std::string_view text) override { Add("status", std::string(text)); }
  void Log(std::string_view text) override { Add("log", std::string(text)); }
  // Agrees to every question at once, before returning. Add has released the lock by then, so the
  // answer may itself send messages.
  void Confirm(std::string_view, std::string_view message, std::function<void(bool)> answer) override {
    Add("confirm", std::string(message));
    answer(true);
  }
  // The texts of one kind, in order.
  std::vector<std::string> Of(const std::string& kind) const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& [k, text] : all_) {
      if (k == kind) out.push_back(text);
    }
    return out;
  }
  // Status lines, log lines and questions are left out. Each text carries its kind in front, as in
  // "warning: text", so one comparison checks kind, text and order.
  std::vector<std::string> Dialogs() const {
    std::vector<std::string> out;
    std::lock_guard lock(mu_);
    for (const auto& [k, text] : all_) {
      if (k == "info" || k == "warning" || k == "error") out.push_back(k + ": " + text);
    }
    return out;
  }
  void Clear() {
    std::lock_guard lock(mu_);
    all_.clear();
  }

 private:
  void Add(std::string kind, std::string text) {
    std::lock_guard lock(mu_);
    all_.emplace_back(std::move(kind), std::move(text));
  }
  // Mutable so that the const readers can lock it.
  mutable std::mutex mu_;
  std::vector<std::pair<std::string, std::string>> all_;
};

}  // namespace zorvet::ui::testing
