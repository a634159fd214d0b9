/*
 * Turns cell formats into workbook styles and writes values, styles, merges and sizes into one
 * sheet of a workbook held in memory. A format is first completed with defaults, then looked up by
 * a text key, and only a format not met before becomes a new workbook style. The sheet writer
 * keeps pointers to the workbook, the sheet and the style cache, so these must outlive it. If the
 * sheet name is not found, its calls write nothing. The helpers at the end build cell names, mark
 * texts that would read as formulas and round decimals before they become doubles.
 */
#include "report/detail/excel_common.hpp"

#include <utility>

namespace zorvet::report {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

bool validCell(int row, int col) { return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxCols; }

// Out-of-sheet coordinates act on A1, as the cell's name does.
std::pair<int, int> cellAt(int row, int col) {
  // Both coordinates are replaced together: row 0, column 5 becomes A1, not E1.
  if (!validCell(row, col)) return {1, 1};
  return {row, col};
}

// Every field of the completed format, each text prefixed with its length so
// no two formats share a key.
std::string cacheKey(const CellFormat& f) {
  // A field added to CellFormat must be added here too, or two formats that differ only in it
  // would share one style. An empty text adds "0:" and "thin" adds "4:thin", so neighbouring
  // fields cannot run into each other.
  std::string key;
  auto addText = [&key](const std::string& s) {
    key += std::to_string(s.size());
    key += ':';
    key += s;
  };
  key += std::to_string(f.Size);
  key += f.Bold ? 'B' : '-';
  key += f.Underline ? 'U' : '-';
  key += f.Wrap ? 'W' : '-';
  addText(f.Fill);
  addText(f.Border);
  addText(f.Align);
  addText(f.VAlign);
  addText(f.NumFmt);
  addText(f.Font);
  return key;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "-" with digits (optionally grouped by "." in threes), "," and decimals.
bool isNegativeAmountTR(std::string_view t) {
  // The shortest match is "-1,5": a sign, one digit, the comma and one decimal.
  if (t.size() < 4 || t[0] != '-') return false;
  std::size_t comma = t.find(',');
  if (comma == std::string_view::npos || comma + 1 == t.size()) return false;
  for (std::size_t i = comma + 1; i < t.size(); ++i)
    if (!isDigit(t[i])) return false;
  std::string_view whole = t.substr(1, comma - 1);
  if (whole.empty()) return false;
  std::size_t groupStart = 0;
  bool grouped = whole.find('.') != std::string_view::npos;
  // The loop runs one step past the end so that the last group is checked as well. In "-1.234,50"
  // the groups of "1.234" are 1 and 3 digits long and pass; in "-12.34,5" the second has 2 and
  // fails. Without a "." the single group may have any length.
  for (std::size_t i = 0; i <= whole.size(); ++i) {
    if (i < whole.size() && isDigit(whole[i])) continue;
    if (i < whole.size() && whole[i] != '.') return false;
    std::size_t len = i - groupStart;
    bool first = groupStart == 0;
    if (len == 0 || (grouped && (first ? len > 3 : len != 3))) return false;
    groupStart = i + 1;
  }
  return true;
}

}  // namespace

// Fill, Border and NumFmt stay empty, which means none. Completing comes before the cache key is
// built, so an empty Align and an explicit "center" end up as the same style.
CellFormat completeFormat(CellFormat f) {
  if (f.Size == 0) f.Size = 9;
  if (f.Align.empty()) f.Align = "center";
  if (f.VAlign.empty()) f.VAlign = "center";
  if (f.Font.empty()) f.Font = "Arial";
  return f;
}

std::string borderWeight(std::string_view border) { return border == "medium" ? "medium" : "thin"; }

StyleSpec styleOf(const CellFormat& f) {
  StyleSpec s;
  s.Font = f.Font;
  s.Size = f.Size;
  s.Bold = f.Bold;
  s.Underline = f.Underline;
  s.Align = f.Align;
  s.VAlign = f.VAlign;
  s.Wrap = f.Wrap;
  s.Fill = f.Fill;
  // "thin" and "medium" draw all four sides, "bottom" only a thin lower line, and any other text
  // leaves the cell without lines.
  if (f.Border == "thin" || f.Border == "medium") {
    BorderSide side{borderWeight(f.Border), "000000"};
    s.Left = s.Right = s.Top = s.Bottom = side;
  } else if (f.Border == "bottom") {
    s.Bottom = BorderSide{"thin", "000000"};
  }
  s.NumFmt = f.NumFmt;
  return s;
}

int StyleCache::get(const CellFormat& f) {
  CellFormat done = completeFormat(f);
  std::string key = cacheKey(done);
  if (auto it = styles_.find(key); it != styles_.end()) return it->second;
  int style = wb_->addStyle(styleOf(done));
  // 0 is the workbook's default style, so the cell is still written, only without its look.
  if (style <= 0) return 0;  // refused: nothing stored, the next request tries again
  styles_.emplace(std::move(key), style);
  return style;
}

SheetWriter::SheetWriter(XlsxWorkbook& wb, const std::string& sheetName, StyleCache& cache)
    : wb_(&wb), sheet_(wb.sheet(sheetName)), cache_(&cache) {}

void SheetWriter::set(int row, int col, const CellValue& value, const CellFormat& f) {
  if (!sheet_) return;
  auto [r, c] = cellAt(row, col);
  // Only texts are checked for a formula prefix. An absent value skips setValue, so the cell keeps
  // its content and just takes the new style.
  if (const auto* text = std::get_if<std::string>(&value)) {
    sheet_->setValue(r, c, neutralizeFormulaPrefix(*text));
  } else if (!std::holds_alternative<std::monostate>(value)) {
    sheet_->setValue(r, c, value);
  }
  sheet_->setStyle(r, c, cache_->get(f));
}

void SheetWriter::style(int row, int col, const CellFormat& f) {
  if (!sheet_) return;
  auto [r, c] = cellAt(row, col);
  sheet_->setStyle(r, c, cache_->get(f));
}

void SheetWriter::styleBlock(int firstRow, int lastRow, int firstCol, int lastCol, const CellFormat& f) {
  // The style is looked up once for the whole block, not once per cell.
  applyStyle(firstRow, lastRow, firstCol, lastCol, cache_->get(f));
}

void SheetWriter::merge(int firstRow, int firstCol, int lastRow, int lastCol) {
  if (!sheet_) return;
  auto [r1, c1] = cellAt(firstRow, firstCol);
  auto [r2, c2] = cellAt(lastRow, lastCol);
  // An end corner outside the sheet has become A1 by now, so such a merge is dropped here unless
  // it also starts at A1.
  if (r2 < r1 || c2 < c1) return;  // the writer refuses a reversed range
  sheet_->merge({r1, c1, r2, c2});
}

void SheetWriter::rowHeight(int row, double height) {
  // Unlike cell writes, a row or column outside the sheet is ignored here and not moved to A1.
  if (sheet_ && row >= 1 && row <= kMaxRows) sheet_->rowHeight(row, height);
}

void SheetWriter::columnWidth(int col, double width) {
  if (sheet_ && col >= 1 && col <= kMaxCols) sheet_->columnWidth(col, width);
}

void SheetWriter::hideColumn(int col) {
  if (sheet_ && col >= 1 && col <= kMaxCols) sheet_->hideColumn(col);
}

void SheetWriter::put(int row, int col, const CellValue& value, int style) {
  if (!sheet_) return;
  auto [r, c] = cellAt(row, col);
  // Takes the value as given, without the formula-prefix check of set(), and a style number that
  // is already resolved.
  sheet_->setValue(r, c, value);
  sheet_->setStyle(r, c, style);
}

void SheetWriter::applyStyle(int firstRow, int lastRow, int firstCol, int lastCol, int style) {
  if (!sheet_) return;
  auto [r1, c1] = cellAt(firstRow, firstCol);
  auto [r2, c2] = cellAt(lastRow, lastCol);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) sheet_->setStyle(r, c, style);
}

std::string cellName(int row, int col) {
  if (!validCell(row, col)) return "A1";
  std::string letters;
  // Column letters have no zero digit, hence the n - 1 in both places. Column 28 gives 27 % 26 =
  // 1, "B", then n = 27 / 26 = 1 gives "A", so "AB"; column 26 stays "Z".
  for (int n = col; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters + std::to_string(row);
}

std::string neutralizeFormulaPrefix(std::string_view text) {
  if (text.empty()) return std::string();
  char first = text.front();
  if (first != '+' && first != '-' && first != '=' && first != '@') return std::string(text);
  // A lone dash is the documents' placeholder, a negative Turkish amount a figure.
  if (text == "-" || isNegativeAmountTR(text)) return std::string(text);
  // "=A1" becomes "'=A1", and so does a negative without a decimal comma: "-5" becomes "'-5",
  // while "-1.250,00" passed unchanged above. The apostrophe is part of the returned text.
  return "'" + std::string(text);
}

// Rounding happens in decimal, before the conversion: 2.675 gives 2.68, while the nearest double
// lies just below 2.675 and would round to 2.67.
double excelAmount(const core::Decimal& d) { return core::QuantizeHalfUp(d, 2).ToDouble(); }
double excelQuantity(const core::Decimal& d) { return core::QuantizeHalfUp(d, 2).ToDouble(); }
double excelUnitPrice(const core::Decimal& d) { return core::QuantizeHalfUp(d, 5).ToDouble(); }
double excelRatio(const core::Decimal& d) { return core::QuantizeHalfUp(d, 9).ToDouble(); }

}  // namespace zorvet::report
