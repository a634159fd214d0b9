#pragma once
// The page "Hakediş Merkezi / Arşiv" and its tabs.
#include <string_view>

namespace zorvet::ui {

class PageContext;

// Builds the page and shows it as the history destination, on the tab with this key
// ("records", "reports", "calendar", "backup"; any other: the first).
void ShowHistoryScreen(PageContext& app, std::string_view tab = "records");

}  // namespace zorvet::ui
