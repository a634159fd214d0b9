#pragma once
// Brings the three official statements into the contract's chain: corrected
// or added with the official figures, the chain repaired and verified,
// statements linked to the work file, documents made and regenerated. Always
// after a full backup of the archive service.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "seed/progress.hpp"
#include "seed/record_set.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"

namespace zorvet::seed {

struct ChainRow {
  std::string HakedisNo, Period, NetTotal, CumulativeNet, Status;
};

struct IntegrationResult {
  int64_t ContractID = 0;
  int64_t FileID = 0;
  std::string FileNo;
  int Added = 0;
  int Corrected = 0;
  int Renumbered = 0;
  int Deduped = 0;
  int Documents = 0;
  std::vector<ChainRow> Chain;

  std::string Summary() const;
};

struct IntegrationRun {
  IntegrationResult result;
  core::Status status;
};

// Takes the safety backup first ("Dolmira 2026 entegrasyonu öncesi"); without
// an archive service, or when the backup fails, nothing is changed and the
// error reads "Entegrasyon öncesi yedek alınamadı, entegrasyon yapılmadı: ...".
// The backup's outcome is written to the progress log.
IntegrationRun IntegrateDolmira2026(store::Store& s, ArchiveService* archive, const std::filesystem::path& user_root,
                                    const Progress& progress = {});

// Whether the stored goods, price-difference or net total differs from the official one.
bool periodTotalsDiffer(const store::HakedisRecordRow& stored, const OfficialStatement& st);
// The first statement of the set that is missing, misnumbered or off its
// official totals (a UserInputError), or success.
core::Status verifyOfficialChain(store::Store& s, int64_t contract_id);
// Writes the workbooks of the set that are missing on disk.
core::Status ensureReports(store::Store& s, int64_t contract_id, int64_t file_id,
                           const std::filesystem::path& user_root, const store::Contract& contract);

// "Mart 1 / Nisan 2 / Mayıs 3"
std::string ExpectedNumbers();
std::vector<ChainRow> PlannedChain();

}  // namespace zorvet::seed
