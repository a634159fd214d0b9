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
#include "report/options.hpp"

namespace zorvet::report {

// Writes the workbook of the rows with liters to the path (the folder must
// exist), replacing a file there. UserInputError "Excel oluşturmak için önce
// fiyat farkı satırı bulunmalı." without rows, "Excel tablosuna yazılacak litre
// girilmiş satır yok. Boş veya 0 litreli satırlar rapora eklenmez." when none
// has liters; else the workbook writer's failure, if any.
core::Status ExportPriceDifferenceXLSX(const std::vector<core::PriceDiffRow>& rows, const std::filesystem::path& path,
                                       std::string_view firm, const core::Decimal& contract_price,
                                       const PriceDiffOptions& options,
                                       const core::Clock& clock = core::DefaultClock(),
                                       const WorkbookOptions& workbook = {});

}  // namespace zorvet::report
