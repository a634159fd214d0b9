// One day against loopback servers: the request on the wire, retries with
// their pauses, address fallback and the remembered working address.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

#include "epdk/client.hpp"
#include "epdk/fault.hpp"
#include "fake_soap_server.hpp"

namespace zorvet::epdk {
namespace {

using namespace std::chrono_literals;
using testing::ClientFor;
using testing::FakeSoapServer;
using testing::HangUpServer;
using testing::PauseRecorder;
using testing::RawHttpServer;
using testing::Received;
using testing::RefusingUrl;

// The envelope writes this day first, as 05/01/2026. The day after it serves the tests that need a
// second fetch from the same client.
const core::Date kDay{2026, 1, 5};
const core::Date kNextDay{2026, 1, 6};

// Header names compare without regard to case. Only A to Z are changed, so the result doesn't
// depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The raw server is used because it keeps the header lines just as they arrived, so a header added
// by the HTTP library would be seen.
TEST(FetchDay, SendsTheEnvelopeWithExactlyTheServiceHeaders) {
  RawHttpServer server(200, testing::SoapAnswer(testing::RecordsXml({{"Motorin", "TL/lt", "47,12"}})));
  auto client = ClientFor({server.Url()});
  auto prices = client->FetchDay({}, kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  EXPECT_EQ(prices->size(), 1u);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.body, BuildSoapEnvelope(kDay, client->Namespace));
  EXPECT_EQ(r.Header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(r.Header("Accept"), "text/xml, application/xml, */*");
  EXPECT_EQ(r.Header("User-Agent"), "Brevol/4.8.2");
  EXPECT_EQ(r.Header("Accept-Encoding"), "identity");
  EXPECT_EQ(r.Header("SOAPAction"), "\"genelSorgu\"");
  // Nothing else goes out besides what HTTP/1.1 itself needs.
  std::set<std::string> names;
  for (const auto& line : r.header_lines) names.insert(Lower(line.substr(0, line.find(':'))));
  // Comparing whole sets fails on an extra name as well as on a missing one, which the single
  // checks above can't do.
  EXPECT_EQ(names, (std::set<std::string>{"host", "content-length", "content-type", "accept", "user-agent",
                                          "accept-encoding", "soapaction"}));
}

// ClientFor replaces the addresses but leaves the namespace alone, so this covers the client's own
// default, both in the request and in reading an answer with prefixed and unprefixed elements.
TEST(FetchDay, TheDefaultClientAsksInTheServicesNamespaceAndReadsItsAnswer) {
  RawHttpServer server(200, testing::ServiceAnswer(testing::kServiceInner));
  auto client = ClientFor({server.Url()});
  EXPECT_EQ(client->Namespace, "http://genel.service.ws.epvys.g222.tubitak.gov.tr/");
  auto prices = client->FetchDay({}, kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  ASSERT_EQ(prices->size(), 2u);
  EXPECT_EQ((*prices)[1].YakitTipi, "Kurşunsuz Benzin 95 Oktan");
  EXPECT_EQ((*prices)[1].Fiyat.PlainText(), "88.82875");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& body = requests[0].body;
  EXPECT_NE(body.find("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:gen=\"http://genel.service.ws.epvys.g222.tubitak.gov.tr/\">\n"),
            std::string::npos)
      << body;
  // The line breaks and indentation are part of the expected text, so a change in the envelope's
  // layout fails here too.
  EXPECT_NE(body.find("<gen:genelSorgu>\n      <sorguNo>71</sorguNo>\n      <parametreler>05/01/2026</parametreler>"),
            std::string::npos)
      << body;
}

// One answer that both addresses give, with the failure it must lead to. The two request counts
// show whether the client went on to the second address.
struct ServiceAnswerCase {
  const char* name;
  int status;
  std::string body;
  PostFailure failure;
  std::string text;  // "@URL@" stands for the address that answered last
  std::size_t requests_first, requests_second;
};
void PrintTo(const ServiceAnswerCase& c, std::ostream* os) { *os << c.name; }

// A server's port is known only once it runs, while the case table is built beforehand, so the
// address is put in here. Text without the mark is returned as it is.
std::string Filled(std::string text, const std::string& url) {
  if (auto at = text.find("@URL@"); at != std::string::npos) text.replace(at, 5, url);
  return text;
}

class ServiceAnswers : public ::testing::TestWithParam<ServiceAnswerCase> {};

// A refusal or throttling ends the day at its first request, with no pause and
// no other variant or address; any other fault keeps the retry design.
TEST_P(ServiceAnswers, RefusalAndThrottlingAreAskedOnceOtherFaultsAreRetried) {
  const auto& c = GetParam();
  FakeSoapServer first(testing::Answer(c.status, c.body));
  FakeSoapServer second(testing::Answer(c.status, c.body));
  PauseRecorder pauses;
  auto client = ClientFor({first.Url(), second.Url()}, &pauses);
  HttpSession session(client->HttpTransport);

  // The outcome form is used because it also tells the kind of failure, which FetchDay's result
  // lacks.
  const DayOutcome day = client->FetchDayOutcome({}, kDay, session);
  ASSERT_FALSE(day.prices.ok());
  EXPECT_EQ(day.failure, c.failure);
  EXPECT_EQ(day.prices.error().kind, core::ErrorKind::EpdkService);
  // When both addresses are asked, the error of the last one is kept, so the mark is filled with
  // the second address.
  EXPECT_EQ(day.prices.error().Text(), Filled(c.text, second.Url()));
  // The counts are read before the second fetch at the end, which sends requests of its own to the
  // same servers.
  EXPECT_EQ(first.RequestCount(), c.requests_first);
  EXPECT_EQ(second.RequestCount(), c.requests_second);
  // Another fault is asked for with three SOAPAction forms, twice each, at both addresses. There
  // is one pause between the two tries of a form: 3 forms x 2 addresses = 6 pauses and 6 requests
  // per address.
  EXPECT_EQ(pauses.Pauses().size(), c.failure == PostFailure::Other ? 6u : 0u);
  // The convenience form gives the same failure.
  EXPECT_EQ(client->FetchDay({}, kNextDay).error().Text(), day.prices.error().Text());
}

const std::string kRefused = std::string(kRefusedText) + " Servisin cevabı: ";
const std::string kThrottled = std::string(kThrottledText) + " Servisin cevabı: ";

// Counts of 1 and 0 mark the answers that end the day at once, and 6 and 6 those that go through
// every try. The HTTP status doesn't settle it: a refusal is recognised with 200 as well as 500. A
// 429 without a readable fault falls back to "HTTP 429", followed by its body with the spaces
// collapsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceAnswers,
    ::testing::Values(
        ServiceAnswerCase{"RefusalAs500", 500, testing::kRefusalFault, PostFailure::Refused,
                          kRefused + "Sorgu Yetkisi Yok! (Bu sorgu icin yetkiniz yok!)", 1, 0},
        ServiceAnswerCase{"RefusalAs200", 200, testing::kRefusalFault, PostFailure::Refused,
                          kRefused + "Sorgu Yetkisi Yok! (Bu sorgu icin yetkiniz yok!)", 1, 0},
        ServiceAnswerCase{"Throttled429", 429, testing::kThrottledBody, PostFailure::Throttled,
                          kThrottled + "Because of reaching Throttling limit, message is BLOCKED!", 1, 0},
        ServiceAnswerCase{"Throttled429WithoutBody", 429, "", PostFailure::Throttled, kThrottled + "HTTP 429", 1, 0},
        ServiceAnswerCase{"Throttled429WithAnotherBody", 429, "<html>Too  many\nrequests</html>",
                          PostFailure::Throttled, kThrottled + "HTTP 429: <html>Too many requests</html>", 1, 0},
        ServiceAnswerCase{"ThrottlingFault", 500, testing::ServiceFault("Throttling limit reached"),
                          PostFailure::Throttled, kThrottled + "Throttling limit reached", 1, 0},
        ServiceAnswerCase{"OtherFaultWithDetail", 500,
                          "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault>"
                          "<faultcode>S:Server</faultcode><faultstring> Tarih \n hatalı </faultstring>"
                          "<detail><neden>Geçersiz</neden><alan>parametreler</alan></detail></S:Fault></S:Body>"
                          "</S:Envelope>",
                          PostFailure::Other, "HTTP 500 @ @URL@: Tarih hatalı (Geçersiz parametreler)", 6, 6},
        ServiceAnswerCase{"Soap12Fault", 500,
                          "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
                          "<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
                          "xml:lang=\"tr\">Servis meşgul</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>",
                          PostFailure::Other, "HTTP 500 @ @URL@: Servis meşgul", 6, 6},
        ServiceAnswerCase{"OtherFaultInA200", 200, testing::ServiceFault("Sorgu hatalı"), PostFailure::Other,
                          "HTTP 200 @ @URL@: Sorgu hatalı", 6, 6}),
    [](const auto& info) { return std::string(info.param.name); });

class RetrySequence : public ::testing::TestWithParam<int> {};

// The server always fails, so the client runs through its whole plan and the recorded requests and
// pauses show the exact order.
TEST_P(RetrySequence, EachSoapActionIsTriedRetriesPlusOneTimesWithGrowingPauses) {
  const int retries = GetParam();
  std::string words;
  // Three hundred repeats go far beyond the 500-byte cut, and the line break inside checks that
  // spaces are collapsed before cutting.
  for (int i = 0; i < 300; ++i) words += "Servis \n geçici olarak kullanılamıyor. ";
  const std::string fault = "<soapenv:Envelope><soapenv:Body><soapenv:Fault><faultstring>" + words +
                            "</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>";
  // The third SOAPAction form is empty, and only the raw server keeps a header without a value.
  RawHttpServer server(500, fault);
  PauseRecorder pauses;
  auto client = ClientFor({server.Url()}, &pauses);
  client->Retries = retries;

  auto prices = client->FetchDay({}, kDay);
  ASSERT_FALSE(prices.ok());
  EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
  // The fault's own words, not its markup, cut like any answer.
  EXPECT_EQ(prices.error().Text(), "HTTP 500 @ " + server.Url() + ": " + CutBytes(CollapseSpaces(words), 500));

  std::vector<std::string> actions;
  for (const auto& r : server.Requests()) {
    ASSERT_TRUE(r.Header("SOAPAction").has_value());  // sent even when empty
    actions.push_back(*r.Header("SOAPAction"));
  }
  std::vector<std::string> want_actions;
  std::vector<std::chrono::milliseconds> want_pauses;
  // The forms are the outer loop: one form uses up its tries before the next begins. The pause
  // grows with each try and starts over for each form, with none between forms. With 2 retries
  // that is 9 requests and the pauses 800, 1600 ms three times; with 0 it is 3 requests and no
  // pause.
  for (const char* action : {"\"genelSorgu\"", "genelSorgu", ""}) {
    for (int k = 0; k <= retries; ++k) {
      want_actions.push_back(action);
      if (k < retries) want_pauses.push_back(800ms * (k + 1));
    }
  }
  EXPECT_EQ(actions, want_actions);
  EXPECT_EQ(pauses.Pauses(), want_pauses);
  // An address that answered only with faults is not remembered as working.
  EXPECT_EQ(client->WorkingEndpoint(), "");
}

INSTANTIATE_TEST_SUITE_P(Retries, RetrySequence, ::testing::Values(0, 1, 2));

// An address that can't be reached is given up after one request, without a pause or the other
// SOAPAction forms. An address that answers with an error is treated differently and gets every
// try.
TEST(FetchDay, UnreachableAddressCostsOneRequestAndTheWorkingOneIsTriedFirstNextDay) {
  HangUpServer hang_up;
  const std::string refusing = RefusingUrl();
  for (const std::string& dead : {refusing, hang_up.Url()}) {
    SCOPED_TRACE(dead);
    // The good server is new in each round, so its counts start at zero. The hang-up server
    // outlives the rounds, which is why its count is taken as a difference.
    FakeSoapServer good;
    PauseRecorder pauses;
    auto client = ClientFor({dead, good.Url()}, &pauses);
    const int accepted_before = hang_up.Accepted();

    ASSERT_TRUE(client->FetchDay({}, kDay).ok());
    EXPECT_TRUE(pauses.Pauses().empty());
    EXPECT_EQ(good.RequestCount(), 1u);
    EXPECT_EQ(client->WorkingEndpoint(), good.Url());
    // The remembered address moves ahead of the primary one, and the dead address stays in the
    // list behind it.
    EXPECT_EQ(client->EndpointList(), (std::vector<std::string>{good.Url(), dead}));

    ASSERT_TRUE(client->FetchDay({}, kNextDay).ok());
    EXPECT_EQ(good.RequestCount(), 2u);
    if (dead == hang_up.Url()) {
      // Both days together cost the dead address one connection, as the second day starts at the
      // good one. A refusing port has no counter, so this is checked for the hang-up server only.
      EXPECT_EQ(hang_up.Accepted() - accepted_before, 1);
    }
  }
}

// The connection is kept for the next fetch; once the server has closed it,
// the next day goes over a new one and costs no failure or retry.
TEST(FetchDay, AKeptConnectionTheServerHasClosedIsNotUsedAgain) {
  // The answer doesn't announce that the connection will close, so the client can't learn it from
  // the headers and has to notice the closed socket itself.
  RawHttpServer server(200, testing::SoapAnswer(testing::RecordsXml({{"Motorin", "TL/lt", "47,12"}})),
                       /*says_close=*/false);
  PauseRecorder pauses;
  auto client = ClientFor({server.Url()}, &pauses);
  for (const core::Date& day : {kDay, kNextDay}) {
    auto prices = client->FetchDay({}, day);
    ASSERT_TRUE(prices.ok()) << prices.error().Text();
  }
  // Two requests and no pause mean that the second day succeeded at its first try. A failed try on
  // the dead connection followed by a retry would have left a pause.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(pauses.Pauses().empty());
}

TEST(FetchDay, EveryAddressUnreachableGivesTheLastFailure) {
  HangUpServer hang_up;
  auto client = ClientFor({RefusingUrl(), hang_up.Url()});
  auto prices = client->FetchDay({}, kDay);
  ASSERT_FALSE(prices.ok());
  EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
  // Only the start is compared, because the rest is the reason for the failure. The address shown
  // is the last one tried, not the first.
  EXPECT_TRUE(prices.error().Text().starts_with("Post \"" + hang_up.Url() + "\": ")) << prices.error().Text();
  EXPECT_EQ(hang_up.Accepted(), 1);
}

// With an empty list there is nothing to send to, and the day fails with a fixed text instead of a
// transport error.
TEST(FetchDay, NoAddressAtAll) {
  auto client = ClientFor({});
  client->Endpoint.clear();
  auto prices = client->FetchDay({}, kDay);
  ASSERT_FALSE(prices.ok());
  EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
  EXPECT_EQ(prices.error().Text(), "EPDK servisine ulaşılamadı.");
}

TEST(FetchDay, EndpointListPutsWorkingThenPrimaryThenCandidatesWithoutRepeats) {
  FakeSoapServer a, b;
  auto client = ClientFor({});
  client->Endpoint = a.Url();
  // The list holds an empty entry and repeats on purpose. After the primary a, the empty one is
  // skipped, b is added, and the later a and b are dropped, leaving a, b.
  client->Candidates = {"", b.Url(), a.Url(), b.Url()};
  EXPECT_EQ(client->EndpointList(), (std::vector<std::string>{a.Url(), b.Url()}));
  client->Endpoint = b.Url();
  client->Candidates = {a.Url()};
  // The successful fetch makes b both the working and the primary address, and it must still be
  // listed once.
  ASSERT_TRUE(client->FetchDay({}, kDay).ok());
  EXPECT_EQ(client->EndpointList(), (std::vector<std::string>{b.Url(), a.Url()}));
}

TEST(FetchDay, AStopBeforeOrDuringAPauseEndsTheDayWithTheCancellation) {
  // A 503 is an error worth retrying, so the client reaches a pause, where the second block stops
  // it.
  FakeSoapServer server([](const Received&, httplib::Response& res) { res.status = 503; });
  {
    std::stop_source stop;
    // The stop is already set when the fetch begins, so nothing may reach the server.
    stop.request_stop();
    auto client = ClientFor({server.Url()});
    auto prices = client->FetchDay(stop.get_token(), kDay);
    ASSERT_FALSE(prices.ok());
    EXPECT_EQ(prices.error().Text(), "İstek iptal edildi.");
    EXPECT_EQ(server.RequestCount(), 0u);
  }
  {
    std::stop_source stop;
    auto client = ClientFor({server.Url()});
    // The hook sets the stop from inside the first pause and returns false, the sign that the
    // pause was cut short. The single request counted below shows that no retry followed it.
    client->Pause = [&](std::chrono::milliseconds, std::stop_token token) {
      stop.request_stop();
      return !token.stop_requested();
    };
    auto prices = client->FetchDay(stop.get_token(), kDay);
    ASSERT_FALSE(prices.ok());
    EXPECT_EQ(prices.error().Text(), "İstek iptal edildi.");
    EXPECT_EQ(server.RequestCount(), 1u);
  }
}

TEST(FetchDay, AnswerHeadersLaterThanTheLimitCountAsUnreachable) {
  // The slow server answers only once the fetch has returned (or after 30 s),
  // and the limit leaves the good server ample time on a loaded machine.
  std::promise<void> fetched;
  // The handler is stored in a std::function, which needs a copyable callable. A plain future can
  // only be moved, so a shared one is captured.
  std::shared_future<void> done = fetched.get_future().share();
  FakeSoapServer slow([done](const Received&, httplib::Response& res) {
    // The 30 s bound lets the handler end by itself, as the server's destructor joins the thread
    // that runs it.
    done.wait_for(30s);
    // The late answer is a valid one, so a client that waited for it would succeed here and leave
    // the good server unasked.
    FakeSoapServer::TwoPrices({}, res);
  });
  FakeSoapServer good;
  PauseRecorder pauses;
  auto client = ClientFor({slow.Url(), good.Url()}, &pauses);
  client->HttpTransport.ResponseHeaderTimeout = 2s;

  auto prices = client->FetchDay({}, kDay);
  // This comes before the checks: a failed ASSERT returns at once, and the slow handler would then
  // hold up the server's shutdown until its 30 s ran out.
  fetched.set_value();
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  EXPECT_EQ(slow.RequestCount(), 1u);
  // Had the client waited for the slow answer, it would have taken it and
  // never asked here; no clock is read, so a loaded machine cannot fail it.
  EXPECT_EQ(good.RequestCount(), 1u);
  EXPECT_EQ(client->WorkingEndpoint(), good.Url());
  EXPECT_TRUE(pauses.Pauses().empty());
}

TEST(FetchDay, BodyBeyondTheLimitIsCutNotFailed) {
  FakeSoapServer server([](const Received&, httplib::Response& res) {
    // The envelope is complete within the first bytes and is followed by 2 MiB of spaces. Cutting
    // at 4096 bytes therefore loses padding only, and the answer can still be read.
    res.set_content(
        testing::SoapAnswer(testing::RecordsXml({{"Motorin", "TL/lt", "47,12"}})) + std::string(2 << 20, ' '),
        "text/xml");
  });
  PauseRecorder pauses;
  auto client = ClientFor({server.Url()}, &pauses);
  client->MaxBodyBytes = 4096;
  auto prices = client->FetchDay({}, kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  ASSERT_EQ(prices->size(), 1u);
  // The service's decimal comma is read as a point: "47,12" becomes 47.12.
  EXPECT_EQ(prices->front().Fiyat.PlainText(), "47.12");
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(FetchDay, AnAnswerThatDoesNotReadIsRetriedLikeAnHttpError) {
  // The status is a plain success with an empty body, so the failure comes from reading the
  // answer, not from HTTP.
  FakeSoapServer server([](const Received&, httplib::Response& res) { res.set_content("", "text/xml"); });
  PauseRecorder pauses;
  auto client = ClientFor({server.Url()}, &pauses);
  auto prices = client->FetchDay({}, kDay);
  ASSERT_FALSE(prices.ok());
  EXPECT_EQ(prices.error().Text(), "EPDK boş cevap döndürdü.");
  // Three SOAPAction forms with two tries each give 6 requests, and the one pause between the
  // tries of each form gives 3.
  EXPECT_EQ(server.RequestCount(), 6u);
  EXPECT_EQ(pauses.Pauses().size(), 3u);
}

}  // namespace
}  // namespace zorvet::epdk
