/*
 * Builds the price-difference table as a landscape PDF. Rows with liters become table lines, each
 * computed by PriceDiffLineValues, formatted as text cells and added to running sums; the sums
 * then feed the total row and the closing sentence. The column table sets the order that the
 * header, line cells and total cells must all follow. Content is placed from top to bottom, so the
 * order of the calls in the export function is the order on the page.
 */
#include <string>

#include "core/text.hpp"
#include "report/detail/pdf_doc.hpp"
#include "report/detail/pdf_output.hpp"
#include "report/detail/pricediff_lines.hpp"
#include "report/pdf.hpp"

namespace zorvet::report {
namespace {

// Title, paragraphs and signature row use this width, which equals the sum of the twelve column
// widths below; change them together so the edges stay in line.
constexpr double kWidth = 277;

struct Column {
  const char* header;
  double width;
  PdfAlign align;
};

constexpr Column kColumns[] = {
    {"Başlangıç", 24, PdfAlign::Center},  {"Bitiş", 24, PdfAlign::Center}, {"Yakıt", 38, PdfAlign::Left},
    {"M (LT)", 20, PdfAlign::Right},      {"B", 20, PdfAlign::Right},      {"M*B", 25, PdfAlign::Right},
    {"A2", 20, PdfAlign::Right},          {"A1", 20, PdfAlign::Right},     {"(A2/A1)-1", 22, PdfAlign::Right},
    {"Fiyat Farkı", 24, PdfAlign::Right}, {"KDV", 20, PdfAlign::Right},    {"Toplam", 20, PdfAlign::Right},
};

constexpr const char* kTitle = "YÜKLENİCİYE ÖDENECEK AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ";
constexpr const char* kLegend =
    "F=(M*B)*[(A2/A1)-1]   |   A1: ihale tarihinde geçerli KDV hariç bayi satış fiyatı   |   "
    "A2: teslim tarihindeki KDV hariç bayi satış fiyatı";

// The columns split into parallel vectors, the shape in which PdfDoc takes them; index i means the
// same column in all three.
struct Table {
  std::vector<std::string> headers;
  std::vector<double> widths;
  std::vector<PdfAlign> aligns;
};

Table MakeTable() {
  Table t;
  for (const Column& c : kColumns) {
    t.headers.emplace_back(c.header);
    t.widths.push_back(c.width);
    t.aligns.push_back(c.align);
  }
  return t;
}

// Gives one cell per entry of kColumns, in the same order. The total is passed in because the
// caller works it out itself instead of using line.Total.
std::vector<std::string> LineCells(const core::PriceDiffRow& row, const PriceDiffLine& line,
                                   const core::Decimal& total) {
  return {
      core::FormatTRDate(row.Group.StartDate),
      core::FormatTRDate(row.Group.EndDate),
      row.Group.YakitTipi,
      core::MoneyTR(row.Liters, 2),
      core::DecimalTR(line.B, 5, 2),
      core::MoneyTR(line.Amount, 2),
      core::DecimalTR(line.A2, 5, 2),
      core::DecimalTR(line.A1, 5, 2),
      core::DecimalTR(line.Ratio, 9, 2),
      core::MoneyTR(line.PriceDiff, 2),
      core::MoneyTR(line.VAT, 2),
      core::MoneyTR(total, 2),
  };
}

// Unit prices and the ratio have no meaningful sum, so their cells stay empty but still hold their
// places; dropping one would shift the later sums under the wrong headers.
std::vector<std::string> TotalCells(const PriceDiffLineSums& sums) {
  return {"TOPLAM",
          "",
          "",
          core::MoneyTR(sums.Liters, 2),
          "",
          core::MoneyTR(sums.Amount, 2),
          "",
          "",
          "",
          core::MoneyTR(sums.PriceDiff, 2),
          core::MoneyTR(sums.VAT, 2),
          core::MoneyTR(sums.Total, 2)};
}

void Paragraph(PdfDoc& doc, double space_above, std::string_view text) {
  doc.pdf.Ln(space_above);
  doc.setFont(PdfFontStyle::Regular, 9);
  doc.pdf.MultiCell(kWidth, 5, doc.text(text), PdfBorder::None(), PdfAlign::Center, false);
}

void Signatures(PdfDoc& doc, const PriceDiffSignatures& s) {
  const double third = kWidth / 3;
  doc.pdf.Ln(10);
  // Three equal columns of 277 / 3, about 92.3 each; names and titles use the same widths, so each
  // title sits under its name.
  const std::vector<double> widths(3, third);
  doc.setFont(PdfFontStyle::Bold, 9);
  doc.row({s.PreparedBy, s.RealizationOfficer, s.PurchaseOfficer}, widths, 6, {}, PdfAlign::Center, PdfBorder::Bottom(),
          false);
  doc.setFont(PdfFontStyle::Regular, 8);
  doc.row({s.PreparedTitle, s.RealizationTitle, s.PurchaseOfficerTitle}, widths, 6, {}, PdfAlign::Center,
          PdfBorder::None(), false);
}

}  // namespace

core::Status ExportPriceDifferencePDF(const std::vector<core::PriceDiffRow>& rows, const std::filesystem::path& path,
                                      std::string_view firm, const core::Decimal& contract_price,
                                      const PriceDiffOptions& options) {
  // Rows are filtered first, so a list with nothing but zero-liter rows ends in the same user
  // error as an empty one.
  const std::vector<core::PriceDiffRow> kept = RowsWithLiters(rows);
  if (kept.empty()) return core::NewUserInputError("PDF oluşturmak için litre girilmiş satır bulunmalı.");
  // Checked before NewPdfDoc, so that a missing cairo comes back as an error status before any
  // drawing starts.
  if (auto ready = PdfLibraryReady(path); !ready) return ready;

  PdfDoc doc = NewPdfDoc(PdfOrientation::Landscape);
  doc.pdf.AddPage();
  doc.title(kTitle, kWidth);
  const Table table = MakeTable();
  doc.tableHeader(table.headers, table.widths);

  PriceDiffLineSums sums;
  for (size_t i = 0; i < kept.size(); ++i) {
    const PriceDiffLine line = PriceDiffLineValues(kept[i], contract_price, options);
    // The table always shows F + VAT, whatever total the row carries.
    const core::Decimal total = line.PriceDiff + line.VAT;
    sums.Add(kept[i].Liters, line, total);
    // The flag is true for the second, fourth and later even rows, counted over the kept rows, so
    // skipped rows do not disturb the alternation.
    doc.tableRow(LineCells(kept[i], line, total), table.widths, i % 2 == 1, table.aligns);
  }
  doc.totalRow(TotalCells(sums), table.widths, table.aligns);

  // Needs the finished sums, so it comes after the loop; it quotes the difference without VAT.
  Paragraph(doc, 4, PriceDiffClosingSentence(firm, sums.Liters, sums.PriceDiff));
  Paragraph(doc, 6, kLegend);
  Signatures(doc, options.Signatures);
  return doc.save(path);
}

}  // namespace zorvet::report
