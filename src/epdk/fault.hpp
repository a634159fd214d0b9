#pragma once
// The service's own failure answers: a SOAP fault, or the JSON body its
// gateway sends when it throttles, and what each means for the fetch.
#include <optional>
#include <string>
#include <string_view>

namespace zorvet::epdk {

// The user's sentence when the service refuses this caller; asking again cannot help.
inline constexpr std::string_view kRefusedText =
    "EPDK servisi bu bilgisayarın sorgusunu reddetti; yeniden denemek sonucu değiştirmez.";
// The user's sentence when the service throttles; the range stops at once.
inline constexpr std::string_view kThrottledText =
    "EPDK servisi sorgu sınırı aşıldığı için isteği engelledi; kalan günler sorgulanmadı, bir süre sonra yeniden "
    "deneyin.";
// Put before the service's own words after one of the sentences above.
inline constexpr std::string_view kServiceWordsJoiner = " Servisin cevabı: ";

struct SoapFault {
  std::string Code;    // faultcode (SOAP 1.2: Code/Value)
  std::string String;  // faultstring (SOAP 1.2: Reason/Text), spaces collapsed
  std::string Detail;  // the texts of detail, spaces collapsed
};

// The fault an answer body carries: a SOAP Fault element with a non-empty
// fault string, or the gateway's {"fault":{"faultString":...}}. None otherwise.
std::optional<SoapFault> ReadFault(std::string_view body);

enum class FaultKind {
  Refused,    // the service does not answer this caller
  Throttled,  // the service's limit of requests was reached
  Other,
};

// What an answer means; an HTTP 429 is throttling whatever its body.
FaultKind ClassifyFault(long status, const std::optional<SoapFault>& fault);

// The fault string and, in brackets, the detail, as the service sent them.
std::string ServiceWords(const SoapFault& fault);

}  // namespace zorvet::epdk
