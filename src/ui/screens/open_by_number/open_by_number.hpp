#pragma once
// Opening a work by its file number.
#include <string_view>

class QWidget;

namespace zorvet::ui {

class App;

// Makes the work with this file number active and shows its workflow page.
void OpenWorkByFileNo(App& app, std::string_view file_no);
// The dialog's content: a lookup card that closes its dialog before opening,
// and the newest file numbers.
QWidget* NewOpenByFileNoContent(App& app);
// The dialog asking for a file number (menu "Dosya No ile İş Aç...").
void ShowOpenByFileNoDialog(App& app);

}  // namespace zorvet::ui
