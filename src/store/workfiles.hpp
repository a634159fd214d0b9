#pragma once
// Work files: one numbered file (year/sequence, such as 2026/1) per contract,
// with its events, progress, lock and revision, and how its hakediş continues.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/value.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct WorkFile {
  int64_t ID = 0;
  int FileYear = 0;
  int64_t FileSeq = 0;
  std::string FileNo;
  int64_t ContractID = 0;
  std::string FileName;
  std::string Status;
  bool IsLocked = false;
  int64_t RevisionNo = 0;
  std::string CurrentHakedisNo;
  std::string LastSection;
  std::string LastAction;
  std::string LockedAt;
  std::string ReopenedAt;
  std::string CreatedAt;
  std::string UpdatedAt;
  // Joined from the contract and its company.
  std::string WorkName;
  std::string ContractNo;
  std::string HakedisType;
  std::string CompanyName;
};

struct WorkFileEvent {
  int64_t ID = 0;
  int64_t FileID = 0;
  std::string Action;
  std::string Details;
  std::string CreatedAt;
};

// The status of a locked file reopened for revision: it may be written again.
inline constexpr std::string_view kRevisionOpen = "Revize Açıldı";

struct FileNumber {
  int Year = 0;
  int64_t Seq = 0;
  std::string Text;  // normal form "2026/7"
};

// Parses a typed number: digits alone are a sequence of the default year
// (0: the clock's year), otherwise "yyyy/n". FileNumberError with the
// Turkish message for a blank, malformed, out-of-range year or sequence.
core::Result<FileNumber> NormalizeFileNo(std::string_view typed, int default_year, const core::Clock& clock);

// The next free number of the year (0: current year); sequence 1 when the
// year has none or the query fails.
std::string SuggestNextFileNo(Store& store, int year);

// Lookups give absent, never a failure, when no file matches.
core::Result<std::optional<WorkFile>> GetFile(Store& store, int64_t file_id);
// FileNumberError for a malformed number.
core::Result<std::optional<WorkFile>> GetFileByNo(Store& store, std::string_view typed);
core::Result<std::optional<WorkFile>> GetFileForContract(Store& store, int64_t contract_id);
// Files whose number, name, work, contract number or company contains the
// search; newest number first.
core::Result<std::vector<WorkFile>> ListFiles(Store& store, std::string_view search, std::string_view status);
// The ids of the same list in the same order, for a list read in blocks.
core::Result<std::vector<int64_t>> ListFileIds(Store& store, std::string_view search, std::string_view status);
// The files of the ids, in their order; ids no longer there are left out.
core::Result<std::vector<WorkFile>> GetFiles(Store& store, const std::vector<int64_t>& ids);

struct FileWriteResult {
  WorkFile File;
  std::string Outcome;  // "created" or "updated"
};

// Creates the contract's file or renumbers/renames it, under the conflict
// rules (number held elsewhere, contract bound to another file, locked
// file, take-over of a file with records).
core::Result<FileWriteResult> CreateOrUpdateFile(Store& store, int64_t contract_id, std::string_view typed_no,
                                                 std::string_view file_name, std::string_view status,
                                                 bool allow_takeover);
// The contract's file, created with the next number of the year when missing.
core::Result<WorkFile> EnsureFileForContract(Store& store, int64_t contract_id, int year);

// The file read back after a change; FileManagementError `missing` when gone.
core::Result<WorkFile> reloadFile(Store& store, int64_t file_id, const char* missing);

// Makes the work active: the contract and its file (none when file_id is 0)
// are set together in one write, with the file's "Dosya aktif yapıldı"
// event. A failure changes nothing, so the earlier work stays active whole;
// FileManagementError when the contract or file is missing or the file
// belongs to another contract. Gives the file as now stored, or none.
core::Result<std::optional<WorkFile>> ActivateWork(Store& store, int64_t contract_id, int64_t file_id);
// ActivateWork for the file and its own contract; FileManagementError when missing.
core::Result<WorkFile> SetActiveFile(Store& store, int64_t file_id);
// 0 when none or unreadable.
int64_t GetActiveFileID(Store& store);
core::Result<std::optional<WorkFile>> GetActiveFile(Store& store);
// The file just before (direction < 0) or after in number order; absent when
// there is none or the start file is missing.
core::Result<std::optional<WorkFile>> AdjacentFile(Store& store, int64_t file_id, int direction);

core::Status RecordFileEvent(Store& store, int64_t file_id, std::string_view action, std::string_view details);
// Newest first; limit <= 0 means 100.
core::Result<std::vector<WorkFileEvent>> ListFileEvents(Store& store, int64_t file_id, int limit);
// Blank arguments keep the stored values; an action is also recorded as an event.
core::Status UpdateFileProgress(Store& store, int64_t file_id, std::string_view section, std::string_view hakedis_no,
                                std::string_view action, std::string_view status);

core::Result<WorkFile> LockFile(Store& store, int64_t file_id);
core::Result<WorkFile> OpenRevision(Store& store, int64_t file_id);
// False when missing or unreadable; a locked file only when open for revision.
bool IsFileEditable(Store& store, int64_t file_id);

struct HakedisTransition {
  std::string Mode;  // "resume_draft", "new", "next" or "resume_record"
  std::string HakedisNo;
  WorkFile File;
};
// How the file's hakediş work continues; FileManagementError "Dosya
// bulunamadı." when the file is missing.
core::Result<HakedisTransition> DetermineHakedisTransition(Store& store, int64_t file_id);

// The saved state of one hakediş of the file: the newest draft's payload, else
// the newest statement's, marked with "_source", "_status", "_updated_at".
core::Result<std::optional<core::ValueMap>> LoadHakedisSnapshot(Store& store, int64_t file_id,
                                                                std::string_view hakedis_no);

// Links the contract's statements and drafts with that number to the file.
core::Status AttachHakedisToFile(Store& store, int64_t file_id, int64_t contract_id, std::string_view hakedis_no);

}  // namespace zorvet::store
