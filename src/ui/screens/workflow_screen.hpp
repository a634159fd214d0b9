#pragma once
// The page "İş Akışı": the working desk of the active work file.

namespace zorvet::ui {

class App;

// Builds the page and shows it under "workflow".
void ShowWorkflowScreen(App& app);

}  // namespace zorvet::ui
