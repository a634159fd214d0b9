#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace {

const char* const kFont = "Segoe UI";


// Bold white text on a solid fill, centred and wrapped, with a four-sided border.
styleSpec whiteOnFill(double size, const char* fill, const char* line, const char* lineColor) {
  styleSpec s;
  s.Font = kFont;
  s.Size = size;
  s.Bold = true;
  s.FontColor = "FFFFFF";
  s.Fill = fill;
  s.Left = s.Right = s.Top = s.Bottom = borderSide{line, lineColor};
  s.Align = "center";
  s.VAlign = "center";
  s.Wrap = true;
  return s;
}

styleSpec whiteTitleStyle() { return whiteOnFill(14, "1F4E79", "medium", "000000"); }
styleSpec tableHeaderStyle() { return whiteOnFill(8.5, "17365D", "thin", "A6A6A6"); }

}  // namespace

cellFormat segoeLook(int size, bool bold, const char* fill, const char* border, const char* align, bool wrap,
                     const char* numFmt) {
  cellFormat f;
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

cellFormat titleLook() { return segoeLook(14, true, "1F4E79", "medium", "center", true); }
cellFormat sectionLook() { return segoeLook(10, true, "D9EAF7", "thin", "left", false); }
cellFormat labelLook() { return segoeLook(9, true, "EEF2F7", "thin", "left", true); }
cellFormat valueLook() { return segoeLook(9, false, "FFFFFF", "thin", "left", true); }
cellFormat numberValueLook() { return segoeLook(9, false, "FFFFFF", "thin", "right", false, "#,##0.00"); }
cellFormat totalRowLook() { return segoeLook(8, true, "FFF2CC", "medium", "right", true); }
cellFormat totalLabelLook() { return segoeLook(8, true, "FFF2CC", "medium", "center", false); }
cellFormat totalAmountLook() { return segoeLook(8, true, "FFF2CC", "medium", "right", false, "#,##0.00"); }
cellFormat signatureTextLook() { return segoeLook(9, false, "", "", "center", false); }
cellFormat signatureNameLook() { return segoeLook(9, true, "", "", "center", false); }

cellFormat dataLook(bool bold, const std::string& fill, const std::string& align, const std::string& numFmt) {
  cellFormat f = segoeLook(8, bold, "", "thin", "", true);
  f.Fill = fill.empty() ? "F8FAFC" : fill;
  f.Align = align.empty() ? "right" : align;
  f.NumFmt = numFmt;
  return f;
}

std::string alternateFill(int row) { return row % 2 == 0 ? "EEF2F7" : "F8FAFC"; }

hakedisWriter::hakedisWriter(xlsxWorkbook& wb, const std::string& sheetName)
    : cache_(std::make_unique<styleCache>(wb)), writer_(std::make_unique<sheetWriter>(wb, sheetName, *cache_)) {}

int hakedisWriter::directStyle(const std::string& name, const styleSpec& spec) {
  if (auto it = direct_.find(name); it != direct_.end()) return it->second;
  int style = writer_->workbook().addStyle(spec);
  if (style > 0) direct_[name] = style;
  return style;
}

void hakedisWriter::setup(int columns, const std::string& orientation, int scale) {
  sheetModel* s = writer_->sheet();
  if (!s) return;
  s->Zoom = 90;
  s->ShowGridlines = false;
  s->Layout = pageLayout{9, orientation == "landscape", scale, 1, 1};  // A4, fit to one page
  s->Margins = pageMargins{0.25, 0.25, 0.35, 0.35, 0.1, 0.1};
  for (int c = 1; c <= columns; ++c) writer_->columnWidth(c, 14);
  s->FreezeRows = 3;
  s->FreezeCols = 0;
}

void hakedisWriter::widths(const std::map<int, double>& widths) {
  for (const auto& [col, width] : widths) writer_->columnWidth(col, width);
}

void hakedisWriter::band(int row, int firstCol, int lastCol, const std::string& text, const cellFormat& look) {
  writer_->merge(row, firstCol, row, lastCol);
  writer_->set(row, firstCol, text, look);
  for (int c = firstCol; c <= lastCol; ++c) writer_->style(row, c, look);
}

void hakedisWriter::title(const std::string& text, int row, int firstCol, int lastCol) {
  band(row, firstCol, lastCol, text, titleLook());
  setWhiteTitle(row, firstCol, lastCol);
  writer_->rowHeight(row, 30);
}

void hakedisWriter::setWhiteTitle(int row, int firstCol, int lastCol) {
  int style = directStyle("white title", whiteTitleStyle());
  if (style <= 0) return;
  writer_->applyStyle(row, row, firstCol, lastCol, style);
}

void hakedisWriter::section(const std::string& text, int row, int firstCol, int lastCol) {
  band(row, firstCol, lastCol, text, sectionLook());
  writer_->rowHeight(row, 22);
}

void hakedisWriter::tableHeader(int row, const std::vector<std::string>& headers) {
  int style = directStyle("table header", tableHeaderStyle());
  int col = 1;
  for (const std::string& h : headers) writer_->put(row, col++, h, style > 0 ? style : 0);
  writer_->rowHeight(row, 28);
}

void hakedisWriter::labelValue(int row, int col, const std::string& label, const cellValue& value, int labelSpan,
                               int valueSpan) {
  int valueCol = col + labelSpan;
  if (labelSpan > 1) writer_->merge(row, col, row, valueCol - 1);
  if (valueSpan > 1) writer_->merge(row, valueCol, row, valueCol + valueSpan - 1);
  writer_->set(row, col, label, labelLook());
  writer_->set(row, valueCol, value, valueLook());
  for (int c = col; c < valueCol; ++c) writer_->style(row, c, labelLook());
  for (int c = valueCol; c < valueCol + valueSpan; ++c) writer_->style(row, c, valueLook());
  writer_->rowHeight(row, 22);
}

void hakedisWriter::labelValueNum(int row, int col, const std::string& label, int labelSpan, int valueSpan,
                                  double number) {
  labelValue(row, col, label, number, labelSpan, valueSpan);
  writer_->style(row, col + labelSpan, numberValueLook());
}

void hakedisWriter::dataCell(int row, int col, const cellValue& value, const std::string& fill, bool bold,
                             const std::string& align, const std::string& numFmt) {
  writer_->set(row, col, value, dataLook(bold, fill, align, numFmt));
}

void hakedisWriter::totalRowStyle(int row, int columns) {
  for (int c = 1; c <= columns; ++c) writer_->style(row, c, totalRowLook());
}

void hakedisWriter::signatureBlock(int row, int firstCol, int lastCol, const std::string& caption,
                                   const std::string& name, const std::string& title) {
  const struct {
    int row;
    const std::string& text;
    cellFormat look;
  } lines[] = {{row, caption, signatureTextLook()},
               {row + 3, name, signatureNameLook()},
               {row + 4, title, signatureTextLook()}};
  for (const auto& l : lines) {
    writer_->merge(l.row, firstCol, l.row, lastCol);
    writer_->set(l.row, firstCol, l.text, l.look);
  }
}

void hakedisWriter::signatures(int row, const core::Meta& meta, std::initializer_list<signatory> signatories) {
  for (const signatory& s : signatories)
    signatureBlock(row, s.firstCol, s.lastCol, s.caption, meta.Get(s.nameKey), meta.Get(s.titleKey));
}

}  // namespace zorvet::report
