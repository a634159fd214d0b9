// Restoring a full backup, and the check of the database it carries.
#include <sqlite3.h>

#include <memory>

#include "core/text.hpp"
#include "store/archive.hpp"
#include "store/file_steps.hpp"
#include "store/backup_zip.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

constexpr std::string_view kSideFiles[] = {"-wal", "-shm", "-journal"};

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

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += PathFromText(suffix);
  return out;
}

// Side files of a database would be applied to whatever file sits under its
// name, so none may stay beside a database that is put in place.
core::Status RemoveSideFiles(const fs::path& db) {
  for (const auto suffix : kSideFiles) {
    const fs::path side = WithSuffix(db, suffix);
    std::error_code ec;
    fs::remove(side, ec);
    if (fs::exists(fs::symlink_status(side, ec))) return FileError("veritabanı yan dosyası silinemedi", side, ec);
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
  if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &raw_stmt, nullptr) != SQLITE_OK) return failed();
  std::unique_ptr<sqlite3_stmt, StmtCloser> stmt(raw_stmt);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return failed();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  if (!text || !IsOk(text)) return failed();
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

  PathOutcome safety = CreateBackup("Geri yükleme öncesi otomatik güvenlik yedeği");
  // Even when only its history row failed, the restore stops here with no path.
  if (!safety.ok()) return {{}, safety.status};
  auto fail = [&](core::Status status) { return PathOutcome{safety.path, std::move(status)}; };

  auto work = WorkDir::Create("zorvet_restore_");
  if (!work) return fail(work.error());
  if (auto unpacked = UnzipTo(archive, work->path()); !unpacked) return fail(unpacked);

  const fs::path live = store_.Path();
  const fs::path archived_db = work->path() / "data" / live.filename();
  if (!fs::is_regular_file(fs::symlink_status(archived_db, ec))) {
    return fail(core::NewArchiveError("Seçilen ZIP geçerli bir ZORVET tam yedeği değil."));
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
  if (auto placed = database.Commit(); !placed) return fail(placed);
  if (auto placed = folders.Commit(); !placed) return fail(placed);
  return {safety.path, core::Ok()};
}

}  // namespace zorvet::store
