// Not built yet: the key shows its placeholder page until the page is registered.
#include "ui/screens/history_screen.hpp"
#include "ui/screens/history_tabs.hpp"
#include "ui/shell/app.hpp"

namespace zorvet::ui {

void ShowHistoryScreen(App& app, std::string_view) { app.runAction("history"); }

}  // namespace zorvet::ui
