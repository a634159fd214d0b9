/*
 * Gives writers and readers of the shared maps one spelling for each member name, grouped by the
 * kind of map it belongs to. HakedisRecordToMap writes under the header names and
 * DeductionItemToMap under the deduction names, while lookups such as MapFind take the same
 * constants as keys. A wrong text here still compiles, and the readers do not fail on it: the
 * value merely reads as missing, empty or 0. The constants are plain pointers, so compare their
 * contents, not the pointers, with a key met at run time.
 */
#pragma once
// The names of the members of the loosely typed maps the statement screens,
// the calculation, the store and the documents share. The texts are stored
// data (JSON payloads, saved headers): they never change; a misspelt name
// does not compile.

namespace zorvet::core::keys {

// The statement header (core::Meta): what the statement screen fills, the
// totals a saved statement carries, and the members of a stored record as the
// history reads it back.
namespace header {
inline constexpr const char* kAcceptanceDate = "acceptance_date";
inline constexpr const char* kAcceptanceNo = "acceptance_no";
inline constexpr const char* kAdditionalContractAmount = "additional_contract_amount";
inline constexpr const char* kAdditionalContractDate = "additional_contract_date";
inline constexpr const char* kAdditionalContractNo = "additional_contract_no";
inline constexpr const char* kAdvanceDeductedTotal = "advance_deducted_total";
inline constexpr const char* kAdvanceGivenTotal = "advance_given_total";
// This text is also the deduction key deduction::kAdvanceOffset, and the same holds for
// kDelayPenalty, kPreviousDeduction and kOther. The remaining deductions have a header name that
// differs from their key, so a header name cannot be used as a deduction key in general.
inline constexpr const char* kAdvanceOffset = "advance_offset";
inline constexpr const char* kApplicationYear = "application_year";
inline constexpr const char* kAutosaveAt = "autosave_at";
// The row namespace has the same text for a member of a single row. The two live in different
// maps, so a header must not be searched with a row's meaning in mind.
inline constexpr const char* kContractAmount = "contract_amount";
inline constexpr const char* kContractAmountVATMode = "contract_amount_vat_mode";
inline constexpr const char* kContractDate = "contract_date";
inline constexpr const char* kContractID = "contract_id";
inline constexpr const char* kContractIncreaseAmount = "contract_increase_amount";
inline constexpr const char* kContractIncreaseDate = "contract_increase_date";
inline constexpr const char* kContractIncreaseNo = "contract_increase_no";
inline constexpr const char* kContractNo = "contract_no";
// HakedisRecordToMap stores the contract total under this name and the price difference under
// kPriceDiffTotal, but the net, VAT and gross totals under their "current_" names. Code reading a
// record's map back has to follow that mix; kCurrentContractTotal is a different member.
inline constexpr const char* kContractTotal = "contract_total";
inline constexpr const char* kContractorName = "contractor_name";
inline constexpr const char* kCumulativeContractTotal = "cumulative_contract_total";
inline constexpr const char* kCumulativeNetTotal = "cumulative_net_total";
inline constexpr const char* kCumulativePriceDiffTotal = "cumulative_price_diff_total";
inline constexpr const char* kCurrentContractTotal = "current_contract_total";
inline constexpr const char* kCurrentGrossTotal = "current_gross_total";
// Not interchangeable with kNetTotal or kRowNetTotal: a record's map carries this one and
// kRowNetTotal side by side, each filled from its own field.
inline constexpr const char* kCurrentNetTotal = "current_net_total";
inline constexpr const char* kCurrentPriceDiffTotal = "current_price_diff_total";
inline constexpr const char* kCurrentVATTotal = "current_vat_total";
inline constexpr const char* kDeductionAmount = "deduction_amount";
// A record's map has this member even when its kItems is absent. It is also a separate member from
// kDeductions, so a value stored under one is not found under the other.
inline constexpr const char* kDeductionItems = "deduction_items";
inline constexpr const char* kDeductionNote = "deduction_note";
inline constexpr const char* kDeductions = "deductions";
inline constexpr const char* kDelayPenalty = "delay_penalty";
inline constexpr const char* kDeliveryDate = "delivery_date";
inline constexpr const char* kDepartmentName = "department_name";
inline constexpr const char* kDurationText = "duration_text";
// The header has several closing dates under separate names: this one, kPeriodEnd, kFinishDate and
// kRevisedFinishDate. HakedisRecordToMap fills only this one, paired with kStartDate.
inline constexpr const char* kEndDate = "end_date";
inline constexpr const char* kExtensionDate = "extension_date";
inline constexpr const char* kExtensionDays = "extension_days";
inline constexpr const char* kExtensionNo = "extension_no";
inline constexpr const char* kFileID = "file_id";
inline constexpr const char* kFilePath = "file_path";
inline constexpr const char* kFinishDate = "finish_date";
inline constexpr const char* kFuelFilter = "fuel_filter";
inline constexpr const char* kGrossTotal = "gross_total";
inline constexpr const char* kHakedisNo = "hakedis_no";
inline constexpr const char* kHakedisStatus = "hakedis_status";
inline constexpr const char* kIdareName = "idare_name";
inline constexpr const char* kIncomeTaxRate = "income_tax_rate";
inline constexpr const char* kInvoiceAmount = "invoice_amount";
inline constexpr const char* kInvoiceDate = "invoice_date";
inline constexpr const char* kInvoiceNo = "invoice_no";
// Optional in a record's map: HakedisRecordToMap writes it as a list only when there are items, so
// a reader has to take a missing member as an empty list.
inline constexpr const char* kItems = "items";
// The constant's name and its text differ here: the stored member is "kdv_rate", and a search of
// saved data for "vat_rate" finds nothing. pricediff::kVATRate has the same text.
inline constexpr const char* kVATRate = "kdv_rate";
inline constexpr const char* kLastAction = "last_action";
inline constexpr const char* kMachineRentalDeduction = "machine_rental_deduction";
inline constexpr const char* kMovableDate = "movable_date";
inline constexpr const char* kMovableNo = "movable_no";
inline constexpr const char* kNetTotal = "net_total";
inline constexpr const char* kOther = "other";
inline constexpr const char* kOtherDeduction = "other_deduction";
inline constexpr const char* kPayableTotal = "payable_total";
inline constexpr const char* kPeriodEnd = "period_end";
inline constexpr const char* kPeriodStart = "period_start";
inline constexpr const char* kPreparedBy = "prepared_by";
inline constexpr const char* kPreparedTitle = "prepared_title";
inline constexpr const char* kPreviousContractTotal = "previous_contract_total";
inline constexpr const char* kPreviousDeduction = "previous_deduction";
inline constexpr const char* kPreviousNetTotal = "previous_net_total";
inline constexpr const char* kPreviousPriceDiffTotal = "previous_price_diff_total";
inline constexpr const char* kPreviousTotal = "previous_total";
inline constexpr const char* kPriceDiffGuaranteeDeduction = "price_diff_guarantee_deduction";
inline constexpr const char* kPriceDiffTotal = "price_diff_total";
inline constexpr const char* kProjectNo = "project_no";
inline constexpr const char* kPurchaseOfficer = "purchase_officer";
inline constexpr const char* kPurchaseOfficerTitle = "purchase_officer_title";
inline constexpr const char* kRealizationOfficer = "realization_officer";
inline constexpr const char* kRealizationTitle = "realization_title";
inline constexpr const char* kRecordID = "record_id";
inline constexpr const char* kReportDate = "report_date";
inline constexpr const char* kRevisedFinishDate = "revised_finish_date";
inline constexpr const char* kRowNetTotal = "row_net_total";
inline constexpr const char* kRows = "rows";
// The matching deduction key is the shorter "sgk". The machine rental and price difference
// guarantee names also carry a "_deduction" ending that their keys lack, and the income tax, stamp
// tax and VAT withholding names end in "_rate".
inline constexpr const char* kSGKDeduction = "sgk_deduction";
inline constexpr const char* kSpendingOfficer = "spending_officer";
inline constexpr const char* kSpendingTitle = "spending_title";
inline constexpr const char* kStampTaxRate = "stamp_tax_rate";
inline constexpr const char* kStartDate = "start_date";
inline constexpr const char* kStatus = "status";
inline constexpr const char* kSummary = "summary";
inline constexpr const char* kTenderDate = "tender_date";
inline constexpr const char* kTenderDecisionDate = "tender_decision_date";
inline constexpr const char* kTenderDecisionNo = "tender_decision_no";
inline constexpr const char* kTotalLiters = "total_liters";
inline constexpr const char* kVATTotal = "vat_total";
inline constexpr const char* kVATWithholdingRate = "vat_withholding_rate";
inline constexpr const char* kWorkName = "work_name";
}  // namespace header

// One row of the hakediş engine (core::Row): a fuel or work line with its
// amounts. Several amounts are read under more than one name; the older
// names stay readable.
namespace row {
// Where RowDecimal is given several of these names, their order decides the result: the first one
// holding a filled value wins, even if that value is no number. With {kLiters, kQuantity}, a row
// holding "5" and "7" under them gives 5, and the 7 is not looked at.
inline constexpr const char* kA1Net = "a1_net";
inline constexpr const char* kA2Net = "a2_net";
// The same text names the amount of a deduction item, so the member alone does not tell a row from
// a deduction.
inline constexpr const char* kAmount = "amount";
inline constexpr const char* kBirimFiyat = "birim_fiyat";
inline constexpr const char* kContractAmount = "contract_amount";
inline constexpr const char* kContractPrice = "contract_price";
inline constexpr const char* kContractVAT = "contract_vat";
inline constexpr const char* kCurrentNet = "current_net";
inline constexpr const char* kEndDate = "end_date";
inline constexpr const char* kEpdkGross = "epdk_gross";
inline constexpr const char* kFiyatFarki = "fiyat_farki";
inline constexpr const char* kFuelName = "fuel_name";
inline constexpr const char* kGrossAmount = "gross_amount";
inline constexpr const char* kLiters = "liters";
inline constexpr const char* kMalTutari = "mal_tutari";
inline constexpr const char* kMiktar = "miktar";
inline constexpr const char* kNetAmount = "net_amount";
inline constexpr const char* kPriceDiff = "price_diff";
inline constexpr const char* kQuantity = "quantity";
inline constexpr const char* kRatio = "ratio";
inline constexpr const char* kRowNo = "row_no";
inline constexpr const char* kRowTotal = "row_total";
inline constexpr const char* kStartDate = "start_date";
inline constexpr const char* kTotal = "total";
inline constexpr const char* kUnit = "unit";
inline constexpr const char* kUnitPrice = "unit_price";
inline constexpr const char* kVAT = "vat";
inline constexpr const char* kVATAmount = "vat_amount";
inline constexpr const char* kYakitTipi = "yakit_tipi";
}  // namespace row

// The price-difference draft's payload and the members of its rows.
namespace pricediff {
// Most of these texts also occur in row or header; only kFileNo and kFirma are found in this
// namespace alone. The shared ones are written out again, not defined through each other, so
// changing one text leaves its twins behind and a value copied between the maps by name would be
// lost.
inline constexpr const char* kA1Net = "a1_net";
inline constexpr const char* kA2Net = "a2_net";
inline constexpr const char* kContractPrice = "contract_price";
inline constexpr const char* kEndDate = "end_date";
inline constexpr const char* kEpdkGross = "epdk_gross";
inline constexpr const char* kFileID = "file_id";
inline constexpr const char* kFileNo = "file_no";
inline constexpr const char* kFirma = "firma";
inline constexpr const char* kFuelFilter = "fuel_filter";
inline constexpr const char* kVATRate = "kdv_rate";
inline constexpr const char* kLiters = "liters";
inline constexpr const char* kPriceDiff = "price_diff";
// The payload and its rows share this one namespace, so nothing in a constant's name shows at
// which of the two levels it is to be looked up.
inline constexpr const char* kRows = "rows";
inline constexpr const char* kStartDate = "start_date";
inline constexpr const char* kTotal = "total";
inline constexpr const char* kVAT = "vat";
inline constexpr const char* kYakitTipi = "yakit_tipi";
}  // namespace pricediff

// The deductions: the key of each of the ten, and the members of one
// deduction item (the alternative label member "name" included).
namespace deduction {
// These texts serve two purposes: some are values stored under kKey to tell which deduction an
// item is, the others (kKey, kLabel, kName, kAmount) are the item's own member names. An advance
// offset of 100 is thus a map with "key" set to "advance_offset" and "amount" set to 100.
inline constexpr const char* kAdvanceOffset = "advance_offset";
inline constexpr const char* kAmount = "amount";
inline constexpr const char* kDelayPenalty = "delay_penalty";
inline constexpr const char* kIncomeTax = "income_tax";
inline constexpr const char* kKey = "key";
inline constexpr const char* kLabel = "label";
inline constexpr const char* kMachineRental = "machine_rental";
// DeductionItemToMap writes the label under kLabel only, so a map made there has no such member.
inline constexpr const char* kName = "name";
inline constexpr const char* kOther = "other";
inline constexpr const char* kPreviousDeduction = "previous_deduction";
inline constexpr const char* kPriceDiffGuarantee = "price_diff_guarantee";
inline constexpr const char* kSGK = "sgk";
inline constexpr const char* kStampTax = "stamp_tax";
inline constexpr const char* kVATWithholding = "vat_withholding";
}  // namespace deduction

}  // namespace zorvet::core::keys
