#pragma once
// The SOAP request for one day and the reading of the service's answer.
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"

namespace zorvet::epdk {

// The query number of the daily average dealer prices.
inline constexpr int kSorguNo = 71;
inline constexpr std::string_view kOperation = "genelSorgu";
inline constexpr std::string_view kPriceSource = "EPDK - En Yüksek İşlem Hacimli 8 Firma Ortalama Bayi Fiyatı";

// The ten-line envelope asking for the day, with `gen` bound to the service namespace.
std::string BuildSoapEnvelope(const core::Date& day, std::string_view service_namespace);

// The prices of one answer body, all dated `day`; an empty "return" gives none.
// EpdkServiceError "EPDK boş cevap döndürdü.", "SOAP/XML cevap okunamadı: ...",
// "SOAP cevabında return alanı bulunamadı. Özet: ..." or "İç veri XML olarak okunamadı: ...".
core::Result<std::vector<core::FuelPrice>> ParseResponse(std::string_view body, const core::Date& day);

// The reader's own words for an XML parser status (pugixml's numbering).
std::string XmlStatusText(int status);

// The words of the text joined by single spaces (Unicode white space).
std::string CollapseSpaces(std::string_view text);

// At most `max_bytes` bytes of the text, never ending inside a UTF-8 sequence.
std::string CutBytes(std::string_view text, std::size_t max_bytes);

}  // namespace zorvet::epdk
