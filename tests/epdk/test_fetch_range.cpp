// A range of days on the background task: progress, the one result, failed
// days, cancellation, and the order in which the queues close.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>

#include "epdk/client.hpp"
#include "epdk/fault.hpp"
#include "fake_soap_server.hpp"

namespace zorvet::epdk {
namespace {

using namespace std::chrono_literals;
using testing::ClientFor;
using testing::FakeSoapServer;
using testing::PauseRecorder;
using testing::Received;

// Runs ranges of January 2026 days through FetchDaysAsync against fake servers in the same process
// and checks what leaves by two queues: a message for each day asked on the progress queue, and
// one FetchResult on the result queue. Days makes the range, counting up from 5 January, and
// DayPrice answers each day with a price that names it, so a swapped day shows. TakeResult waits
// for the result queue to close; Drain comes after it, when progress is closed too. HeldDay
// freezes one answer so that a stop lands in the middle of a request.
std::vector<core::Date> Days(int count) {
  std::vector<core::Date> days;
  for (int i = 0; i < count; ++i) days.push_back(core::Date{2026, 1, 5 + i});
  return days;
}

// One Motorin price per day whose value is the day of the month ("05/01/2026" -> 5).
void DayPrice(const Received& r, httplib::Response& res) {
  // The day arrives as "05/01/2026", so its first two characters make the price text "05,5", which
  // the client reads back as 5.5.
  const std::string day = testing::DayOf(r.body).substr(0, 2);
  res.set_content(testing::SoapAnswer(testing::RecordsXml({{"Motorin", "TL/lt", day + ",5"}})), "text/xml");
}

// Pop waits while the queue is open and empty, so this returns only once progress is closed; on a
// queue that stays open it would hang.
std::vector<FetchProgress> Drain(Queue<FetchProgress>& q) {
  std::vector<FetchProgress> out;
  while (auto m = q.Pop()) out.push_back(std::move(*m));
  return out;
}

// The one result, and a check that nothing follows it.
FetchResult TakeResult(Queue<FetchResult>& q) {
  auto result = q.Pop();
  EXPECT_TRUE(result.has_value());
  // The second Pop waits for the close, so the helper returns only after the task has closed the
  // result queue.
  EXPECT_FALSE(q.Pop().has_value());
  return result.value_or(FetchResult{});
}

TEST(FetchDaysAsync, AServiceFaultReachesTheProgressTextAndTheErrors) {
  const std::string fault = testing::ServiceFault("Sorgu hatalı");
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    FakeSoapServer server(testing::Answer(status, fault));
    PauseRecorder pauses;
    auto client = ClientFor({server.Url()}, &pauses);
    // As large as the range, so all messages fit although the test reads none of them before the
    // result.
    auto progress = std::make_shared<Queue<FetchProgress>>(1);
    const FetchResult result = TakeResult(*client->FetchDaysAsync({}, Days(1), progress));

    const std::string want = "05.01.2026: HTTP " + std::to_string(status) + " @ " + server.Url() + ": Sorgu hatalı";
    EXPECT_EQ(result.Errors, std::vector<std::string>{want});
    EXPECT_EQ(result.ErrorCount, 1);
    EXPECT_TRUE(result.Offline);
    // The range ran to its end: a failed day makes it offline when no other day succeeded, but
    // sets no EndReason.
    EXPECT_EQ(result.End, EndReason::None);
    // One day at one address costs six requests, because this fault is tried again before the day
    // is given up; the refusals in RangeEnding stop at the first.
    EXPECT_EQ(server.RequestCount(), 6u);
    const auto messages = Drain(*progress);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Message, want);
    ASSERT_TRUE(messages[0].Err.has_value());
    EXPECT_EQ(messages[0].Err->kind, core::ErrorKind::EpdkService);
  }
}

struct EndingCase {
  const char* name;
  int status;
  std::string body;
  std::string ending_day;  // the first day the service answers so
  EndReason end;
  std::string text;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failures instead
// of the struct's raw bytes.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class RangeEnding : public ::testing::TestWithParam<EndingCase> {};

// From the answer that refuses or throttles on, no day is asked: the range
// keeps what came before and says once why it ended.
TEST_P(RangeEnding, ARefusalOrThrottlingEndsTheRangeAtItsFirstRequest) {
  const auto& c = GetParam();
  FakeSoapServer server([&](const Received& r, httplib::Response& res) {
    // This compares text; it follows the order of the dates only because days have two digits and
    // month and year are the same.
    if (testing::DayOf(r.body) >= c.ending_day) {
      res.status = c.status;
      res.set_content(c.body, "text/xml");
      return;
    }
    DayPrice(r, res);
  });
  // A second candidate that would answer any day. It must stay unasked: being refused or throttled
  // is no reason to try another address.
  FakeSoapServer other(DayPrice);
  PauseRecorder pauses;
  auto client = ClientFor({server.Url(), other.Url()}, &pauses);
  auto progress = std::make_shared<Queue<FetchProgress>>(4);
  const FetchResult result = TakeResult(*client->FetchDaysAsync({}, Days(4), progress));

  // For "07/01/2026" this is 7 - 5 = 2: days 5 and 6 succeed and the third request ends the range,
  // giving 3 requests, 2 prices and 4 - 2 = 2 errors.
  const int good_days = std::stoi(c.ending_day.substr(0, 2)) - 5;
  EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(good_days + 1));
  EXPECT_EQ(other.RequestCount(), 0u);
  EXPECT_TRUE(pauses.Pauses().empty());
  EXPECT_EQ(result.End, c.end);
  EXPECT_EQ(result.EndText, c.text);
  EXPECT_EQ(result.Prices.size(), static_cast<std::size_t>(good_days));
  EXPECT_EQ(result.ErrorCount, 4 - good_days);  // the days not asked have no prices either
  EXPECT_EQ(result.Offline, good_days == 0);
  const std::string line = c.ending_day.substr(0, 2) + ".01.2026: " + c.text;
  EXPECT_EQ(result.Errors, std::vector<std::string>{line});
  const auto messages = Drain(*progress);
  // Days that were not asked raise ErrorCount but send no message and add no line to Errors.
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(good_days + 1));
  EXPECT_EQ(messages.back().Message, line);
}

// Each expected text is a fixed sentence followed by the service's own words. The lambda at the
// end makes test names, so case names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeEnding,
    ::testing::Values(
        EndingCase{"RefusedOnTheFirstDay", 500, testing::kRefusalFault, "05/01/2026", EndReason::Refused,
                   std::string(kRefusedText) + " Servisin cevabı: Sorgu Yetkisi Yok! (Bu sorgu icin yetkiniz yok!)"},
        EndingCase{"RefusedOnTheSecondDay", 500, testing::kRefusalFault, "06/01/2026", EndReason::Refused,
                   std::string(kRefusedText) + " Servisin cevabı: Sorgu Yetkisi Yok! (Bu sorgu icin yetkiniz yok!)"},
        EndingCase{"ThrottledOnTheThirdDay", 429, testing::kThrottledBody, "07/01/2026", EndReason::Throttled,
                   std::string(kThrottledText) +
                       " Servisin cevabı: Because of reaching Throttling limit, message is BLOCKED!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FetchDaysAsync, FetchesTheDaysInOrderOverOneConnection) {
  FakeSoapServer server(DayPrice);
  auto client = ClientFor({server.Url()});
  auto progress = std::make_shared<Queue<FetchProgress>>(5);
  auto result_queue = client->FetchDaysAsync({}, Days(5), progress);

  const FetchResult result = TakeResult(*result_queue);
  EXPECT_TRUE(progress->Closed());
  ASSERT_EQ(result.Prices.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(result.Prices[i].Tarih, (core::Date{2026, 1, 5 + i}));
    // The service sent "05,5" for the first day: the comma becomes a point and the leading zero
    // goes, giving "5.5".
    EXPECT_EQ(result.Prices[i].Fiyat.PlainText(), std::to_string(5 + i) + ".5");
  }
  EXPECT_EQ(result.ErrorCount, 0);
  EXPECT_TRUE(result.Errors.empty());
  EXPECT_FALSE(result.Offline);

  const auto messages = Drain(*progress);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0].Index, 1);
  EXPECT_EQ(messages[4].Index, 5);
  EXPECT_EQ(messages[4].Total, 5);
  EXPECT_EQ(messages[0].Day, (core::Date{2026, 1, 5}));
  EXPECT_EQ(messages[0].Message, "05.01.2026: 1 kayıt alındı.");
  EXPECT_FALSE(messages[0].Err.has_value());
  EXPECT_EQ(messages[0].Prices.size(), 1u);

  EXPECT_EQ(server.RequestCount(), 5u);
  EXPECT_EQ(server.Connections(), 1u);  // kept open between the days
}

// The next fetch needs no new connection, unless the transport has changed since.
TEST(FetchDaysAsync, LaterFetchesUseTheKeptConnectionWhileTheTransportStaysTheSame) {
  FakeSoapServer server(DayPrice);
  auto client = ClientFor({server.Url()});
  EXPECT_EQ(TakeResult(*client->FetchDaysAsync({}, Days(2))).Prices.size(), 2u);
  EXPECT_EQ(TakeResult(*client->FetchDaysAsync({}, Days(2))).Prices.size(), 2u);
  // FetchDay shares the kept connection with the background ranges: 2 + 2 + 1 = 5 requests over
  // one connection.
  ASSERT_TRUE(client->FetchDay({}, core::Date{2026, 1, 9}).ok());
  EXPECT_EQ(server.RequestCount(), 5u);
  EXPECT_EQ(server.Connections(), 1u);

  // A changed timeout makes the kept connection unfit for reuse, so the next fetch opens a second
  // one.
  client->HttpTransport.ResponseHeaderTimeout = 20s;
  EXPECT_EQ(TakeResult(*client->FetchDaysAsync({}, Days(1))).Prices.size(), 1u);
  EXPECT_EQ(server.Connections(), 2u);
}

TEST(FetchDaysAsync, AFailedDayIsCountedAndTheOthersGoOn) {
  FakeSoapServer server([](const Received& r, httplib::Response& res) {
    if (testing::DayOf(r.body) == "06/01/2026") {
      res.status = 500;
      // The doubled spaces check that the body is quoted in the error with its white space
      // collapsed.
      res.set_content("<Fault>  bozuk  </Fault>", "text/xml");
      return;
    }
    if (testing::DayOf(r.body) == "07/01/2026") {
      res.set_content(testing::SoapAnswer(""), "text/xml");  // a day without prices
      return;
    }
    DayPrice(r, res);
  });
  PauseRecorder pauses;
  auto client = ClientFor({server.Url()}, &pauses);
  auto progress = std::make_shared<Queue<FetchProgress>>(3);
  const FetchResult result = TakeResult(*client->FetchDaysAsync({}, Days(3), progress));

  EXPECT_EQ(result.ErrorCount, 1);
  const std::string failure = "06.01.2026: HTTP 500 @ " + server.Url() + ": <Fault> bozuk </Fault>";
  EXPECT_EQ(result.Errors, std::vector<std::string>{failure});
  EXPECT_EQ(result.Prices.size(), 1u);
  EXPECT_FALSE(result.Offline);

  const auto messages = Drain(*progress);
  ASSERT_EQ(messages.size(), 3u);
  // The failed day keeps its place in the sequence: index 1 is 6 January, with the error set and
  // no prices.
  ASSERT_TRUE(messages[1].Err.has_value());
  EXPECT_EQ(messages[1].Err->kind, core::ErrorKind::EpdkService);
  EXPECT_EQ(messages[1].Message, failure);
  EXPECT_TRUE(messages[1].Prices.empty());
  EXPECT_EQ(messages[2].Message, "07.01.2026: 0 kayıt alındı.");
  EXPECT_FALSE(messages[2].Err.has_value());
}

// A refused connection does not end the range as a refusal by the service does: all three days are
// tried and each adds its line.
TEST(FetchDaysAsync, EveryDayFailingIsOfflineAndAnEmptyRangeIsNot) {
  auto client = ClientFor({testing::RefusingUrl()});
  const FetchResult offline = TakeResult(*client->FetchDaysAsync({}, Days(3)));  // no progress queue
  EXPECT_TRUE(offline.Offline);
  EXPECT_EQ(offline.ErrorCount, 3);
  ASSERT_EQ(offline.Errors.size(), 3u);
  EXPECT_TRUE(offline.Errors[2].starts_with("07.01.2026: Post \"")) << offline.Errors[2];

  auto progress = std::make_shared<Queue<FetchProgress>>(1);
  // With no days, errors and days are both 0, so being offline takes more than as many errors as
  // days. Progress is closed here too, or Drain would hang.
  const FetchResult empty = TakeResult(*client->FetchDaysAsync({}, {}, progress));
  EXPECT_FALSE(empty.Offline);
  EXPECT_EQ(empty.ErrorCount, 0);
  EXPECT_TRUE(empty.Prices.empty());
  EXPECT_TRUE(empty.Errors.empty());
  EXPECT_TRUE(Drain(*progress).empty());
}

// Holds the answer for one day until released, telling the test it arrived.
class HeldDay {
 public:
  explicit HeldDay(std::string day) : day_(std::move(day)) {}
  void Handle(const Received& r, httplib::Response& res) {
    if (testing::DayOf(r.body) == day_) {
      // A promise can be set only once, so the held day may be requested a single time; a second
      // request for it would throw here.
      arrived_.set_value();
      std::unique_lock lock(mu_);
      // The predicate covers a Release that came before the wait, and the limit frees the server's
      // thread if the test ends early without releasing.
      cv_.wait_for(lock, 10s, [&] { return released_; });
    }
    DayPrice(r, res);
  }
  bool WaitArrived() { return arrived_future_.wait_for(10s) == std::future_status::ready; }
  void Release() {
    std::lock_guard lock(mu_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::string day_;
  std::promise<void> arrived_;
  // Must be declared after arrived_, since members are initialised in that order.
  std::future<void> arrived_future_ = arrived_.get_future();
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
};

TEST(FetchDaysAsync, StoppingDuringTheThirdDayKeepsTheFirstTwo) {
  // Declared before the server, whose handler refers to it, so that it is destroyed later.
  HeldDay held("07/01/2026");
  FakeSoapServer server([&](const Received& r, httplib::Response& res) { held.Handle(r, res); });
  auto client = ClientFor({server.Url()});
  auto progress = std::make_shared<Queue<FetchProgress>>(5);
  std::stop_source stop;
  auto result_queue = client->FetchDaysAsync(stop.get_token(), Days(5), progress);

  ASSERT_TRUE(held.WaitArrived());
  // The clock starts with the third request already at the server, so it measures just the
  // reaction to the stop. The 2 s allowed lie well below HeldDay's 10 s, so waiting for the answer
  // would fail the test.
  const auto stopped_at = std::chrono::steady_clock::now();
  stop.request_stop();
  const FetchResult result = TakeResult(*result_queue);
  EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 2s);  // the request in flight was abandoned
  EXPECT_TRUE(progress->Closed());                               // closed before the result queue
  held.Release();

  ASSERT_EQ(result.Prices.size(), 2u);
  EXPECT_EQ(result.Prices[1].Tarih, (core::Date{2026, 1, 6}));
  // Only the interrupted day counts; 8 and 9 January do not, whereas days left unasked after a
  // refusal do.
  EXPECT_EQ(result.ErrorCount, 1);
  EXPECT_EQ(result.Errors,
            (std::vector<std::string>{"07.01.2026: İstek iptal edildi.", "İşlem kullanıcı tarafından durduruldu."}));
  EXPECT_FALSE(result.Offline);

  const auto messages = Drain(*progress);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[2].Err.has_value());
  EXPECT_EQ(messages[2].Message, "07.01.2026: İstek iptal edildi.");
}

TEST(FetchDaysAsync, ClientGoingAwayStopsItsRangeAndStillDeliversTheResult) {
  HeldDay held("05/01/2026");
  FakeSoapServer server([&](const Received& r, httplib::Response& res) { held.Handle(r, res); });
  auto client = ClientFor({server.Url()});
  // An empty token can never be stopped, so the stop has to come from the client's own end.
  auto result_queue = client->FetchDaysAsync({}, Days(3));
  ASSERT_TRUE(held.WaitArrived());
  client.reset();  // waits for the task
  held.Release();
  // The queue is shared, so it outlives the client, and the result put in before the close can
  // still be read.
  ASSERT_TRUE(result_queue->Closed());
  const FetchResult result = TakeResult(*result_queue);
  EXPECT_EQ(result.ErrorCount, 1);
  EXPECT_EQ(result.Errors.back(), "İşlem kullanıcı tarafından durduruldu.");
}

// No day was begun, so unlike a stop during a day there is no line for a day and nothing is
// counted, just the line about the stop.
TEST(FetchDaysAsync, AStopBeforeTheFirstDayFetchesNothing) {
  FakeSoapServer server(DayPrice);
  auto client = ClientFor({server.Url()});
  std::stop_source stop;
  stop.request_stop();
  auto progress = std::make_shared<Queue<FetchProgress>>(2);
  const FetchResult result = TakeResult(*client->FetchDaysAsync(stop.get_token(), Days(2), progress));
  EXPECT_EQ(result.ErrorCount, 0);
  EXPECT_EQ(result.Errors, std::vector<std::string>{"İşlem kullanıcı tarafından durduruldu."});
  EXPECT_FALSE(result.Offline);
  EXPECT_TRUE(Drain(*progress).empty());
  EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
}  // namespace zorvet::epdk
