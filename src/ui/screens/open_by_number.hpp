#pragma once
// Opening a work by its file number.
#include <string_view>

namespace zorvet::ui {

class App;

// Makes the work with this file number active and shows its workflow page.
void OpenWorkByFileNo(App& app, std::string_view file_no);
// The dialog asking for a file number (menu "Dosya No ile İş Aç...").
void ShowOpenByFileNoDialog(App& app);

}  // namespace zorvet::ui
