// A stored statement payload that is not JSON is told in Turkish; the JSON
// reader's own English goes to the log alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diagnostics_log.hpp"
#include "ui/windows/hakedis_payload.hpp"

namespace zorvet::ui::hakedis {
namespace {

TEST(HakedisPayload, ADamagedPayloadIsToldInTurkish) {
  zorvet::testing::DiagnosticsLog logged;
  for (const char* damaged : {"{\"hakedis_no\": ", "{\"a\": tru}", "nope"}) {
    SCOPED_TRACE(damaged);
    auto read = ReadPayloadExact(damaged);
    ASSERT_FALSE(read.ok());
    const std::string text = read.error().Text();
    EXPECT_EQ(text.rfind("içerik JSON olarak okunamadı (", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 7), ". bayt)") << text;
    EXPECT_EQ(text.find("json"), std::string::npos) << text;
  }
  ASSERT_EQ(logged.lines.size(), 3u);
  EXPECT_EQ(logged.lines[0].rfind("nlohmann_json: [json.exception.parse_error", 0), 0u) << logged.lines[0];
}

}  // namespace
}  // namespace zorvet::ui::hakedis
