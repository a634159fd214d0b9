#pragma once
// Registers every page, window and dialog opener of the program with the App.
namespace zorvet::ui {

class App;

void RegisterAllPages(App& app);

}  // namespace zorvet::ui
