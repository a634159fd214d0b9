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

class PageContext;
class DataTable;

// Builds and shows the page, its entries and select bound to the shell's selection.
void ShowEpdkScreen(PageContext& app);

// The selection to a whole calendar month `month_offset` months from now.
void SetPeriod(PageContext& app, int month_offset);

// The active contract's VAT rate as a fraction; 0.20 without one.
core::Decimal CurrentVATRate(PageContext& app);
// The cached prices of the shared filter.
std::vector<core::FuelPrice> SelectedPrices(PageContext& app, const std::vector<core::FuelPrice>& prices);

// The page's actions (also driven by tests).
void RenderPriceTable(PageContext& app, const std::vector<core::FuelPrice>& prices);
void ApplyFuelFilterToTable(PageContext& app);
void StartFetch(PageContext& app);
void LoadLocalPrices(PageContext& app);
void ClearPrices(PageContext& app);
void ExportPricesCSV(PageContext& app);
core::Status WritePricesCSV(PageContext& app, const std::filesystem::path& path);

// The page's current view mode ("Tarih Aralığı" or "Günlük").
std::string EpdkViewMode(PageContext& app);
void SetEpdkViewMode(PageContext& app, const std::string& mode);
// The newest widgets of the page (null before the first showing).
DataTable* EpdkTable(PageContext& app);
QLabel* EpdkStatus(PageContext& app);
QProgressBar* EpdkProgress(PageContext& app);
QPushButton* EpdkFetchButton(PageContext& app);
QLineEdit* EpdkStartEntry(PageContext& app);
QLineEdit* EpdkEndEntry(PageContext& app);
QComboBox* EpdkFuelSelect(PageContext& app);
// True while the stop slot holds a running fetch.
bool EpdkFetchRunning(PageContext& app);

}  // namespace zorvet::ui
