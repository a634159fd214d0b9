#pragma once
// The restore journal: the staged file -> target pairs of a restore's final
// renames, written to the user-data root before the first of them and
// removed after the last, so that a run killed in between is finished by the
// next start (FinishInterruptedRestore in archive.hpp).
#include <filesystem>
#include <vector>

#include "core/errors.hpp"
#include "store/file_steps.hpp"

namespace zorvet::store {

// The journal's name in the user-data root.
inline constexpr char kRestoreJournalName[] = "zorvet_geri_yukleme.journal";

// Writes the journal under a temporary name, flushes it and renames it into
// place; `database` is the target whose side files go before it is replaced.
core::Status WriteRestoreJournal(const fs::path& user_root, const fs::path& database,
                                 const std::vector<StagedFiles::Item>& moves);
// Removes the journal and flushes the root folder.
core::Status RemoveRestoreJournal(const fs::path& user_root);

// Removes the "-wal", "-shm" and "-journal" files beside a database: they
// would be applied to whatever file sits under its name.
core::Status RemoveSideFiles(const fs::path& db);

}  // namespace zorvet::store
