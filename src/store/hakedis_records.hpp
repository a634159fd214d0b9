#pragma once
// Stored hakediş statements (hakedis_records with their rows in
// hakedis_record_items) and the two operations every hakediş calculation of
// the system runs through.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "core/value.hpp"

namespace zorvet::store {

class Store;
class SqlRow;

// One stored statement as the list and load operations read it.
struct HakedisRecordRow {
  int64_t ID = 0;
  int64_t ContractID = 0;  // 0 when the contract was deleted
  std::string ContractNo, HakedisNo, PeriodStart, PeriodEnd, ReportDate, InvoiceNo, Status, ContractorName;
  std::string ContractTotal, PriceDiffTotal, NetTotal, VATTotal, GrossTotal, DeductionAmount, PayableTotal,
      CumulativeContractTotal, CumulativePriceDiffTotal, CumulativeNetTotal;
  std::string FilePath;
  std::string Payload;  // "{}" when NULL
  std::string CreatedAt, UpdatedAt;
  std::string WorkName, CompanyName;  // joined; empty when missing
};

// The SELECT of the 26 columns with its joins (records r, contracts c,
// companies co); callers add WHERE/ORDER BY. Read rows with ScanHakedisRecord.
extern const std::string_view kHakedisRecordSelect;
HakedisRecordRow ScanHakedisRecord(const SqlRow& row);

// Creates or replaces in place the statement of (contract, number) with its
// items, all in one transaction. Gives the record id.
core::Result<int64_t> SaveHakedisRecordHeader(Store& s, int64_t contract_id, const std::string& hakedis_no,
                                              const core::Meta& header, const std::vector<core::Row>& rows,
                                              std::string_view status);
// Statements of the contract (> 0) and contract number (non-empty), drafts
// ("Taslak") only when asked, by number read as an integer, then id.
core::Result<std::vector<HakedisRecordRow>> ListHakedisRecords(Store& s, int64_t contract_id,
                                                               std::string_view contract_no, bool include_drafts);
// The statement, absent when no record has the id.
core::Result<std::optional<HakedisRecordRow>> GetHakedisRecord(Store& s, int64_t id);
// Records the document path and the work file (NULL when <= 0).
core::Status SetHakedisRecordFile(Store& s, int64_t record_id, std::string_view file_path, int64_t file_id);
// One above the highest stored number (by contract id, else contract number,
// else over all); 1 when none. A failed query is returned.
core::Result<int64_t> NextHakedisNoForContract(Store& s, int64_t contract_id, std::string_view contract_no);
// Whether a statement has the trimmed number; false for a blank number. A
// failed query is returned.
core::Result<bool> HakedisNoExistsForContract(Store& s, int64_t contract_id, std::string_view contract_no,
                                              std::string_view hakedis_no);
// The history maps of the non-draft statements before the given number.
core::Result<std::vector<core::ValueMap>> ListHakedisEngineHistory(Store& s, int64_t contract_id,
                                                                   std::string_view contract_no,
                                                                   std::string_view hakedis_no);
// The non-draft statements of the contract id before the given number that
// the engine's history leaves out because they carry another contract
// number (one changed since): how many, and those numbers in order of first
// use. None without a contract id (> 0) or a contract number.
struct LeftOutHistory {
  int count = 0;
  std::vector<std::string> contract_nos;
};
core::Result<LeftOutHistory> ListHakedisLeftOutOfHistory(Store& s, int64_t contract_id, std::string_view contract_no,
                                                         std::string_view hakedis_no);
// The record's item maps in row order.
core::Result<std::vector<core::ValueMap>> ListHakedisRecordItems(Store& s, int64_t record_id);

// The summary of one statement against the contract's stored history; reads only.
core::Result<core::HakedisSummary> CalculateHakedisForContract(Store& s, int64_t contract_id,
                                                               const std::string& hakedis_no, const core::Meta& header,
                                                               const std::vector<core::Row>& rows);

struct SavedHakedis {
  int64_t RecordID = 0;
  core::HakedisSummary Summary;
};
// Calculates, saves the statement with its computed totals and marks its
// draft with the status. A failed calculation or save is returned as a failure.
core::Result<SavedHakedis> CalculateAndSaveHakedisRecord(Store& s, int64_t contract_id, const std::string& hakedis_no,
                                                         const core::Meta& header, const std::vector<core::Row>& rows,
                                                         std::string_view status, std::string_view file_path);

}  // namespace zorvet::store
