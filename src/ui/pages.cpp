#include "ui/pages.hpp"

#include "ui/shell/app.hpp"

namespace zorvet::ui {

// One line per page or window: app.RegisterAction("<key>", <opener>).
// Keys without an opener show a placeholder page.
void RegisterAllPages(App& app) {}

}  // namespace zorvet::ui
