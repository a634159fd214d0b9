// The proxy the environment names, read when the client is made.
#include <gtest/gtest.h>

#include "epdk/client.hpp"
#include "fake_soap_server.hpp"
#include "support/env.hpp"

namespace zorvet::epdk {
namespace {

using testing::FakeSoapServer;

// Checks from two sides how proxy variables steer requests. ProxyRoute sets variables, makes a
// client and fetches one day while two fake servers count who was asked; the last test reads
// ProxyFromEnvironment directly and compares its three values. The environment belongs to the
// whole process, so ProxyEnvironment clears these variables before and after each test, which
// keeps the machine's own settings and earlier tests out.
const core::Date kDay{2026, 1, 5};

class ProxyEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { testing::ClearProxyEnvironment(); }
  void TearDown() override { testing::ClearProxyEnvironment(); }
};

struct RouteCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> env;  // "PROXY" stands for the fake proxy's address
  bool via_proxy;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// ProxyEnvironment already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ProxyRoute : public ProxyEnvironment, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ProxyRoute, PlainHttpGoesThroughTheProxyOnlyWhenTheEnvironmentSaysSo) {
  FakeSoapServer proxy;  // answers whatever absolute address it is asked for
  FakeSoapServer direct;
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.Port());
  for (const auto& [name, value] : GetParam().env) {
    // The marker is replaced here because the proxy's port is known only once its server exists.
    zorvet::testing::SetEnv(name, std::string(value) == "PROXY" ? proxy_url : std::string(value));
  }
  // Has to follow the loop above, or the client would be made without the variables.
  auto client = NewClient();
  // Only a proxy can reach the .invalid host; the direct case asks loopback.
  const std::string target =
      GetParam().via_proxy ? std::string("http://service.invalid") + testing::kServicePath : direct.Url();
  client->Endpoint = target;
  // With a single candidate there is no other address to fall back to, so the one request shows
  // the route taken.
  client->Candidates = {target};

  auto prices = client->FetchDay({}, kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  EXPECT_EQ(proxy.RequestCount(), GetParam().via_proxy ? 1u : 0u);
  EXPECT_EQ(direct.RequestCount(), GetParam().via_proxy ? 0u : 1u);
  if (GetParam().via_proxy) {
    // A proxied request still names its target as host, not the proxy's address.
    EXPECT_EQ(proxy.Requests()[0].Header("Host"), "service.invalid");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyRoute,
    ::testing::Values(RouteCase{"LowerCaseHttpProxy", {{"http_proxy", "PROXY"}}, true},
#ifdef _WIN32
                      // Windows' variable names ignore case: HTTP_PROXY is http_proxy.
                      RouteCase{"UpperCaseHttpProxyIsTheSameVariable", {{"HTTP_PROXY", "PROXY"}}, true},
#else
                      RouteCase{"UpperCaseHttpProxyIgnored", {{"HTTP_PROXY", "PROXY"}}, false},
#endif
                      RouteCase{"AllProxyIgnored", {{"ALL_PROXY", "PROXY"}, {"all_proxy", "PROXY"}}, false},
                      RouteCase{"HttpsProxyNotForPlainHttp", {{"https_proxy", "PROXY"}}, false},
                      RouteCase{"LowerCaseNoProxy", {{"http_proxy", "PROXY"}, {"no_proxy", "127.0.0.1"}}, false},
                      RouteCase{"UpperCaseNoProxy", {{"http_proxy", "PROXY"}, {"NO_PROXY", "127.0.0.1"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyEnvironment, HttpsProxyAndNoProxyComeInEitherCaseLowerFirst) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> env;
    ProxySettings want;
  };
  const Case cases[] = {
      {{{"https_proxy", "http://a:1"}}, {"http://a:1", "", ""}},
      {{{"HTTPS_PROXY", "http://b:2"}}, {"http://b:2", "", ""}},
#ifndef _WIN32  // on Windows both names are one variable
      {{{"https_proxy", "http://a:1"}, {"HTTPS_PROXY", "http://b:2"}}, {"http://a:1", "", ""}},
#endif
      {{{"HTTP_PROXY", "http://c:3"}, {"http_proxy", ""}}, {"", "", ""}},
      {{{"http_proxy", "http://d:4"}, {"NO_PROXY", "example.test"}}, {"", "http://d:4", "example.test"}},
  };
  for (const auto& c : cases) {
    // SetUp ran once for the whole test, so each case has to clear what the one before it set.
    testing::ClearProxyEnvironment();
    // List order matters on Windows: HTTP_PROXY and the empty http_proxy are one variable, and the
    // empty value, set last, wins. Elsewhere HTTP_PROXY is ignored, so http is empty both ways.
    for (const auto& [name, value] : c.env) zorvet::testing::SetEnv(name, value);
    const ProxySettings got = ProxyFromEnvironment();
    SCOPED_TRACE(c.want.https + "|" + c.want.http + "|" + c.want.no_proxy);
    EXPECT_EQ(got.https, c.want.https);
    EXPECT_EQ(got.http, c.want.http);
    EXPECT_EQ(got.no_proxy, c.want.no_proxy);
  }
}

}  // namespace
}  // namespace zorvet::epdk
