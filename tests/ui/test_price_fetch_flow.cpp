// The official-price screen's fetch and texts, against the loopback SOAP
// server: storing, merging, snapshot, query record, stop and no connection.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>

#include "epdk/fake_soap_server.hpp"
#include "epdk/fault.hpp"
#include "flow_fixture.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace zorvet::ui {
namespace {

using namespace std::chrono_literals;
using core::Date;
using zorvet::testing::FakeSoapServer;
using zorvet::testing::Received;

// Diesel at "<day>,5" and unleaded at "<day>,25" for the asked day.
void DayPrices(const Received& r, httplib::Response& res) {
  // The price carries the day it was asked for: a request for 3 March is answered with "03,5" and
  // "03,25", so a test can tell from a value which day it belongs to.
  const std::string day = zorvet::testing::DayOf(r.body).substr(0, 2);
  res.set_content(zorvet::testing::SoapAnswer(zorvet::testing::RecordsXml(
                      {{"Motorin", "TL/lt", day + ",5"}, {"Kurşunsuz Benzin 95 Oktan", "TL/lt", day + ",25"}})),
                  "text/xml");
}

// Collects what one fetch reports. The promise can be fulfilled once and gives up its future once,
// so each fetch needs its own FetchRun. It must outlive the PriceFetch, whose callbacks write into
// it; the tests declare it first for that reason.
struct FetchRun {
  std::vector<std::string> progress;
  std::promise<FetchOutcome> done;
};

// Joins a PriceFetch to a FetchRun. Start() reads the two dates, sets the callbacks and creates
// the fetch, which then works on threads of its own; Wait() holds the test until the outcome
// arrives. The client is passed by reference, so it is declared before the fetch and goes after
// it.
class FetchFlowTest : public testing::FlowTest {
 protected:
  // Starts a fetch and gives the outcome; the texts of its progress land in `run`.
  std::unique_ptr<PriceFetch> Start(epdk::Client& client, std::string_view start, std::string_view end,
                                    std::string filter, FetchRun& run, std::function<void(int)> on_index = {}) {
    // The two dates must form a readable range, because the result is dereferenced below.
    auto range = ReadFetchRange(start, end);
    EXPECT_TRUE(range.ok());
    PriceFetch::Callbacks cb;
    // Start() returns while the fetch is still running, so on_index is captured as a copy; a
    // reference to the parameter would be left dangling.
    cb.progress = [&run, on_index](const epdk::FetchProgress& p) {
      run.progress.push_back(ProgressText(p));
      if (on_index) on_index(p.Index);
    };
    // Called from the fetch's side once it is over; the promise carries the outcome across to the
    // waiting test thread.
    cb.finished = [&run](const FetchOutcome& out) { run.done.set_value(out); };
    return std::make_unique<PriceFetch>(client, Env(), *range, std::move(filter), std::move(cb));
  }

  static FetchOutcome Wait(FetchRun& run) {
    auto future = run.done.get_future();
    // A limit on the wait, so an outcome that comes late is recorded as a failure.
    EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
    return future.get();
  }
};

TEST_F(FetchFlowTest, StoresTheRangeMergesAndRecordsTheQuery) {
  const int64_t file_id = ActiveFuelFile();
  FakeSoapServer server(DayPrices);
  auto client = zorvet::testing::ClientFor({server.Url()});
  FetchRun run;
  auto fetch = Start(*client, "01.03.2026", "03.03.2026", "Motorin", run);
  const FetchOutcome out = Wait(run);

  // Three days with one Motorin record each. The petrol records are fetched too but do not count
  // here.
  EXPECT_EQ(out.summary, "3 kayıt alındı, 0 gün hatalı.");
  ASSERT_EQ(out.merged.size(), 3u);
  EXPECT_EQ(out.merged[2].Fiyat.PlainText(), "3.5");
  EXPECT_EQ(Cache().size(), 3u);
  // The table keeps every product; the cache and the snapshot only the filter's.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "6");
  // The columns are joined into one text so that a single query checks them all.
  EXPECT_EQ(SqlOne("SELECT record_count || '|' || error_count || '|' || fuel_filter FROM epdk_query_snapshots "
                   "WHERE file_id=" +
                   std::to_string(file_id)),
            "3|0|Motorin");
  EXPECT_EQ(SqlOne("SELECT record_count || '|' || error_count || '|' || file_id FROM operations "
                   "WHERE operation_type='price_query'"),
            "3|0|" + std::to_string(file_id));
  EXPECT_EQ(SqlOne("SELECT last_section || '|' || last_action FROM work_files WHERE id=" + std::to_string(file_id)),
            "EPDK Sorgusu|EPDK fiyatları çekildi");
  ASSERT_EQ(run.progress.size(), 3u);
  // Progress counts the records as they come in, both products of the day, whereas the summary
  // counts those that pass the filter.
  EXPECT_EQ(run.progress[0], "1/3 gün işlendi. 01.03.2026: 2 kayıt alındı.");
  EXPECT_EQ(Logged().back(), out.summary);
}

TEST_F(FetchFlowTest, WithoutAWorkFileTheQueryIsRecordedButNoSnapshot) {
  FakeSoapServer server(DayPrices);
  auto client = zorvet::testing::ClientFor({server.Url()});
  FetchRun run;
  auto fetch = Start(*client, "01.03.2026", "02.03.2026", "Benzin & Motorin", run);
  // Two days with two products each, since this filter lets both fuels through.
  EXPECT_EQ(Wait(run).summary, "4 kayıt alındı, 0 gün hatalı.");
  // IFNULL is needed because joining a null file_id with || would make the whole text null.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM epdk_query_snapshots"), "0");
  EXPECT_EQ(SqlOne("SELECT record_count || '|' || IFNULL(file_id, 'yok') FROM operations "
                   "WHERE operation_type='price_query'"),
            "4|yok");
}

TEST_F(FetchFlowTest, AStopKeepsTheDaysBeforeIt) {
  ActiveFuelFile();
  // The server's handler uses these four by reference on another thread, so they are declared
  // before the server and outlive it.
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  std::promise<void> third_asked;
  FakeSoapServer server([&](const Received& r, httplib::Response& res) {
    if (zorvet::testing::DayOf(r.body).substr(0, 2) == "03") {
      // A promise may be set only once, so the third day must not be asked for twice; Retries = 0
      // below sees to that.
      third_asked.set_value();
      std::unique_lock lock(mu);
      // Keeps the third answer back until the test releases it. The ten seconds let the handler
      // finish even if the test ends early.
      cv.wait_for(lock, 10s, [&] { return release; });
    }
    DayPrices(r, res);
  });
  auto client = zorvet::testing::ClientFor({server.Url()});
  client->Retries = 0;
  FetchRun run;
  auto fetch = Start(*client, "01.03.2026", "10.03.2026", "Motorin", run);
  // Stopped while the third day's request is in hand: that day counts as failed.
  ASSERT_EQ(third_asked.get_future().wait_for(20s), std::future_status::ready);
  fetch->Stop();
  // The outcome is awaited before release is set, so the stop has to take effect while the server
  // is still holding its answer.
  const FetchOutcome out = Wait(run);
  {
    std::lock_guard lock(mu);
    release = true;
  }
  cv.notify_all();

  // Days one and two in Motorin. The table has four rows because it keeps both products, and the
  // seven days never asked for are not counted as failed.
  EXPECT_EQ(out.merged.size(), 2u);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "4");
  EXPECT_EQ(out.summary, "2 kayıt alındı, 1 gün hatalı.");
  const auto log = Logged();
  // Searched for in the whole log, since the line need not be the last one.
  EXPECT_NE(std::find(log.begin(), log.end(), "EPDK: " + std::string(epdk::kCancelledText)), log.end());
}

TEST_F(FetchFlowTest, AFetchEndingWhileARestoreHoldsTheStoreStoresNothingAndSaysSo) {
  const int64_t file_id = ActiveFuelFile();
  FakeSoapServer server(DayPrices);
  auto client = zorvet::testing::ClientFor({server.Url()});
  // This thread stands for the restore: the fetch finishes on threads of its own.
  store().ReserveWrites();
  FetchRun run;
  auto fetch = Start(*client, "01.03.2026", "02.03.2026", "Motorin", run);
  const FetchOutcome held = Wait(run);
  // Released only after the outcome is in; any earlier and the fetch could still have stored its
  // days.
  store().ReleaseWrites();

  EXPECT_EQ(held.summary, kFetchNotStoredText);
  EXPECT_EQ(Logged().back(), kFetchNotStoredText);
  EXPECT_EQ(held.merged.size(), 2u);  // shown, not kept
  EXPECT_TRUE(Cache().empty());
  for (const char* table : {"prices", "epdk_query_snapshots", "operations"})
    EXPECT_EQ(SqlOne(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
  // The work file exists but must not be marked with a query whose prices were not kept.
  EXPECT_NE(SqlOne("SELECT IFNULL(last_section, '') FROM work_files WHERE id=" + std::to_string(file_id)),
            "EPDK Sorgusu");

  // The store open again: the next fetch stores as usual.
  FetchRun again;
  auto next = Start(*client, "01.03.2026", "02.03.2026", "Motorin", again);
  EXPECT_EQ(Wait(again).summary, "2 kayıt alındı, 0 gün hatalı.");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "4");
}

TEST_F(FetchFlowTest, NoConnectionFallsBackToTheLocalPrices) {
  // Only two of these four fit both range and filter: the petrol row is another fuel, and 1 April
  // lies after the last day asked for.
  ASSERT_TRUE(store::UpsertMany(store(), {testing::Price({2026, 3, 1}, "Motorin", "47.5"),
                                          testing::Price({2026, 3, 2}, "Motorin", "48"),
                                          testing::Price({2026, 3, 2}, "Kurşunsuz Benzin 95 Oktan", "46"),
                                          testing::Price({2026, 4, 1}, "Motorin", "49")})
                  .ok());
  zorvet::testing::PauseRecorder pauses;
  auto client = zorvet::testing::ClientFor({zorvet::testing::RefusingUrl()}, &pauses);
  FetchRun run;
  auto fetch = Start(*client, "01.03.2026", "03.03.2026", "Motorin", run);
  const FetchOutcome out = Wait(run);
  EXPECT_EQ(out.summary, "İnternet erişimi sağlanamadı. Yerel kayıtlarla devam ediliyor. Kullanılabilir kayıt: 2");
  EXPECT_EQ(Cache().size(), 2u);
  // With no connection, each of the three days counts as failed.
  EXPECT_EQ(SqlOne("SELECT error_count FROM operations WHERE operation_type='price_query'"), "3");
}

TEST_F(FetchFlowTest, ARefusedOrThrottledRangeSaysWhyAndGoesOnWithTheLocalPrices) {
  // The day that is never fetched below. With 1 March from the server it makes the two usable
  // records of the summary. The store is not emptied between the cases, but fetching 1 March again
  // adds no second record, so the count stays 2.
  ASSERT_TRUE(store::UpsertMany(store(), {testing::Price({2026, 3, 3}, "Motorin", "48")}).ok());
  const struct {
    int status;
    std::string body;
    std::string text;
  } cases[] = {
      {500, zorvet::testing::kRefusalFault,
       std::string(epdk::kRefusedText) + " Servisin cevabı: Sorgu Yetkisi Yok! (Bu sorgu icin yetkiniz yok!)"},
      {429, zorvet::testing::kThrottledBody,
       std::string(epdk::kThrottledText) +
           " Servisin cevabı: Because of reaching Throttling limit, message is BLOCKED!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    FakeSoapServer server([&](const Received& r, httplib::Response& res) {
      // The first day is answered normally, so the refusal meets a fetch that already has
      // something to keep.
      if (zorvet::testing::DayOf(r.body).substr(0, 2) == "01") return DayPrices(r, res);
      res.status = c.status;
      res.set_content(c.body, "text/xml");
    });
    auto client = zorvet::testing::ClientFor({server.Url()});
    FetchRun run;
    auto fetch = Start(*client, "01.03.2026", "03.03.2026", "Motorin", run);
    const FetchOutcome out = Wait(run);
    EXPECT_EQ(out.summary, c.text + " Yerel kayıtlarla devam ediliyor. Kullanılabilir kayıt: 2");
    // One request for the first day and one for the second: the refused day is not tried again and
    // the third is never asked for.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(run.progress.back(), "2/3 gün işlendi. 02.03.2026: " + c.text);
    EXPECT_EQ(Logged().back(), out.summary);
  }
}

TEST(FetchRange, RefusalsKeepTheirTexts) {
  struct Case {
    const char *start, *end, *error;
    std::size_t days;
  };
  // Both ends count. From 1 January 2026 to 1 January 2027 is 365 + 1 = 366 days, exactly the
  // limit, and one day more is refused. Day and month need two digits, so "1.3.2026" fails
  // although the date exists.
  const Case cases[] = {
      {"01.01.2026", "01.01.2027", "", 366},
      {"01.01.2026", "02.01.2027", "Tek seferde en fazla 366 günlük veri çekilebilir.", 0},
      {"10.03.2026", "09.03.2026", "Bitiş tarihi başlangıç tarihinden küçük olamaz.", 0},
      {"31.02.2026", "01.03.2026", "Tarih formatı hatalı. Örnek: 01.05.2026", 0},
      {"01.03.2026", "1.3.2026", "Tarih formatı hatalı. Örnek: 01.05.2026", 0},
      {"", "01.03.2026", "Tarih formatı hatalı. Örnek: 01.05.2026", 0},
      {" 27.03.2026", "30.03.2026 ", "", 4},  // across the spring clock change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.end);
    auto range = ReadFetchRange(c.start, c.end);
    // An empty error text marks a range that must be accepted; days is compared only for those.
    if (*c.error == '\0') {
      ASSERT_TRUE(range.ok()) << range.error().Text();
      EXPECT_EQ(range->days.size(), c.days);
    } else {
      ASSERT_FALSE(range.ok());
      EXPECT_EQ(range.error().Text(), c.error);
    }
  }
}

TEST(QuickPeriods, WholeCalendarMonthsAroundToday) {
  struct Case {
    Date today;
    int offset;
    const char* text;
  };
  // The offset counts months from today's month and may cross a year: January 2026 with -1 gives
  // December 2025. The day of the month is not carried over, so 31 January with -2 still ends on
  // 30 November. February 2024 has its leap day.
  const Case cases[] = {
      {{2026, 1, 15}, -1, "Dönem seçildi: 01.12.2025 - 31.12.2025"},
      {{2026, 1, 31}, -2, "Dönem seçildi: 01.11.2025 - 30.11.2025"},
      {{2026, 3, 31}, 0, "Dönem seçildi: 01.03.2026 - 31.03.2026"},
      {{2024, 3, 10}, -1, "Dönem seçildi: 01.02.2024 - 29.02.2024"},
      {{2026, 12, 1}, 0, "Dönem seçildi: 01.12.2026 - 31.12.2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PeriodChosenText(MonthPeriod(c.today, c.offset)), c.text);
  }
  EXPECT_EQ(DefaultPeriodStart({2026, 2, 14}), "01.02.2026");
  EXPECT_EQ(DefaultPeriodEnd({2026, 2, 14}), "28.02.2026");
}

TEST(PriceTable, DailyAndGroupedTexts) {
  const std::vector<core::FuelPrice> prices = {
      testing::Price({2026, 3, 1}, "Motorin", "48.5"),
      testing::Price({2026, 3, 1}, "Kurşunsuz Benzin 95 Oktan", "50"),
      testing::Price({2026, 3, 2}, "Motorin", "48.5"),
      testing::Price({2026, 3, 3}, "Motorin", "48.5"),
      testing::Price({2026, 3, 4}, "Motorin", "49.12345"),
  };
  const core::Decimal rate = *core::Decimal::Parse("0.2");

  const TextTable daily = PriceTableTexts(prices, "Motorin", rate, kViewDaily);
  EXPECT_EQ(daily.headers.size(), 5u);
  ASSERT_EQ(daily.rows.size(), 4u);
  // 48.5 / 1.2 gives 40,41667. The daily view writes the price with VAT to two places, "48,50",
  // while the grouped view below writes the same price as "48,5".
  EXPECT_EQ(daily.rows[0], (std::vector<std::string>{"01.03.2026", "Motorin", "TL/lt", "40,41667", "48,50"}));

  const TextTable grouped = PriceTableTexts(prices, "Motorin", rate, kViewGrouped);
  EXPECT_EQ(grouped.headers[0], "Tarih Aralığı");
  ASSERT_EQ(grouped.rows.size(), 2u);
  // One run of three days: the petrol price of 1 March is filtered out first and does not break
  // it. The higher price of 4 March starts the second row, which shows a single date in place of a
  // range.
  EXPECT_EQ(grouped.rows[0],
            (std::vector<std::string>{"01.03.2026 - 03.03.2026", "3", "Motorin", "TL/lt", "40,41667", "48,5"}));
  EXPECT_EQ(grouped.rows[1][0], "04.03.2026");
  EXPECT_EQ(grouped.rows[1][1], "1");

  // The count is of prices that pass the filter, four for Motorin and all five for both fuels, not
  // of the two rows the grouped view shows.
  EXPECT_EQ(FilterStatusText(prices, "Motorin"), "Filtre: Motorin — 4 kayıt listeleniyor.");
  EXPECT_EQ(FilterStatusText(prices, "Benzin & Motorin"), "Filtre: Benzin & Motorin — 5 kayıt listeleniyor.");
  EXPECT_EQ(LocalLoadText(5, "Motorin"), "Yerel kayıtlardan 5 satır yüklendi (Motorin).");
}

}  // namespace
}  // namespace zorvet::ui
