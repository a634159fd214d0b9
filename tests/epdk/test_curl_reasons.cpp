// libcurl's failures read as our Turkish reasons; its own text and its
// error buffer's detail go to the log alone.
#include "epdk/curl_reasons.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epdk/curl_library.hpp"
#include "support/diagnostics_log.hpp"

namespace zorvet::epdk {
namespace {

TEST(CurlReasons, EachCodeReadsAsOurTurkishReason) {
  std::string why;
  // The expected log line below calls easy_strerror through the loaded table, so the test stops
  // here if libcurl can't be loaded.
  ASSERT_NE(LoadCurl(&why), nullptr) << why;
  struct Case {
    CURLcode code;
    std::string reason;
  };
  // The last code has no reason of its own and falls back to "bağlantı hatası " with its number.
  const std::vector<Case> cases = {
      {CURLE_COULDNT_RESOLVE_HOST, "sunucunun adı çözülemedi"},
      {CURLE_COULDNT_CONNECT, "sunucuya bağlanılamadı"},
      {CURLE_OPERATION_TIMEDOUT, "süre aşıldı"},
      {CURLE_PEER_FAILED_VERIFICATION, "sunucunun sertifikası doğrulanamadı"},
      {CURLE_GOT_NOTHING, "sunucu cevap vermeden bağlantıyı kapattı"},
      {CURLE_FTP_WEIRD_PASV_REPLY, "bağlantı hatası " + std::to_string(CURLE_FTP_WEIRD_PASV_REPLY)},
  };
  // The log has to be captured before the first CurlReason call, because the lines are counted
  // from here.
  testing::DiagnosticsLog logged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(CurlReason(c.code), c.reason);
  }
  EXPECT_EQ(CurlReason(CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 1"), "sunucuya bağlanılamadı");
  EXPECT_EQ(CurlMultiReason(CURLM_OUT_OF_MEMORY), "bellek yetersiz");
  // Each call logs one line: six cases and the two calls after them make 8. Index 6 is therefore
  // the call with a detail, which is appended in brackets.
  ASSERT_EQ(logged.lines.size(), cases.size() + 2);
  EXPECT_EQ(logged.lines[cases.size()], std::string("libcurl: ") +
                                            LoadCurl(nullptr)->easy_strerror(CURLE_COULDNT_CONNECT) +
                                            " (Failed to connect to 127.0.0.1 port 1)");
}

}  // namespace
}  // namespace zorvet::epdk
