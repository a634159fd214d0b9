#pragma once
// The official hakediş workbook of one statement: "Dizi Pusulası", "Ör No 4",
// "Ör No 4-6", "Ör No 4-7", "Ör No 4-8", "Ör No 5-7 b" and, when the rows carry
// official fuel prices, "Fiyat Farkı Çizelgesi".
#include <filesystem>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "core/value.hpp"
#include "report/options.hpp"

namespace zorvet::report {

// Writes the workbook of the statement to the path, creating its folder and
// replacing an existing file. Fails with UserInputError "Hakediş oluşturmak
// için litre veya tutar girilmiş satır bulunmalı." when no row has liters or
// an amount (nothing is made then), else with the workbook writer's failure.
// Today's date (a statement without a report date) comes from the clock.
core::Status ExportHakedisWorkbook(const std::vector<core::Row>& rows, const std::filesystem::path& path,
                                   const core::Meta& meta, const core::HakedisSummary& summary,
                                   const core::Clock& clock, const WorkbookOptions& options = {});

}  // namespace zorvet::report
