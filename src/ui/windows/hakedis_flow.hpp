#pragma once
// The hakediş statement as plain code: the rows of the period, "Hesapla"
// through the store, the draft, the workbook with its confirmations and its
// registration, and the PDF. The window reads its entries into a Form and
// the row entries, calls these, and shows what the session holds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "core/hakedis.hpp"
#include "core/model.hpp"
#include "core/pricediff.hpp"
#include "core/value.hpp"
#include "store/work_items.hpp"
#include "ui/shell/period_selection.hpp"
#include "ui/windows/hakedis_header.hpp"

namespace zorvet::store {
class Store;
class Archive;
}  // namespace zorvet::store

namespace zorvet::ui::hakedis {

// What the window's surroundings give the statement: the App behind the
// window, a recorder in the tests.
class Host {
 public:
  virtual ~Host() = default;
  virtual store::Store& Store() = 0;
  // The archive service; nullptr when it could not be prepared.
  virtual store::Archive* Archive() = 0;
  virtual const core::Clock& Clock() = 0;
  // The report archive folder ("history_reports").
  virtual std::filesystem::path HistoryReportDir() = 0;
  // The program's own folder in which workbooks are written first ("temp").
  virtual std::filesystem::path WorkbookTempDir() = 0;
  // The period and fuel filter shared with the price page and the other window.
  virtual PeriodSelection& Selection() = 0;
  // The official prices known locally for the period (all fuels when blank).
  virtual std::vector<core::FuelPrice> LoadPeriodPricesOffline(const core::Period& period, std::string_view fuel) = 0;
  virtual void ShowInfo(std::string_view title, std::string_view text) = 0;
  // The information dialog titled "Zorvet".
  virtual void ShowWarning(std::string_view text) = 0;
  virtual void ShowError(const core::Error& error) = 0;
  virtual void Log(std::string_view text) = 0;
  // After a write the dashboard and the navigation show (any thread).
  virtual void StoreChanged() = 0;
};

// The rows card as texts: one line per data row, its entry and its lock.
struct RowsView {
  std::vector<std::string> headers;             // the entry's column last
  std::vector<bool> trailing;                   // per header: right-aligned cells
  std::vector<std::vector<std::string>> cells;  // per row, without the entry
  std::vector<std::string> entries;             // the entry's first text per row
  std::vector<bool> locked;
  std::string empty_text;  // under the header when there is no row
  std::string liter_source;
};

struct SummaryLine {
  std::string label;
  std::string amount;  // "1.200,00 TL"
  bool total = false;  // the NET line
};
// The lines A ... NET of a summary.
std::vector<SummaryLine> SummaryLines(const core::HakedisSummary& summary);
// "Bu sözleşmenin 2 kayıtlı hakedişi eski sözleşme numarasıyla ("X") kayıtlı
// ve önceki toplamlara katılmadı."; empty when none is left out.
std::string LeftOutHistoryText(int count, const std::vector<std::string>& contract_nos);

// A stored liters text as the entry shows it: Turkish number text with up to
// five decimals; blank, zero or unreadable text unchanged (trimmed).
std::string LitersForEntry(std::string_view text);
// Liters of the price-difference work, kept as the user typed them there and
// read by the typed reader, as that window read them: "1.200" is 1200; a text
// the reader refuses is shown unchanged, and refused at the calculation.
std::string TypedLitersForEntry(std::string_view text);

// Where the amount a calculation or save refused was typed: a header field,
// or else the entry of a row.
struct RefusedEntry {
  std::optional<Field> field;
  std::size_t row = 0;  // from 0
};

// The workbook about to be written: everything the calculation gave, so the
// file, the record and the report operation carry the same statement.
struct WorkbookPlan {
  core::Meta header;
  std::vector<core::Row> rows;
  core::HakedisSummary summary;
  std::string file_name;
  // The confirmation to ask before the save dialog; absent: ask nothing.
  std::optional<std::string> question;
};

struct PdfPlan {
  core::Meta header;
  core::HakedisSummary summary;
  std::string file_name;
};

// What the registration of a written workbook achieved.
struct Registration {
  bool record_saved = false;
  int64_t record_id = 0;
  std::filesystem::path recorded_path;
  std::vector<std::string> failures;  // one line per failed step, named
};

class Session {
 public:
  Session(Host& host, StatementContext ctx);

  const StatementContext& Context() const { return ctx_; }
  bool ReadOnly() const { return ctx_.read_only; }
  bool UsesFuel() const { return uses_fuel_; }

  // The statement's period: a fuel work's is the one its rows were built
  // for; another work's is its own period fields.
  StatementDates StatementPeriod(const Form& form) const;
  // "Dosya: 2026/1 (Taslak)" or "Dosya: -", and "Dönem: start - end".
  std::string FileLine() const;
  std::string PeriodLine(const Form& form) const;

  // Rebuilds the rows from the current period and the saved liters or
  // quantities of the number in the form.
  RowsView BuildRows(const Form& form);
  // The same for the given period instead of the selection's (a fuel work's
  // rows built a moment after the window took its period).
  RowsView BuildRows(const Form& form, const core::Period& period);
  // "Hesapla": calculates and shows the summary; with `save` stores the
  // draft too. Fills a blank "Fatura Tutarı" in the form.
  std::optional<core::HakedisSummary> Calculate(Form& form, const std::vector<std::string>& entries, bool save);
  // "Taslağı Kaydet" and the calculation's draft; nothing in a read-only window.
  void SaveDraft(const Form& form, std::string_view action, std::string_view status);

  // Calculates (saving the draft) and prepares the workbook; absent when it
  // stopped with its message shown.
  std::optional<WorkbookPlan> BeginWorkbook(Form& form, const std::vector<std::string>& entries);
  // Writes the workbook to the confirmed path and registers it.
  std::optional<Registration> WriteWorkbook(const WorkbookPlan& plan, const std::filesystem::path& path);
  std::optional<PdfPlan> BeginPdf(Form& form, const std::vector<std::string>& entries);
  bool WritePdf(const PdfPlan& plan, const std::filesystem::path& path);

  // The texts the window shows beside the rows.
  const std::string& TotalText() const { return total_; }
  const std::string& AutosaveText() const { return autosave_; }
  void SetAutosaveText(std::string text) { autosave_ = std::move(text); }
  // Empty until a calculation succeeded ("Hesaplama yapılmadı.").
  const std::vector<SummaryLine>& Summary() const { return summary_; }
  // Of the last calculation: the contract's registered statements that its
  // history left out under an older contract number (LeftOutHistoryText), or empty.
  const std::string& HistoryWarning() const { return history_warning_; }
  const std::vector<core::Row>& EngineRows() const { return engine_rows_; }
  const std::vector<core::HakedisCalcRow>& ResultRows() const { return result_rows_; }
  const std::vector<core::PriceGroup>& Groups() const { return groups_; }
  const std::vector<store::ContractWorkItem>& WorkItems() const { return work_items_; }
  // The entry whose amount the last calculation or save refused; absent when none was.
  const std::optional<RefusedEntry>& Refused() const { return refused_; }

 private:
  RowsView BuildFuelRows(const Form& form, const core::Period& period);
  RowsView BuildWorkItemRows(const Form& form);
  std::vector<core::ValueMap> SavedRows(const std::string& number);
  // False, with the refusal shown and noted, when a typed header amount does not read.
  bool HeaderAmountsRead(const Form& form);
  // The row's amount; absent, with the refusal shown and noted, when it does not read.
  std::optional<core::Decimal> RowAmount(const std::vector<std::string>& entries, size_t i, const char* name);
  bool MakeFuelRows(const Form& form, const std::vector<std::string>& entries);
  bool MakeWorkItemRows(const Form& form, const std::vector<std::string>& entries);
  std::optional<core::HakedisSummary> Summarise(Form& form, bool save);
  std::optional<std::string> ExportQuestion(const core::Meta& header);
  Registration Register(const std::filesystem::path& path, core::Meta header, const std::vector<core::Row>& rows,
                        const core::HakedisSummary& summary);
  void RegisterArchive(const core::Meta& header, const std::string& number, Registration& out);
  void ReportRegistration(const std::filesystem::path& written, const Registration& out);

  Host& host_;
  store::Store& store_;
  StatementContext ctx_;
  bool uses_fuel_;
  std::vector<core::PriceGroup> groups_;
  std::vector<store::ContractWorkItem> work_items_;
  std::vector<core::HakedisCalcRow> result_rows_;
  std::vector<core::Row> engine_rows_;
  std::optional<core::Period> rows_period_;  // fuel works: fixed at every rebuild
  std::string total_ = "Hakediş Toplamı: 0,00 TL";
  std::string autosave_ = "Henüz kaydedilmedi";
  std::vector<SummaryLine> summary_;
  std::optional<RefusedEntry> refused_;
  std::string history_warning_;
};

// The context of a window over the contract and its work file (none: 0):
// read-only when the file may not be written.
StatementContext MakeContext(store::Store& store, store::Contract contract, std::optional<store::WorkFile> file);

}  // namespace zorvet::ui::hakedis
