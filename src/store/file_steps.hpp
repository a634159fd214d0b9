#pragma once
// File-system steps of the backup and the restore: working folders that remove
// themselves, sorted walks, folder and file copies that never leave a target
// half written, and a rename that never replaces an existing file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/paths.hpp"

namespace zorvet::store {

namespace fs = std::filesystem;

// The user-data folders a full backup carries and a restore copies back.
inline constexpr std::string_view kUserFolders[] = {"history_reports", "exports", "tickets"};

// UTF-8 text of a path, and a path from UTF-8 text.
using core::PathFromText;
using core::PathText;

// A generic failure "<what>: <path>: <system message>".
core::Error FileError(std::string_view what, const fs::path& path, const std::error_code& ec);

// A new folder in the system temporary folder named prefix + a random suffix,
// removed with everything in it when the object goes away.
class WorkDir {
 public:
  static core::Result<WorkDir> Create(std::string_view prefix);
  WorkDir(WorkDir&& other) noexcept;
  WorkDir& operator=(WorkDir&&) = delete;
  WorkDir(const WorkDir&) = delete;
  ~WorkDir();
  const fs::path& path() const { return path_; }

 private:
  explicit WorkDir(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

// A random suffix of hexadecimal digits for temporary names.
std::string RandomSuffix();

// Visits the folder's content, parents before children, each folder's names in
// UTF-8 byte order; `relative` uses "/" between parts. Regular files (also
// through a link) are visited as files; real folders are visited and entered;
// links to folders and special files are passed over. The first failure of the
// walk or of the visitor stops it.
using WalkVisitor = std::function<core::Status(const fs::path& full, const std::string& relative, bool is_dir)>;
core::Status WalkSorted(const fs::path& root, const WalkVisitor& visit);

// Copies source to a new temporary file beside target (target's folder is
// made); `durable` flushes it to disk. Gives the temporary file's path.
core::Result<fs::path> CopyBeside(const fs::path& source, const fs::path& target, bool durable);

// Copies source into target through CopyBeside and a rename, so target is
// either the old file or the complete copy.
core::Status CopyFileTo(const fs::path& source, const fs::path& target);

// Copies every folder and file of source under target at the same relative
// path; files of target that source lacks stay.
core::Status CopyTree(const fs::path& source, const fs::path& target);

// Files copied beside their targets and flushed to disk, waiting to be
// renamed over them: until Commit, no target has changed, and whatever is not
// committed is removed with the object, together with the folders it made.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();
  // Fails when target is a folder or cannot be written beside.
  core::Status Stage(const fs::path& source, const fs::path& target);
  // Every file of source, for the same relative path under target.
  core::Status StageTree(const fs::path& source, const fs::path& target);
  // Renames the staged files over their targets in staging order; the first
  // failure stops it.
  core::Status Commit();

 private:
  struct Item {
    fs::path temp, target;
  };
  core::Status MakeFolders(const fs::path& folder);
  std::vector<Item> items_;
  size_t committed_ = 0;
  std::vector<fs::path> made_;  // folders made here, parents first
};

// Renames source to target only when target does not exist; `exists` is set
// when that was the reason of the failure.
core::Status RenameNoReplace(const fs::path& source, const fs::path& target, bool& exists);

// Flushes a file's content, or a folder's entries, to disk.
core::Status SyncPath(const fs::path& path, bool is_dir);

}  // namespace zorvet::store
