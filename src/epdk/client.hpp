#pragma once
// The client of EPDK's official fuel-price service: one day, or a range of
// days fetched on one background task with progress and cancellation.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "epdk/queue.hpp"
#include "epdk/soap.hpp"
#include "epdk/transport.hpp"

namespace zorvet::epdk {

// Added to FetchResult.Errors when a range is stopped before a day.
inline constexpr std::string_view kCancelledText = "İşlem kullanıcı tarafından durduruldu.";
// The failure of a day that was stopped (the context's own failure).
inline constexpr std::string_view kRequestCancelledText = "İstek iptal edildi.";
// The failure of a day when there was no address to ask.
inline constexpr std::string_view kNoEndpointText = "EPDK servisine ulaşılamadı.";

// One message per handled day of a range.
struct FetchProgress {
  core::Date Day;
  int Index = 0;  // 1-based position in the range
  int Total = 0;
  std::vector<core::FuelPrice> Prices;  // empty when the day failed
  std::optional<core::Error> Err;
  std::string Message;  // "01.05.2026: 6 kayıt alındı." or "01.05.2026: <failure>"
};

enum class EndReason {
  None,
  Refused,    // the service refuses this caller: no request can succeed
  Throttled,  // the service's limit was reached: more requests would only be blocked
};

// The outcome of a range, delivered once.
struct FetchResult {
  std::vector<core::FuelPrice> Prices;  // in day order, then answer order
  int ErrorCount = 0;
  std::vector<std::string> Errors;  // one per failed day, plus the cancellation text
  bool Offline = false;             // at least one day, and every day failed
  // Why the range ended before its last day, besides a stop. The days not
  // asked count as failed; Errors has the line of the day that ended it.
  EndReason End = EndReason::None;
  std::string EndText;  // the user's sentence and the service's words; empty with None
};

// Waits for the duration; false when the stop came first.
using Sleeper = std::function<bool(std::chrono::milliseconds, std::stop_token)>;
// The real wait, used unless a test puts another in place.
bool SleepFor(std::chrono::milliseconds duration, std::stop_token stop);

// How one request ended, as FetchDay needs to know it.
enum class PostFailure {
  None,
  Transport,        // the address gave no answer: go on to the next one
  TlsVerification,  // any TLS failure: the day ends, no plain-HTTP fallback
  Refused,          // the service refuses this caller: the range ends
  Throttled,        // HTTP 429 or a throttling fault: the range ends
  Other,            // an answer that was an error: retry
};

struct PostOutcome {
  core::Result<std::vector<core::FuelPrice>> prices;
  PostFailure failure = PostFailure::None;
  bool answered = false;  // an HTTP answer came, whatever its status
};

// One day's prices, or its failure and what kind it was (None on success).
struct DayOutcome {
  core::Result<std::vector<core::FuelPrice>> prices;
  PostFailure failure = PostFailure::None;
};

class Client {
 public:
  // The settings; change them only before the first fetch.
  std::string Endpoint;
  std::vector<std::string> Candidates;
  std::chrono::milliseconds Timeout{30000};
  int Retries = 1;
  std::string Namespace;  // the service's namespace URI, bound to the `gen` prefix
  std::chrono::milliseconds RetryPause{800};
  std::size_t MaxBodyBytes = 33554432;
  Sleeper Pause = SleepFor;
  Transport HttpTransport;

  explicit Client(Transport transport);
  // Stops the running range fetches and waits for their tasks.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The working endpoint, Endpoint and Candidates, without blanks and repeats.
  std::vector<std::string> EndpointList() const;
  // The address that answered last; empty until one did.
  std::string WorkingEndpoint() const;

  // The prices of one day, trying every address. EpdkServiceError with the last
  // failure's message (or kNoEndpointText); a stop gives kRequestCancelledText.
  // The connections stay open for the client's next fetch.
  core::Result<std::vector<core::FuelPrice>> FetchDay(std::stop_token stop, const core::Date& day);
  // The same over a session whose connections the caller keeps for later days.
  core::Result<std::vector<core::FuelPrice>> FetchDay(std::stop_token stop, const core::Date& day,
                                                      HttpSession& session);
  // The same, telling a refusal or throttling (which end a range) from other failures.
  DayOutcome FetchDayOutcome(std::stop_token stop, const core::Date& day, HttpSession& session);

  // One request to one address with one SOAPAction.
  PostOutcome PostOnce(std::stop_token stop, HttpSession& session, const std::string& address,
                       std::string_view soap_action, const std::string& envelope, const core::Date& day);

  // Starts one background task that fetches the days one after another and
  // returns its result queue (capacity 1) at once. Progress goes to `progress`
  // when given (make it with room for every day). At the end the result is
  // put, then `progress` is closed, then the result queue. The days share one
  // session, kept for the client's next fetch as FetchDay's is.
  std::shared_ptr<Queue<FetchResult>> FetchDaysAsync(std::stop_token stop, std::vector<core::Date> days,
                                                     std::shared_ptr<Queue<FetchProgress>> progress = nullptr);

 private:
  struct Task {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  void RememberWorking(const std::string& address);
  FetchResult RunRange(std::stop_token stop, const std::vector<core::Date>& days, Queue<FetchProgress>* progress);
  // The session kept from the last fetch when it was made with the transport
  // as it is now, else a new one; the task it is given to has it alone.
  std::unique_ptr<HttpSession> TakeSession();
  // Kept with its open connections for the next fetch, which then needs no
  // new connection (nor TLS handshake) and no new handles.
  void KeepSession(std::unique_ptr<HttpSession> session);

  mutable std::mutex mu_;
  std::string working_endpoint_;
  std::mutex session_mu_;
  std::unique_ptr<HttpSession> kept_session_;
  std::mutex tasks_mu_;
  std::list<Task> tasks_;
};

// The client of the program: the service's default addresses and namespace,
// 30 s per request, one retry, over the given transport.
std::unique_ptr<Client> NewClient(Transport transport);
// Over NewTransport(): the default time limits and the environment's proxy.
std::unique_ptr<Client> NewClient();

// The defaults NewClient uses.
std::vector<std::string> DefaultEndpoints();
std::string DefaultServiceNamespace();

}  // namespace zorvet::epdk
