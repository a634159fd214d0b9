#pragma once
// Where the shell can go: every page, window, dialog and action the
// navigation, the menus and the pages open, and one table row for each.
// Plain code: the workflow and dashboard logic name destinations too.
#include <span>
#include <string_view>

namespace zorvet::ui {

class App;

enum class Destination {
  Dashboard,
  Workflow,
  NewWork,
  OpenByNumber,
  Files,
  Contracts,
  Prices,
  PriceDifference,
  Hakedis,
  History,
  Drafts,
  Reports,
  Calendar,
  Settings,
  Theme,
  Backup,
  Import,
  Integrate,
  Regenerate,
  About,
  Quit,
};

// A page replaces the content area; a window and a dialog open over the main
// window; an action runs without showing anything of its own.
enum class DestinationKind { Page, Window, Dialog, Action };

using Opener = void (*)(App&);

struct DestinationRow {
  Destination destination;
  // The key of the remembered page and of the widgets' object names.
  std::string_view key;
  // The navigation row's and, unless it says otherwise, the menu item's text.
  std::string_view label;
  // The breadcrumb while the page is shown ("" for all but pages).
  std::string_view title;
  DestinationKind kind;
  Opener open;  // null: the shell opens a placeholder page
};

// The table, one row per destination in the enum's order (pages.cpp).
std::span<const DestinationRow> Destinations();
const DestinationRow& RowOf(Destination destination);

}  // namespace zorvet::ui
