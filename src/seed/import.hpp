#pragma once
// The one-time import of the three official statements: contract, work file,
// signatures, statements, workbooks, report log entries, versions and the
// completion marker. A later run completes what is missing and never
// overwrites a stored statement.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "seed/progress.hpp"
#include "seed/record_set.hpp"
#include "store/store.hpp"

namespace zorvet::seed {

struct ImportResult {
  std::string Status;  // "completed" or "already_imported"
  int64_t ContractID = 0;
  int64_t FileID = 0;
  std::string FileNo;
  int New = 0;
  int Existing = 0;
  int Reports = 0;

  std::string Summary() const;
  // The state in Turkish words: "tamamlandı" or "zaten içe aktarılmış".
  std::string StatusText() const;
};

struct ImportRun {
  ImportResult result;
  core::Status status;
};

// `archive` may be null: no versions are archived then.
ImportRun ImportDolmira2026(store::Store& s, ArchiveService* archive, const std::filesystem::path& user_root,
                            const Progress& progress = {});

// The result to give when the marker shows a complete import whose
// statements and workbooks are all still there.
std::optional<ImportResult> alreadyImported(store::Store& s, const std::filesystem::path& user_root);

// The first disagreement between the calculation and the statement.
core::Status assertPeriodTotals(const std::string& number, const core::HakedisSummary& summary,
                                const OfficialStatement& st);
core::Status assertExpected(const std::string& number, const core::HakedisSummary& summary,
                            const OfficialStatement& st);

// The id of the newest logged hakediş report of the contract and number; 0 when none.
core::Result<int64_t> matchingReportOperation(store::Store& s, int64_t contract_id, const std::string& hakedis_no);

}  // namespace zorvet::seed
