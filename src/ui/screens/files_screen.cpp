// Not built yet: the key shows its placeholder page until the page is registered.
#include "ui/screens/files_screen.hpp"
#include "ui/shell/app.hpp"

namespace zorvet::ui {

void ShowFilesScreen(App& app) { app.runAction("files"); }

}  // namespace zorvet::ui
