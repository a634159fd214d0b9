// The service's failure answers read by their own words, and what each means.
#include <gtest/gtest.h>

#include "epdk/fault.hpp"
#include "fake_soap_server.hpp"

namespace zorvet::epdk {
namespace {

// One answer and how it must be read. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct FaultCase {
  const char* name;
  long status;
  std::string body;
  bool is_fault;
  std::string words;  // ServiceWords of the fault read
  FaultKind kind;
};
// Googletest finds this by its signature and prints the name in place of the struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ReadsFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadsFault, ByItsWordsAndKind) {
  const auto& c = GetParam();
  const auto fault = ReadFault(c.body);
  // This must be an ASSERT: when the two disagree, the words and kind below would be compared for
  // the wrong sort of answer.
  ASSERT_EQ(fault.has_value(), c.is_fault);
  if (fault) EXPECT_EQ(ServiceWords(*fault), c.words);
  // Classification also runs without a fault, because the status alone can decide: 429 with an
  // empty body is still Throttled.
  EXPECT_EQ(ClassifyFault(c.status, fault), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsFault,
    ::testing::Values(
        FaultCase{"Refusal", 500, testing::kRefusalFault, true, "Sorgu Yetkisi Yok! (Bu sorgu icin yetkiniz yok!)",
                  FaultKind::Refused},
        FaultCase{"RefusalInOtherCaseWithoutDetail", 500, testing::ServiceFault("  sorgu yetkisi  YOK "), true,
                  "sorgu yetkisi YOK", FaultKind::Refused},
        FaultCase{"GatewayThrottling", 429, testing::kThrottledBody, true,
                  "Because of reaching Throttling limit, message is BLOCKED!", FaultKind::Throttled},
        FaultCase{"GatewayJsonWithEscapes", 503,
                  " {\"fault\": {\"code\": 1, \"faultString\" : \"Kota a\\u015f\\u0131ld\\u0131 \\\"throttled\\\" "
                  "\\ud83d\\ude00\"}}",
                  true, "Kota aşıldı \"throttled\" \U0001F600", FaultKind::Throttled},
        FaultCase{"ThrottlingSoapFault", 500, testing::ServiceFault("Message THROTTLED out"), true,
                  "Message THROTTLED out", FaultKind::Throttled},
        FaultCase{"TooManyRequestsWithoutFault", 429, "", false, "", FaultKind::Throttled},
        FaultCase{"DetailSameAsString", 500,
                  "<Envelope><Body><Fault><faultcode>x</faultcode><faultstring>Hata</faultstring>"
                  "<detail> Hata </detail></Fault></Body></Envelope>",
                  true, "Hata", FaultKind::Other},
        FaultCase{"FaultWithoutString", 500, "<Fault>  bozuk  </Fault>", false, "", FaultKind::Other},
        FaultCase{"NoFaultAtAll", 500, "<html>Hata</html>", false, "", FaultKind::Other},
        FaultCase{"JsonWithoutFaultString", 500, "{\"error\":\"x\"}", false, "", FaultKind::Other}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvet::epdk
