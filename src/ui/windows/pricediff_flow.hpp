#pragma once
// The price-difference window's work without widgets: period groups, liters
// kept by group key, the calculation, the draft, the two documents, the
// archive copy and the report record. The window copies its entries into the
// public fields before an action and shows the texts this gives back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "core/pricediff.hpp"
#include "report/options.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/pricediff_history.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/messages.hpp"

namespace zorvet::store {
class Store;
}

namespace zorvet::ui {

inline constexpr std::string_view kPriceDiffTitle = "Fiyat Farkı Hesabı - Zorvet";
inline constexpr std::string_view kNotSaved = "Henüz kaydedilmedi";
inline constexpr std::string_view kLockedSaveStatus = "Bu dosya kilitli. Değişiklik için önce revize açın.";
inline constexpr std::string_view kNoGroups = "Seçilen yakıt türü için kullanılabilir EPDK tarih aralığı bulunamadı.";
inline constexpr std::string_view kBothFuelsPlaceholder = "Satır bazında sözleşme ayarından okunur";
inline constexpr std::string_view kStatusDraft = "Taslak";
inline constexpr std::string_view kStatusCalculated = "Hesaplandı";

// The signature block of the price-difference documents from the settings.
report::PriceDiffSignatures PriceDiffSignaturesFrom(store::Store& store);

// "fiyat_farki_benzin_&_motorin_01-03-2026_31-03-2026.xlsx"
std::string ProposedPriceDiffXlsxName(std::string_view filter, std::string_view start, std::string_view end);
// "fiyat_farki_01-03-2026_31-03-2026.pdf"
std::string ProposedPriceDiffPdfName(std::string_view start, std::string_view end);
// "20260314_090507_<base name>" in the archive folder.
std::filesystem::path ArchiveCopyPath(const std::filesystem::path& archive_dir, const core::DateTime& now,
                                      const std::filesystem::path& written);

// What the window is opened on; fixed for the window's life.
struct PriceDiffOpening {
  int64_t FileID = 0;
  std::optional<store::WorkFile> File;
  bool ReadOnly = false;
  int64_t ContractID = 0;
  std::string CompanyName;
  core::Decimal ContractKdvRate;  // the active contract's rate as a fraction (0.20 without one)
};

enum class ResultField { PriceDiff, VAT, Total };

class PriceDiffWork {
 public:
  // Prices of a period (typed dates) for a filter, as the shell knows them offline.
  using PriceLoader =
      std::function<std::vector<core::FuelPrice>(std::string_view start, std::string_view end, std::string_view fuel)>;

  PriceDiffWork(store::Store& store, Messages& messages, const core::Clock& clock, PriceDiffOpening opening,
                std::filesystem::path archive_dir, PriceLoader loader);

  // ---- entries (the window keeps these equal to its widgets) ----
  std::string FuelFilter;
  std::string Firma;
  std::string BText, A1Text, KdvText;
  std::string BPlaceholder = "Sözleşme fiyatı (B)";
  std::string A1Placeholder = "İhale tarihi KDV hariç fiyat (A1)";
  std::vector<std::string> Liters;  // one per group

  const PriceDiffOpening& Opening() const { return opening_; }
  bool ReadOnly() const { return opening_.ReadOnly; }

  // The first state of a build: filter, firm, VAT text, fuel settings, labels.
  void Reset(std::string_view shared_filter);
  // Fills B and A1 from the setting of the window's filter (or clears them for both fuels).
  void LoadFuelSettings();
  // The VAT entry as a fraction; 0.20 for a blank or unusable text.
  core::Decimal KdvRate() const;
  // B and A1 of a group: its product's setting, else both entries when non-zero.
  core::Result<std::pair<core::Decimal, core::Decimal>> FuelValuesForGroup(const core::PriceGroup& group) const;
  // Group key -> trimmed liters text.
  std::map<std::string, std::string> ExistingLiters() const;

  // Rebuilds the groups of the period for the window's filter; liters stay by
  // group key, results are dropped. False (rows unchanged) for dates that do not read.
  bool BuildGroupRows(std::string_view start, std::string_view end);
  // True when the shared period differs from the one the rows were built for.
  bool PeriodDiffers(std::string_view start, std::string_view end) const;
  // Rebuilds for the shared period when it changed, and says so; false then,
  // so the action that asked stops and the user looks at the new rows first.
  bool FollowSharedPeriod(std::string_view start, std::string_view end);

  // Computes every group; false (results untouched) when a group has no B/A1.
  bool Calculate(bool save);
  bool HasResults() const { return has_results_; }

  // ---- what the window shows ----
  static const std::vector<std::string>& HeaderRow();
  const std::vector<core::PriceGroup>& Groups() const { return groups_; }
  // Period, product, A2 net, gross of the group, as the rows show them.
  std::vector<std::string> GroupCells(std::size_t index) const;
  // The document's value of the row as money, "-" without a result.
  std::string ResultText(std::size_t index, ResultField field) const;
  const std::vector<core::PriceDiffRow>& Results() const { return results_; }
  const std::string& RowStatus() const { return row_status_; }
  const std::string& SaveStatus() const { return save_status_; }
  const std::string& TotalText() const { return total_text_; }
  const std::string& PeriodStart() const { return period_start_; }
  const std::string& PeriodEnd() const { return period_end_; }
  const std::string& BuiltFilter() const { return built_filter_; }
  int64_t DraftID() const { return draft_id_; }

  // ---- work ----
  store::PriceDraftPayload Payload() const;
  bool SaveWork(bool silent, std::string_view status);
  // Liters, firm and results of the saved work; false when none was found.
  bool RestoreDraft();

  // ---- documents ----
  // Calculates (and saves) first when there are no results yet; false when that fails.
  bool EnsureResults();
  std::string ProposedXlsxName() const;
  std::string ProposedPdfName() const;
  // Writes the workbook, then archives and records it; false when the document failed.
  bool ExportWorkbook(const std::filesystem::path& path);
  bool ExportPdf(const std::filesystem::path& path);
  // The steps after a written workbook; a failed copy or record is told, never hidden.
  void ArchiveAndRegister(const std::filesystem::path& written);

 private:
  report::PriceDiffOptions DocumentOptions() const;

  store::Store& store_;
  Messages& messages_;
  const core::Clock& clock_;
  PriceDiffOpening opening_;
  std::filesystem::path archive_dir_;
  PriceLoader loader_;

  // Fixed at the last rebuild: what the rows, the draft and the report belong to.
  std::string period_start_, period_end_, built_filter_;
  core::Decimal built_rate_;
  std::vector<core::PriceGroup> groups_;
  // Fixed at the last calculation: what the results and the documents use.
  std::vector<core::PriceDiffRow> results_;
  bool has_results_ = false;
  core::Decimal calc_b_, calc_a1_, calc_rate_;

  int64_t draft_id_ = 0;
  std::string row_status_;
  std::string save_status_{kNotSaved};
  std::string total_text_ = "Toplam: 0,00 TL";
};

// ---- history ----
// "Var", "Eksik" or "Yok".
std::string ReportState(const store::PriceDiffHistoryItem& item);
// The eight cells of a history row.
std::vector<std::string> HistoryCells(const store::PriceDiffHistoryItem& item);
// The five detail lines joined by line breaks.
std::string HistoryDetail(const store::PriceDiffHistoryItem& item);
// "%d çalışma listeleniyor."
std::string HistoryCountText(std::size_t count);
// Opens the item's archived report through `open`, or warns why not.
void OpenHistoryReport(const store::PriceDiffHistoryItem& item, Messages& messages,
                       const std::function<core::Status(const std::filesystem::path&)>& open);

}  // namespace zorvet::ui
