/*
 * Carries out file work in steps that clean up after themselves when one fails. WorkDir makes a
 * locked temporary folder and deletes it at the end, and RemoveAbandoned clears folders whose lock
 * nobody holds. StagedFiles first puts copies beside their targets, then Commit renames them into
 * place one by one; its destructor removes the copies that were not renamed. WalkSorted gives both
 * CopyTree and StageTree their entries in a fixed order, parents before contents.
 */
#include "store/file_steps.hpp"

#include <algorithm>
#include <random>
#include <vector>

#include "core/write_errors.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

namespace zorvet::store {

core::Error FileError(std::string_view what, const fs::path& path, const std::error_code& ec) {
  return core::WriteFailure(what, path, ec);
}

namespace {
#ifdef _WIN32
constexpr int LOCK_SH = 1, LOCK_EX = 2;
#endif

// The static inside the function is built on first use, so setting the hook does not depend on the
// order in which files' globals are initialised.
std::function<void(size_t)>& RenameHook() {
  static std::function<void(size_t)> hook;
  return hook;
}
// Counts rename attempts over all StagedFiles of the process and is not reset. The hook gets the
// count before the increment, so the first call receives 0.
size_t g_renames = 0;

// A shared lock on the folder for as long as it is in use; a process that
// dies drops it, which is how the start-up tells a leftover from a folder in
// use. On Windows an open handle of the folder is the lock: every use shares
// it, and the exclusive one opens only when no other handle is open.
std::intptr_t LockFolder(const fs::path& folder, int how) {
#ifdef _WIN32
  const DWORD share = how == LOCK_EX ? FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE h = ::CreateFileW(folder.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  return reinterpret_cast<std::intptr_t>(h);
#else
  // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would hold
  // the lock after this process ends.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // LOCK_NB returns at once when the lock is held elsewhere, so the caller gets -1 instead of
  // waiting.
  if (::flock(fd, how | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
#endif
}

// A value of -1 means that no lock was obtained. Closing the descriptor or handle is what releases
// the lock.
void Unlock(std::intptr_t lock) {
  if (lock < 0) return;
#ifdef _WIN32
  ::CloseHandle(reinterpret_cast<HANDLE>(lock));
#else
  ::close(static_cast<int>(lock));
#endif
}
}  // namespace

void SetCommitRenameHook(std::function<void(size_t)> hook) { RenameHook() = std::move(hook); }

core::Result<WorkDir> WorkDir::Create(std::string_view prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return FileError("geçici klasör bulunamadı", fs::path(), ec);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / (std::string(prefix) + RandomSuffix());
    // False without an error means the name already exists, so the loop tries another suffix, up
    // to 100 times. A real error ends it at once.
    if (fs::create_directory(candidate, ec)) {
      const std::intptr_t lock = LockFolder(candidate, LOCK_SH);
      return WorkDir(std::move(candidate), lock);
    }
    if (ec) return FileError("çalışma klasörü oluşturulamadı", candidate, ec);
  }
  return core::NewError("çalışma klasörü oluşturulamadı: " + core::ShownPath(base));
}

// The source is cleared outright, since a moved-from path has no promised value. An empty path
// makes its destructor do nothing, so the folder is removed once.
WorkDir::WorkDir(WorkDir&& other) noexcept : path_(std::move(other.path_)), lock_(other.lock_) {
  other.path_.clear();
  other.lock_ = -1;
}

WorkDir::~WorkDir() {
  if (path_.empty()) return;
  std::error_code ec;
#ifdef _WIN32
  // Windows removes no folder that has a handle open: the lock goes first.
  Unlock(lock_);
  fs::remove_all(path_, ec);
#else
  // The lock is held until the folder is gone, so a RemoveAbandoned in another process does not
  // take it for a leftover halfway through.
  fs::remove_all(path_, ec);
  Unlock(lock_);
#endif
}

int WorkDir::RemoveAbandoned(const std::vector<std::string_view>& prefixes) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return 0;
  // Matches are collected first and deleted afterwards, so the listing is not changed while it is
  // being read.
  std::vector<fs::path> found;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const auto prefix : prefixes) {
      // The name must be longer than the prefix: a folder named exactly like the prefix has no
      // suffix and is left alone.
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) found.push_back(it->path());
    }
  }
  int removed = 0;
  for (const auto& folder : found) {
    // Looks at the entry itself, so a link with a matching name is not followed. A folder listed
    // twice, by two matching prefixes, is already gone the second time and is skipped.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
    const std::intptr_t lock = LockFolder(folder, LOCK_EX);
    if (lock < 0) continue;  // in use
#ifdef _WIN32
    // No run takes up an abandoned folder again, so it can be let go first.
    Unlock(lock);
    fs::remove_all(folder, ec);
#else
    fs::remove_all(folder, ec);
    Unlock(lock);
#endif
    if (!ec) ++removed;
  }
  return removed;
}

namespace {

core::Status WalkFolder(const fs::path& folder, const std::string& prefix, const WalkVisitor& visit) {
  std::error_code ec;
  std::vector<fs::path> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename());
  }
  if (ec) return FileError("klasör okunamadı", folder, ec);
  // Sorting by UTF-8 bytes gives the same order whatever the locale or the order in which the file
  // system lists names.
  std::sort(names.begin(), names.end(),
            [](const fs::path& a, const fs::path& b) { return a.u8string() < b.u8string(); });
  for (const auto& name : names) {
    if (IsTempName(name.string())) continue;
    const fs::path full = folder / name;
    const std::string relative = prefix + PathText(name);
    const auto own = fs::symlink_status(full, ec);
    if (ec) return FileError("dosya bilgisi okunamadı", full, ec);
    if (fs::is_directory(own)) {
      // The folder is reported before its contents, so a visitor can create it before files arrive
      // for it. The first failing visit ends the whole walk.
      if (auto st = visit(full, relative, true); !st) return st;
      if (auto st = WalkFolder(full, relative + "/", visit); !st) return st;
      continue;
    }
    // A link counts only when it leads to a regular file; links to folders
    // could loop or climb out of the user's folder.
    const bool regular = fs::is_symlink(own) ? fs::is_regular_file(fs::status(full, ec)) : fs::is_regular_file(own);
    // A link that leads nowhere may set the error here; it is skipped like any other entry that is
    // not a regular file.
    ec.clear();
    if (!regular) continue;
    if (auto st = visit(full, relative, false); !st) return st;
  }
  return core::Ok();
}

}  // namespace

core::Status WalkSorted(const fs::path& root, const WalkVisitor& visit) { return WalkFolder(root, "", visit); }

core::Status SyncPath(const fs::path& path, bool is_dir) {
#ifdef _WIN32
  if (is_dir) return core::Ok();  // folder entries are durable once the rename returns
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return FileError("dosya diske yazılamadı", path, std::error_code(int(GetLastError()), std::system_category()));
  }
  const bool ok = FlushFileBuffers(h);
  // Read before CloseHandle, which may replace the error code of the flush.
  const auto err = GetLastError();
  CloseHandle(h);
  if (!ok) return FileError("dosya diske yazılamadı", path, std::error_code(int(err), std::system_category()));
  return core::Ok();
#else
  // A folder can only be opened for reading, which is enough for fsync on it.
  const int fd = ::open(path.c_str(), (is_dir ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
  if (fd < 0) return FileError("dosya diske yazılamadı", path, std::error_code(errno, std::generic_category()));
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) return FileError("dosya diske yazılamadı", path, std::error_code(err, std::generic_category()));
  return core::Ok();
#endif
}

core::Status CopyTree(const fs::path& source, const fs::path& target, const CopyFilter& keep) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return FileError("klasör oluşturulamadı", target, ec);
  return WalkSorted(source, [&](const fs::path& full, const std::string& relative, bool is_dir) -> core::Status {
    // The filter sees folders with a trailing "/", such as "a/b/". Refusing a folder does not stop
    // the walk from entering it, so the filter must refuse its contents as well.
    if (keep && !keep(is_dir ? relative + "/" : relative, is_dir)) return core::Ok();
    const fs::path to = target / PathFromText(relative);
    if (!is_dir) return CopyFileTo(full, to);
    std::error_code dir_ec;
    fs::create_directories(to, dir_ec);
    if (dir_ec) return FileError("klasör oluşturulamadı", to, dir_ec);
    return core::Ok();
  });
}

StagedFiles::~StagedFiles() {
  if (kept_) return;
  std::error_code ec;
  // Items before committed_ have been renamed and stay in place. If the third of five renames
  // fails, committed_ is 2 and the temporary files at 2, 3 and 4 are removed.
  for (size_t i = committed_; i < items_.size(); ++i) fs::remove(items_[i].temp, ec);
  // Only folders left empty go; fs::remove refuses the others.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) fs::remove(*it, ec);
}

// Climbs to the nearest existing folder and creates downwards from there. With "a" present,
// "a/b/c" records "a/b" and then "a/b/c"; the destructor goes through them backwards, so the inner
// folder goes first.
core::Status StagedFiles::MakeFolders(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || fs::is_directory(fs::symlink_status(folder, ec))) return core::Ok();
  // A link does not count as a folder in the test above; only a root that StageTree has accepted
  // is let through here.
  if (std::find(linked_.begin(), linked_.end(), folder) != linked_.end()) return core::Ok();
  if (auto st = MakeFolders(folder.parent_path()); !st) return st;
  // False without an error means something already has the name, such as a link to a folder, and
  // that is reported as not being a folder.
  if (!fs::create_directory(folder, ec) || ec) {
    return FileError("klasör oluşturulamadı", folder, ec ? ec : std::make_error_code(std::errc::not_a_directory));
  }
  made_.push_back(folder);
  return core::Ok();
}

core::Status StagedFiles::Stage(const fs::path& source, const fs::path& target) {
  if (auto st = MakeFolders(target.parent_path()); !st) return st;
  std::error_code ec;
  const auto existing = fs::symlink_status(target, ec);
  // Refused before any copy is made, since the later rename could not put a file over a folder.
  if (fs::exists(existing) && fs::is_directory(existing)) {
    return FileError("dosya yerine konamadı", target, std::make_error_code(std::errc::is_a_directory));
  }
  auto temp = CopyBeside(source, target, true);
  if (!temp) return temp.error();
  items_.push_back({*temp, target});
  return core::Ok();
}

core::Status StagedFiles::StageTree(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  // Only the root of the tree may be a link to a folder. It is remembered because MakeFolders
  // would otherwise refuse it as the parent of the first file.
  const bool linked_folder = fs::is_symlink(fs::symlink_status(target, ec)) && fs::is_directory(fs::status(target, ec));
  if (linked_folder) {
    linked_.push_back(target);
  } else if (auto st = MakeFolders(target); !st) {
    return st;
  }
  return WalkSorted(source, [&](const fs::path& full, const std::string& relative, bool is_dir) -> core::Status {
    const fs::path to = target / PathFromText(relative);
    return is_dir ? MakeFolders(to) : Stage(full, to);
  });
}

core::Status StagedFiles::Commit() {
  std::vector<fs::path> folders;
  // The counter is a member and moves on only after a successful rename. The destructor therefore
  // knows which temporary files remain, and a further call would resume at the item that failed.
  for (; committed_ < items_.size(); ++committed_) {
    const Item& item = items_[committed_];
    if (RenameHook()) RenameHook()(g_renames);
    ++g_renames;
    std::error_code ec;
    fs::rename(item.temp, item.target, ec);
    if (ec) return FileError("dosya yerine konamadı", item.target, ec);
    if (folders.empty() || folders.back() != item.target.parent_path()) folders.push_back(item.target.parent_path());
  }
  // From here on the folders belong to the result; otherwise the destructor would remove those
  // that the tree left empty.
  made_.clear();
  // The renames are done; flushing the folders only hastens them to disk.
  for (const auto& folder : folders) (void)SyncPath(folder, true);
  return core::Ok();
}

// The flag tells a taken name from other failures; the returned status is an error in both cases.
core::Status RenameNoReplace(const fs::path& source, const fs::path& target, bool& exists) {
  exists = false;
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return core::Ok();
  const auto err = GetLastError();
  exists = err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS;
  return FileError("dosya taşınamadı", target, std::error_code(int(err), std::system_category()));
#else
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return core::Ok();
  // EINVAL comes from a file system that does not know the flag and ENOSYS from a kernel without
  // the call; both go on to link() below. Other errors are final.
  if (errno != EINVAL && errno != ENOSYS) {
    const int err = errno;
    exists = err == EEXIST;
    return FileError("dosya taşınamadı", target, std::error_code(err, std::generic_category()));
  }
#endif
  // Where the file system cannot refuse a rename, link() refuses an existing
  // name atomically and the temporary name goes after.
  if (::link(source.c_str(), target.c_str()) != 0) {
    const int err = errno;
    exists = err == EEXIST;
    return FileError("dosya taşınamadı", target, std::error_code(err, std::generic_category()));
  }
  std::error_code ec;
  // The target already has its name at this point, so failing to remove the old one is not
  // reported as a failed move.
  fs::remove(source, ec);
  return core::Ok();
#endif
}

}  // namespace zorvet::store
