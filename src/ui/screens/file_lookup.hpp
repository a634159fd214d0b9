#pragma once
// The card that looks a work file up while its number is typed.
#include <functional>

class QWidget;

namespace zorvet::ui {

class App;

// A new lookup card; `on_open` runs first when the card opens a file (a
// dialog holding the card closes itself there).
QWidget* NewFileLookupCard(App& app, std::function<void()> on_open = {});

}  // namespace zorvet::ui
