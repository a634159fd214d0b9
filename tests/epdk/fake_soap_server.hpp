#pragma once
// Loopback stand-ins for the price service: a SOAP server (plain or TLS) that
// records what it receives, a port that refuses, and a server that hangs up.
#include <httplib.h>
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <cctype>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "epdk/client.hpp"
#include "support/env.hpp"

namespace zorvet::testing {

inline constexpr const char* kServicePath =
    "/services/bildirimPetrol8FirmaBulten.bildirimPetrol8FirmaBultenHttpSoap11Endpoint";

// The proxy variables the client could read; tests run without them.
inline void ClearProxyEnvironment() {
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
    UnsetEnv(name);
  }
}

inline std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A SOAP answer whose return element carries `inner` as escaped text.
inline std::string SoapAnswer(std::string_view inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<soapenv:Body><ns:genelSorguResponse xmlns:ns=\"urn:test\"><ns:return>" +
         XmlEscape(inner) + "</ns:return></ns:genelSorguResponse></soapenv:Body></soapenv:Envelope>";
}

// The price service's own answer shape: an "S:" envelope, the response in
// the service namespace under "ns2:", and the inner data in an unprefixed
// return element, escaped or as one CDATA section.
inline std::string ServiceAnswer(std::string_view inner, bool cdata = false) {
  return std::string(
             "<?xml version='1.0' encoding='UTF-8'?>"
             "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
             "<ns2:genelSorguResponse xmlns:ns2=\"http://genel.service.ws.epvys.g222.tubitak.gov.tr/\">"
             "<return>") +
         (cdata ? "<![CDATA[" + std::string(inner) + "]]>" : XmlEscape(inner)) +
         "</return></ns2:genelSorguResponse></S:Body></S:Envelope>";
}

// Inner data as the service writes it: one record per product.
inline const std::string kServiceInner =
    "<PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlariResult>"
    "<PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlari>"
    "<YakitTipi>Motorin</YakitTipi><Birim>Litre</Birim><Fiyat>52.35</Fiyat>"
    "</PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlari>"
    "<PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlari>"
    "<YakitTipi>Kurşunsuz Benzin 95 Oktan</YakitTipi><Birim>Litre</Birim><Fiyat>88.82875</Fiyat>"
    "</PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlari>"
    "</PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlariResult>";

// A SOAP fault in the service's envelope.
inline std::string ServiceFault(std::string_view text) {
  return "<?xml version='1.0' encoding='UTF-8'?>"
         "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault>"
         "<faultcode>S:Server</faultcode><faultstring>" +
         XmlEscape(text) + "</faultstring></S:Fault></S:Body></S:Envelope>";
}

// The service's refusal of a caller, as it really answers it (with HTTP 500).
inline const std::string kRefusalFault =
    "<?xml version='1.0' encoding='utf-8'?>"
    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
    "<soapenv:Fault><faultcode xmlns:soap11Env=\"http://schemas.xmlsoap.org/soap/envelope/\">soap11Env:Client"
    "</faultcode><faultstring>Sorgu Yetkisi Yok!</faultstring><detail>Bu sorgu icin yetkiniz yok!</detail>"
    "</soapenv:Fault></soapenv:Body></soapenv:Envelope>";

// The body the service's gateway sends with HTTP 429 when a caller is throttled.
inline const std::string kThrottledBody =
    "{\"fault\":{\"faultString\":\"Because of reaching Throttling limit, message is BLOCKED!\"}}";

// Answers every request with the status and body.
inline auto Answer(int status, std::string body, std::string type = "text/xml; charset=utf-8") {
  return [status, body = std::move(body), type = std::move(type)](const auto&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, type);
  };
}

struct PriceLine {
  std::string fuel, unit, price;
};

inline std::string RecordsXml(const std::vector<PriceLine>& lines) {
  std::string xml = "<Sonuc>";
  for (const auto& l : lines) {
    xml += "<Kayit><YakitTipi>" + l.fuel + "</YakitTipi><Birim>" + l.unit + "</Birim><Fiyat>" + l.price +
           "</Fiyat></Kayit>";
  }
  return xml + "</Sonuc>";
}

// The day a request asks for, as the envelope writes it ("05/01/2026").
inline std::string DayOf(const std::string& body) {
  const auto start = body.find("<parametreler>");
  const auto end = body.find("</parametreler>");
  if (start == std::string::npos || end == std::string::npos) return {};
  return body.substr(start + 14, end - start - 14);
}

struct Received {
  std::string path;
  httplib::Headers headers;
  std::string body;
  int remote_port = 0;
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class FakeSoapServer {
 public:
  using Handler = std::function<void(const Received&, httplib::Response&)>;

  // Answers every request with two prices.
  static void TwoPrices(const Received&, httplib::Response& res) {
    res.set_content(
        SoapAnswer(RecordsXml({{"Motorin", "TL/lt", "47,12"}, {"Kurşunsuz Benzin 95 Oktan", "TL/lt", "45.5"}})),
        "text/xml; charset=utf-8");
  }

  explicit FakeSoapServer(Handler handler = TwoPrices) : handler_(std::move(handler)) {
    Start(std::make_unique<httplib::Server>());
  }
  FakeSoapServer(Handler handler, const std::string& cert_file, const std::string& key_file)
      : handler_(std::move(handler)), tls_(true) {
    auto server = std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str());
    if (!server->is_valid()) throw std::runtime_error("TLS test server could not load its certificate");
    Start(std::move(server));
  }
  ~FakeSoapServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  FakeSoapServer(const FakeSoapServer&) = delete;
  FakeSoapServer& operator=(const FakeSoapServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& host = "127.0.0.1") const {
    return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + kServicePath;
  }
  std::vector<Received> Requests() const {
    std::lock_guard lock(mu_);
    return requests_;
  }
  std::size_t RequestCount() const {
    std::lock_guard lock(mu_);
    return requests_.size();
  }
  // Connections the requests came over (distinct client ports).
  std::size_t Connections() const {
    std::lock_guard lock(mu_);
    std::set<int> ports;
    for (const auto& r : requests_) ports.insert(r.remote_port);
    return ports.size();
  }

 private:
  void Start(std::unique_ptr<httplib::Server> server) {
    server_ = std::move(server);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(30);
    server_->set_tcp_nodelay(true);  // else Nagle holds the body back behind the headers
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Received r{req.path, req.headers, req.body, req.remote_port};
      {
        std::lock_guard lock(mu_);
        requests_.push_back(r);
      }
      handler_(r, res);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  Handler handler_;
  bool tls_ = false;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mu_;
  std::vector<Received> requests_;
};

// The few socket calls the stand-ins make, alike on every system (httplib has
// already started Winsock on Windows).
#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kBadSocket = INVALID_SOCKET;
inline constexpr int kNoSignal = 0;
inline void CloseSocket(Socket s) { ::closesocket(s); }
inline int PollSocket(pollfd* p, int n, int ms) { return ::WSAPoll(p, static_cast<ULONG>(n), ms); }
#else
using Socket = int;
inline constexpr Socket kBadSocket = -1;
inline constexpr int kNoSignal = MSG_NOSIGNAL;
inline void CloseSocket(Socket s) { ::close(s); }
inline int PollSocket(pollfd* p, int n, int ms) { return ::poll(p, static_cast<nfds_t>(n), ms); }
#endif

inline Socket BindLoopback(int* port) {
  Socket fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (fd == kBadSocket || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    throw std::runtime_error("could not bind a loopback socket");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// An address on a loopback port where nothing listens: connections are refused.
inline std::string RefusingUrl() {
  int port = 0;
  CloseSocket(BindLoopback(&port));
  return "http://127.0.0.1:" + std::to_string(port) + kServicePath;
}

// A loopback port whose connections are handed one at a time to `serve`,
// which owns them (and closes them) on the listener's thread.
class LoopbackListener {
 public:
  explicit LoopbackListener(std::function<void(Socket)> serve) : serve_(std::move(serve)) {
    fd_ = BindLoopback(&port_);
    ::listen(fd_, 16);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (PollSocket(&p, 1, 20) <= 0) continue;
        if (Socket c = ::accept(fd_, nullptr, nullptr); c != kBadSocket) serve_(c);
      }
    });
  }
  ~LoopbackListener() {
    stop_ = true;
    thread_.join();
    CloseSocket(fd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + kServicePath; }

 private:
  std::function<void(Socket)> serve_;
  Socket fd_ = kBadSocket;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Accepts connections and closes them at once, counting them.
class HangUpServer {
 public:
  std::string Url() const { return listener_.Url(); }
  int Accepted() const { return accepted_.load(); }

 private:
  std::atomic<int> accepted_{0};
  LoopbackListener listener_{[this](Socket c) {
    ++accepted_;
    CloseSocket(c);
  }};
};

inline bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Answers one request per connection and keeps each request's header lines
// exactly as they came (the HTTP server above drops empty headers). It then
// hangs up, saying so in the answer unless told to leave that out.
class RawHttpServer {
 public:
  struct Request {
    std::vector<std::string> header_lines;  // after the request line, without CRLF
    std::string body;
    // The value of the header, or nullopt when the request had none.
    std::optional<std::string> Header(const std::string& name) const {
      for (const auto& line : header_lines) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || !EqualNoCase(line.substr(0, colon), name)) continue;
        auto value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        return value;
      }
      return std::nullopt;
    }
  };

  RawHttpServer(int status, std::string body, bool says_close = true)
      : status_(status), body_(std::move(body)), says_close_(says_close) {}
  std::string Url() const { return listener_.Url(); }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  static std::optional<Request> ReadRequest(Socket c) {
    std::string data;
    char buf[4096];
    std::size_t head_end = std::string::npos;
    Request r;
    std::size_t length = 0;
    while (head_end == std::string::npos || data.size() < head_end + 4 + length) {
      const auto n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      data.append(buf, static_cast<std::size_t>(n));
      if (head_end != std::string::npos || (head_end = data.find("\r\n\r\n")) == std::string::npos) continue;
      for (std::size_t pos = data.find("\r\n") + 2; pos < head_end;) {
        const auto eol = data.find("\r\n", pos);
        r.header_lines.push_back(data.substr(pos, eol - pos));
        pos = eol + 2;
      }
      length = std::stoul(r.Header("Content-Length").value_or("0"));
    }
    r.body = data.substr(head_end + 4, length);
    return r;
  }

  void Serve(Socket c) {
    if (auto r = ReadRequest(c)) {
      {
        std::lock_guard lock(mu_);
        requests_.push_back(std::move(*r));
      }
      const std::string answer = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: text/xml\r\n" +
                                 (says_close_ ? "Connection: close\r\n" : "") +
                                 "Content-Length: " + std::to_string(body_.size()) + "\r\n\r\n" + body_;
      ::send(c, answer.data(), static_cast<int>(answer.size()), kNoSignal);
    }
    CloseSocket(c);
  }

  int status_;
  std::string body_;
  bool says_close_;
  mutable std::mutex mu_;
  std::vector<Request> requests_;
  LoopbackListener listener_{[this](Socket c) { Serve(c); }};  // last: stops before the rest goes
};

// Records the retry pauses instead of sleeping through them.
class PauseRecorder {
 public:
  epdk::Sleeper Sleeper() {
    return [this](std::chrono::milliseconds d, std::stop_token stop) {
      std::lock_guard lock(mu_);
      pauses_.push_back(d);
      return !stop.stop_requested();
    };
  }
  std::vector<std::chrono::milliseconds> Pauses() const {
    std::lock_guard lock(mu_);
    return pauses_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::chrono::milliseconds> pauses_;
};

// A client over the given addresses only, with no proxy and recorded pauses.
inline std::unique_ptr<epdk::Client> ClientFor(std::vector<std::string> addresses, PauseRecorder* pauses = nullptr) {
  ClearProxyEnvironment();
  auto client = epdk::NewClient();
  client->Endpoint = addresses.empty() ? std::string() : addresses.front();
  client->Candidates = std::move(addresses);
  if (pauses != nullptr) client->Pause = pauses->Sleeper();
  return client;
}

}  // namespace zorvet::testing
