#include "epdk/client.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <set>

#include "core/text.hpp"
#include "core/version.hpp"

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

std::vector<std::string> RequestHeaders(std::string_view soap_action) {
  return {
      "Content-Type: text/xml; charset=utf-8",
      "Accept: text/xml, application/xml, */*",
      fmt::format("User-Agent: Brevol/{}", core::kVersion),
      "Accept-Encoding: identity",
      // libcurl drops a header written "Name:" with nothing after it; "Name;" sends it empty.
      soap_action.empty() ? std::string("SOAPAction;") : fmt::format("SOAPAction: {}", soap_action),
  };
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
  std::set<std::string> seen;
  const auto add = [&](const std::string& address) {
    if (!address.empty() && seen.insert(address).second) list.push_back(address);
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

core::Result<std::vector<core::FuelPrice>> Client::FetchDay(std::stop_token stop, const core::Date& day) {
  HttpSession session(HttpTransport);
  return FetchDay(stop, day, session);
}

core::Result<std::vector<core::FuelPrice>> Client::FetchDay(std::stop_token stop, const core::Date& day,
                                                            HttpSession& session) {
  const std::string envelope = BuildSoapEnvelope(day, Namespace);
  const int retries = std::max(0, Retries);
  std::optional<core::Error> last;
  for (const auto& address : EndpointList()) {
    for (std::string_view action : kSoapActions) {
      PostFailure failure = PostFailure::None;
      for (int k = 0; k <= retries; ++k) {
        if (stop.stop_requested()) return CancelledError();
        auto outcome = PostOnce(stop, session, address, action, envelope, day);
        failure = outcome.failure;
        if (failure == PostFailure::None) {
          RememberWorking(address);
          return std::move(outcome.prices);
        }
        last = outcome.prices.error();
        // A TLS failure (a certificate that does not verify, an unreadable
        // trust store, a broken handshake) may be a man in the middle: a
        // plain-HTTP address would hand him the answer, so the day ends here.
        // Only failures before TLS starts move on to the next address.
        if (failure == PostFailure::TlsVerification) return core::NewEpdkServiceError(last->Text());
        if (failure == PostFailure::Transport) break;
        if (k < retries && !Pause(RetryPause * (k + 1), stop)) return CancelledError();
      }
      if (failure == PostFailure::Transport) break;  // unreachable: its other variants would fail alike
    }
  }
  if (stop.stop_requested()) return CancelledError();
  if (!last) return core::NewEpdkServiceError(std::string(kNoEndpointText));
  return core::NewEpdkServiceError(last->Text());
}

PostOutcome Client::PostOnce(std::stop_token stop, HttpSession& session, const std::string& address,
                             std::string_view soap_action, const std::string& envelope, const core::Date& day) {
  HttpRequest request{address, RequestHeaders(soap_action), envelope, Timeout, MaxBodyBytes};
  HttpOutcome outcome = session.Post(request, stop);
  if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
    return {core::NewError(failure->message), FailureOf(failure->kind)};
  }
  const auto& response = std::get<HttpResponse>(outcome);
  if (response.status < 400) {
    auto prices = ParseResponse(response.body, day);
    const PostFailure failure = prices.ok() ? PostFailure::None : PostFailure::Other;
    return {std::move(prices), failure};
  }
  return {core::NewError(fmt::format("HTTP {} @ {}: {}", response.status, address,
                                     CutBytes(CollapseSpaces(response.body), kStatusBodyBytes))),
          PostFailure::Other};
}

}  // namespace zorvet::epdk
