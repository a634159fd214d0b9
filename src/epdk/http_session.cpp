#include <curl/curl.h>
#include <fmt/format.h>

#include <cstdlib>
#include <optional>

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

bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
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

bool IsTlsVerificationFailure(CURLcode code) {
  return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_ISSUER_ERROR ||
         code == CURLE_SSL_PINNEDPUBKEYNOTMATCH || code == CURLE_SSL_INVALIDCERTSTATUS;
}

std::string SchemeOf(const std::string& url, CURLUcode* rc) {
  CURLU* u = curl_url();
  if (u == nullptr) {
    *rc = CURLUE_OUT_OF_MEMORY;
    return {};
  }
  *rc = curl_url_set(u, CURLUPART_URL, url.c_str(), 0);
  std::string scheme;
  char* part = nullptr;
  if (*rc == CURLUE_OK && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part != nullptr) {
    scheme = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  return scheme;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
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

  // Sets an option; the first failure is kept in `error`.
  template <class V>
  void Set(CURLoption option, V value, std::string& error) {
    const CURLcode rc = curl_easy_setopt(easy, option, value);
    if (rc != CURLE_OK && error.empty()) error = curl_easy_strerror(rc);
  }
  template <class V>
  void Set(CURLoption option, V value) {
    Set(option, value, setup_error);
  }

  // Drops the pointers into one request's data once it is over.
  void Forget() {
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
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
    if (curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, transport.MaxIdleConns) != CURLM_OK && setup_error.empty()) {
      setup_error = "CURLMOPT_MAXCONNECTS";
    }
  }
};

HttpSession::HttpSession(const Transport& transport) : h_(std::make_unique<Handles>()) {
  h_->transport = transport;
  if (!CurlReady()) {
    h_->setup_error = "curl_global_init failed";
    return;
  }
  h_->multi = curl_multi_init();
  h_->easy = curl_easy_init();
  if (h_->multi == nullptr || h_->easy == nullptr) {
    h_->setup_error = "curl handles could not be made";
    return;
  }
  h_->Configure();
}

HttpSession::~HttpSession() {
  if (h_->easy != nullptr) curl_easy_cleanup(h_->easy);
  if (h_->multi != nullptr) curl_multi_cleanup(h_->multi);
}

HttpOutcome HttpSession::Post(const HttpRequest& request, std::stop_token stop) {
  const auto fail = [&](HttpFailureKind kind, std::string_view detail) {
    return HttpFailure{kind, fmt::format("Post \"{}\": {}", request.url, detail)};
  };
  if (!h_->setup_error.empty()) return fail(HttpFailureKind::Request, h_->setup_error);

  CURLUcode url_rc = CURLUE_OK;
  const std::string scheme = SchemeOf(request.url, &url_rc);
  if (url_rc != CURLUE_OK) {
    return HttpFailure{HttpFailureKind::Request,
                       fmt::format("parse \"{}\": {}", request.url, curl_url_strerror(url_rc))};
  }
  const ProxySettings& proxy = h_->transport.Proxy;
  const std::string& proxy_url = scheme == "https" ? proxy.https : scheme == "http" ? proxy.http : std::string();

  // "Expect:" keeps libcurl from adding a 100-continue of its own.
  curl_slist* list = nullptr;
  for (const std::string& line : request.headers) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr) {
      curl_slist_free_all(list);
      return fail(HttpFailureKind::Request, "out of memory");
    }
    list = next;
  }
  if (curl_slist* next = curl_slist_append(list, "Expect:")) list = next;
  const std::unique_ptr<curl_slist, SlistDeleter> headers(list);

  Exchange ex;
  ex.max_body = request.max_body_bytes;
  h_->errbuf[0] = '\0';
  std::string option_error;
  h_->Set(CURLOPT_URL, request.url.c_str(), option_error);
  h_->Set(CURLOPT_POST, 1L, option_error);
  h_->Set(CURLOPT_POSTFIELDS, request.body.data(), option_error);
  h_->Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()), option_error);
  h_->Set(CURLOPT_HTTPHEADER, headers.get(), option_error);
  h_->Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()), option_error);
  // An explicit (possibly empty) proxy keeps libcurl from reading the environment itself.
  h_->Set(CURLOPT_PROXY, proxy_url.c_str(), option_error);
  h_->Set(CURLOPT_NOPROXY, proxy.no_proxy.c_str(), option_error);
  h_->Set(CURLOPT_HEADERDATA, &ex, option_error);
  h_->Set(CURLOPT_WRITEDATA, &ex, option_error);
  if (!option_error.empty() || curl_multi_add_handle(h_->multi, h_->easy) != CURLM_OK) {
    h_->Forget();
    return fail(HttpFailureKind::Request, option_error.empty() ? "curl_multi_add_handle failed" : option_error);
  }
  std::optional<CURLcode> done;
  std::string aborted;
  {
    CURLM* multi = h_->multi;
    std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });
    std::optional<SteadyClock::time_point> sent_at;
    const auto header_limit = h_->transport.ResponseHeaderTimeout;
    while (!done) {
      int running = 0;
      if (CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK) {
        aborted = curl_multi_strerror(mc);
        break;
      }
      int pending = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h_->easy) done = msg->data.result;
      }
      if (done) break;
      if (stop.stop_requested()) {
        aborted = "request canceled";
        break;
      }
      int wait_ms = 1000;
      if (!ex.headers_done) {
        const auto now = SteadyClock::now();
        if (!sent_at) {
          curl_off_t uploaded = 0;
          curl_easy_getinfo(h_->easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
          if (uploaded >= static_cast<curl_off_t>(request.body.size())) sent_at = now;
        }
        if (sent_at) {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*sent_at + header_limit - now);
          if (left.count() <= 0) {
            aborted = "timeout awaiting response headers";
            break;
          }
          wait_ms = static_cast<int>(std::min<long long>(wait_ms, left.count() + 1));
        }
      }
      if (CURLMcode mc = curl_multi_poll(multi, nullptr, 0, wait_ms, nullptr); mc != CURLM_OK) {
        aborted = curl_multi_strerror(mc);
        break;
      }
    }
  }
  curl_multi_remove_handle(h_->multi, h_->easy);
  h_->Forget();

  const bool answered = !done ? false : (*done == CURLE_OK || (*done == CURLE_WRITE_ERROR && ex.cut));
  if (answered) {
    HttpResponse response;
    curl_easy_getinfo(h_->easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(ex.body);
    return response;
  }
  std::string detail = !aborted.empty()   ? aborted
                       : h_->errbuf[0]    ? std::string(h_->errbuf)
                                          : std::string(curl_easy_strerror(*done));
  if (ex.headers_done) return fail(HttpFailureKind::Read, detail);
  if (done && *done == CURLE_URL_MALFORMAT) return fail(HttpFailureKind::Request, detail);
  if (done && IsTlsVerificationFailure(*done)) return fail(HttpFailureKind::TlsVerification, detail);
  return fail(HttpFailureKind::Transport, detail);
}

}  // namespace zorvet::epdk
