#include "epdk/client.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <condition_variable>

#include "core/text.hpp"
#include "core/version.hpp"
#include "epdk/fault.hpp"
#include "epdk/xml_walk.hpp"

namespace zorvet::epdk {
namespace {

// The service's addresses and namespace. Everything else reaches them only
// through the client's settings, so tests and deployments can point elsewhere.
constexpr std::string_view kHostA = "lisansws.epdk.gov.tr";
// The older name of the service host, kept as a fallback; that it still
// answers could not be confirmed.
constexpr std::string_view kHostB = "lisansws.epdk.org.tr";
constexpr std::string_view kServicePath =
    "/services/bildirimPetrol8FirmaBulten.bildirimPetrol8FirmaBultenHttpSoap11Endpoint";
// The namespace of genelSorgu in the service's WSDL, the trailing "/" included.
constexpr std::string_view kServiceNamespace = "http://genel.service.ws.epvys.g222.tubitak.gov.tr/";

constexpr std::size_t kStatusBodyBytes = 500;

// Tried in this order for every address: quoted, bare, empty.
constexpr std::array<std::string_view, 3> kSoapActions = {"\"genelSorgu\"", "genelSorgu", ""};

std::vector<std::string> MakeHeaders(std::string_view soap_action) {
  return {
      "Content-Type: text/xml; charset=utf-8",
      "Accept: text/xml, application/xml, */*",
      fmt::format("User-Agent: Brevol/{}", core::kVersion),
      "Accept-Encoding: identity",
      // libcurl drops a header written "Name:" with nothing after it; "Name;" sends it empty.
      soap_action.empty() ? std::string("SOAPAction;") : fmt::format("SOAPAction: {}", soap_action),
  };
}

// Formatted once: the headers are the same for every request of an action.
const std::vector<std::string>& RequestHeaders(std::string_view soap_action) {
  static const std::array<std::vector<std::string>, 3> prepared = {
      MakeHeaders(kSoapActions[0]), MakeHeaders(kSoapActions[1]), MakeHeaders(kSoapActions[2])};
  for (std::size_t i = 0; i < kSoapActions.size(); ++i) {
    if (kSoapActions[i] == soap_action) return prepared[i];
  }
  thread_local std::vector<std::string> other;
  other = MakeHeaders(soap_action);
  return other;
}

PostFailure FailureOf(HttpFailureKind kind) {
  switch (kind) {
    case HttpFailureKind::Transport:
      return PostFailure::Transport;
    case HttpFailureKind::TlsVerification:
      return PostFailure::TlsVerification;
    default:
      return PostFailure::Other;
  }
}

core::Error CancelledError() { return core::NewError(std::string(kRequestCancelledText)); }

bool HasScheme(std::string_view address, std::string_view scheme) {
  return address.size() >= scheme.size() && xml::EqualFoldAscii(address.substr(0, scheme.size()), scheme);
}

// An answer that is an error: the service's refusal or throttling, its fault
// by its own words, or else the status and the start of the body.
PostOutcome FaultOutcome(const HttpResponse& response, const std::string& address,
                         const std::optional<SoapFault>& fault) {
  const std::string http_text = fmt::format("HTTP {} @ {}: {}", response.status, address,
                                            CutBytes(CollapseSpaces(response.body), kStatusBodyBytes));
  switch (ClassifyFault(response.status, fault)) {
    case FaultKind::Refused:
      return {core::NewError(fmt::format("{}{}{}", kRefusedText, kServiceWordsJoiner, ServiceWords(*fault))),
              PostFailure::Refused, true};
    case FaultKind::Throttled: {
      std::string words = fault ? ServiceWords(*fault) : fmt::format("HTTP {}", response.status);
      if (const std::string body = CutBytes(CollapseSpaces(response.body), kStatusBodyBytes); !fault && !body.empty()) {
        words += ": " + body;
      }
      return {core::NewError(fmt::format("{}{}{}", kThrottledText, kServiceWordsJoiner, words)), PostFailure::Throttled,
              true};
    }
    case FaultKind::Other:
      break;
  }
  if (!fault) return {core::NewError(http_text), PostFailure::Other, true};
  return {core::NewError(fmt::format("HTTP {} @ {}: {}", response.status, address, ServiceWords(*fault))),
          PostFailure::Other, true};
}

}  // namespace

bool SleepFor(std::chrono::milliseconds duration, std::stop_token stop) {
  std::mutex mu;
  std::condition_variable_any cv;
  std::unique_lock lock(mu);
  cv.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

std::vector<std::string> DefaultEndpoints() {
  return {
      fmt::format("https://{}{}", kHostA, kServicePath),
      fmt::format("https://{}{}", kHostB, kServicePath),
      fmt::format("http://{}{}", kHostA, kServicePath),
      fmt::format("http://{}{}", kHostB, kServicePath),
  };
}

std::string DefaultServiceNamespace() { return std::string(kServiceNamespace); }

std::unique_ptr<Client> NewClient(Transport transport) { return std::make_unique<Client>(std::move(transport)); }

std::unique_ptr<Client> NewClient() { return NewClient(NewTransport()); }

Client::Client(Transport transport)
    : Candidates(DefaultEndpoints()), Namespace(DefaultServiceNamespace()), HttpTransport(std::move(transport)) {
  Endpoint = Candidates.front();
}

Client::~Client() {
  std::list<Task> running;
  {
    std::lock_guard lock(tasks_mu_);
    running.swap(tasks_);
  }
  running.clear();  // each jthread is asked to stop and joined
}

std::vector<std::string> Client::EndpointList() const {
  std::vector<std::string> list;
  list.reserve(2 + Candidates.size());
  // A handful of addresses: looked through rather than kept in a set.
  const auto add = [&](const std::string& address) {
    if (!address.empty() && std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
  };
  add(WorkingEndpoint());
  add(Endpoint);
  for (const auto& c : Candidates) add(c);
  return list;
}

std::string Client::WorkingEndpoint() const {
  std::lock_guard lock(mu_);
  return working_endpoint_;
}

void Client::RememberWorking(const std::string& address) {
  std::lock_guard lock(mu_);
  working_endpoint_ = address;
}

std::unique_ptr<HttpSession> Client::TakeSession() {
  std::unique_ptr<HttpSession> session;
  {
    std::lock_guard lock(session_mu_);
    session = std::move(kept_session_);
  }
  if (session && session->Settings() == HttpTransport) return session;
  return std::make_unique<HttpSession>(HttpTransport);
}

void Client::KeepSession(std::unique_ptr<HttpSession> session) {
  if (!session->Ready()) return;
  std::unique_ptr<HttpSession> replaced;  // closed outside the lock
  std::lock_guard lock(session_mu_);
  replaced = std::move(kept_session_);
  kept_session_ = std::move(session);
}

core::Result<std::vector<core::FuelPrice>> Client::FetchDay(std::stop_token stop, const core::Date& day) {
  auto session = TakeSession();
  auto prices = FetchDay(stop, day, *session);
  KeepSession(std::move(session));
  return prices;
}

core::Result<std::vector<core::FuelPrice>> Client::FetchDay(std::stop_token stop, const core::Date& day,
                                                            HttpSession& session) {
  return FetchDayOutcome(stop, day, session).prices;
}

DayOutcome Client::FetchDayOutcome(std::stop_token stop, const core::Date& day, HttpSession& session) {
  const std::string envelope = BuildSoapEnvelope(day, Namespace);
  const int retries = std::max(0, Retries);
  std::optional<core::Error> last;
  // Once an HTTPS address has answered at all, the service is reachable over
  // TLS: a plain-HTTP answer could only be a forged one.
  bool tls_answered = false;
  for (const auto& address : EndpointList()) {
    if (tls_answered && HasScheme(address, "http:")) continue;
    for (std::string_view action : kSoapActions) {
      PostFailure failure = PostFailure::None;
      for (int k = 0; k <= retries; ++k) {
        if (stop.stop_requested()) return {CancelledError(), PostFailure::Other};
        auto outcome = PostOnce(stop, session, address, action, envelope, day);
        failure = outcome.failure;
        if (outcome.answered && HasScheme(address, "https:")) tls_answered = true;
        if (failure == PostFailure::None) {
          RememberWorking(address);
          return {std::move(outcome.prices), failure};
        }
        last = outcome.prices.error();
        // Asking again, elsewhere or later, cannot help and only adds to the count.
        if (failure == PostFailure::Refused || failure == PostFailure::Throttled) {
          return {core::NewEpdkServiceError(last->Text()), failure};
        }
        // A TLS failure (a certificate that does not verify, an unreadable
        // trust store, a broken handshake) may be a man in the middle: a
        // plain-HTTP address would hand him the answer, so the day ends here.
        // Only failures before TLS starts move on to the next address.
        if (failure == PostFailure::TlsVerification) return {core::NewEpdkServiceError(last->Text()), failure};
        if (failure == PostFailure::Transport) break;
        if (k < retries && !Pause(RetryPause * (k + 1), stop)) return {CancelledError(), PostFailure::Other};
      }
      if (failure == PostFailure::Transport) break;  // unreachable: its other variants would fail alike
    }
  }
  if (stop.stop_requested()) return {CancelledError(), PostFailure::Other};
  if (!last) return {core::NewEpdkServiceError(std::string(kNoEndpointText)), PostFailure::Other};
  return {core::NewEpdkServiceError(last->Text()), PostFailure::Other};
}

PostOutcome Client::PostOnce(std::stop_token stop, HttpSession& session, const std::string& address,
                             std::string_view soap_action, const std::string& envelope, const core::Date& day) {
  HttpRequest request{address, RequestHeaders(soap_action), envelope, Timeout, MaxBodyBytes};
  HttpOutcome outcome = session.Post(request, stop);
  if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
    return {core::NewError(failure->message), FailureOf(failure->kind), failure->kind == HttpFailureKind::Read};
  }
  const auto& response = std::get<HttpResponse>(outcome);
  if (response.status < 400) {
    auto prices = ParseResponse(response.body, day);
    if (prices.ok()) return {std::move(prices), PostFailure::None, true};
    // A fault may come with a success status as well.
    const auto fault = ReadFault(response.body);
    if (!fault) return {std::move(prices), PostFailure::Other, true};
    return FaultOutcome(response, address, fault);
  }
  return FaultOutcome(response, address, ReadFault(response.body));
}

}  // namespace zorvet::epdk
