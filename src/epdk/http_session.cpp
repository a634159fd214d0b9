#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "epdk/curl_library.hpp"
#include "epdk/curl_reasons.hpp"
#include "epdk/transport.hpp"

namespace zorvet::epdk {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string FirstEnv(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Only reached once a session has loaded the library (HttpSession's constructor).
const CurlLibrary& Curl() { return *LoadCurl(nullptr); }

// Loads libcurl and initialises it once; the reason when that fails.
bool CurlReady(std::string& error) {
  static const std::string failure = [] {
    std::string why;
    if (LoadCurl(&why) == nullptr) return why;
    if (Curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::string("bağlantı kitaplığı başlatılamadı");
    return std::string();
  }();
  error = failure;
  return failure.empty();
}

// What one exchange has received so far.
struct Exchange {
  std::string body;
  std::size_t max_body = 0;
  bool cut = false;
  long last_status = 0;
  bool headers_done = false;
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    const auto space = line.find(' ');
    long status = 0;
    if (space != std::string_view::npos) {
      for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        status = status * 10 + (line[i] - '0');
        if (status > 999) break;
      }
    }
    ex->last_status = status;
  } else if ((line == "\r\n" || line == "\n") && ex->last_status >= 200) {
    ex->headers_done = true;  // 1xx interim answers are not the answer's headers
  }
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  ex->headers_done = true;
  const std::size_t total = size * count;
  const std::size_t room = ex->max_body - ex->body.size();
  if (total <= room) {
    ex->body.append(data, total);
    return total;
  }
  // The rest of a body beyond the limit is not wanted: keep the start, end the transfer.
  ex->body.append(data, room);
  ex->cut = true;
  return 0;
}

// Failures of the TLS layer itself: certificate, host name, trust store,
// handshake. After one of these a plain-HTTP address would be a downgrade.
bool IsTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

// A time limit that struck after the TCP connection stood (it has a local
// port) but before the TLS handshake was done: a TLS failure as well.
// Through a proxy the connection is the proxy's, so it tells nothing.
bool TimedOutInHandshake(CURL* easy, CURLcode code, const std::string& scheme, const ProxySettings& proxy) {
  if (code != CURLE_OPERATION_TIMEDOUT || scheme != "https" || !proxy.https.empty()) return false;
  long local_port = 0;
  curl_off_t tls_done = 0;
  if (Curl().easy_getinfo(easy, CURLINFO_LOCAL_PORT, &local_port) != CURLE_OK) return false;
  if (Curl().easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &tls_done) != CURLE_OK) return false;
  return local_port > 0 && tls_done == 0;
}

std::string SchemeOf(const std::string& url, CURLUcode* rc) {
  CURLU* u = Curl().url();
  if (u == nullptr) {
    *rc = CURLUE_OUT_OF_MEMORY;
    return {};
  }
  *rc = Curl().url_set(u, CURLUPART_URL, url.c_str(), 0);
  std::string scheme;
  char* part = nullptr;
  if (*rc == CURLUE_OK && Curl().url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part != nullptr) {
    scheme = part;
    Curl().free(part);
  }
  Curl().url_cleanup(u);
  return scheme;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using HeaderPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// The request's headers, and "Expect:" so libcurl adds no 100-continue of its own.
HeaderPtr HeaderList(const std::vector<std::string>& lines) {
  curl_slist* list = nullptr;
  for (const std::string& line : lines) {
    curl_slist* next = Curl().slist_append(list, line.c_str());
    if (next == nullptr) {
      Curl().slist_free_all(list);
      return nullptr;
    }
    list = next;
  }
  curl_slist* next = Curl().slist_append(list, "Expect:");
  if (next == nullptr) Curl().slist_free_all(list);
  return HeaderPtr(next);
}

// How the transfer loop ended: libcurl's own result, or why we cut it short.
struct Transfer {
  std::optional<CURLcode> done;
  std::string aborted;
};

}  // namespace

ProxySettings ProxyFromEnvironment() {
  return ProxySettings{FirstEnv({"https_proxy", "HTTPS_PROXY"}), FirstEnv({"http_proxy"}),
                       FirstEnv({"no_proxy", "NO_PROXY"})};
}

Transport NewTransport() {
  Transport t;
  t.Proxy = ProxyFromEnvironment();
  return t;
}

struct HttpSession::Handles {
  Transport transport;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::string setup_error;
  // The days of a range ask the same addresses with the same headers: the
  // scheme and the header list are made once and kept while they match.
  std::string last_url;
  std::string last_scheme;
  std::vector<std::string> last_header_lines;
  HeaderPtr last_headers;

  // Sets an option; the first failure is kept in `error`.
  template <class V>
  void Set(CURLoption option, V value, std::string& error) {
    const CURLcode rc = Curl().easy_setopt(easy, option, value);
    if (rc != CURLE_OK && error.empty()) error = CurlReason(rc);
  }
  template <class V>
  void Set(CURLoption option, V value) {
    Set(option, value, setup_error);
  }

  // Drops the pointers into one request's data once it is over.
  void Forget() {
    Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
  }

  // Points the handle at one request; the first failing option's text, or empty.
  std::string Apply(const HttpRequest& request, const std::string& scheme, curl_slist* headers, Exchange& ex) {
    const ProxySettings& proxy = transport.Proxy;
    const std::string& proxy_url = scheme == "https" ? proxy.https : scheme == "http" ? proxy.http : std::string();
    std::string error;
    errbuf[0] = '\0';
    Set(CURLOPT_URL, request.url.c_str(), error);
    Set(CURLOPT_POST, 1L, error);
    Set(CURLOPT_POSTFIELDS, request.body.data(), error);
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()), error);
    Set(CURLOPT_HTTPHEADER, headers, error);
    Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()), error);
    // An explicit (possibly empty) proxy keeps libcurl from reading the environment itself.
    Set(CURLOPT_PROXY, proxy_url.c_str(), error);
    Set(CURLOPT_NOPROXY, proxy.no_proxy.c_str(), error);
    Set(CURLOPT_HEADERDATA, &ex, error);
    Set(CURLOPT_WRITEDATA, &ex, error);
    if (error.empty() && Curl().multi_add_handle(multi, easy) != CURLM_OK) error = "bağlantı hazırlanamadı";
    return error;
  }

  // Drives the transfer until libcurl finishes it, the stop comes, or the
  // answer's headers are later than allowed. A stop wakes the wait at once.
  Transfer Run(std::stop_token stop, const Exchange& ex, std::size_t body_size) {
    Transfer t;
    std::stop_callback wake(stop, [m = multi] { Curl().multi_wakeup(m); });
    std::optional<SteadyClock::time_point> sent_at;
    while (true) {
      int running = 0;
      if (CURLMcode mc = Curl().multi_perform(multi, &running); mc != CURLM_OK) {
        t.aborted = CurlMultiReason(mc);
        return t;
      }
      int pending = 0;
      while (CURLMsg* msg = Curl().multi_info_read(multi, &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) t.done = msg->data.result;
      }
      if (t.done) return t;
      if (stop.stop_requested()) {
        t.aborted = "istek iptal edildi";
        return t;
      }
      int wait_ms = 1000;
      if (!ex.headers_done) {
        const auto now = SteadyClock::now();
        curl_off_t uploaded = 0;
        if (!sent_at && Curl().easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK &&
            uploaded >= static_cast<curl_off_t>(body_size)) {
          sent_at = now;
        }
        if (sent_at) {
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(*sent_at + transport.ResponseHeaderTimeout - now);
          if (left.count() <= 0) {
            t.aborted = "cevap için beklenen süre aşıldı";
            return t;
          }
          wait_ms = static_cast<int>(std::min<long long>(wait_ms, left.count() + 1));
        }
      }
      if (CURLMcode mc = Curl().multi_poll(multi, nullptr, 0, wait_ms, nullptr); mc != CURLM_OK) {
        t.aborted = CurlMultiReason(mc);
        return t;
      }
    }
  }

  void Configure() {
    const auto seconds = [](auto d) { return static_cast<long>(std::chrono::ceil<std::chrono::seconds>(d).count()); };
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_ERRORBUFFER, errbuf);
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, 0L);
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transport.CaFile.empty()) Set(CURLOPT_CAINFO, transport.CaFile.c_str());
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transport.ConnectTimeout.count()));
    Set(CURLOPT_TCP_KEEPALIVE, 1L);
    Set(CURLOPT_TCP_KEEPIDLE, seconds(transport.KeepAliveInterval));
    Set(CURLOPT_TCP_KEEPINTVL, seconds(transport.KeepAliveInterval));
    Set(CURLOPT_EXPECT_100_TIMEOUT_MS, static_cast<long>(transport.ExpectContinueTimeout.count()));
    Set(CURLOPT_MAXAGE_CONN, static_cast<long>(transport.IdleConnTimeout.count()));
    Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    Set(CURLOPT_HEADERFUNCTION, OnHeader);
    Set(CURLOPT_WRITEFUNCTION, OnBody);
    if (Curl().multi_setopt(multi, CURLMOPT_MAXCONNECTS, transport.MaxIdleConns) != CURLM_OK && setup_error.empty()) {
      setup_error = "bağlantı ayarı yapılamadı";
    }
  }
};

HttpSession::HttpSession(const Transport& transport) : h_(std::make_unique<Handles>()) {
  h_->transport = transport;
  if (!CurlReady(h_->setup_error)) return;
  h_->multi = Curl().multi_init();
  h_->easy = Curl().easy_init();
  if (h_->multi == nullptr || h_->easy == nullptr) {
    h_->setup_error = "bağlantı hazırlanamadı";
    return;
  }
  h_->Configure();
}

HttpSession::~HttpSession() {
  if (h_->easy != nullptr) Curl().easy_cleanup(h_->easy);
  if (h_->multi != nullptr) Curl().multi_cleanup(h_->multi);
}

const Transport& HttpSession::Settings() const { return h_->transport; }

bool HttpSession::Ready() const { return h_->setup_error.empty(); }

HttpOutcome HttpSession::Post(const HttpRequest& request, std::stop_token stop) {
  const auto fail = [&](HttpFailureKind kind, std::string_view detail) {
    return HttpFailure{kind, fmt::format("Post \"{}\": {}", request.url, detail)};
  };
  if (!h_->setup_error.empty()) return fail(HttpFailureKind::Request, h_->setup_error);

  if (request.url != h_->last_url || h_->last_url.empty()) {
    CURLUcode url_rc = CURLUE_OK;
    std::string scheme = SchemeOf(request.url, &url_rc);
    if (url_rc != CURLUE_OK) {
      return HttpFailure{HttpFailureKind::Request, fmt::format("parse \"{}\": {}", request.url, CurlUrlReason(url_rc))};
    }
    h_->last_url = request.url;
    h_->last_scheme = std::move(scheme);
  }
  const std::string& scheme = h_->last_scheme;
  if (!h_->last_headers || request.headers != h_->last_header_lines) {
    h_->last_headers = HeaderList(request.headers);
    if (!h_->last_headers) return fail(HttpFailureKind::Request, "bellek yetersiz");
    h_->last_header_lines = request.headers;
  }
  curl_slist* headers = h_->last_headers.get();

  Exchange ex;
  ex.max_body = request.max_body_bytes;
  if (std::string error = h_->Apply(request, scheme, headers, ex); !error.empty()) {
    h_->Forget();
    return fail(HttpFailureKind::Request, error);
  }
  const Transfer transfer = h_->Run(stop, ex, request.body.size());
  Curl().multi_remove_handle(h_->multi, h_->easy);
  h_->Forget();

  if (transfer.done && (*transfer.done == CURLE_OK || (*transfer.done == CURLE_WRITE_ERROR && ex.cut))) {
    HttpResponse response;
    Curl().easy_getinfo(h_->easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(ex.body);
    return response;
  }
  // libcurl's own words (its error buffer's detail included) go to the log.
  const std::string detail = !transfer.aborted.empty() ? transfer.aborted
                             : transfer.done           ? CurlReason(*transfer.done, h_->errbuf)
                                                       : std::string();
  if (ex.headers_done) return fail(HttpFailureKind::Read, detail);
  if (transfer.done == CURLE_URL_MALFORMAT) return fail(HttpFailureKind::Request, detail);
  if (transfer.done &&
      (IsTlsFailure(*transfer.done) || TimedOutInHandshake(h_->easy, *transfer.done, scheme, h_->transport.Proxy))) {
    return fail(HttpFailureKind::TlsVerification, detail);
  }
  return fail(HttpFailureKind::Transport, detail);
}

}  // namespace zorvet::epdk
