// Not built yet: an empty widget until the tab lands.
#include <QWidget>

#include "ui/screens/history_tabs.hpp"

namespace zorvet::ui {

QWidget* ReportArchiveTab(App&) { return new QWidget; }
QWidget* FileEventsTab(App&) { return new QWidget; }

}  // namespace zorvet::ui
