/*
 * Translates libcurl's three kinds of error code (transfer, multi handle and URL) into Turkish
 * reasons for the user. Each function first sends libcurl's own English wording to the diagnostics
 * through Log, then returns the translation, so details lost in the short text can still be found
 * in the log.
 */
#include "epdk/curl_reasons.hpp"

#include "core/diagnostics.hpp"
#include "epdk/curl_library.hpp"

namespace zorvet::epdk {

namespace {

// Only reached once a session has loaded the library.
const CurlLibrary& Curl() { return *LoadCurl(nullptr); }

// Writes "libcurl: <own> (<detail>)". The parentheses are left out when the detail is empty or
// only repeats libcurl's own text.
void Log(std::string_view own, std::string_view detail) {
  std::string line = "libcurl: ";
  line += own;
  if (!detail.empty() && detail != own) {
    line += " (";
    line += detail;
    line += ")";
  }
  core::Diagnostic(line);
}

}  // namespace

std::string CurlReason(CURLcode code, std::string_view detail) {
  // Logged before the switch, so codes that share one reason below can still be told apart in the
  // log.
  Log(Curl().easy_strerror(code), detail);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "adresin protokolü desteklenmiyor";
    case CURLE_URL_MALFORMAT:
      return "adres geçersiz";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "vekil sunucunun adı çözülemedi";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "sunucunun adı çözülemedi";
    case CURLE_COULDNT_CONNECT:
      return "sunucuya bağlanılamadı";
    case CURLE_WEIRD_SERVER_REPLY:
      return "sunucunun cevabı anlaşılamadı";
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return "HTTP/2 bağlantısında hata oluştu";
    case CURLE_PARTIAL_FILE:
      return "cevap eksik geldi";
    // libcurl gives this code when the write callback takes fewer bytes than it was offered, so
    // the receiving side ended the transfer.
    case CURLE_WRITE_ERROR:
      return "cevap alınırken kesildi";
    case CURLE_OUT_OF_MEMORY:
      return "bellek yetersiz";
    case CURLE_OPERATION_TIMEDOUT:
      return "süre aşıldı";
    // A callback of the program asked libcurl to stop, so this is worded as a stop and not as a
    // network fault.
    case CURLE_ABORTED_BY_CALLBACK:
      return "istek durduruldu";
    case CURLE_TOO_MANY_REDIRECTS:
      return "çok fazla yönlendirme";
    case CURLE_GOT_NOTHING:
      return "sunucu cevap vermeden bağlantıyı kapattı";
    case CURLE_SEND_ERROR:
      return "veri gönderilemedi";
    case CURLE_RECV_ERROR:
      return "veri alınamadı";
    case CURLE_SSL_CONNECT_ERROR:
      return "güvenli bağlantı (TLS) kurulamadı";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "sunucunun sertifikası doğrulanamadı";
    case CURLE_SSL_CACERT_BADFILE:
      return "güvenilen sertifikalar okunamadı";
    // Problems with the local TLS setup or its shutdown share one reason, apart from the failed
    // handshake, unverified certificate and unreadable trust store above.
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return "güvenli bağlantı (TLS) ayarlanamadı";
    case CURLE_BAD_CONTENT_ENCODING:
      return "cevabın sıkıştırması açılamadı";
    case CURLE_UNKNOWN_OPTION:
    case CURLE_NOT_BUILT_IN:
    case CURLE_BAD_FUNCTION_ARGUMENT:
      return "bağlantı ayarı yapılamadı";
    case CURLE_PROXY:
      return "vekil sunucu bağlantıyı kabul etmedi";
    default:
      // The number is the only clue the user sees for a code without a case: CURLE_HTTP3, for
      // example, reads "bağlantı hatası 95".
      return "bağlantı hatası " + std::to_string(static_cast<int>(code));
  }
}

std::string CurlMultiReason(CURLMcode code) {
  Log(Curl().multi_strerror(code), {});
  // Only lack of memory has its own wording; other multi codes show their number.
  if (code == CURLM_OUT_OF_MEMORY) return "bellek yetersiz";
  return "bağlantı havuzu hatası " + std::to_string(static_cast<int>(code));
}

// Every URL code gives the same reason, so which part of the address was rejected appears only in
// the log, in libcurl's words.
std::string CurlUrlReason(CURLUcode code) {
  Log(Curl().url_strerror(code), {});
  return "adres okunamadı";
}

}  // namespace zorvet::epdk
