#pragma once
// How the client's requests go out: time limits, proxy, trust anchors, and a
// session that keeps its connections open between requests.
#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorvet::epdk {

// Proxies named by the environment; an empty text means a direct connection.
struct ProxySettings {
  std::string https;     // https_proxy, else HTTPS_PROXY
  std::string http;      // http_proxy only: HTTP_PROXY is ignored, as CGI programs may have it set by a request
  std::string no_proxy;  // no_proxy, else NO_PROXY

  bool operator==(const ProxySettings&) const = default;
};

// The proxy variables of the process environment, read now.
ProxySettings ProxyFromEnvironment();

struct Transport {
  ProxySettings Proxy;
  // Includes the TLS handshake.
  std::chrono::milliseconds ConnectTimeout{15000};
  std::chrono::milliseconds KeepAliveInterval{30000};
  // Counted from the moment the request has been sent.
  std::chrono::milliseconds ResponseHeaderTimeout{25000};
  std::chrono::milliseconds ExpectContinueTimeout{2000};
  long MaxIdleConns = 8;
  std::chrono::seconds IdleConnTimeout{60};
  // Extra trust anchors (PEM file); empty means the system's store. TLS
  // certificates and host names are always verified.
  std::string CaFile;

  bool operator==(const Transport&) const = default;
};

// The transport of the program: the defaults above and the environment's proxy.
Transport NewTransport();

// What it names stays the caller's and must outlive the Post: a request is
// made for every try, and its texts are the same for many.
struct HttpRequest {
  const std::string& url;
  const std::vector<std::string>& headers;  // "Name: value", or "Name;" for an empty value
  std::string_view body;                    // sent with POST
  std::chrono::milliseconds timeout{30000};
  std::size_t max_body_bytes = 33554432;  // a longer body is cut here
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

enum class HttpFailureKind {
  Request,          // the request could not be made (a malformed address)
  Transport,        // no answer: not resolved, refused, reset, time limit, stopped
  TlsVerification,  // TLS failed: certificate, host name, trust store or handshake
  Read,             // the headers arrived but the body could not be read
};

struct HttpFailure {
  HttpFailureKind kind = HttpFailureKind::Transport;
  std::string message;
};

using HttpOutcome = std::variant<HttpResponse, HttpFailure>;

// One connection pool and one request handle; used by one task at a time.
// Connections stay open between requests, so the days of a range share them.
class HttpSession {
 public:
  explicit HttpSession(const Transport& transport);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // Posts the request and waits for the answer; a stop aborts it at once.
  HttpOutcome Post(const HttpRequest& request, std::stop_token stop);

  // The settings the session was made with.
  const Transport& Settings() const;
  // False when libcurl or its handles could not be had: every request fails.
  bool Ready() const;

 private:
  struct Handles;
  std::unique_ptr<Handles> h_;
};

}  // namespace zorvet::epdk
