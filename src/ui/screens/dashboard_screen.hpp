#pragma once
// The page "Genel Bakış" the main window opens on.

namespace zorvet::ui {

class App;

// Builds the page and shows it under "dashboard".
void ShowDashboardScreen(App& app);

}  // namespace zorvet::ui
