#pragma once
// The archive service: versions of stored statements, calendar events,
// dashboard counts, and full backups with their restore.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"

namespace zorvet::store {

class Store;

// One archived version of a statement, with the joined display names.
struct HakedisVersion {
  int64_t ID = 0;
  int64_t RecordID = 0;
  int64_t FileID = 0;
  int64_t ContractID = 0;
  std::string HakedisNo;
  int VersionNo = 0;
  std::string Status;
  std::string PayloadHash;
  std::string ReportPath;
  std::string SourceAction;
  std::string CreatedAt;
  std::string FileNo;
  std::string WorkName;
  std::string CompanyName;
};

// One calendar event, with the joined display names.
struct CalendarEvent {
  int64_t ID = 0;
  int64_t FileID = 0;
  std::string HakedisNo;
  std::string EventDate;  // year-month-day
  std::string Title;
  std::string EventType;
  std::string Status;
  std::string Notes;
  std::string CreatedAt;
  std::string UpdatedAt;
  std::string FileNo;
  std::string WorkName;
  std::string CompanyName;
};

// One row of the backup history.
struct BackupRecord {
  int64_t ID = 0;
  std::string BackupPath;
  std::string BackupType;
  int64_t SizeBytes = 0;
  std::string Notes;
  std::string CreatedAt;
};

// The outcome of a capture: the version number and whether one was written.
struct VersionCapture {
  int VersionNo = 0;
  bool Created = false;
};

// The five counts of the dashboard and the status line.
struct DashboardFigures {
  int64_t AllFiles = 0;
  int64_t OpenFiles = 0;
  int64_t ClosedFiles = 0;
  int64_t StatementsThisMonth = 0;
  int64_t PendingEvents = 0;
};

// A path that may come together with a failure: a backup whose history row
// failed still names its archive, a failed restore still names its safety
// backup. `path` is empty when nothing was written.
struct PathOutcome {
  std::filesystem::path path;
  core::Status status;
  // A backup only: the user files left out because a restore would refuse
  // their names (a backslash, bytes that are not UTF-8), as readable text.
  std::vector<std::string> left_out = {};
  // A backup only: it ended because a stop was requested; nothing was kept or recorded.
  bool stopped = false;
  bool ok() const { return status.ok(); }
};

class Archive {
 public:
  // Holds the store by reference; see NewArchive.
  Archive(Store& store, std::filesystem::path user_root, std::filesystem::path backup_dir);

  // The folder "backups" of the user-data root.
  const std::filesystem::path& BackupDir() const { return backup_dir_; }
  const std::filesystem::path& UserRoot() const { return user_root_; }

  // How many statements have no archived version yet.
  core::Result<int> CountMissingInitialVersions();
  // Archives version 1 of every statement that has none, a thousand to a
  // transaction, calling progress(done, total) after each; a stop requested
  // ends it between two of them. The number made, or the first failure (the
  // transactions committed before it stay).
  using BatchProgress = std::function<void(int done, int total)>;
  core::Result<int> EnsureInitialVersions(const BatchProgress& progress = {}, std::stop_token stop = {});
  // Archives the contract's latest statement of exactly this number when its
  // payload hash differs from its latest version's; {0,false} when no statement.
  core::Result<VersionCapture> CaptureContractHakedisVersion(int64_t contract_id, const std::string& hakedis_no,
                                                             const std::string& source_action);
  // Versions newest first; a blank search lists all, a limit below 1 means 500.
  core::Result<std::vector<HakedisVersion>> ListVersions(std::string_view search, int limit);
  // The ids of the versions ListVersions lists, in its order, or the query's error.
  core::Result<std::vector<int64_t>> ListVersionIds(std::string_view search, int limit);
  // The versions of these ids in their order (one no longer stored is left
  // out), or the query's error.
  core::Result<std::vector<HakedisVersion>> GetVersions(const std::vector<int64_t>& ids);

  // The id of the new event; ArchiveError for a blank title or a bad date.
  core::Result<int64_t> AddCalendarEvent(std::string_view date, std::string_view title, std::string_view event_type,
                                         int64_t file_id, std::string_view hakedis_no, std::string_view notes,
                                         std::string_view status);
  // Events of the year-month (blank: all) and status (blank or "Tümü": all), by date, then id.
  core::Result<std::vector<CalendarEvent>> ListCalendarEvents(std::string_view month, std::string_view status);
  core::Status SetCalendarStatus(int64_t event_id, std::string_view status);
  core::Status DeleteCalendarEvent(int64_t event_id);

  // Never fails: a count whose query fails is 0.
  DashboardFigures DashboardCounts();

  // Writes a full backup archive into the backup folder and records it. The
  // archive appears under its final name only when complete, and never over an
  // existing file. On failure the path is empty, except when only the history
  // row failed. A user file whose name the restore would refuse is left out
  // and named in `left_out`, in the manifest and (as a count) in the history.
  // A stop requested ends it between two files (kBackupStoppedText, `stopped`
  // set): the partial archive is removed and nothing is recorded.
  PathOutcome CreateBackup(std::string_view note, std::stop_token stop = {});
  // Restores a full backup after a safety backup (whose path is returned, also
  // with every failure after it). From the closing of the database on, the
  // store stays closed whatever happens.
  PathOutcome RestoreBackup(const std::filesystem::path& archive);
  // The backup history newest first; a limit of 0 or less means 100.
  core::Result<std::vector<BackupRecord>> ListBackups(int limit);

 private:
  core::Status SnapshotDatabase(const std::filesystem::path& target);
  core::Status RecordBackup(const std::filesystem::path& archive, std::string_view note);
  // Checkpoints and closes the store's connection under the write lock.
  core::Status CloseStore();

  Store& store_;
  std::filesystem::path user_root_;
  std::filesystem::path backup_dir_;
};

// The failure of a backup that ended on a stop request.
inline constexpr std::string_view kBackupStoppedText = "Yedekleme durduruldu; yarım kalan arşiv silindi.";

// Whether NewArchive writes the missing first versions itself, or leaves
// them to its caller (EnsureInitialVersions), who may run them later.
enum class FirstVersions { Now, Later };

// Makes the backup folder (with parents) and, unless left for later, the
// first versions; no service when either fails.
core::Result<std::unique_ptr<Archive>> NewArchive(Store& store, const std::filesystem::path& user_root,
                                                  FirstVersions first_versions = FirstVersions::Now);

// A calendar date as year-month-day, from day.month.year, year-month-day or
// day/month/year (two-digit day and month, four-digit year); ArchiveError
// "Takvim tarihi boş bırakılamaz." or "Tarih GG.AA.YYYY biçiminde olmalıdır.".
core::Result<std::string> NormalizeEventDate(std::string_view text);

// A byte count for display: "512 B", "1,5 KB", "1.024,0 KB", "1,0 MB".
std::string FormatBytes(int64_t bytes);

// The manifest "YEDEK_BILGISI.json" of a backup, byte for byte; the key
// "left_out_files" appears only when some files were left out.
std::string BackupManifest(std::string_view created_at, std::string_view database_entry, std::string_view notes,
                           const std::vector<std::string>& left_out = {});

// The history note of a backup that left files out: the caller's note and
// the count.
std::string LeftOutNote(std::string_view note, size_t left_out);

// Checks an archived database through a read-only handle of its own with the
// full integrity check: ArchiveError "Yedek veritabanı bütünlük kontrolünden
// geçemedi." or "Yedek veritabanı açılamadı."; a sound database without the
// tables "contracts" and "hakedis_records" (an empty file included) is
// "Seçilen ZIP geçerli bir ZORVET tam yedeği değil.".
core::Status QuickCheckDatabase(const std::filesystem::path& file);

// What the start-up found of interrupted runs and did about it.
struct StartupRepair {
  bool journal_found = false;  // a restore had been stopped during its final renames
  int renamed = 0;             // staged files it put in place
  int removed = 0;             // temporary files and folders of killed runs removed
};
using StartupLog = std::function<void(const std::string& line)>;

// Called first at start-up, before the store opens the database (one of the
// files a restore renames). A restore journal in the data root is finished:
// every staged file still present is renamed over its target, then the
// journal goes; `log` gets a line about it. Then every temporary name of the
// backup and the restore left in the data root (and abandoned working
// folders in the system temporary folder) is removed, with a log line when
// there were some. A journal that cannot be read or finished is returned as
// the failure, and nothing is removed then.
core::Result<StartupRepair> FinishInterruptedRestore(const std::filesystem::path& data_root, const StartupLog& log);

}  // namespace zorvet::store
