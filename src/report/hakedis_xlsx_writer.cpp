/*
 * Gives the report sheets their common building blocks: titles, headings, table cells, total lines
 * and signature blocks, all written through one SheetWriter. Looks travel two ways. Most cells
 * pass a CellFormat to the SheetWriter, which is built on a StyleCache; the title and table header
 * register a full StyleSpec in the workbook and reuse its number. Several blocks style a cell
 * twice and count on the later style replacing the earlier one, so the order of calls matters.
 */
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace {

const char* const kFont = "Segoe UI";

// Bold white text on a solid fill, centred and wrapped, with a four-sided border.
StyleSpec whiteOnFill(double size, const char* fill, const char* line, const char* lineColor) {
  StyleSpec s;
  s.Font = kFont;
  s.Size = size;
  s.Bold = true;
  s.FontColor = "FFFFFF";
  s.Fill = fill;
  s.Left = s.Right = s.Top = s.Bottom = BorderSide{line, lineColor};
  s.Align = "center";
  s.VAlign = "center";
  s.Wrap = true;
  return s;
}

StyleSpec whiteTitleStyle() { return whiteOnFill(14, "1F4E79", "medium", "000000"); }
StyleSpec tableHeaderStyle() { return whiteOnFill(8.5, "17365D", "thin", "A6A6A6"); }

}  // namespace

// Every CellFormat made in this file starts here, which keeps the font the same. Empty fill or
// border strings are passed on as they are.
CellFormat segoeLook(int size, bool bold, const char* fill, const char* border, const char* align, bool wrap,
                     const char* numFmt) {
  CellFormat f;
  f.Size = size;
  f.Bold = bold;
  f.Fill = fill;
  f.Border = border;
  f.Align = align;
  f.Wrap = wrap;
  f.NumFmt = numFmt;
  f.Font = kFont;
  return f;
}

CellFormat titleLook() { return segoeLook(14, true, "1F4E79", "medium", "center", true); }
CellFormat sectionLook() { return segoeLook(10, true, "D9EAF7", "thin", "left", false); }
CellFormat labelLook() { return segoeLook(9, true, "EEF2F7", "thin", "left", true); }
CellFormat valueLook() { return segoeLook(9, false, "FFFFFF", "thin", "left", true); }
CellFormat numberValueLook() { return segoeLook(9, false, "FFFFFF", "thin", "right", false, "#,##0.00"); }
CellFormat totalRowLook() { return segoeLook(8, true, "FFF2CC", "medium", "right", true); }
CellFormat totalLabelLook() { return segoeLook(8, true, "FFF2CC", "medium", "center", false); }
CellFormat totalAmountLook() { return segoeLook(8, true, "FFF2CC", "medium", "right", false, "#,##0.00"); }
CellFormat signatureTextLook() { return segoeLook(9, false, "", "", "center", false); }
CellFormat signatureNameLook() { return segoeLook(9, true, "", "", "center", false); }

CellFormat dataLook(bool bold, const std::string& fill, const std::string& align, const std::string& numFmt) {
  CellFormat f = segoeLook(8, bold, "", "thin", "", true);
  // Empty fill and alignment get defaults; an empty number format is passed on unchanged.
  f.Fill = fill.empty() ? "F8FAFC" : fill;
  f.Align = align.empty() ? "right" : align;
  f.NumFmt = numFmt;
  return f;
}

// Depends on the sheet row, not on the line's position in its table: row 4 gets EEF2F7 and row 5
// F8FAFC.
std::string alternateFill(int row) { return row % 2 == 0 ? "EEF2F7" : "F8FAFC"; }

// The SheetWriter is built from *cache_, so cache_ must be declared before writer_ in the class:
// members are initialised in declaration order.
HakedisWriter::HakedisWriter(XlsxWorkbook& wb, const std::string& sheetName)
    : cache_(std::make_unique<StyleCache>(wb)), writer_(std::make_unique<SheetWriter>(wb, sheetName, *cache_)) {}

// The name alone is the key: a second spec under a used name returns the first style. Failed
// registrations are not stored, so the next call tries again.
int HakedisWriter::directStyle(const std::string& name, const StyleSpec& spec) {
  if (auto it = direct_.find(name); it != direct_.end()) return it->second;
  int style = writer_->workbook().addStyle(spec);
  if (style > 0) direct_[name] = style;
  return style;
}

void HakedisWriter::setup(int columns, const std::string& orientation, int scale) {
  SheetModel* s = writer_->sheet();
  if (!s) return;
  s->Zoom = 90;
  s->ShowGridlines = false;
  s->Layout = PageLayout{9, orientation == "landscape", scale, 1, 1};  // A4, fit to one page
  s->Margins = PageMargins{0.25, 0.25, 0.35, 0.35, 0.1, 0.1};
  // Gives the columns a common width; widths() has to run after setup to override it.
  for (int c = 1; c <= columns; ++c) writer_->columnWidth(c, 14);
  s->FreezeRows = 3;
  s->FreezeCols = 0;
}

void HakedisWriter::widths(const std::map<int, double>& widths) {
  for (const auto& [col, width] : widths) writer_->columnWidth(col, width);
}

// Each cell of the merged range is styled, not just the first, because Excel draws the outline of
// a merged area from its individual cells.
void HakedisWriter::band(int row, int firstCol, int lastCol, const std::string& text, const CellFormat& look) {
  writer_->merge(row, firstCol, row, lastCol);
  writer_->set(row, firstCol, text, look);
  for (int c = firstCol; c <= lastCol; ++c) writer_->style(row, c, look);
}

void HakedisWriter::title(const std::string& text, int row, int firstCol, int lastCol) {
  band(row, firstCol, lastCol, text, titleLook());
  // Runs after band because it replaces the look band has set; if the style can't be registered,
  // titleLook stays.
  setWhiteTitle(row, firstCol, lastCol);
  writer_->rowHeight(row, 30);
}

void HakedisWriter::setWhiteTitle(int row, int firstCol, int lastCol) {
  int style = directStyle("white title", whiteTitleStyle());
  if (style <= 0) return;
  writer_->applyStyle(row, row, firstCol, lastCol, style);
}

void HakedisWriter::section(const std::string& text, int row, int firstCol, int lastCol) {
  band(row, firstCol, lastCol, text, sectionLook());
  writer_->rowHeight(row, 22);
}

void HakedisWriter::tableHeader(int row, const std::vector<std::string>& headers) {
  int style = directStyle("table header", tableHeaderStyle());
  int col = 1;
  for (const std::string& h : headers) writer_->put(row, col++, h, style > 0 ? style : 0);
  writer_->rowHeight(row, 28);
}

void HakedisWriter::labelValue(int row, int col, const std::string& label, const CellValue& value, int labelSpan,
                               int valueSpan) {
  // With col 1, labelSpan 2 and valueSpan 3 the label covers columns 1 and 2 and the value 3 to 5.
  // A span of 1 needs no merge.
  int valueCol = col + labelSpan;
  if (labelSpan > 1) writer_->merge(row, col, row, valueCol - 1);
  if (valueSpan > 1) writer_->merge(row, valueCol, row, valueCol + valueSpan - 1);
  writer_->set(row, col, label, labelLook());
  writer_->set(row, valueCol, value, valueLook());
  for (int c = col; c < valueCol; ++c) writer_->style(row, c, labelLook());
  for (int c = valueCol; c < valueCol + valueSpan; ++c) writer_->style(row, c, valueLook());
  writer_->rowHeight(row, 22);
}

void HakedisWriter::labelValueNum(int row, int col, const std::string& label, int labelSpan, int valueSpan,
                                  double number) {
  labelValue(row, col, label, number, labelSpan, valueSpan);
  // Must follow labelValue, which gives the value cells the plain look; only the first cell of the
  // span is changed.
  writer_->style(row, col + labelSpan, numberValueLook());
}

void HakedisWriter::dataCell(int row, int col, const CellValue& value, const std::string& fill, bool bold,
                             const std::string& align, const std::string& numFmt) {
  writer_->set(row, col, value, dataLook(bold, fill, align, numFmt));
}

// Touches styles only, so callers run it before they set labels and amounts with their own looks.
void HakedisWriter::totalRowStyle(int row, int columns) {
  for (int c = 1; c <= columns; ++c) writer_->style(row, c, totalRowLook());
}

void HakedisWriter::signatureBlock(int row, int firstCol, int lastCol, const std::string& caption,
                                   const std::string& name, const std::string& title) {
  // The gap between the caption and row + 3 leaves two lines for the signature itself. Texts refer
  // to the parameters, which outlive the array, while the looks are temporaries and are held by
  // value.
  const struct {
    int row;
    const std::string& text;
    CellFormat look;
  } lines[] = {
      {row, caption, signatureTextLook()}, {row + 3, name, signatureNameLook()}, {row + 4, title, signatureTextLook()}};
  for (const auto& l : lines) {
    writer_->merge(l.row, firstCol, l.row, lastCol);
    writer_->set(l.row, firstCol, l.text, l.look);
  }
}

void HakedisWriter::signatures(int row, const core::Meta& meta, std::initializer_list<Signatory> signatories) {
  for (const Signatory& s : signatories)
    signatureBlock(row, s.firstCol, s.lastCol, s.caption, meta.Get(s.nameKey), meta.Get(s.titleKey));
}

}  // namespace zorvet::report
