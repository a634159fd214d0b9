#pragma once
// The pieces the hakediş workbook's sheets are made of: the sheet writer with
// its layout operations, the value functions and the statement values.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/decimal.hpp"
#include "core/hakedis.hpp"
#include "core/value.hpp"
#include "report/detail/excel_common.hpp"
#include "report/detail/statement_texts.hpp"

namespace zorvet::report {

// ---- looks (all "Segoe UI") ----
CellFormat segoeLook(int size, bool bold, const char* fill, const char* border, const char* align, bool wrap,
                     const char* numFmt = "");
CellFormat titleLook();
CellFormat sectionLook();
CellFormat labelLook();
CellFormat valueLook();
CellFormat numberValueLook();
CellFormat dataLook(bool bold, const std::string& fill, const std::string& align, const std::string& numFmt);
CellFormat totalRowLook();
CellFormat totalLabelLook();
CellFormat totalAmountLook();
CellFormat signatureTextLook();
CellFormat signatureNameLook();
// Table rows alternate: even rows "EEF2F7", odd rows "F8FAFC".
std::string alternateFill(int row);

// The writer of one sheet of the hakediş workbook: its own style cache and
// sheet writer, and the layout operations.
class HakedisWriter {
 public:
  HakedisWriter(XlsxWorkbook& wb, const std::string& sheetName);
  HakedisWriter(const HakedisWriter&) = delete;
  HakedisWriter& operator=(const HakedisWriter&) = delete;

  void setup(int columns, const std::string& orientation, int scale);
  void widths(const std::map<int, double>& widths);
  void title(const std::string& text, int row, int firstCol, int lastCol);
  void setWhiteTitle(int row, int firstCol, int lastCol);
  void section(const std::string& text, int row, int firstCol, int lastCol);
  void tableHeader(int row, const std::vector<std::string>& headers);
  void labelValue(int row, int col, const std::string& label, const CellValue& value, int labelSpan, int valueSpan);
  void labelValueNum(int row, int col, const std::string& label, int labelSpan, int valueSpan, double number);
  void dataCell(int row, int col, const CellValue& value, const std::string& fill, bool bold, const std::string& align,
                const std::string& numFmt);
  void totalRowStyle(int row, int columns);
  void signatureBlock(int row, int firstCol, int lastCol, const std::string& caption, const std::string& name,
                      const std::string& title);

  struct Signatory {
    int firstCol, lastCol;
    const char* caption;
    const char* nameKey;
    const char* titleKey;
  };
  // One signatureBlock per signatory on the row, names and titles from the meta.
  void signatures(int row, const core::Meta& meta, std::initializer_list<Signatory> signatories);

  // Merges the row's columns, writes the text into the first and gives every cell the look.
  void band(int row, int firstCol, int lastCol, const std::string& text, const CellFormat& look);
  SheetWriter& cells() { return *writer_; }
  // A style made directly (coloured fonts), once per writer and name.
  int directStyle(const std::string& name, const StyleSpec& spec);

 private:
  std::unique_ptr<StyleCache> cache_;
  std::unique_ptr<SheetWriter> writer_;
  std::map<std::string, int> direct_;
};

// ---- value functions ----
std::string mapString(const core::ValueMap& row, std::initializer_list<const char*> keys);
// D of the first key whose value is not blank; zero when none is.
core::Decimal mapDecimal(const core::ValueMap& row, std::initializer_list<const char*> keys);
std::string numFmtIfNumber(const CellValue& value);
core::Decimal deductionByKey(const std::vector<core::DeductionItem>& items, std::string_view key);
bool rowsCarryFuelPricing(const std::vector<core::Row>& rows);
// The rows with non-zero liters (or miktar) or a non-zero contract_amount.
std::vector<core::Row> keptRows(const std::vector<core::Row>& rows);
// The four-digit year of the end date, "" when it is no date.
std::string applicationYear(const core::Meta& meta, const std::string& endDate);

// ---- the works-done list ----
struct WorkItem {
  std::string FuelName;
  std::string Unit;
  core::Decimal UnitPrice, PreviousQty, CurrentQty, CumulativeQty, PreviousAmount, CurrentAmount, CumulativeAmount;
};
std::string workItemKey(std::string_view name);
std::vector<WorkItem> aggregateWorkItems(const std::vector<core::Row>& kept, const core::HakedisSummary& summary);

// ---- the sheets ----
struct HakedisInput {
  const std::vector<core::Row>& kept;
  const core::Meta& meta;
  const core::HakedisSummary& summary;
  const StatementValues& values;
};
void writeIndexSheet(HakedisWriter& w, const HakedisInput& in);      // "Dizi Pusulası"
void writeReportSheet(HakedisWriter& w, const HakedisInput& in);     // "Ör No 4"
void writeSummarySheet(HakedisWriter& w, const HakedisInput& in);    // "Ör No 4-6"
void writeAbstractSheet(HakedisWriter& w, const HakedisInput& in);   // "Ör No 4-7"
void writeAccrualSheet(HakedisWriter& w, const HakedisInput& in);    // "Ör No 4-8"
void writeWorksDoneSheet(HakedisWriter& w, const HakedisInput& in);  // "Ör No 5-7 b"
void writeFuelPriceSheet(HakedisWriter& w, const HakedisInput& in);  // "Fiyat Farkı Çizelgesi"

}  // namespace zorvet::report
