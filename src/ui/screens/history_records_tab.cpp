// Not built yet: an empty widget until the tab lands.
#include <QWidget>

#include "ui/screens/history_tabs.hpp"

namespace zorvet::ui {

QWidget* HakedisRecordsTab(App&) { return new QWidget; }

}  // namespace zorvet::ui
