#pragma once
// File-system steps of the backup and the restore: working folders that remove
// themselves, sorted walks, folder and file copies that never leave a target
// half written, and a rename that never replaces an existing file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/file_copy.hpp"
#include "core/paths.hpp"

namespace zorvet::store {

namespace fs = std::filesystem;

// The user-data folders a full backup carries and a restore copies back.
inline constexpr std::string_view kUserFolders[] = {"history_reports", "exports", "tickets"};

// UTF-8 text of a path, and a path from UTF-8 text.
using core::PathFromText;
using core::PathText;

// A generic failure "<what>: <path>: <Turkish reason>"; the disk-full text alone
// when the disk is full.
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

  // Removes the folders of the system temporary folder named with one of the
  // prefixes that no living process works in any more (a killed run's
  // leftovers); gives how many went.
  static int RemoveAbandoned(const std::vector<std::string_view>& prefixes);

 private:
  WorkDir(fs::path path, std::intptr_t lock) : path_(std::move(path)), lock_(lock) {}
  fs::path path_;
  std::intptr_t lock_ = -1;  // held while the folder is in use: a descriptor, or a handle on Windows
};

// The temporary names and the file copy are the core's, shared with the
// folders' migration and the screens.
using core::IsTempName;
using core::kTempPrefix;
using core::RandomSuffix;
using core::TempName;

// Visits the folder's content, parents before children, each folder's names in
// UTF-8 byte order; `relative` uses "/" between parts. Regular files (also
// through a link) are visited as files; real folders are visited and entered;
// links to folders and special files are passed over, and so are temporary
// names (IsTempName). The first failure of the walk or of the visitor stops it.
using WalkVisitor = std::function<core::Status(const fs::path& full, const std::string& relative, bool is_dir)>;
core::Status WalkSorted(const fs::path& root, const WalkVisitor& visit);

using core::CopyBeside;
using core::CopyFileTo;

// Copies every folder and file of source under target at the same relative
// path; files of target that source lacks stay. `keep`, when given, decides
// for each relative path (folders end in "/") whether it is copied; a folder
// it refuses is not made, its content is still offered.
using CopyFilter = std::function<bool(const std::string& relative, bool is_dir)>;
core::Status CopyTree(const fs::path& source, const fs::path& target, const CopyFilter& keep = {});

// Files copied beside their targets and flushed to disk, waiting to be
// renamed over them: until Commit, no target has changed, and whatever is not
// committed is removed with the object, together with the folders it made.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();
  struct Item {
    fs::path temp, target;
  };
  // Fails when target is a folder or cannot be written beside.
  core::Status Stage(const fs::path& source, const fs::path& target);
  // Every file of source, for the same relative path under target. A target
  // that is a link to a folder counts as that folder; no other link is
  // followed (one inside it stands in the way like a file).
  core::Status StageTree(const fs::path& source, const fs::path& target);
  // Every staged file with its target, in staging order.
  const std::vector<Item>& Items() const { return items_; }
  // Renames the staged files over their targets in staging order; the first
  // failure stops it.
  core::Status Commit();
  // Keeps what is not committed yet on disk when the object goes away (a
  // journal names it, so the next start finishes the renames).
  void Keep() { kept_ = true; }

 private:
  core::Status MakeFolders(const fs::path& folder);
  std::vector<Item> items_;
  size_t committed_ = 0;
  bool kept_ = false;
  std::vector<fs::path> made_;    // folders made here, parents first
  std::vector<fs::path> linked_;  // links to folders taken as those folders
};

// For tests that kill a process in the middle of a commit: called before
// every rename of StagedFiles::Commit with the number of renames this
// process made before it. Empty: nothing is called.
void SetCommitRenameHook(std::function<void(size_t done)> hook);

// Renames source to target only when target does not exist; `exists` is set
// when that was the reason of the failure.
core::Status RenameNoReplace(const fs::path& source, const fs::path& target, bool& exists);

// Flushes a file's content, or a folder's entries, to disk.
core::Status SyncPath(const fs::path& path, bool is_dir);

}  // namespace zorvet::store
