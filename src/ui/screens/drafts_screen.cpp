// Not built yet: the key shows its placeholder page until the page is registered.
#include "ui/screens/drafts_screen.hpp"
#include "ui/shell/app.hpp"

namespace zorvet::ui {

void ShowDraftsScreen(App& app) { app.runAction("drafts"); }

}  // namespace zorvet::ui
