#pragma once
// The page "Dosyalar": the work files.

namespace zorvet::ui {

class App;

// Builds the page and shows it under "files".
void ShowFilesScreen(App& app);

}  // namespace zorvet::ui
