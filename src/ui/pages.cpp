#include "ui/pages.hpp"

#include "ui/shell/app.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {

// One line per page or window: app.RegisterAction("<key>", <opener>).
// Keys without an opener show a placeholder page.
void RegisterAllPages(App& app) {
  app.RegisterAction("hakedis", [](App& a) { OpenHakedisWindow(a); });
}

}  // namespace zorvet::ui
