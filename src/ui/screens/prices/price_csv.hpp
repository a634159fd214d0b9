#pragma once
// The price list as a CSV file a spreadsheet opens directly: UTF-8 with a
// byte-order mark, ";" between fields, a line feed after every line.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"

namespace zorvet::ui {

// One field: a leading apostrophe before a text a spreadsheet would run as a
// formula ("=", "+", "-", "@"; not a lone "-" nor a negative number), then
// quoted when it holds ";", a double quote or a line break, or starts with a
// space.
std::string CsvField(std::string_view text);

// The whole file of the filter's prices in the view ("Günlük" daily, else
// grouped), byte-order mark included.
std::string PriceCsvBytes(const std::vector<core::FuelPrice>& prices, std::string_view filter,
                          const core::Decimal& rate, std::string_view view);

// Writes the bytes to a temporary file beside the path and renames it over
// the path, so a failed write leaves an existing file as it was.
core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// "epdk_fiyatlari_01-03-2026_31-03-2026.csv" from the typed period.
std::string ProposedCsvName(std::string_view start_text, std::string_view end_text);

inline constexpr std::string_view kNothingToExport = "Dışa aktarılacak kayıt yok.";
inline constexpr std::string_view kCsvSaved = "Fiyat listesi CSV olarak kaydedildi.";

}  // namespace zorvet::ui
