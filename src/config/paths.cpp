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

Paths InitFor(const fs::path& app_dir, std::string_view appdata) {
  fs::path root = app_dir;
  if (IsProtectedDir(core::PathText(app_dir)) && !appdata.empty()) {
    root = core::PathFromText(appdata) / "Zorvet";
    MigrateLegacyUserData(core::PathFromText(appdata), root);
  }
  Paths p = PathsUnder(app_dir, root);
  for (const fs::path* dir : {&p.DataDir, &p.ExportDir, &p.LogDir, &p.UpdateDir, &p.HistoryReportDir, &p.TicketDir}) {
    std::error_code ec;
    if (fs::create_directories(*dir, ec)) fs::permissions(*dir, fs::perms(0755), fs::perm_options::replace, ec);
  }
  return p;
}

Paths Init() {
#ifdef _WIN32
  // The wide form, so that a user name outside the code page survives.
  const wchar_t* wide = _wgetenv(L"APPDATA");
  const std::string appdata = wide ? core::PathText(fs::path(wide)) : std::string();
#else
  const char* narrow = std::getenv("APPDATA");
  const std::string appdata = narrow ? narrow : "";
#endif
  return InitFor(ExecutableDir(), appdata);
}

}  // namespace zorvet::config
