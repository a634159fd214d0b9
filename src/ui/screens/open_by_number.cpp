// Not built yet: the key shows its placeholder page until the page is registered.
#include "ui/screens/open_by_number.hpp"
#include "ui/shell/app.hpp"

namespace zorvet::ui {

void OpenWorkByFileNo(App& app, std::string_view) { app.runAction("openbyno"); }
void ShowOpenByFileNoDialog(App& app) { app.runAction("openbyno"); }

}  // namespace zorvet::ui
