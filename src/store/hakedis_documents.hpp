#pragma once
// Stored statements read back for their documents, and the statements whose
// document has to be produced again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/value.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct StaleDocument {
  int64_t RecordID = 0;
  std::string HakedisNo;
  std::string Period;
  std::string FilePath;  // trimmed; empty when the statement has none
  std::string Reason;
};

struct HakedisPayload {
  std::optional<core::Meta> Header;  // absent when the record does not exist
  std::vector<core::Row> Rows;
};

// The record's header (its payload without "rows") and its calculation rows,
// each the item's stored row or one built from the item's columns.
core::Result<HakedisPayload> HakedisRecordPayload(Store& store, int64_t record_id);

// The record's calculation rows in row order.
core::Result<std::vector<core::Row>> hakedisRecordRows(Store& store, int64_t record_id);

// Non-draft statements of the contract (0 or less: all) whose document is
// missing, unreadable or older than the record.
core::Result<std::vector<StaleDocument>> ListStaleHakedisDocuments(Store& store, int64_t contract_id);

// Whether the trimmed path is not blank and names any file-system entry.
bool pathEntryExists(std::string_view path);
// Whether the path names a regular file (not a folder) that can be examined.
bool fileExists(std::string_view path);
// Whether the stamp (year-month-dayThh:mm:ss, local) is later than the
// file's modification time; true when either cannot be read.
bool recordNewerThanFile(std::string_view updated_at, std::string_view path);

}  // namespace zorvet::store
