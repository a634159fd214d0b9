#pragma once
// The hakediş report log (an operation per exported statement) and the
// stored statements of a company listed as documents.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "core/value.hpp"
#include "store/store.hpp"

namespace zorvet::store {

// Logs the exported statement as a "hakedis_report" operation with one row per
// calculation row and removes its draft kept under the older key, all in one
// transaction. Gives the operation's id; nothing remains on a failure.
core::Result<int64_t> SaveHakedisReport(Store& store, const core::Meta& header, const std::vector<core::Row>& rows,
                                        std::string_view file_path, const core::HakedisSummary& summary);

struct CompanyDocument {
  int64_t RecordID = 0;
  int64_t ContractID = 0;
  std::string CompanyName;
  std::string WorkName;
  std::string ContractNo;
  std::string HakedisNo;
  std::string PeriodStart;
  std::string PeriodEnd;
  std::string Status;
  std::string NetTotal;
  std::string PayableTotal;
  std::string FilePath;
  bool FileExists = false;
  std::string UpdatedAt;

  // "start - end", or "-" when both are blank.
  std::string PeriodLabel() const;
};

// Every stored statement (drafts included) of the company's contracts, or of
// all when company_id <= 0; by company, work and statement number.
core::Result<std::vector<CompanyDocument>> ListCompanyDocuments(Store& store, int64_t company_id);

// The record ids of ListCompanyDocuments in its order; reads the listing's
// index and the contracts only, never a statement's row.
core::Result<std::vector<int64_t>> ListCompanyDocumentIds(Store& store, int64_t company_id);
// The query behind ListCompanyDocumentIds; company_id > 0 adds one bound filter.
std::string CompanyDocumentOrderQuery(int64_t company_id);
// The documents of the ids, in the order given; ids without a record are left out.
core::Result<std::vector<CompanyDocument>> GetCompanyDocuments(Store& store, const std::vector<int64_t>& ids);

}  // namespace zorvet::store
