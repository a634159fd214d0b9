/*
 * Writes one fuel's block of the price-difference sheet, and the grand total row below the blocks.
 * Positions are counted from two anchors: top, the title row, and n, the total row, which follows
 * from the number of lines. WritePriceDiffBlock sets the heights, writes title and header, then
 * computes and writes the lines while summing them, and uses the sums for the total row and
 * closing sentence. The helpers mostly style a whole area first and then set single cells, whose
 * own formats must come later to win.
 */
#include "report/detail/pricediff_xlsx_block.hpp"

#include <array>
#include <string>

#include "report/detail/pricediff_lines.hpp"

namespace zorvet::report {
namespace {

constexpr const char* kAmount = "#,##0.00";
constexpr const char* kUnitPrice = "#,##0.00000";
// Shows up to nine decimals without trailing zeros, so 0.1250 appears as 0.125.
constexpr const char* kRatio = "0.#########";
// The backslashes make the dots literal characters in the number format.
constexpr const char* kDate = "dd\\.mm\\.yyyy";

// Empty strings leave a property unset, so callers name only what differs from a plain cell.
CellFormat Look(int size, bool bold = false, std::string fill = "", std::string border = "", std::string align = "",
                std::string num_fmt = "") {
  CellFormat f;
  f.Size = size;
  f.Bold = bold;
  f.Fill = std::move(fill);
  f.Border = std::move(border);
  f.Align = std::move(align);
  f.NumFmt = std::move(num_fmt);
  return f;
}

CellFormat Wrapped(CellFormat f) {
  f.Wrap = true;
  return f;
}

const CellFormat kTitle = Look(10, true, "", "", "center");
const CellFormat kHeaderBase = Wrapped(Look(10, false, "FFFFFF", "thin", "center"));
const CellFormat kHeader9 = Wrapped(Look(9, false, "FFFFFF", "thin"));
const CellFormat kHeader8 = Wrapped(Look(8, false, "FFFFFF", "thin"));
const CellFormat kDateCell = Look(9, false, "FFFF99", "thin", "center", kDate);
const CellFormat kGross = Look(9, false, "", "", "right", kUnitPrice);
const CellFormat kPlain9 = Look(9, false, "", "", "center");
const CellFormat kPlain10 = Look(10, false, "", "", "center");
const CellFormat kLegendLeft = Look(10, false, "", "", "left");
const CellFormat kSignatureName = Look(9, true, "", "bottom", "center");
const CellFormat kGrandTotal = Look(10, true, "FFFFFF", "medium", "center");

// Column 6, A2, gets a fill of its own; the other headers are white.
CellFormat ColumnHeader(int col) { return Wrapped(Look(9, false, col == 6 ? "C6EFCE" : "FFFFFF", "thin")); }
CellFormat NumberCell(const char* num_fmt) { return Look(9, false, "FFFF99", "thin", "right", num_fmt); }
CellFormat TotalCell(const char* align, const char* num_fmt = "") {
  return Look(10, true, "FFFFFF", "medium", align, num_fmt);
}

CellFormat Stamp() {
  CellFormat f = Look(9, true, "", "", "center");
  f.Underline = true;
  return f;
}

// An invalid date becomes an empty cell, which still gets the date cell's fill and border from the
// caller.
CellValue DateValue(const core::Date& date) {
  if (!date.Valid()) return std::monostate{};
  return core::DateTime{date};
}

// The header takes two rows: the date heading spans columns 1 and 2 above its two sub-headings,
// column 3 puts its text in the upper cell, and columns 4 to 11 are merged downwards.
void Header(SheetWriter& sheet, int top) {
  const int upper = top + 1, lower = top + 2;
  // Must come first, since it would replace the formats set below; it also covers cells hidden by
  // the merges.
  sheet.styleBlock(upper, lower, 1, 11, kHeaderBase);
  sheet.merge(upper, 1, upper, 2);
  sheet.set(upper, 1, std::string("TARİH"), kHeader9);
  sheet.set(lower, 1, std::string("BAŞLANGIÇ TARİHİ"), kHeader8);
  sheet.set(lower, 2, std::string("BİTİŞ TARİHİ"), kHeader9);
  sheet.set(upper, 3, std::string("AKARYAKIT\nMİKTARI\n(LT)    M"), kHeader8);
  sheet.set(lower, 3, std::string(), kHeader9);
  static const std::array<const char*, 8> kTexts = {
      "B\n(TL)", "M*B", "A2\n(TL)", "A1\n(TL)", "(A2/A1)-1 (TL)", "FİYAT Farkı\n(TL)", "KDV", "TOPLAM"};
  for (int col = 4; col <= 11; ++col) {
    sheet.merge(upper, col, lower, col);
    // Column 4 takes text 0, "B", and column 11 takes text 7, "TOPLAM".
    sheet.set(upper, col, std::string(kTexts[col - 4]), ColumnHeader(col));
    // The covered lower cell needs the same format, or the border would not run round the whole
    // merged cell.
    sheet.style(lower, col, ColumnHeader(col));
  }
}

// The columns follow Header's order. Values go in as numbers with a display format, not as
// formatted text, so they can still be used in calculations.
void Line(SheetWriter& sheet, int r, const core::PriceDiffRow& row, const PriceDiffLine& line) {
  sheet.set(r, 1, DateValue(row.Group.StartDate), kDateCell);
  sheet.set(r, 2, DateValue(row.Group.EndDate), kDateCell);
  sheet.set(r, 3, excelQuantity(row.Liters), NumberCell(kAmount));
  sheet.set(r, 4, excelUnitPrice(line.B), NumberCell(kUnitPrice));
  sheet.set(r, 5, excelAmount(line.Amount), NumberCell(kAmount));
  sheet.set(r, 6, excelUnitPrice(line.A2), NumberCell(kUnitPrice));
  sheet.set(r, 7, excelUnitPrice(line.A1), NumberCell(kUnitPrice));
  sheet.set(r, 8, excelRatio(line.Ratio), NumberCell(kRatio));
  sheet.set(r, 9, excelAmount(line.PriceDiff), NumberCell(kAmount));
  sheet.set(r, 10, excelAmount(line.VAT), NumberCell(kAmount));
  sheet.set(r, 11, excelAmount(line.Total), NumberCell(kAmount));
  // Column 12 lies beyond the table, so it gets no fill or border.
  sheet.set(r, 12, excelUnitPrice(row.EpdkGross), kGross);
}

void TotalLine(SheetWriter& sheet, int n, std::string_view fuel, const PriceDiffLineSums& sums) {
  sheet.set(n, 1, std::string("TOPLAM"), TotalCell("left"));
  sheet.set(n, 2, normalizeFuelNameForReport(fuel), TotalCell("left"));
  sheet.set(n, 3, excelQuantity(sums.Liters), TotalCell("right", kAmount));
  sheet.set(n, 5, excelAmount(sums.Amount), TotalCell("right", kAmount));
  // Unit prices and the ratio have no meaningful sum; the empty cells are written for their
  // border, which keeps the total line unbroken.
  for (int col : {4, 6, 7, 8}) sheet.set(n, col, std::string(), TotalCell("right"));
  sheet.set(n, 9, excelAmount(sums.PriceDiff), TotalCell("right", kAmount));
  sheet.set(n, 10, excelAmount(sums.VAT), TotalCell("right", kAmount));
  sheet.set(n, 11, excelAmount(sums.Total), TotalCell("right", kAmount));
}

// Two rows of three texts each, starting in columns 1, 3 and 8; the second and third are merged
// over several columns to make room for long text.
void Legend(SheetWriter& sheet, int n) {
  sheet.styleBlock(n + 1, n + 2, 1, 11, kPlain10);
  const std::array<std::array<const char*, 3>, 2> kRows = {{
      {"F=(M*B)*[(A2/A1)-1]", "A1=İhale tarihinde geçerli KDV HARİÇ bayi satış Fiyatı", "B=Sözleşme fiyatı"},
      {"F=Fiyat farkı", "A2=Malın teslim tarihindeki KDV HARİÇ geçerli bayi satış fiyatı",
       "M=Fiyat değişmesinden sonra idarece alınan mal miktarı"},
  }};
  for (int i = 0; i < 2; ++i) {
    const int r = n + 1 + i;
    sheet.set(r, 1, std::string(kRows[i][0]), kLegendLeft);
    sheet.merge(r, 3, r, 6);
    sheet.set(r, 3, std::string(kRows[i][1]), kPlain10);
    sheet.merge(r, 8, r, 11);
    sheet.set(r, 8, std::string(kRows[i][2]), kLegendLeft);
  }
}

// The three merged thirds of a signature row: A:C, D:G and H:K.
constexpr std::array<std::array<int, 2>, 3> kThirds = {{{1, 3}, {4, 7}, {8, 11}}};

void MergeThirds(SheetWriter& sheet, int r) {
  for (const auto& [first, last] : kThirds) sheet.merge(r, first, r, last);
}

// Fills rows n + 5 to n + 14. The stamp line and the spending title use the middle third, while
// names and titles use all three; the rows after n + 10 are styled but stay empty.
void SignatureArea(SheetWriter& sheet, int n, const PriceDiffSignatures& s, const std::string& end_text) {
  sheet.styleBlock(n + 5, n + 14, 1, 11, kPlain9);
  sheet.merge(n + 5, 4, n + 5, 7);
  sheet.set(n + 5, 4, std::string("Kayıtlarımıza Uygundur"), Stamp());
  MergeThirds(sheet, n + 6);
  sheet.set(n + 6, 1, std::string("Tanzim Eden"), kPlain9);
  sheet.set(n + 6, 4, end_text, kPlain9);
  // This row is merged but gets no text, leaving space above the names.
  MergeThirds(sheet, n + 7);
  // Index i picks the same person in both arrays and the third of the row where name and title go,
  // so the two arrays must keep the same order.
  const std::array<const std::string*, 3> names = {&s.PreparedBy, &s.RealizationOfficer, &s.PurchaseOfficer};
  const std::array<const std::string*, 3> titles = {&s.PreparedTitle, &s.RealizationTitle, &s.PurchaseOfficerTitle};
  MergeThirds(sheet, n + 8);
  MergeThirds(sheet, n + 9);
  for (size_t i = 0; i < kThirds.size(); ++i) {
    const auto& [first, last] = kThirds[i];
    // The whole third is styled, not just its first cell, so the line under the name runs across
    // the full merged width.
    sheet.styleBlock(n + 8, n + 8, first, last, kSignatureName);
    sheet.set(n + 8, first, *names[i], kSignatureName);
    sheet.set(n + 9, first, *titles[i], kPlain9);
  }
  sheet.merge(n + 10, 4, n + 10, 7);
  sheet.set(n + 10, 4, s.SpendingTitle, kPlain9);
}

// Covers top to n + 14, the full extent of the block. For top 1 and n 6, the loop below gives rows
// 4 and 5 the height of price lines.
void RowHeights(SheetWriter& sheet, int top, int n) {
  sheet.rowHeight(top, 18);
  sheet.rowHeight(top + 1, 19.95);
  sheet.rowHeight(top + 2, 19.95);
  for (int r = top + 3; r < n; ++r) sheet.rowHeight(r, 15.75);
  sheet.rowHeight(n, 16.5);
  sheet.rowHeight(n + 1, 15);
  sheet.rowHeight(n + 2, 15);
  sheet.rowHeight(n + 3, 16.05);
  sheet.rowHeight(n + 4, 16.05);
  for (int r = n + 5; r <= n + 10; ++r) sheet.rowHeight(r, 19.95);
  for (int r = n + 11; r <= n + 14; ++r) sheet.rowHeight(r, 14.4);
}

}  // namespace

// The rows must not be empty and should share one fuel, as the total line takes its name from the
// first row. The returned total row and sums let the caller place the next block and build the
// grand total.
PriceDiffBlock WritePriceDiffBlock(SheetWriter& sheet, int top, const std::vector<core::PriceDiffRow>& rows,
                                   std::string_view firm, const core::Decimal& contract_price,
                                   const PriceDiffOptions& options, const core::Clock& clock) {
  PriceDiffBlock block;
  // The 3 stands for the title and two header rows: with top 1 and two lines, the lines are on
  // rows 4 and 5 and the total on row 6.
  block.totalRow = top + 3 + static_cast<int>(rows.size());
  const int n = block.totalRow;
  RowHeights(sheet, top, n);
  sheet.merge(top, 1, top, 11);
  sheet.set(top, 1, std::string("YÜKLENİCİYE ÖDENECEK AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ"), kTitle);
  Header(sheet, top);
  for (size_t i = 0; i < rows.size(); ++i) {
    const PriceDiffLine line = PriceDiffLineValues(rows[i], contract_price, options);
    // Sums the line's own Total, the same figure that Line writes to column 11.
    block.sums.Add(rows[i].Liters, line, line.Total);
    Line(sheet, top + 3 + static_cast<int>(i), rows[i], line);
  }
  // From here on the sums must be complete, so the loop cannot be moved below.
  TotalLine(sheet, n, rows.front().Group.YakitTipi, block.sums);
  Legend(sheet, n);
  sheet.merge(n + 3, 1, n + 3, 11);
  sheet.set(n + 3, 1, PriceDiffClosingSentence(firm, block.sums.Liters, block.sums.PriceDiff), kPlain10);
  // The end date is taken from this block's rows, so blocks can show different dates.
  SignatureArea(sheet, n, options.Signatures, reportEndText(rows, clock));
  return block;
}

// The label spans columns 1 to 8, so the three sums stand in columns 9 to 11, right under the same
// columns of the blocks.
void WritePriceDiffGrandTotal(SheetWriter& sheet, int row, const PriceDiffLineSums& sums) {
  sheet.merge(row, 1, row, 8);
  sheet.set(row, 1, std::string("GENEL TOPLAM"), kGrandTotal);
  // Formats the cells covered by the merge, so that the medium border goes round the whole label.
  sheet.styleBlock(row, row, 2, 8, kGrandTotal);
  CellFormat amount = kGrandTotal;
  amount.NumFmt = kAmount;
  sheet.set(row, 9, excelAmount(sums.PriceDiff), amount);
  sheet.set(row, 10, excelAmount(sums.VAT), amount);
  sheet.set(row, 11, excelAmount(sums.Total), amount);
}

}  // namespace zorvet::report
