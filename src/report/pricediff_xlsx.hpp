#pragma once
// The price-difference workbook: one sheet "AKARYAKIT" with one block per
// fuel (title, header, lines, total, legend, closing sentence, signatures)
// and a grand total when there are two fuels or more.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/pricediff.hpp"
#include "report/pricediff_options.hpp"

namespace zorvet::report {

// Writes the workbook of the rows with liters to the path (the folder must
// exist), replacing a file there. UserInputError "Excel oluşturmak için önce
// fiyat farkı satırı bulunmalı." without rows, "Excel tablosuna yazılacak litre
// girilmiş satır yok. Boş veya 0 litreli satırlar rapora eklenmez." when none
// has liters; else the workbook writer's failure, if any.
core::Status ExportPriceDifferenceXLSX(const std::vector<core::PriceDiffRow>& rows, const std::filesystem::path& path,
                                       std::string_view firm, const core::Decimal& contract_price,
                                       const PriceDiffOptions& options,
                                       const core::Clock& clock = core::DefaultClock());

// The name in a block's total line: trimmed and upper-cased by the general
// (not the Turkish) rules; any benzin that is not kurşunsuz by name becomes
// "KURŞUNSUZ BENZİN 95 OKTAN".
std::string normalizeFuelNameForReport(std::string_view fuel);

// The latest end date of the rows as day.month.year, or today's date when no
// row has one.
std::string reportEndText(const std::vector<core::PriceDiffRow>& rows, const core::Clock& clock);

}  // namespace zorvet::report
