#pragma once
// The page "Açık Taslaklar": the stored drafts.

namespace zorvet::ui {

class App;

// Builds the page and shows it under "drafts".
void ShowDraftsScreen(App& app);

}  // namespace zorvet::ui
