#pragma once
// The price-difference window's work without widgets: period groups, liters
// kept by group key, the calculation, the draft, the two documents, the
// archive copy and the report record. The window reads its entries into a
// PriceDiffForm, hands it to an action of the session and shows the form and
// the view that come back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/statuses.hpp"
#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/errors.hpp"
#include "core/model.hpp"
#include "core/period.hpp"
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
using core::kStatusDraft;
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
  int64_t file_id = 0;
  std::optional<store::WorkFile> file;
  bool read_only = false;
  int64_t contract_id = 0;
  std::string company_name;
  core::Decimal contract_vat_rate;  // the active contract's rate as a fraction (0.20 without one)
};

// The window's entries as typed, read from its widgets once per action. An
// action may change them (a fuel's settings, a restored draft); the window
// then shows what comes back.
struct PriceDiffForm {
  std::string fuel_filter;
  std::string company;              // "Yüklenici"
  std::string contract_price;       // "Sözleşme Fiyatı (B)"
  std::string a1_net;               // "A1 (KDV Hariç)"
  std::string vat_rate;             // "KDV Oranı (%)"
  std::vector<std::string> liters;  // one per group row, in row order
};

// Where an action's refused amount was typed, so the window puts the focus there.
struct PriceDiffRefusal {
  enum class Entry { ContractPrice, A1, Liters };
  Entry entry = Entry::Liters;
  std::size_t row = 0;  // the liters row, from 0
};

// The form's amounts as read by the typed reader; blank entries are zero.
struct PriceDiffAmounts {
  core::Decimal contract_price, a1_net;
  std::vector<core::Decimal> liters;  // one per group row
};

// The VAT entry as a fraction; 0.20 for a blank or unusable text.
core::Decimal PriceDiffVATRate(std::string_view text);

// One group row as the window shows it.
struct PriceDiffRowView {
  std::string key;                 // the group key, in its liters entry's name
  std::vector<std::string> cells;  // period, product, A2 net, gross
  // The document's values of the row as money, "-" without a result.
  std::string price_diff, vat, total;
};

// What the window shows beside its entries after an action.
struct PriceDiffView {
  // Counts the rebuilds of the rows: the window makes its row widgets anew
  // only when this moved, so a calculation leaves the entries being typed in.
  int rows_build = 0;
  std::vector<PriceDiffRowView> rows;
  std::string row_status;
  std::string save_status;
  std::string total_text;
  std::string contract_price_placeholder;
  std::string a1_placeholder;
};

// The session of one window: the rows, the results and the saved work of the
// period the rows were built for. Each action takes the form as read and
// leaves in it what the window shows; the actions behind the buttons follow
// the shared period first, and stop when it moved so the user looks at the
// new rows before anything is saved or written.
class PriceDiffSession {
 public:
  // Prices of a period for a filter, as the shell knows them offline.
  using PriceLoader = std::function<std::vector<core::FuelPrice>(const core::Period& period, std::string_view fuel)>;

  // `workbook_temp_dir`: the program's own folder in which workbooks are written first.
  PriceDiffSession(store::Store& store, Messages& messages, const core::Clock& clock, PriceDiffOpening opening,
                   std::filesystem::path archive_dir, std::filesystem::path workbook_temp_dir, PriceLoader loader);

  const PriceDiffOpening& Opening() const { return opening_; }
  bool ReadOnly() const { return opening_.read_only; }

  // ---- the window's actions ----
  // Opening, and loading a saved work of the same file: a first form for the
  // shared filter (the firm, the contract's VAT, the fuel's B and A1), the rows
  // of the period with the liters of `typed` kept by group key, and the saved
  // work of the period restored.
  PriceDiffForm Start(const PriceDiffForm& typed, std::string_view shared_filter, const core::Period& period);
  // Another fuel filter: its B and A1 setting (none for both fuels), then the rows anew.
  void ChangeFuel(PriceDiffForm& form, const core::Period& period);
  // "Tarih Aralıklarını Yenile": the groups of the period for the form's
  // filter; liters stay by group key, results are dropped. False (rows
  // unchanged) for an end that is no calendar day.
  bool BuildRows(PriceDiffForm& form, const core::Period& period);
  // "Hesapla": computes every group and saves the work silently; false when
  // the period moved or a group has no B/A1 (the results stay as they were).
  bool Calculate(PriceDiffForm& form, const core::Period& period);
  // "Çalışmayı Kaydet": the work as a draft; false when the period moved or it was not saved.
  bool Save(PriceDiffForm& form, const core::Period& period);
  // "Sıradaki Adım: Hakediş": the work saved as calculated (a locked file
  // saves nothing); false only when the period moved, and the next step waits.
  bool NextStep(PriceDiffForm& form, const core::Period& period);
  // Before the save dialog of "Excel Raporu" / "PDF Raporu": the results,
  // calculated and saved first when there are none; false when the period
  // moved, the file is locked (the workbook only, told) or the calculation failed.
  bool PrepareWorkbook(PriceDiffForm& form, const core::Period& period);
  bool PreparePdf(PriceDiffForm& form, const core::Period& period);
  std::string ProposedXlsxName() const;
  std::string ProposedPdfName() const;
  // The documents of the last calculation, written from any thread; the
  // workbook is then archived and recorded. False when the document failed.
  bool ExportWorkbook(const PriceDiffForm& form, const std::filesystem::path& path);
  bool ExportPdf(const PriceDiffForm& form, const std::filesystem::path& path);

  // ---- what the window shows ----
  static const std::vector<std::string>& HeaderRow();
  PriceDiffView View() const;

  // ---- the state behind it ----
  const std::vector<core::PriceGroup>& Groups() const { return groups_; }
  const std::vector<core::PriceDiffRow>& Results() const { return results_; }
  bool HasResults() const { return has_results_; }
  // The period of the rows; absent before they were first built.
  const std::optional<core::Period>& BuiltPeriod() const { return built_period_; }
  const std::string& BuiltFilter() const { return built_filter_; }
  int64_t DraftID() const { return draft_id_; }
  // The entry whose amount the last action refused; absent when none was.
  const std::optional<PriceDiffRefusal>& Refused() const { return refused_; }
  // The draft of the work as it would be saved with this form.
  store::PriceDraftPayload Payload(const PriceDiffForm& form) const;

 private:
  void LoadFuelSettings(PriceDiffForm& form);
  // B, A1 and every row's liters of the form; on a refusal shows it, notes
  // the entry for the focus and gives nothing.
  std::optional<PriceDiffAmounts> ReadAmounts(const PriceDiffForm& form);
  // B and A1 of a group: its product's setting, else both entries when non-zero.
  core::Result<std::pair<core::Decimal, core::Decimal>> FuelValuesForGroup(const PriceDiffAmounts& amounts,
                                                                           const core::PriceGroup& group) const;
  // Rebuilds for the shared period when it moved, restores that period's work
  // and says so; false then.
  bool FollowPeriod(PriceDiffForm& form, const core::Period& period);
  // The ends of the rows' period as the store and the documents take them; "" before the first build.
  std::string BuiltStart() const;
  std::string BuiltEnd() const;
  bool Compute(const PriceDiffForm& form, bool save);
  bool SaveWork(const PriceDiffForm& form, bool silent, std::string_view status);
  // Liters, firm and results of the saved work; false when none was found.
  bool RestoreDraft(PriceDiffForm& form);
  bool EnsureResults(const PriceDiffForm& form);
  // The steps after a written workbook; a failed copy or record is told, never hidden.
  void ArchiveAndRegister(const std::string& company, const std::filesystem::path& written);
  report::PriceDiffOptions DocumentOptions() const;
  core::PriceDiffLine LineOf(const core::PriceDiffRow& row) const;

  store::Store& store_;
  Messages& messages_;
  const core::Clock& clock_;
  PriceDiffOpening opening_;
  std::filesystem::path archive_dir_;
  std::filesystem::path workbook_temp_dir_;
  PriceLoader loader_;

  // Fixed at the last rebuild: what the rows, the draft and the report belong to.
  std::optional<core::Period> built_period_;
  std::string built_filter_;
  core::Decimal built_rate_;
  std::vector<core::PriceGroup> groups_;
  int rows_build_ = 0;
  // Fixed at the last calculation: what the results and the documents use.
  std::vector<core::PriceDiffRow> results_;
  bool has_results_ = false;
  core::Decimal calc_b_, calc_a1_, calc_rate_;

  int64_t draft_id_ = 0;
  std::string row_status_;
  std::string save_status_{kNotSaved};
  std::string total_text_ = "Toplam: 0,00 TL";
  std::string b_placeholder_, a1_placeholder_;
  std::optional<PriceDiffRefusal> refused_;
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
