// HTTPS addresses: certificates and host names are verified, and a failed
// verification never falls back to a plain-HTTP address.
#include <gtest/gtest.h>

#include <cstdlib>

#include "epdk/client.hpp"
#include "fake_soap_server.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::epdk {
namespace {

using testing::ClientFor;
using testing::FakeSoapServer;

const core::Date kDay{2026, 1, 5};

// A self-signed certificate and key for the given subject alternative name.
void MakeCertificate(const std::filesystem::path& cert, const std::filesystem::path& key, const std::string& san) {
  const std::string command = "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                              " -days 2 -subj /CN=zorvet-test -addext subjectAltName=" + san + " -keyout '" +
                              key.string() + "' -out '" + cert.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

struct TlsCase {
  const char* name;
  const char* san;     // what the server's certificate names
  bool trust_it;       // the certificate is the client's trust anchor
  bool verifies;
};
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }


class TlsVerification : public ::testing::TestWithParam<TlsCase> {};

TEST_P(TlsVerification, OnlyAVerifiedServerIsAskedAndPlainHttpIsNeverTriedAfterAFailure) {
  const auto& c = GetParam();
  zorvet::testing::TempDir dir("zorvet-tls");
  MakeCertificate(dir / "cert.pem", dir / "key.pem", c.san);
  if (HasFatalFailure()) return;
  FakeSoapServer secure(FakeSoapServer::TwoPrices, (dir / "cert.pem").string(), (dir / "key.pem").string());
  FakeSoapServer plain;
  auto client = ClientFor({secure.Url(), plain.Url()});
  if (c.trust_it) client->HttpTransport.CaFile = (dir / "cert.pem").string();

  auto prices = client->FetchDay({}, kDay);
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
    EXPECT_EQ(secure.RequestCount(), 0u);
    EXPECT_EQ(client->WorkingEndpoint(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TlsVerification,
                         ::testing::Values(TlsCase{"TrustedAndNamed", "IP:127.0.0.1", true, true},
                                           TlsCase{"SelfSignedUntrusted", "IP:127.0.0.1", false, false},
                                           TlsCase{"TrustedButOtherHost", "DNS:service.invalid", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvet::epdk
