/*
 * Chooses the root folder for user data, derives the other paths from it and creates the working
 * folders. StartFoldersHere reads the environment and passes it to StartFoldersFor, which picks
 * the root, runs the migration and then makes the folders; PathsUnder just builds paths and
 * touches no disk. The migration has to come before the folder creation, because what is created
 * depends on its result.
 */
#include "config/paths.hpp"

#include <cstdlib>
#include <system_error>

#include "config/folders.hpp"
#include "core/paths.hpp"

namespace zorvet::config {

namespace fs = std::filesystem;

Paths PathsUnder(const fs::path& app_dir, const fs::path& root) {
  Paths p;
  p.AppDir = app_dir;
  p.UserDataRoot = root;
  p.DataDir = root / "data";
  p.ExportDir = root / "exports";
  p.LogDir = root / "logs";
  p.UpdateDir = root / "updates";
  p.HistoryReportDir = root / "history_reports";
  p.TicketDir = root / "tickets";
  p.TempDir = root / core::kWorkbookTempFolder;
  p.DBPath = p.DataDir / "brevol.db";
  return p;
}

namespace {

void MakeFolder(const fs::path& dir) {
  std::error_code ec;
  // create_directories returns true when it made the folder, so one that already existed keeps its
  // permissions.
  if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms(0755), fs::perm_options::replace, ec);
}

}  // namespace

void MakeWorkingFolders(const Paths& p) {
  for (const fs::path* dir : {&p.DataDir, &p.ExportDir, &p.LogDir, &p.UpdateDir, &p.HistoryReportDir, &p.TicketDir})
    MakeFolder(*dir);
}

StartFolders StartFoldersFor(const fs::path& app_dir, std::string_view appdata) {
  fs::path root = app_dir;
  LegacyCopy legacy;
  // With APPDATA empty the root stays beside the executable, even in a protected folder.
  if (IsProtectedDir(core::PathText(app_dir)) && !appdata.empty()) {
    root = core::PathFromText(appdata) / "Zorvet";
    legacy = MigrateLegacyUserData(core::PathFromText(appdata), root);
  }
  Paths p = PathsUnder(app_dir, root);
  if (!legacy.Failed()) {
    MakeWorkingFolders(p);
  } else if (!legacy.FailedOn("logs")) {
    MakeFolder(p.LogDir);  // the failure is logged there
  }
  return {std::move(p), std::move(legacy)};
}

// Runs the migration and folder creation too, but drops the migration result; a caller that
// reports a failed copy needs StartFoldersFor.
Paths InitFor(const fs::path& app_dir, std::string_view appdata) { return StartFoldersFor(app_dir, appdata).paths; }

StartFolders StartFoldersHere() {
#ifdef _WIN32
  // The wide form, so that a user name outside the code page survives.
  const wchar_t* wide = _wgetenv(L"APPDATA");
  const std::string appdata = wide ? core::PathText(fs::path(wide)) : std::string();
#else
  const char* narrow = std::getenv("APPDATA");
  const std::string appdata = narrow ? narrow : "";
#endif
  return StartFoldersFor(ExecutableDir(), appdata);
}

}  // namespace zorvet::config
