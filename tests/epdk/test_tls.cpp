// HTTPS addresses: certificates and host names are verified, and a failure
// of the TLS layer never falls back to a plain-HTTP address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "epdk/client.hpp"
#include "fake_soap_server.hpp"
#include "support/host_command.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::epdk {
namespace {

using namespace std::chrono_literals;
using testing::ClientFor;
using testing::FakeSoapServer;
using testing::HangUpServer;
using testing::LoopbackListener;
using testing::RefusingUrl;

// Every FetchDay call here asks for this one day, so the request counts below are counts for a
// single day.
const core::Date kDay{2026, 1, 5};

// A self-signed certificate and key for the given subject alternative name.
void MakeCertificate(const std::filesystem::path& cert, const std::filesystem::path& key, const std::string& san) {
  // The key is left unencrypted by -nodes, so a server can load it without a passphrase. The paths
  // are quoted but san is not: it must hold no spaces or shell characters.
  const std::string command =
      "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
      " -days 2 -subj /CN=zorvet-test -addext subjectAltName=" +
      san + " -keyout " + zorvet::testing::HostQuote(key) + " -out " + zorvet::testing::HostQuote(cert);
  const auto run = zorvet::testing::RunHostCommand(command);
  // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore check
  // HasFatalFailure() right after, or they would go on with certificate files that do not exist.
  ASSERT_EQ(run.status, 0) << run.output;
}

// The names of a certificate for the loopback server. With trust anchors of
// its own, curl on Windows checks the host name itself and compares it only
// with names of DNS type, even when the host is an address; OpenSSL compares
// an address only with IP names.
#ifdef _WIN32
constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:127.0.0.1";
#else
constexpr const char* kLoopbackNames = "IP:127.0.0.1";
#endif

// Decides what the test puts into CaFile; SystemStore leaves that field as ClientFor set it.
enum class Anchor {
  SystemStore,  // no trust anchors of the client's own
  ItsOwn,       // the server's certificate
  AnotherOne,   // a certificate with the same names and another key
};

struct TlsCase {
  const char* name;
  const char* san;  // what the server's certificate names
  Anchor anchor;
  bool verifies;
};
// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the raw
// bytes of the struct.
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class TlsVerification : public ::testing::TestWithParam<TlsCase> {};

// The client gets the HTTPS address first and a working plain-HTTP one second, so a forbidden
// fallback would show up as a request counted by the plain server.
TEST_P(TlsVerification, OnlyAVerifiedServerIsAskedAndPlainHttpIsNeverTriedAfterAFailure) {
  const auto& c = GetParam();
  // Only the system store case is skipped under Wine; the cases that set CaFile still run there.
  if (c.anchor == Anchor::SystemStore && zorvet::testing::UnderWine()) {
    GTEST_SKIP() << "Wine's Schannel checks neither chain nor host name by the system store: any certificate passes";
  }
  zorvet::testing::TempDir dir("zorvet-tls");
  MakeCertificate(dir / "cert.pem", dir / "key.pem", c.san);
  if (HasFatalFailure()) return;
  FakeSoapServer secure(FakeSoapServer::TwoPrices, (dir / "cert.pem").string(), (dir / "key.pem").string());
  FakeSoapServer plain;
  auto client = ClientFor({secure.Url(), plain.Url()});
  // A self-signed certificate is its own issuer, so the server's certificate can serve directly as
  // the trust anchor.
  if (c.anchor == Anchor::ItsOwn) client->HttpTransport.CaFile = (dir / "cert.pem").string();
  if (c.anchor == Anchor::AnotherOne) {
    // The names are the same as the server's, so the host name check cannot be what fails: only
    // the key differs.
    MakeCertificate(dir / "other.pem", dir / "other-key.pem", c.san);
    if (HasFatalFailure()) return;
    client->HttpTransport.CaFile = (dir / "other.pem").string();
  }

  auto prices = client->FetchDay({}, kDay);
  // Checked before the branch because it holds for both outcomes: a verified server makes the
  // fallback needless, a failed one forbids it.
  EXPECT_EQ(plain.RequestCount(), 0u);
  if (c.verifies) {
    ASSERT_TRUE(prices.ok()) << prices.error().Text();
    EXPECT_EQ(prices->size(), 2u);
    EXPECT_EQ(secure.RequestCount(), 1u);
    EXPECT_EQ(client->WorkingEndpoint(), secure.Url());
  } else {
    ASSERT_FALSE(prices.ok());
    EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
    EXPECT_TRUE(prices.error().Text().starts_with("Post \"" + secure.Url() + "\": ")) << prices.error().Text();
    // Zero shows that the client gave up in the handshake, before any HTTP request was sent to the
    // unverified server.
    EXPECT_EQ(secure.RequestCount(), 0u);
    EXPECT_EQ(client->WorkingEndpoint(), "");
  }
}

// TrustedButOtherHost is the reverse of SignedByAnotherKey: the anchor matches, but the
// certificate names service.invalid while the client connects to the loopback address.
INSTANTIATE_TEST_SUITE_P(Cases, TlsVerification,
                         ::testing::Values(TlsCase{"TrustedAndNamed", kLoopbackNames, Anchor::ItsOwn, true},
                                           TlsCase{"SelfSignedUntrusted", kLoopbackNames, Anchor::SystemStore, false},
                                           TlsCase{"SignedByAnotherKey", kLoopbackNames, Anchor::AnotherOne, false},
                                           TlsCase{"TrustedButOtherHost", "DNS:service.invalid", Anchor::ItsOwn,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Accepts connections and never says a word on them.
class SilentServer {
 public:
  // Takes the lock because the listener's callback also changes held_. Until here the sockets stay
  // open, so a client sees neither data nor a hang-up.
  ~SilentServer() {
    std::lock_guard lock(mu_);
    for (auto fd : held_) zorvet::testing::CloseSocket(fd);
  }
  std::string Url() const { return listener_.Url(); }

 private:
  std::mutex mu_;
  std::vector<zorvet::testing::Socket> held_;
  // Declared last on purpose: the callback uses mu_ and held_, so both must be constructed before
  // the listener can accept and must outlive it.
  LoopbackListener listener_{[this](zorvet::testing::Socket c) {
    std::lock_guard lock(mu_);
    held_.push_back(c);
  }};
};

// Any HTTP answer over TLS shows the service is reachable that way: the day
// then never asks a plain-HTTP address, whose answer could be forged.
TEST(TlsAnswered, AnyAnswerOverHttpsKeepsTheDayOffPlainHttp) {
  zorvet::testing::TempDir dir("zorvet-tls");
  MakeCertificate(dir / "cert.pem", dir / "key.pem", kLoopbackNames);
  if (HasFatalFailure()) return;
  // One answer fails by its HTTP status, the other arrives with status 200 but is not readable
  // XML. Both came through a verified TLS connection, so neither may lead to the plain address.
  const struct {
    int status;
    std::string body;
    std::string text_start;
  } cases[] = {
      {503, "Servis bakımda", "HTTP 503 @ "},
      {200, "<html>bakım", "SOAP/XML cevap okunamadı: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // New servers in each round start their counts at zero; the certificate is shared by both
    // rounds.
    FakeSoapServer secure(zorvet::testing::Answer(c.status, c.body), (dir / "cert.pem").string(),
                          (dir / "key.pem").string());
    FakeSoapServer plain;
    zorvet::testing::PauseRecorder pauses;
    auto client = ClientFor({secure.Url(), plain.Url()}, &pauses);
    client->HttpTransport.CaFile = (dir / "cert.pem").string();

    auto prices = client->FetchDay({}, kDay);
    ASSERT_FALSE(prices.ok());
    EXPECT_TRUE(prices.error().Text().starts_with(c.text_start)) << prices.error().Text();
    EXPECT_EQ(secure.RequestCount(), 6u);  // the retry design still holds over TLS
    EXPECT_EQ(plain.RequestCount(), 0u);
  }
}

std::string AsHttps(const std::string& url) { return "https://" + url.substr(url.find("://") + 3); }

// The first two spoil the client's trust store, the next three accept the connection but never
// complete a handshake, and Refused gets no connection at all.
enum class Setup { MissingCaFile, CaFileNotPem, PlainServer, HangUp, Silent, Refused };

struct TlsFailureCase {
  const char* name;
  Setup setup;
  bool final;  // the day ends at the HTTPS address
};
void PrintTo(const TlsFailureCase& c, std::ostream* os) { *os << c.name; }

class TlsFailure : public ::testing::TestWithParam<TlsFailureCase> {};

// The dividing line is the TCP connection: once it stands, or when the trust store is unusable,
// the day ends with an error. Only a refused connection lets the client move on to the plain
// address.
TEST_P(TlsFailure, EndsTheDayWhileFailuresBeforeTlsMoveOn) {
  const auto& c = GetParam();
  zorvet::testing::TempDir dir("zorvet-tls");
  MakeCertificate(dir / "cert.pem", dir / "key.pem", kLoopbackNames);
  if (HasFatalFailure()) return;
  // All servers run in every case, though the switch picks only one HTTPS address. The unused ones
  // stay at zero requests, which lets the counts below be checked without regard to the case.
  FakeSoapServer secure(FakeSoapServer::TwoPrices, (dir / "cert.pem").string(), (dir / "key.pem").string());
  FakeSoapServer plain;  // the plain-HTTP fallback
  FakeSoapServer wrong_protocol;
  HangUpServer hang_up;
  SilentServer silent;

  std::string https;
  // The good certificate is the default, so in the last four cases the trust store cannot be the
  // cause of the failure.
  std::string ca_file = (dir / "cert.pem").string();
  switch (c.setup) {
    case Setup::MissingCaFile:
      https = secure.Url();
      ca_file = (dir / "missing.pem").string();
      break;
    case Setup::CaFileNotPem:
      https = secure.Url();
      ca_file = (dir / "bad.pem").string();
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // the client reads the file.
      std::ofstream(ca_file) << "kein Zertifikat\n";
      break;
    case Setup::PlainServer:
      https = AsHttps(wrong_protocol.Url());
      break;
    case Setup::HangUp:
      https = AsHttps(hang_up.Url());
      break;
    case Setup::Silent:
      https = AsHttps(silent.Url());
      break;
    case Setup::Refused:
      https = AsHttps(RefusingUrl());
      break;
  }
  auto client = ClientFor({https, plain.Url()});
  client->HttpTransport.CaFile = ca_file;
  // Bounds the Silent case, where nothing but a timeout ends the handshake: the client gives up
  // after 0.4 seconds.
  client->HttpTransport.ConnectTimeout = 400ms;  // includes the handshake

  auto prices = client->FetchDay({}, kDay);
  // This server would answer with prices, so zero means that a missing or malformed CA file does
  // not make the client carry on unverified.
  EXPECT_EQ(secure.RequestCount(), 0u);
  // A TLS greeting sent to a plain-HTTP server is not an HTTP request and must not be counted as
  // one.
  EXPECT_EQ(wrong_protocol.RequestCount(), 0u);
  if (c.final) {
    ASSERT_FALSE(prices.ok());
    EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
    EXPECT_TRUE(prices.error().Text().starts_with("Post \"" + https + "\": ")) << prices.error().Text();
    EXPECT_EQ(plain.RequestCount(), 0u);
    EXPECT_EQ(client->WorkingEndpoint(), "");
  } else {
    ASSERT_TRUE(prices.ok()) << prices.error().Text();
    EXPECT_EQ(prices->size(), 2u);
    EXPECT_EQ(plain.RequestCount(), 1u);
    // The address that answered is remembered, even though it was second in the list.
    EXPECT_EQ(client->WorkingEndpoint(), plain.Url());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TlsFailure,
                         ::testing::Values(TlsFailureCase{"UnreadableTrustStore", Setup::MissingCaFile, true},
                                           TlsFailureCase{"TrustStoreNotPem", Setup::CaFileNotPem, true},
                                           TlsFailureCase{"ServerSpeaksPlainHttp", Setup::PlainServer, true},
                                           TlsFailureCase{"HangUpInHandshake", Setup::HangUp, true},
                                           TlsFailureCase{"HandshakeTimesOut", Setup::Silent, true},
                                           TlsFailureCase{"RefusedBeforeTls", Setup::Refused, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvet::epdk
