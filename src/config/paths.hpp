#pragma once
// The folder set of one installation, worked out once at start from the
// executable's location and APPDATA, then passed by value.
#include <filesystem>
#include <string_view>

#include "config/folders.hpp"

namespace zorvet::config {

struct Paths {
  std::filesystem::path AppDir;            // the executable's folder
  std::filesystem::path UserDataRoot;      // AppDir, or APPDATA/Zorvet under a protected folder
  std::filesystem::path DataDir;           // root/data
  std::filesystem::path ExportDir;         // root/exports
  std::filesystem::path LogDir;            // root/logs
  std::filesystem::path UpdateDir;         // root/updates
  std::filesystem::path HistoryReportDir;  // root/history_reports: archive copies of generated workbooks
  std::filesystem::path TicketDir;         // root/tickets
  std::filesystem::path TempDir;           // root/temp: workbooks being written, made when first used
  std::filesystem::path DBPath;            // DataDir/brevol.db
};

// The folder set and what the copy of the legacy folder left undone.
struct StartFolders {
  Paths paths;
  LegacyCopy legacy;
};

// The folder set for an executable in `app_dir` with the given APPDATA value:
// migrates the legacy per-user folder when the root moves to APPDATA, then
// creates the six working folders. Never fails; a folder that cannot be made
// shows later where it is used. When the copy failed only the log folder is
// made (unless it is what failed): an empty "data" would hide the old one
// from the next attempt.
StartFolders StartFoldersFor(const std::filesystem::path& app_dir, std::string_view appdata);
// StartFoldersFor(ExecutableDir(), $APPDATA).
StartFolders StartFoldersHere();
// The folder set of StartFoldersFor.
Paths InitFor(const std::filesystem::path& app_dir, std::string_view appdata);
// Creates the six working folders that are missing (0755); errors are ignored.
void MakeWorkingFolders(const Paths& paths);
// The folders under `root`, created nowhere.
Paths PathsUnder(const std::filesystem::path& app_dir, const std::filesystem::path& root);

}  // namespace zorvet::config
