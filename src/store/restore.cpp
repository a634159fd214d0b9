// Restoring a full backup, and the check of the database it carries.
#include <sqlite3.h>

#include <sys/stat.h>

#include <memory>

#include "core/text.hpp"
#include "store/archive.hpp"
#include "store/file_steps.hpp"
#include "store/backup_zip.hpp"
#include "store/restore_journal.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

// Room kept free beyond what an archive declares: the database and the
// program go on writing after a restore.
constexpr char kNotABackup[] = "Seçilen ZIP geçerli bir ZORVET tam yedeği değil.";
constexpr std::uintmax_t kSpaceMargin = 64ull << 20;
constexpr char kNoRoom[] = "Yedeği açmak için diskte yeterli boş alan yok.";

struct HandleCloser {
  void operator()(sqlite3* h) const { sqlite3_close_v2(h); }
};
struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// An archived file is outside input: no writes, no extensions, and nothing in
// its schema may run with the program's trust.
bool HardenHandle(sqlite3* h) {
  return sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
         sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK &&
         sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr) == SQLITE_OK;
}

bool IsOk(std::string text) {
  text = core::TrimSpace(text);
  return text.size() == 2 && (text[0] == 'o' || text[0] == 'O') && (text[1] == 'k' || text[1] == 'K');
}

// The extracted archive goes to the working folder and its staged copies
// beside the user's files: each file system needs room for all of it.
core::Status CheckRoom(std::uintmax_t declared, const fs::path& work, const fs::path& user_root) {
  std::error_code ec;
  const auto work_space = fs::space(work, ec);
  if (ec) return FileError("boş alan okunamadı", work, ec);
  const auto root_space = fs::space(user_root, ec);
  if (ec) return FileError("boş alan okunamadı", user_root, ec);
  bool same = false;
#ifndef _WIN32
  struct stat a {
  }, b{};
  same = ::stat(work.c_str(), &a) == 0 && ::stat(user_root.c_str(), &b) == 0 && a.st_dev == b.st_dev;
#endif
  const auto need = [&](std::uintmax_t times) {
    return declared > (UINTMAX_MAX - kSpaceMargin) / times ? UINTMAX_MAX : declared * times + kSpaceMargin;
  };
  if (same ? root_space.available < need(2) : work_space.available < need(1) || root_space.available < need(1)) {
    return core::NewArchiveError(kNoRoom);
  }
  return core::Ok();
}

}  // namespace

core::Status QuickCheckDatabase(const fs::path& file) {
  const auto failed = [] { return core::NewArchiveError("Yedek veritabanı bütünlük kontrolünden geçemedi."); };
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(PathText(file).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::unique_ptr<sqlite3, HandleCloser> db(raw);
  const auto unusable = [] { return core::NewArchiveError("Yedek veritabanı açılamadı."); };
  if (!db) return unusable();
  if (rc != SQLITE_OK) return failed();
  if (!HardenHandle(db.get())) return unusable();
  sqlite3_stmt* raw_stmt = nullptr;
  // The full check: an index that misses a row passes the quick one.
  if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(1)", -1, &raw_stmt, nullptr) != SQLITE_OK) return failed();
  std::unique_ptr<sqlite3_stmt, StmtCloser> stmt(raw_stmt);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return failed();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  if (!text || !IsOk(text)) return failed();
  // An empty file, or a database of another program, is a sound database
  // but no backup of this one.
  sqlite3_stmt* raw_tables = nullptr;
  if (sqlite3_prepare_v2(db.get(),
                         "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                         "('contracts', 'hakedis_records')",
                         -1, &raw_tables, nullptr) != SQLITE_OK) {
    return failed();
  }
  std::unique_ptr<sqlite3_stmt, StmtCloser> tables(raw_tables);
  if (sqlite3_step(tables.get()) != SQLITE_ROW) return failed();
  if (sqlite3_column_int(tables.get(), 0) != 2) return core::NewArchiveError(kNotABackup);
  return core::Ok();
}

core::Status Archive::CloseStore() {
  return store_.Locked([&](Db& db) -> core::Status {
    (void)QueryRows(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    return store_.Close();
  });
}

PathOutcome Archive::RestoreBackup(const fs::path& archive) {
  std::error_code ec;
  const auto st = fs::status(archive, ec);
  if (ec || !fs::exists(st)) return {{}, core::NewArchiveError("Yedek dosyası bulunamadı.")};
  // Nobody else writes from before the safety backup on; after the closing every write fails anyway.
  store_.ReserveWrites();
  struct Release {
    Store& store;
    ~Release() { store.ReleaseWrites(); }
  } release{store_};

  PathOutcome safety = CreateBackup("Geri yükleme öncesi otomatik güvenlik yedeği");
  // Even when only its history row failed, the restore stops here with no path.
  if (!safety.ok()) return {{}, safety.status};
  auto fail = [&](core::Status status) { return PathOutcome{safety.path, std::move(status)}; };

  auto work = WorkDir::Create("zorvet_restore_");
  if (!work) return fail(work.error());
  auto declared = DeclaredSize(archive);
  if (!declared) return fail(declared.error());
  if (auto room = CheckRoom(*declared, work->path(), user_root_); !room) return fail(room);
  if (auto unpacked = UnzipTo(archive, work->path()); !unpacked) return fail(unpacked);

  const fs::path live = store_.Path();
  const fs::path archived_db = work->path() / "data" / live.filename();
  if (!fs::is_regular_file(fs::symlink_status(archived_db, ec))) {
    return fail(core::NewArchiveError(kNotABackup));
  }
  // Checked exactly as it will be put in place, without side files from the archive.
  if (auto cleaned = RemoveSideFiles(archived_db); !cleaned) return fail(cleaned);
  if (auto checked = QuickCheckDatabase(archived_db); !checked) return fail(checked);

  // Every file is first copied beside its target: a failure up to here leaves
  // the database open and every file of the user as it was.
  StagedFiles database, folders;
  if (auto staged = database.Stage(archived_db, live); !staged) return fail(staged);
  for (const auto folder : kUserFolders) {
    const fs::path source = work->path() / PathFromText(folder);
    if (!fs::is_directory(fs::symlink_status(source, ec))) continue;
    if (auto staged = folders.StageTree(source, user_root_ / PathFromText(folder)); !staged) return fail(staged);
  }

  if (auto closed = CloseStore(); !closed) return fail(closed);
  if (auto cleaned = RemoveSideFiles(live); !cleaned) return fail(cleaned);
  // From the journal on, a run killed between two renames is finished by the
  // next start, so the data is never part old and part restored.
  std::vector<StagedFiles::Item> moves = database.Items();
  moves.insert(moves.end(), folders.Items().begin(), folders.Items().end());
  if (auto journal = WriteRestoreJournal(user_root_, live, moves); !journal) return fail(journal);
  for (StagedFiles* staged : {&database, &folders}) {
    if (auto placed = staged->Commit(); !placed) {
      // The journal stays with what is left, for the next start to finish.
      database.Keep();
      folders.Keep();
      return fail(placed);
    }
  }
  if (auto done = RemoveRestoreJournal(user_root_); !done) return fail(done);
  return {safety.path, core::Ok()};
}

}  // namespace zorvet::store
