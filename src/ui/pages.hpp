#pragma once
// Hands the App the opener of every destination in the table (pages.cpp).
namespace zorvet::ui {

class App;

void RegisterAllPages(App& app);

}  // namespace zorvet::ui
