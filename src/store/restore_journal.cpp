// The restore journal, and the start-up that finishes an interrupted restore
// and removes what killed runs left behind.
#include "store/restore_journal.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "core/write_errors.hpp"
#include "store/archive.hpp"
#include "store/json.hpp"

namespace zorvet::store {

namespace {

// SQLite names these files by appending to the whole database file name, so "a.db" has "a.db-wal"
// beside it.
constexpr std::string_view kSideFiles[] = {"-wal", "-shm", "-journal"};
// RestoreBackup creates its working folder with the second prefix; the two must stay equal, or
// folders left by a killed restore are no longer collected at start-up.
constexpr std::string_view kWorkPrefixes[] = {"zorvet_backup_", "zorvet_restore_"};

// += appends to the last name itself, whereas / would produce a child path.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += PathFromText(suffix);
  return out;
}

// Gives Ok only once the bytes went through the stdio buffer, the close and SyncPath. On failure a
// partial file may remain, which the caller removes.
core::Status WriteDurably(const fs::path& path, const std::string& text) {
  std::FILE* out = core::OpenFile(path, "wb");
  if (!out) return core::WriteFailure("dosya yazılamadı", path, std::error_code(errno, std::generic_category()));
  std::error_code ec;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    // A short write may leave errno at 0, and an error code of 0 would read as success, so ENOSPC
    // stands in.
    ec = std::error_code(errno ? errno : ENOSPC, std::generic_category());
  }
  // The close runs after a failed write too, so the handle is released; the earlier error is the
  // one reported.
  if (std::fclose(out) != 0 && !ec) ec = std::error_code(errno, std::generic_category());
  if (ec) return core::WriteFailure("dosya yazılamadı", path, ec);
  return SyncPath(path, false);
}

// `database` is compared with each move's target to find the one move that needs the side files
// gone first.
struct Journal {
  fs::path database;
  std::vector<StagedFiles::Item> moves;
};

// All or nothing: one malformed pair rejects the whole journal, so no rename starts from a list
// that is only partly readable.
core::Result<Journal> ReadJournal(const fs::path& path) {
  std::FILE* in = core::OpenFile(path, "rb");
  if (!in) return FileError("geri yükleme günlüğü okunamadı", path, std::error_code(errno, std::generic_category()));
  std::string text;
  char buf[8192];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
  std::fclose(in);
  const auto bad = [&] { return core::NewError("geri yükleme günlüğü bozuk: " + core::ShownPath(path)); };
  auto parsed = ParseJson(text);
  if (!parsed) return bad();
  const auto* map = parsed->As<core::ValueMap>();
  if (!map) return bad();
  Journal out;
  const auto db = map->find("database");
  const auto moves = map->find("moves");
  if (db == map->end() || !db->second.As<std::string>() || moves == map->end() ||
      !moves->second.As<core::ValueList>()) {
    return bad();
  }
  out.database = PathFromText(*db->second.As<std::string>());
  for (const auto& pair : *moves->second.As<core::ValueList>()) {
    const auto* two = pair.As<core::ValueList>();
    // Each entry is [temp, target], both strings; a list of one or three items makes the journal
    // bad.
    if (!two || two->size() != 2 || !(*two)[0].As<std::string>() || !(*two)[1].As<std::string>()) return bad();
    StagedFiles::Item move{PathFromText(*(*two)[0].As<std::string>()), PathFromText(*(*two)[1].As<std::string>())};
    // Only a staged copy beside its own target is ever renamed.
    if (!IsTempName(move.temp.filename().string()) || move.temp.parent_path() != move.target.parent_path() ||
        move.target.filename().empty()) {
      return bad();
    }
    out.moves.push_back(std::move(move));
  }
  return out;
}

// Removes every temporary name under `folder`; real folders are entered,
// links never.
void RemoveTemporaries(const fs::path& folder, int& removed) {
  std::error_code ec;
  std::vector<fs::path> entries;
  // The names are collected before anything is deleted, so the removals below don't disturb a
  // running directory iteration.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  for (const auto& entry : entries) {
    const auto own = fs::symlink_status(entry, ec);
    if (IsTempName(entry.filename().string())) {
      // A removed tree counts once, however many files it held. On an error remove_all returns the
      // largest uintmax_t, which is also above 0, hence the test of ec.
      if (fs::remove_all(entry, ec) > 0 && !ec) ++removed;
      continue;
    }
    if (fs::is_directory(own)) RemoveTemporaries(entry, removed);
  }
}

}  // namespace

core::Status RemoveSideFiles(const fs::path& db) {
  for (const auto suffix : kSideFiles) {
    const fs::path side = WithSuffix(db, suffix);
    std::error_code ec;
    // The result of the removal is not used: a side file that was never there is fine, and the
    // check below decides by what is still present.
    fs::remove(side, ec);
    if (fs::exists(fs::symlink_status(side, ec))) return FileError("veritabanı yan dosyası silinemedi", side, ec);
  }
  return core::Ok();
}

core::Status WriteRestoreJournal(const fs::path& user_root, const fs::path& database,
                                 const std::vector<StagedFiles::Item>& moves) {
  JsonWriter w;
  w.BeginObject().Key("database").String(PathText(database)).Key("moves").BeginArray();
  for (const auto& m : moves) w.BeginArray().String(PathText(m.temp)).String(PathText(m.target)).EndArray();
  w.EndArray().EndObject();
  // The text is finished before any file is created, so a failure here leaves nothing on disk.
  auto text = std::move(w).Finish();
  if (!text) return text.error();
  const fs::path temp = user_root / PathFromText(TempName());
  if (auto st = WriteDurably(temp, *text); !st) {
    std::error_code ec;
    fs::remove(temp, ec);
    return st;
  }
  std::error_code ec;
  // The rename makes the journal appear whole or not at all; a stop before it leaves only a
  // temporary file that no start reads as a journal.
  fs::rename(temp, user_root / kRestoreJournalName, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return FileError("geri yükleme günlüğü yazılamadı", user_root / kRestoreJournalName, ec);
  }
  // Flushing the folder makes the new name itself durable before RestoreBackup begins its renames.
  return SyncPath(user_root, true);
}

core::Status RemoveRestoreJournal(const fs::path& user_root) {
  std::error_code ec;
  // A missing journal is no error. Should the removal be lost in a power cut, the next start finds
  // no staged copies left, renames nothing and removes the journal again.
  fs::remove(user_root / kRestoreJournalName, ec);
  if (ec) return FileError("geri yükleme günlüğü silinemedi", user_root / kRestoreJournalName, ec);
  (void)SyncPath(user_root, true);
  return core::Ok();
}

// Has to run before the database is opened, since it may delete its side files and replace it.
// Every error return leaves the journal in place and skips the clean-up below, so the staged
// copies survive for another attempt.
core::Result<StartupRepair> FinishInterruptedRestore(const fs::path& data_root, const StartupLog& log) {
  StartupRepair done;
  const fs::path journal_path = data_root / kRestoreJournalName;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(journal_path, ec))) {
    done.journal_found = true;
    auto journal = ReadJournal(journal_path);
    if (!journal) return journal.error();
    std::set<fs::path> folders;
    for (const auto& move : journal->moves) {
      if (!fs::exists(fs::symlink_status(move.temp, ec))) continue;  // renamed before the stop
      // Reached only while the staged database still waits. Once it is in place, a "-wal" beside
      // it belongs to the restored database and must stay.
      if (move.target == journal->database) {
        if (auto st = RemoveSideFiles(move.target); !st) return st.error();
      }
      // Both paths share a folder, as ReadJournal checked, so this replaces the target by name
      // without copying. With five moves and a stop after two, the two are skipped and `renamed`
      // ends at 3.
      fs::rename(move.temp, move.target, ec);
      if (ec) return FileError("dosya yerine konamadı", move.target, ec);
      folders.insert(move.target.parent_path());
      ++done.renamed;
    }
    // The renames are flushed before the journal goes, once per folder thanks to the set; in the
    // other order a power cut could lose a rename with no record of it.
    for (const auto& folder : folders) (void)SyncPath(folder, true);
    if (auto st = RemoveRestoreJournal(data_root); !st) return st.error();
    if (log) {
      log(fmt::format("Yarım kalan geri yükleme tamamlandı: {} dosya yerine kondu, günlük silindi.", done.renamed));
    }
  }
  // No journal names anything now, so every temporary name is a leftover.
  RemoveTemporaries(data_root, done.removed);
  for (const auto folder : kUserFolders) {
    // A user folder that is a link counts as that folder.
    const fs::path path = data_root / PathFromText(folder);
    // Real folders were already walked from data_root, which doesn't enter links, so only linked
    // ones are left to do here.
    if (fs::is_symlink(fs::symlink_status(path, ec)) && fs::is_directory(fs::status(path, ec))) {
      RemoveTemporaries(path, done.removed);
    }
  }
  done.removed += WorkDir::RemoveAbandoned({std::begin(kWorkPrefixes), std::end(kWorkPrefixes)});
  if (done.removed > 0 && log) {
    log(fmt::format("Yarıda kesilmiş işlemlerden kalan {} geçici dosya ve klasör silindi.", done.removed));
  }
  return done;
}

}  // namespace zorvet::store
