#pragma once
// Opening a work by its file number.
#include <string_view>

class QWidget;

namespace zorvet::ui {

class PageContext;

// Makes the work with this file number active and shows its workflow page.
void OpenWorkByFileNo(PageContext& app, std::string_view file_no);
// The dialog's content: a lookup card that closes its dialog before opening,
// and the newest file numbers.
QWidget* NewOpenByFileNoContent(PageContext& app);
// The dialog asking for a file number (menu "Dosya No ile İş Aç...").
void ShowOpenByFileNoDialog(PageContext& app);

}  // namespace zorvet::ui
