// Not built yet: the key shows its placeholder page until the page is registered.
#include "ui/screens/dashboard_screen.hpp"
#include "ui/shell/app.hpp"

namespace zorvet::ui {

void ShowDashboardScreen(App& app) { app.runAction("dashboard"); }

}  // namespace zorvet::ui
