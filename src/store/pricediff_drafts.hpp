#pragma once
// Price-difference drafts: the saved working state of the price-difference
// window, one per work file, period and fuel filter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "store/store.hpp"

namespace zorvet::store {

// One period group of the window; the amounts in plain decimal text, the
// liters as typed (Turkish number text).
struct PriceDraftRow {
  std::string StartDate;
  std::string EndDate;
  std::string YakitTipi;
  std::string EpdkGross;
  std::string A2Net;
  std::string Liters;
  std::string ContractPrice;
  std::string A1Net;
  std::string PriceDiff;
  std::string VAT;
  std::string Total;
};

struct PriceDraftPayload {
  int64_t FileID = 0;
  std::string FileNo;
  std::string StartDate;
  std::string EndDate;
  std::string FuelFilter;
  std::string Firma;
  std::string ContractPrice;
  std::string A1Net;
  std::string KDVRate;
  std::vector<PriceDraftRow> Rows;
};

struct PriceDifferenceDraft {
  int64_t ID = 0;
  int64_t FileID = 0;
  std::string StartDate;  // year-month-day as stored
  std::string EndDate;
  std::string FuelFilter;
  std::string Firma;
  std::string ContractPrice;
  std::string A1Net;
  std::string KDVRate;
  std::string Status;
  std::string TotalLiters;
  std::string PriceDiffTotal;
  std::string VATTotal;
  std::string GrandTotal;
  std::string ReportPath;
  std::string CreatedAt;
  std::string UpdatedAt;
  PriceDraftPayload Payload;
};

// Compact JSON with the members in their fixed order; "<", ">" and "&"
// written as \u003c, \u003e and \u0026.
std::string encodePriceDraftPayload(const PriceDraftPayload& payload);
// Unknown keys are ignored; a missing key or one of the wrong type leaves its
// field empty; text that is not JSON gives an empty payload.
PriceDraftPayload decodePriceDraftPayload(std::string_view json);

enum class DraftField { Liters, PriceDiff, VAT, Total };
// Sum of one field over the rows in plain decimal text ("0" for none): the
// liters read as typed Turkish numbers, the amounts as plain decimals with
// "," taken for "."; unreadable texts add nothing.
std::string sumDraftField(const std::vector<PriceDraftRow>& rows, DraftField field);

// An SQL ordering value of a draft timestamp column written with or without
// microseconds, so both forms sort by time (the plain form as ".000000").
std::string draftTimeOrder(std::string_view column);

// Saves the draft of (file, period, fuel filter) and returns it as stored
// (absent when a key text is blank). PriceWorkflowError when file_id <= 0.
core::Result<std::optional<PriceDifferenceDraft>> SavePriceDifferenceDraft(
    Store& store, int64_t file_id, std::string_view start, std::string_view end, std::string_view fuel_filter,
    std::string_view firma, std::string_view contract_price, std::string_view a1_net, const core::Decimal& vat_rate,
    const PriceDraftPayload& payload, std::string_view status, std::string_view report_path);

// The newest draft of exactly this period and filter; with `fallback` the
// file's newest draft when there is none. Absent for file_id <= 0.
core::Result<std::optional<PriceDifferenceDraft>> LoadPriceDifferenceDraft(Store& store, int64_t file_id,
                                                                           std::string_view start, std::string_view end,
                                                                           std::string_view fuel_filter, bool fallback);

// The liters typed for the period (all periods when a bound is blank), one
// row per (start, end, fuel), each from the newest draft that has it.
core::Result<std::vector<core::LiterRow>> LoadPriceDifferenceLiterRows(Store& store, int64_t file_id,
                                                                       std::string_view start, std::string_view end);

// Marks the draft reported with its report path; an unknown id changes nothing.
core::Status MarkPriceDifferenceReported(Store& store, int64_t draft_id, std::string_view report_path);

// The draft with the id; absent for id <= 0 or when there is none.
core::Result<std::optional<PriceDifferenceDraft>> GetPriceDifferenceDraftByID(Store& store, int64_t draft_id);

}  // namespace zorvet::store
