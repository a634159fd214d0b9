#pragma once
// The two PDF documents: the price-difference table of a period (landscape)
// and the hakediş report of one statement (portrait).
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "core/pricediff.hpp"
#include "core/value.hpp"
#include "report/options.hpp"

namespace zorvet::report {

// Writes the price-difference table of the rows with liters, replacing a file
// at the path. UserInputError "PDF oluşturmak için litre girilmiş satır
// bulunmalı." when no row has liters; else the writer's failure, if any.
core::Status ExportPriceDifferencePDF(const std::vector<core::PriceDiffRow>& rows, const std::filesystem::path& path,
                                      std::string_view firm, const core::Decimal& contract_price,
                                      const PriceDiffOptions& options);

// Writes the hakediş report of the statement, creating the path's folder and
// replacing a file there; fails only with the writer's failure.
core::Status ExportHakedisPDF(const std::filesystem::path& path, const core::Meta& meta,
                              const core::HakedisSummary& summary, const core::Clock& clock = core::DefaultClock());

}  // namespace zorvet::report
