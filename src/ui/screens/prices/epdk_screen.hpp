#pragma once
// The official-price page: the shared period and fuel selection,
// the background fetch with its stop button and progress, the per-day and
// per-run views, local loading, clearing and the CSV export.
#include <filesystem>
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zorvet::ui {

class App;
class DataTable;

// Builds and shows the page, its entries and select bound to the shell's selection.
void ShowEpdkScreen(App& app);

// The shared selection as text: its ends day.month.year and its filter.
std::string PeriodStart(App& app);
std::string PeriodEnd(App& app);
std::string FuelFilter(App& app);
// Sets the selection's period from typed ends (a blank end stays as it is;
// ends that do not read change nothing) and its filter when it is one of the options.
void SetSharedPeriod(App& app, const std::string& start, const std::string& end);
void SelectSharedFuel(App& app, const std::string& filter);
// The selection to a whole calendar month `month_offset` months from now.
void setPeriod(App& app, int month_offset);

// The active contract's VAT rate as a fraction; 0.20 without one.
core::Decimal currentKDVRate(App& app);
// The cached prices of the shared filter.
std::vector<core::FuelPrice> selectedPrices(App& app, const std::vector<core::FuelPrice>& prices);

// The page's actions (also driven by tests).
void renderPriceTable(App& app, const std::vector<core::FuelPrice>& prices);
void applyFuelFilterToTable(App& app);
void startFetch(App& app);
void loadLocalPrices(App& app);
void clearPrices(App& app);
void exportPricesCSV(App& app);
core::Status writePricesCSV(App& app, const std::filesystem::path& path);

// The page's current view mode ("Tarih Aralığı" or "Günlük").
std::string EpdkViewMode(App& app);
void SetEpdkViewMode(App& app, const std::string& mode);
// The newest widgets of the page (null before the first showing).
DataTable* EpdkTable(App& app);
QLabel* EpdkStatus(App& app);
QProgressBar* EpdkProgress(App& app);
QPushButton* EpdkFetchButton(App& app);
QLineEdit* EpdkStartEntry(App& app);
QLineEdit* EpdkEndEntry(App& app);
QComboBox* EpdkFuelSelect(App& app);
// True while the stop slot holds a running fetch.
bool EpdkFetchRunning(App& app);

}  // namespace zorvet::ui
