// The archive service itself and the full backup.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/text.hpp"
#include "core/write_errors.hpp"

#include "store/json.hpp"
#include "store/archive.hpp"
#include "store/file_steps.hpp"
#include "store/backup_zip.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

constexpr int kMaxNameSuffix = 999;

fs::path ArchiveName(const fs::path& dir, const std::string& stamp, int n) {
  const std::string base = "ZORVET_TAM_YEDEK_" + stamp;
  return dir / PathFromText(n == 1 ? base + ".zip" : fmt::format("{}_{}.zip", base, n));
}

// Gives the finished archive its final name: the plain one, else the first
// free "_2" ... "_999", never replacing a file that exists.
core::Result<fs::path> PlaceArchive(const fs::path& temp, const fs::path& dir, const std::string& stamp) {
  for (int n = 1; n <= kMaxNameSuffix; ++n) {
    const fs::path candidate = ArchiveName(dir, stamp, n);
    bool exists = false;
    auto moved = RenameNoReplace(temp, candidate, exists);
    if (moved) return candidate;
    if (!exists) return moved.error();
  }
  return core::NewArchiveError("Yedek dosyası için boş bir ad kalmadı: " + core::ShownPath(ArchiveName(dir, stamp, 1)) +
                               " ve _2 ile _999 arasındaki bütün adlar kullanılıyor.");
}

core::Status WriteTextFile(const fs::path& path, const std::string& text) {
  std::FILE* out = core::OpenFile(path, "wb");
  if (!out) return core::WriteFailure("dosya yazılamadı", path, std::error_code(errno, std::generic_category()));
  const size_t written = std::fwrite(text.data(), 1, text.size(), out);
  std::error_code ec;
  if (written != text.size()) ec = std::error_code(errno ? errno : ENOSPC, std::generic_category());
  if (std::fclose(out) != 0 && !ec) ec = std::error_code(errno, std::generic_category());
  if (ec) return core::WriteFailure("dosya yazılamadı", path, ec);
  return core::Ok();
}

}  // namespace

Archive::Archive(Store& store, fs::path user_root, fs::path backup_dir)
    : store_(store), user_root_(std::move(user_root)), backup_dir_(std::move(backup_dir)) {}

core::Result<std::unique_ptr<Archive>> NewArchive(Store& store, const fs::path& user_root,
                                                  FirstVersions first_versions) {
  const fs::path backup_dir = user_root / "backups";
  std::error_code ec;
  fs::create_directories(backup_dir, ec);
  if (ec) return FileError("yedek klasörü oluşturulamadı", backup_dir, ec);
  auto service = std::make_unique<Archive>(store, user_root, backup_dir);
  if (first_versions == FirstVersions::Now) {
    if (auto made = service->EnsureInitialVersions(); !made) return made.error();
  }
  return service;
}

std::string BackupManifest(std::string_view created_at, std::string_view database_entry, std::string_view notes,
                           const std::vector<std::string>& left_out) {
  const std::pair<std::string_view, std::string_view> members[] = {
      {"created_at", created_at}, {"database", database_entry}, {"notes", notes}, {"product", "ZORVET"}};
  std::string out = "{\n";
  for (size_t i = 0; i < std::size(members); ++i) {
    out += "  ";
    AppendJsonString(out, members[i].first);
    out += ": ";
    AppendJsonString(out, members[i].second);
    out += i + 1 < std::size(members) ? ",\n" : "\n";
    // Keys stay in alphabetical order.
    if (members[i].first == "database" && !left_out.empty()) {
      out += "  \"left_out_files\": [";
      for (size_t k = 0; k < left_out.size(); ++k) {
        out += k ? ",\n    " : "\n    ";
        AppendJsonString(out, left_out[k]);
      }
      out += "\n  ],\n";
    }
  }
  return out + "}";
}

std::string LeftOutNote(std::string_view note, size_t left_out) {
  std::string out(note);
  if (left_out == 0) return out;
  if (!out.empty()) out += " — ";
  return out + fmt::format("Adı geri yüklenemeyecek {} dosya yedeğe alınmadı.", left_out);
}

core::Status Archive::SnapshotDatabase(const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return FileError("klasör oluşturulamadı", target.parent_path(), ec);
  fs::remove(target, ec);
  // A connection of its own: VACUUM INTO holds a read transaction for the
  // whole copy, which WAL lets run beside the writer and the page reads.
  auto own = store_.OpenSeparateConnection();
  if (!own) return own.error();
  Db& db = **own;
  // Folds what it can of the log into the file without waiting for anyone,
  // so the copy reads mostly the file itself.
  (void)QueryRows(db, "PRAGMA wal_checkpoint(PASSIVE)");
  // The target is a bound value, never part of the SQL text.
  // SQLite's "database or disk is full" already reads as our disk-full text.
  auto done = StatusOf(Exec(db, "VACUUM INTO ?", PathText(target)));
  if (!done) return done;
  return db.Close();
}

core::Status Archive::RecordBackup(const fs::path& archive, std::string_view note) {
  std::error_code ec;
  const auto size = fs::file_size(archive, ec);
  const int64_t size_bytes = ec ? 0 : static_cast<int64_t>(size);
  return StatusOf(store_.Write([&](Db& db) {
    return Exec(db,
                "INSERT INTO backup_history(backup_path, backup_type, size_bytes, notes, created_at) "
                "VALUES(?, 'Tam Yedek', ?, ?, ?)",
                PathText(archive), size_bytes, note, store_.NowText());
  }));
}

PathOutcome Archive::CreateBackup(std::string_view note, std::stop_token stop) {
  const auto stopped = [] { return PathOutcome{{}, core::NewArchiveError(std::string(kBackupStoppedText)), {}, true}; };
  if (stop.stop_requested()) return stopped();
  const std::string stamp = core::ArchiveStamp(store_.clock().Now());
  auto work = WorkDir::Create("zorvet_backup_");
  if (!work) return {{}, work.error()};
  const fs::path root = work->path();
  const std::string db_entry = "data/" + PathText(store_.Path().filename());

  if (auto st = SnapshotDatabase(root / PathFromText(db_entry)); !st) return {{}, st};
  if (stop.stop_requested()) return stopped();
  std::vector<ZipEntry> entries = {{"YEDEK_BILGISI.json", root / "YEDEK_BILGISI.json"},
                                   {db_entry, root / PathFromText(db_entry)}};
  // The user files are packed from where they lie, in the order of one
  // sorted walk over the archive's top level.
  std::vector<std::string_view> folders(std::begin(kUserFolders), std::end(kUserFolders));
  std::sort(folders.begin(), folders.end());
  // A name the restore would refuse would make the whole archive unusable:
  // such a file is left out, with the same check the restore makes.
  std::vector<std::string> left_out;
  for (const auto folder : folders) {
    const fs::path source = user_root_ / PathFromText(folder);
    std::error_code ec;
    if (!fs::is_directory(source, ec)) continue;
    auto walked = WalkSorted(source, [&](const fs::path& full, const std::string& relative, bool is_dir) {
      if (is_dir) return core::Ok();
      const std::string name = std::string(folder) + "/" + relative;
      bool dir = false;
      if (SafeEntryName(name, dir)) {
        entries.push_back({name, full});
      } else {
        left_out.push_back(core::ValidUTF8(name));
      }
      return core::Ok();
    });
    if (!walked) return {{}, walked};
  }
  const std::string manifest = BackupManifest(store_.NowText(), db_entry, note, left_out);
  if (auto st = WriteTextFile(root / "YEDEK_BILGISI.json", manifest); !st) return {{}, st};

  // Written under a name no reader takes for a backup, flushed, then renamed:
  // an archive under its final name is always complete.
  const fs::path temp = backup_dir_ / PathFromText(TempName(".zip"));
  auto discard = [&](core::Status st) -> PathOutcome {
    std::error_code ec;
    fs::remove(temp, ec);
    return {{}, std::move(st), {}};
  };
  if (auto st = ZipFiles(entries, temp, stop); !st) {
    PathOutcome failed = discard(st);
    if (stop.stop_requested()) return stopped();
    return failed;
  }
  if (auto st = SyncPath(temp, false); !st) return discard(st);
  // The last point to stop: past it the archive takes its name and is recorded.
  if (stop.stop_requested()) {
    (void)discard(core::Ok());
    return stopped();
  }
  auto placed = PlaceArchive(temp, backup_dir_, stamp);
  if (!placed) return discard(placed.error());
  (void)SyncPath(backup_dir_, true);  // the archive is complete either way; this only hastens its name to disk
  auto recorded = RecordBackup(*placed, LeftOutNote(note, left_out.size()));
  return {*placed, std::move(recorded), std::move(left_out)};
}

std::string FormatBytes(int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  int extra = 0;
  double divisor = 1024;
  for (int64_t n = bytes / 1024; n >= 1024 && extra < 3; n /= 1024) {
    divisor *= 1024;
    ++extra;
  }
  // Two decimals first, so 1048575 bytes read 1.024,0 KB as the unit was fixed before rounding.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(bytes) / divisor, std::chars_format::fixed, 2);
  const auto value = core::Decimal::Parse(std::string_view(buf, res.ptr - buf)).value_or(core::Decimal());
  return core::DecimalTR(value, 2, 1) + " " + "KMGT"[extra] + "B";
}

core::Result<std::vector<BackupRecord>> Archive::ListBackups(int limit) {
  auto rows = store_.Read([&](Db& db) {
    return QueryRows(db,
                     "SELECT id, backup_path, backup_type, size_bytes, notes, created_at FROM backup_history "
                     "ORDER BY created_at DESC, id DESC LIMIT ?",
                     limit > 0 ? limit : 100);
  });
  if (!rows) return rows.error();
  std::vector<BackupRecord> out;
  out.reserve(rows->size());
  for (const auto& r : *rows) {
    BackupRecord b;
    b.ID = r.Int(0);
    b.BackupPath = r.Text(1);
    b.BackupType = r.Text(2);
    if (b.BackupType.empty()) b.BackupType = "Tam Yedek";
    b.SizeBytes = r.Int(3);
    b.Notes = r.Text(4);
    b.CreatedAt = r.Text(5);
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace zorvet::store
