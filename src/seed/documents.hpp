#pragma once
// Regeneration of a contract's hakediş workbooks from what the store holds,
// and the one step that writes a hakediş workbook.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "core/value.hpp"
#include "seed/progress.hpp"
#include "store/store.hpp"

namespace zorvet::seed {

struct DocumentResult {
  int Regenerated = 0;
  int Skipped = 0;  // statements without stored calculation rows
  std::vector<std::string> Files;

  std::string Summary() const;
};

// Rewrites the workbook of every non-draft statement of the contract from its
// stored header, rows and totals. A stored path is kept only when it is a
// real ".xlsx" file place under the user-data root's "exports" or
// "history_reports"; every other statement gets a new file in `export_dir`
// and that path is stored. On a failure the result holds what was done.
struct DocumentRun {
  DocumentResult result;
  core::Status status;
};
DocumentRun RegenerateContractDocuments(store::Store& s, int64_t contract_id, const std::filesystem::path& export_dir,
                                        const std::filesystem::path& user_root, const Progress& progress = {});

// Sets the key to the text only when the text is not blank and the header's
// value is.
void fillIfEmpty(core::Meta& header, const std::string& key, std::string_view text);

// Creates the path's folder (with parents) and writes the workbook there,
// through the workbook folder under `user_root`.
core::Status materializeReport(const std::vector<core::Row>& rows, const std::filesystem::path& path,
                               const core::Meta& header, const core::HakedisSummary& summary, const core::Clock& clock,
                               const std::filesystem::path& user_root);

// One part of a file name from a stored text: every character a file name
// cannot hold (\ / : * ? " < > | and control characters) becomes "-", and
// surrounding spaces and dots are trimmed.
std::string safeNamePart(std::string_view text);

// Whether a stored document path may be written over: its canonical place lies
// under <root>/exports or <root>/history_reports, it ends in ".xlsx" and it
// is not a symbolic link.
bool rewritablePath(const std::filesystem::path& path, const std::filesystem::path& user_root);

}  // namespace zorvet::seed
