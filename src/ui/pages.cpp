#include "ui/pages.hpp"

#include "ui/screens/contracts_screen.hpp"
#include "ui/screens/files_screen.hpp"
#include "ui/screens/history_screen.hpp"
#include "ui/screens/import_actions.hpp"
#include "ui/screens/newwork_screen.hpp"
#include "ui/screens/open_by_number.hpp"
#include "ui/screens/settings_screen.hpp"
#include "ui/shell/app.hpp"
#include "ui/windows/epdk_screen.hpp"
#include "ui/windows/pricediff_window.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {

// One line per page or window: app.RegisterAction("<key>", <opener>).
// Keys without an opener show a placeholder page.
void RegisterAllPages(App& app) {
  app.RegisterAction("contracts", [](App& a) { ShowContractsScreen(a); });
  app.RegisterAction("newwork", [](App& a) { ShowNewWorkScreen(a); });
  app.RegisterAction("files", [](App& a) { ShowFilesScreen(a); });
  app.RegisterAction("openbyno", [](App& a) { ShowOpenByFileNoDialog(a); });
  app.RegisterAction("settings", [](App& a) { ShowSettingsScreen(a); });
  app.RegisterAction("epdk", [](App& a) { ShowEpdkScreen(a); });
  app.RegisterAction("pricediff", [](App& a) { OpenPriceDifferenceWindow(a); });
  app.RegisterAction("hakedis", [](App& a) { OpenHakedisWindow(a); });
  app.RegisterAction("history", [](App& a) { ShowHistoryScreen(a, ""); });
  app.RegisterAction("reports", [](App& a) { ShowHistoryScreen(a, "reports"); });
  app.RegisterAction("calendar", [](App& a) { ShowHistoryScreen(a, "calendar"); });
  app.RegisterAction("backup", [](App& a) { ShowHistoryScreen(a, "backup"); });
  RegisterImportActions(app);
}

}  // namespace zorvet::ui
