#pragma once
// The official-price screen's work without widgets: periods, the price table's
// texts, and a range fetch that stores, merges and records what it got.
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "core/period.hpp"
#include "epdk/client.hpp"

namespace zorvet::store {
class Store;
}

namespace zorvet::ui {

// The three fuel filters in the order the selects show them; the last is the default.
const std::vector<std::string>& FuelFilterOptions();
// The filter text, or the default one when it is not one of the options.
std::string FuelFilterOrDefault(std::string_view filter);

inline constexpr std::string_view kViewGrouped = "Tarih Aralığı";
inline constexpr std::string_view kViewDaily = "Günlük";

// ---- periods ----
// The whole calendar month `month_offset` months from the month of `today`.
core::Period MonthPeriod(const core::Date& today, int month_offset);
// The first and last day of the month of `today` as day.month.year.
std::string DefaultPeriodStart(const core::Date& today);
std::string DefaultPeriodEnd(const core::Date& today);
// "Dönem seçildi: 01.03.2026 - 31.03.2026"
std::string PeriodChosenText(const core::Period& period);

// The days of a typed range; the parser's or the range's refusal unchanged.
struct FetchRange {
  core::Date start;
  core::Date end;
  std::vector<core::Date> days;
};
core::Result<FetchRange> ReadFetchRange(std::string_view start_text, std::string_view end_text);

// Days of a group counted on the calendar, both ends included.
int GroupDayCount(const core::PriceGroup& group);

// ---- the price table ----
struct TextTable {
  std::vector<std::string> headers;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> rows;
};
// The prices the filter matches, in their order.
std::vector<core::FuelPrice> SelectedPrices(const std::vector<core::FuelPrice>& prices, std::string_view filter);
// The screen's table of the filter's prices in the view (kViewDaily, else grouped).
TextTable PriceTableTexts(const std::vector<core::FuelPrice>& prices, std::string_view filter,
                          const core::Decimal& rate, std::string_view view);
// "Filtre: %s — %d kayıt listeleniyor." counting daily prices.
std::string FilterStatusText(const std::vector<core::FuelPrice>& prices, std::string_view filter);
// The status after loading local prices (also logged).
std::string LocalLoadText(std::size_t count, std::string_view filter);
// "%d/%d gün işlendi. %s"
std::string ProgressText(const epdk::FetchProgress& progress);
// "EPDK sorgusu başlatıldı: %s - %s (%d gün)"
std::string FetchStartText(const FetchRange& range);

inline constexpr std::string_view kReadyText = "Hazır. Dönem seçip 'Verileri Çek' düğmesine basın.";
inline constexpr std::string_view kStoppedText = "Sorgu durduruldu.";
inline constexpr std::string_view kClearedText = "Liste temizlendi.";
inline constexpr std::string_view kFetchNotStoredText =
    "Geri yükleme sürerken EPDK verileri kaydedilmedi; program yeniden başladıktan sonra sorguyu tekrarlayın.";

// ---- the fetch ----
// What the fetch needs of the program besides the store.
struct PriceFlowEnv {
  store::Store* store = nullptr;
  std::function<void(const std::string&)> log;
  // The locally known prices of a period (snapshot, table, cache) for a filter.
  std::function<std::vector<core::FuelPrice>(std::string_view start, std::string_view end, std::string_view fuel)>
      load_offline;
  // Replaces the shared price cache.
  std::function<void(std::vector<core::FuelPrice>)> set_prices;
};

struct FetchOutcome {
  std::vector<core::FuelPrice> merged;
  std::string summary;
};

// The finishing work of one fetch result: store the fetched prices, merge
// them with the local ones into the cache, snapshot and progress of the
// active work file, the query record, the log lines and the summary. While
// a restore holds the store nothing is stored or cached, and the summary
// (kFetchNotStoredText) says so.
FetchOutcome FinishFetch(const PriceFlowEnv& env, const FetchRange& range, std::string_view filter,
                         const epdk::FetchResult& result);

// One running range fetch: the client's task, a progress reader and a
// finishing task. Progress and the outcome arrive on those tasks; the outcome
// comes after the last progress. Destroying it stops the fetch and waits.
class PriceFetch {
 public:
  struct Callbacks {
    std::function<void(const epdk::FetchProgress&)> progress;
    std::function<void(const FetchOutcome&)> finished;
  };
  PriceFetch(epdk::Client& client, PriceFlowEnv env, FetchRange range, std::string filter, Callbacks callbacks);
  ~PriceFetch();
  PriceFetch(const PriceFetch&) = delete;
  PriceFetch& operator=(const PriceFetch&) = delete;

  // Asks the fetch to stop; the days fetched so far are still stored and reported.
  void Stop();
  bool Done() const;

 private:
  std::stop_source stop_;
  std::shared_ptr<std::atomic<bool>> done_;
  std::jthread reader_;
  std::jthread finisher_;
};

}  // namespace zorvet::ui
