/*
 * Keeps one constant table with a row per navigation destination and serves it in three ways: as a
 * whole list, as a single row found by its enum value, and as openers handed to the App. The
 * lookup uses the enum value as an array index, so the order of the rows matters, and a
 * compile-time check holds it. The openers capture nothing and get the App as their argument, so
 * the table itself has no state.
 */
#include "ui/pages.hpp"

#include <cstddef>

#include <QMainWindow>

#include "ui/screens/contracts/contracts_screen.hpp"
#include "ui/screens/dashboard/dashboard_screen.hpp"
#include "ui/screens/drafts/drafts_screen.hpp"
#include "ui/screens/files/files_screen.hpp"
#include "ui/screens/history/history_screen.hpp"
#include "ui/screens/import/import_actions.hpp"
#include "ui/screens/newwork/newwork_screen.hpp"
#include "ui/screens/open_by_number/open_by_number.hpp"
#include "ui/screens/settings/settings_screen.hpp"
#include "ui/screens/workflow/workflow_screen.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/destination.hpp"
#include "ui/shell/theme_apply.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {

namespace {

using D = Destination;
using K = DestinationKind;

// A new destination needs its row at the position its enum value gives, or the build stops. The
// fourth text is filled for the rows of kind Page and empty for dialogs, windows and actions. The
// rows that open the history screen share that text, since they land on the same page.
constexpr DestinationRow kDestinations[] = {
    {D::Dashboard, "dashboard", "Genel Bakış", "Ana Sayfa", K::Page, [](App& a) { ShowDashboardScreen(a); }},
    {D::Workflow, "workflow", "İş Akışı", "İş Akışı", K::Page, [](App& a) { ShowWorkflowScreen(a); }},
    {D::NewWork, "newwork", "Yeni İş Oluştur", "Yeni İş Oluştur", K::Page, [](App& a) { ShowNewWorkScreen(a); }},
    {D::OpenByNumber, "openbyno", "Dosya No ile İş Aç...", "", K::Dialog, [](App& a) { ShowOpenByFileNoDialog(a); }},
    {D::Files, "files", "Dosyalar", "Dosya Yönetimi", K::Page, [](App& a) { ShowFilesScreen(a); }},
    {D::Contracts, "contracts", "Firma ve Sözleşmeler", "Firmalar / İşler / Sözleşmeler", K::Page,
     [](App& a) { ShowContractsScreen(a); }},
    {D::Prices, "epdk", "EPDK Fiyatları", "EPDK Fiyat Sorgusu", K::Page, [](App& a) { ShowEpdkScreen(a); }},
    {D::PriceDifference, "pricediff", "Fiyat Farkı", "", K::Window, [](App& a) { OpenPriceDifferenceWindow(a); }},
    {D::Hakedis, "hakedis", "Hakediş / Ödeme İcmali", "", K::Window, [](App& a) { OpenHakedisWindow(a); }},
    {D::History, "history", "Hakediş Merkezi", "Hakediş Merkezi / Arşiv", K::Page,
     [](App& a) { ShowHistoryScreen(a, ""); }},
    {D::Drafts, "drafts", "Açık Taslaklar", "Açık Taslaklar", K::Page, [](App& a) { ShowDraftsScreen(a); }},
    // The three tabs of the history page open that page on their tab.
    {D::Reports, "reports", "Rapor Arşivi", "Hakediş Merkezi / Arşiv", K::Page,
     [](App& a) { ShowHistoryScreen(a, "reports"); }},
    {D::Calendar, "calendar", "Takvim", "Hakediş Merkezi / Arşiv", K::Page,
     [](App& a) { ShowHistoryScreen(a, "calendar"); }},
    {D::Settings, "settings", "Ayarlar", "Ayarlar", K::Page, [](App& a) { ShowSettingsScreen(a); }},
    {D::Theme, "theme", "Tema ve Ölçek", "", K::Dialog, [](App& a) { ShowThemeDialog(a); }},
    {D::Backup, "backup", "Yedekleme", "Hakediş Merkezi / Arşiv", K::Page,
     [](App& a) { ShowHistoryScreen(a, "backup"); }},
    {D::Import, "import", "Dolmira 2026 Hakedişlerini İçe Aktar", "", K::Action,
     [](App& a) { ImportDolmiraRecords(a); }},
    {D::Integrate, "integrate", "Dolmira 2026 Hakedişlerini Entegre Et (Mart 1 / Nisan 2 / Mayıs 3)", "", K::Action,
     [](App& a) { IntegrateDolmiraRecords(a); }},
    {D::Regenerate, "regenerate", "Evrakları Yenile", "", K::Action, [](App& a) { RegenerateHakedisDocuments(a); }},
    {D::About, "about", "Hakkında", "", K::Dialog, [](App& a) { a.Context().ShowAbout(); }},
    {D::Quit, "quit", "Çıkış", "", K::Action, [](App& a) { a.Context().MainWindow()->close(); }},
};

// Compares each row's enum value with its index; it is evaluated at compile time by the
// static_assert below.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < std::size(kDestinations); ++i)
    if (static_cast<std::size_t>(kDestinations[i].destination) != i) return false;
  // The loop alone would accept a table cut short at its end: without the Quit row, the rows left
  // would still match their indexes. The count catches that, which is why Quit must stay the
  // enum's last value.
  return std::size(kDestinations) == static_cast<std::size_t>(D::Quit) + 1;
}
static_assert(InEnumOrder(), "one row per destination, in the enum's order");

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const DestinationRow> Destinations() { return kDestinations; }

// A plain array access without a range check: it relies on the static_assert and on being given a
// named enum value.
const DestinationRow& RowOf(Destination destination) { return kDestinations[static_cast<std::size_t>(destination)]; }

void RegisterAllPages(App& app) {
  // Rows of every kind are registered, so dialogs, windows and actions open through the App just
  // as pages do.
  for (const DestinationRow& row : kDestinations) app.SetOpener(row.destination, row.open);
}

}  // namespace zorvet::ui
