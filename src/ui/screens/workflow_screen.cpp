// Not built yet: the key shows its placeholder page until the page is registered.
#include "ui/screens/workflow_screen.hpp"
#include "ui/shell/app.hpp"

namespace zorvet::ui {

void ShowWorkflowScreen(App& app) { app.runAction("workflow"); }

}  // namespace zorvet::ui
