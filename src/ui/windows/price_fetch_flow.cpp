/*
 * Turns typed dates and a fuel filter into a day range, prepares the table and status texts for
 * prices, and runs a range fetch in the background. A PriceFetch starts the client and two
 * threads: one passes progress on, the other waits for the result, gives it to FinishFetch and
 * then reports the outcome. FinishFetch stores the prices, merges them with local ones and records
 * the query, working only through the PriceFlowEnv it is given. The threads share a stop source, a
 * done flag and a future that keeps the outcome behind the last progress message.
 */
#include "ui/windows/price_fetch_flow.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <future>

#include "core/text.hpp"
#include "store/priceflow.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"

namespace zorvet::ui {

using core::Date;
using core::FuelPrice;

const std::vector<std::string>& FuelFilterOptions() {
  static const std::vector<std::string> options{std::string(core::kFilterMotorin), std::string(core::kFilterBenzin),
                                                std::string(core::kFilterBoth)};
  return options;
}

// The match is exact, so an empty text or one differing only in letter case also gives the
// default.
std::string FuelFilterOrDefault(std::string_view filter) {
  for (const std::string& option : FuelFilterOptions()) {
    if (option == filter) return option;
  }
  return std::string(core::kFilterBoth);
}

core::Period MonthPeriod(const Date& today, int month_offset) {
  // Months are counted from year 0 with January as 0, so an offset crosses years by plain
  // addition. January 2026 with offset -1 is 2026 * 12 + 0 - 1 = 24311, which is year 2025,
  // remainder 11, hence December 2025.
  const int64_t months = int64_t{today.year} * 12 + (today.month - 1) + month_offset;
  auto first_of = [](int64_t index) {
    // Integer division rounds toward zero, so negative indexes need their own rounding down. For
    // -1 the year is -((1 + 11) / 12) = -1 and the month -1 + 12 + 1 = 12; a plain -1 / 12 would
    // give year 0 and month 0.
    const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return Date{static_cast<int>(year), static_cast<int>(index - year * 12) + 1, 1};
  };
  // The end is the day before the next month's first, so month lengths and leap years need no
  // table: for February 2028 it is 1 March less a day, 29 February.
  return core::Period{first_of(months), first_of(months + 1).AddDays(-1)};
}

std::string DefaultPeriodStart(const Date& today) { return MonthPeriod(today, 0).Start.TR(); }
std::string DefaultPeriodEnd(const Date& today) { return MonthPeriod(today, 0).End.TR(); }

std::string PeriodChosenText(const core::Period& period) {
  return "Dönem seçildi: " + period.Start.TR() + " - " + period.End.TR();
}

// The first refusal ends the reading: with both texts bad only the start's error is returned, and
// the range is checked only once both dates parse.
core::Result<FetchRange> ReadFetchRange(std::string_view start_text, std::string_view end_text) {
  auto start = core::ParseTRDate(start_text);
  if (!start.ok()) return start.error();
  auto end = core::ParseTRDate(end_text);
  if (!end.ok()) return end.error();
  auto days = core::DateRange(*start, *end);
  if (!days.ok()) return days.error();
  return FetchRange{*start, *end, std::move(*days)};
}

int GroupDayCount(const core::PriceGroup& group) {
  // The difference leaves out one end, hence the added day: 1 to 31 March differ by 30 and count
  // 31, and a single-day group counts 1.
  return static_cast<int>(group.EndDate.DaysSinceEpoch() - group.StartDate.DaysSinceEpoch()) + 1;
}

std::vector<FuelPrice> SelectedPrices(const std::vector<FuelPrice>& prices, std::string_view filter) {
  std::vector<FuelPrice> kept;
  for (const FuelPrice& p : prices) {
    if (core::MatchFuel(p.YakitTipi, filter)) kept.push_back(p);
  }
  return kept;
}

// Headers, widths and the cells of each row go by position, five in the daily view and six in the
// grouped one, so a new column has to be added to all three. The net amount is worked out here
// from the gross price and the rate.
TextTable PriceTableTexts(const std::vector<FuelPrice>& prices, std::string_view filter, const core::Decimal& rate,
                          std::string_view view) {
  const std::vector<FuelPrice> selected = SelectedPrices(prices, filter);
  TextTable table;
  if (view == kViewDaily) {
    table.headers = {"Tarih", "Yakıt Tipi", "Birim", "A2 (KDV Hariç)", "Güncel Tutar (KDV Dahil)"};
    table.widths = {140, 260, 110, 200, 240};
    table.rows.reserve(selected.size());
    for (const FuelPrice& p : selected) {
      table.rows.push_back({p.Tarih.TR(), p.YakitTipi, p.Birim,
                            core::DecimalTR(core::NetPriceFromGross(p.Fiyat, rate), 5, 2),
                            core::DecimalTR(p.Fiyat, 5, 2)});
    }
    return table;
  }
  table.headers = {"Tarih Aralığı", "Gün", "Yakıt Tipi", "Birim", "A2 (KDV Hariç)", "Güncel Tutar (KDV Dahil)"};
  table.widths = {210, 60, 220, 90, 170, 210};
  // Grouping sees only the prices the filter kept. The day column comes from the group's dates,
  // not from how many prices it holds.
  for (const core::PriceGroup& g : core::GroupPricesBySameValue(selected)) {
    table.rows.push_back({g.TarihAraligi(), std::to_string(GroupDayCount(g)), g.YakitTipi, g.Birim,
                          core::DecimalTR(core::NetPriceFromGross(g.EpdkGross, rate), 5, 2),
                          core::DecimalTR(g.EpdkGross, 5, 0)});
  }
  return table;
}

// Uses the same test as SelectedPrices without copying prices. It counts daily prices, so in the
// grouped view the number can be higher than the rows shown.
std::string FilterStatusText(const std::vector<FuelPrice>& prices, std::string_view filter) {
  std::size_t count = 0;
  for (const FuelPrice& p : prices) {
    if (core::MatchFuel(p.YakitTipi, filter)) ++count;
  }
  return fmt::format("Filtre: {} — {} kayıt listeleniyor.", filter, count);
}

std::string LocalLoadText(std::size_t count, std::string_view filter) {
  if (count == 0) {
    return "Bu dönem ve yakıt türü için yerel kayıt bulunamadı. İnternet erişimi olduğunda EPDK sorgusu yapın.";
  }
  return fmt::format("Yerel kayıtlardan {} satır yüklendi ({}).", count, filter);
}

std::string ProgressText(const epdk::FetchProgress& progress) {
  return fmt::format("{}/{} gün işlendi. {}", progress.Index, progress.Total, progress.Message);
}

std::string FetchStartText(const FetchRange& range) {
  return fmt::format("EPDK sorgusu başlatıldı: {} - {} ({} gün)", range.start.TR(), range.end.TR(), range.days.size());
}

namespace {

void LogLine(const PriceFlowEnv& env, const std::string& line) {
  if (env.log) env.log(line);
}

}  // namespace

// A failed price write, snapshot or query record is logged and the next step still runs, so the
// caller gets the merged prices and a summary even then.
FetchOutcome FinishFetch(const PriceFlowEnv& env, const FetchRange& range, std::string_view filter,
                         const epdk::FetchResult& result) {
  store::Store& s = *env.store;
  const std::string start = range.start.TR();
  const std::string end = range.end.TR();

  // A restore holds the store: what is stored now would be in neither its
  // safety backup nor the restored data, so nothing is.
  if (s.WritesReservedElsewhere()) {
    FetchOutcome out;
    out.merged = core::MergePeriodPrices({result.Prices}, range.start, range.end, filter);
    out.summary = std::string(kFetchNotStoredText);
    LogLine(env, out.summary);
    return out;
  }

  // Every official product of the period goes into the table, not only the filter's.
  if (!result.Prices.empty()) {
    const std::vector<FuelPrice> fetched = core::MergePeriodPrices({result.Prices}, range.start, range.end, "");
    if (auto st = store::UpsertMany(s, fetched); !st.ok()) {
      LogLine(env, "EPDK verisi yerel depoya yazılamadı: " + st.error().Text());
    }
  }

  std::vector<FuelPrice> local;
  // Loaded after the fetched prices were written, so a loader that reads the price table can
  // already find them.
  if (env.load_offline) local = env.load_offline(start, end, filter);
  FetchOutcome out;
  // The fetched prices are passed in directly as well, so they reach the outcome even when the
  // write failed or no loader is set.
  out.merged = core::MergePeriodPrices({local, result.Prices}, range.start, range.end, filter);
  if (env.set_prices) env.set_prices(out.merged);

  const int64_t file_id = store::GetActiveFileID(s);
  // Without an active work file the snapshot and the progress entry are skipped, but the query is
  // still recorded below.
  if (file_id > 0) {
    auto snap = store::SaveEpdkSnapshot(s, file_id, start, end, filter, result.ErrorCount, out.merged);
    if (!snap.ok()) LogLine(env, "EPDK anlık görüntüsü kaydedilemedi: " + snap.error().Text());
    (void)store::UpdateFileProgress(s, file_id, "EPDK Sorgusu", "", "EPDK fiyatları çekildi", "");
  }
  auto query = store::SavePriceQuery(s, range.start, range.end, filter, static_cast<int64_t>(out.merged.size()),
                                     result.ErrorCount, store::GetActiveFileID(s));
  if (!query.ok()) LogLine(env, "Sorgu geçmişi yazılamadı: " + query.error().Text());

  if (result.End != epdk::EndReason::None) {
    // The service's own "no" says more than "no connection" and is the user's next step.
    out.summary =
        fmt::format("{} Yerel kayıtlarla devam ediliyor. Kullanılabilir kayıt: {}", result.EndText, out.merged.size());
  } else if (result.Offline) {
    out.summary = fmt::format("İnternet erişimi sağlanamadı. Yerel kayıtlarla devam ediliyor. Kullanılabilir kayıt: {}",
                              out.merged.size());
  } else {
    out.summary = fmt::format("{} kayıt alındı, {} gün hatalı.", out.merged.size(), result.ErrorCount);
  }
  // Single errors are logged first, which leaves the summary as the fetch's last log line.
  for (const std::string& e : result.Errors) LogLine(env, "EPDK: " + e);
  LogLine(env, out.summary);
  return out;
}

PriceFetch::PriceFetch(epdk::Client& client, PriceFlowEnv env, FetchRange range, std::string filter,
                       Callbacks callbacks)
    : done_(std::make_shared<std::atomic<bool>>(false)) {
  // Room for every day, so the client never waits for the screen.
  auto progress = std::make_shared<epdk::Queue<epdk::FetchProgress>>(std::max<std::size_t>(1, range.days.size()));
  // The client has to receive the days before the finishing thread is created, since range is
  // moved into that thread.
  auto results = client.FetchDaysAsync(stop_.get_token(), range.days, progress);
  // The promise lets the finishing thread wait for the reader's end without touching the reader_
  // member, which the destructor joins.
  auto reader_done = std::make_shared<std::promise<void>>();
  std::shared_future<void> reader_finished = reader_done->get_future().share();

  reader_ = std::jthread([progress, on_progress = std::move(callbacks.progress), reader_done] {
    // The loop drains the queue and ends when Pop gives no message; only then is the promise
    // fulfilled and the finishing thread let through to its callback.
    while (auto message = progress->Pop()) {
      if (on_progress) on_progress(*message);
    }
    reader_done->set_value();
  });
  // The lambda owns or shares all it uses and never touches this object. The copied stop source
  // still refers to the same stop state as stop_.
  finisher_ =
      std::jthread([results, stop = stop_, env = std::move(env), range = std::move(range), filter = std::move(filter),
                    on_finished = std::move(callbacks.finished), reader_finished, done = done_]() mutable {
        std::optional<epdk::FetchResult> result = results->Pop();
        stop.request_stop();
        // If the queue ends without a result, an empty one is finished instead, so the finished
        // callback is still called.
        const FetchOutcome outcome = FinishFetch(env, range, filter, result.value_or(epdk::FetchResult{}));
        // The summary must be the last text the screen shows.
        reader_finished.wait();
        if (on_finished) on_finished(outcome);
        // Set after the callback has returned, so a true Done() means the outcome was already
        // delivered.
        done->store(true);
      });
}

// The stop is requested before joining, so the wait need not last for the whole range. The object
// must not be destroyed from inside its own callbacks, because the thread running them would then
// be joining itself.
PriceFetch::~PriceFetch() {
  stop_.request_stop();
  if (finisher_.joinable()) finisher_.join();
  if (reader_.joinable()) reader_.join();
}

// Returns at once; the finished callback comes later from the finishing thread.
void PriceFetch::Stop() { stop_.request_stop(); }

bool PriceFetch::Done() const { return done_->load(); }

}  // namespace zorvet::ui
