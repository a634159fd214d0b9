// Not built yet: an empty widget until the card lands.
#include <QWidget>

#include "ui/screens/file_lookup.hpp"

namespace zorvet::ui {

QWidget* NewFileLookupCard(App&, std::function<void()>) { return new QWidget; }

}  // namespace zorvet::ui
