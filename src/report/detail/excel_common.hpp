#pragma once
// The cell primitives both workbooks are written through: the look of a cell,
// a cache that turns looks into workbook styles once, the writer of one sheet,
// the guard against text read as a formula, and the decimal-to-cell converters.
#include <map>
#include <string>
#include <string_view>

#include "core/decimal.hpp"
#include "report/detail/xlsx_workbook.hpp"

namespace zorvet::report {

// How a cell looks; empty or zero fields take the defaults of completeFormat.
struct CellFormat {
  int Size = 0;  // points; 0 is 9
  bool Bold = false;
  bool Underline = false;
  std::string Fill;    // RRGGBB solid fill, empty for none
  std::string Border;  // "thin", "medium", "bottom"; anything else: none
  std::string Align;   // "left", "center", "right"; empty is "center"
  std::string VAlign;  // empty is "center"
  bool Wrap = false;
  std::string NumFmt;  // empty: the general format
  std::string Font;    // empty is "Arial"
};

// The format with its defaults filled in: size 9, centred both ways, Arial.
CellFormat completeFormat(CellFormat f);
// Line style of a four-sided border: "medium" for "medium", else "thin".
std::string borderWeight(std::string_view border);
// The workbook style a completed format stands for (black text and borders).
StyleSpec styleOf(const CellFormat& completed);

// Hands out one style per distinct completed format of one workbook.
class StyleCache {
 public:
  explicit StyleCache(XlsxWorkbook& wb) : wb_(&wb) {}
  // The style number of the completed format, made on first use; 0 (the
  // default style) when the workbook refuses it.
  int get(const CellFormat& f);
  std::size_t size() const { return styles_.size(); }

 private:
  XlsxWorkbook* wb_;
  std::map<std::string, int> styles_;
};

// Writes values and looks into one sheet, rows and columns from 1. Invalid
// coordinates act on A1; nothing here reports a failure.
class SheetWriter {
 public:
  SheetWriter(XlsxWorkbook& wb, const std::string& sheetName, StyleCache& cache);

  // Writes the value (texts through neutralizeFormulaPrefix) unless it is
  // absent, and gives the cell the look.
  void set(int row, int col, const CellValue& value, const CellFormat& f);
  // Gives the cell the look and keeps its value.
  void style(int row, int col, const CellFormat& f);
  // Rows first, then columns.
  void styleBlock(int firstRow, int lastRow, int firstCol, int lastCol, const CellFormat& f);
  // Top-left corner, then bottom-right corner.
  void merge(int firstRow, int firstCol, int lastRow, int lastCol);
  void rowHeight(int row, double height);
  void columnWidth(int col, double width);
  void hideColumn(int col);

  // A value written as given (no formula guard) with a direct style number;
  // style 0 leaves the cell in the default look.
  void put(int row, int col, const CellValue& value, int style);
  // Gives every cell of the rectangle (rows first) a direct style number.
  void applyStyle(int firstRow, int lastRow, int firstCol, int lastCol, int style);

  // The sheet's view and page settings; nullptr when the sheet does not exist.
  SheetModel* sheet() { return sheet_; }
  XlsxWorkbook& workbook() { return *wb_; }

 private:
  XlsxWorkbook* wb_;
  SheetModel* sheet_;
  StyleCache* cache_;
};

// Column letters and row number ("L3"); "A1" for coordinates outside the sheet.
std::string cellName(int row, int col);
// The text with an apostrophe in front when it begins with "+", "-", "=" or
// "@"; a lone "-" and a negative Turkish amount ("-1.234,50") stay unchanged.
std::string neutralizeFormulaPrefix(std::string_view text);

// Rounded half away from zero (2, 2, 5 and 9 places), then the nearest double.
double excelAmount(const core::Decimal& d);
double excelQuantity(const core::Decimal& d);
double excelUnitPrice(const core::Decimal& d);
double excelRatio(const core::Decimal& d);

}  // namespace zorvet::report
