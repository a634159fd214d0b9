/*
 * Lays out the hakediş report on a portrait page: title, particulars from the statement's header,
 * the lettered amounts, the net amount to pay, and the signatures. The amounts come ready from the
 * summary and are only formatted here, while names, dates and titles come from the meta values by
 * key. The blocks are drawn from top to bottom, each starting where the one before it ended.
 * Drawing errors collect in the document and are returned when it is saved.
 */
#include <string>
#include <utility>
#include <vector>

#include "core/keys.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "report/detail/pdf_doc.hpp"
#include "report/detail/pdf_output.hpp"
#include "report/detail/statement_texts.hpp"
#include "report/pdf.hpp"

namespace zorvet::report {

namespace keys = core::keys;
namespace {

// The width of an A4 page in portrait less the two side margins of 10 mm: 210 - 20 = 190.
constexpr double kWidth = 190;
// The widths add up to kWidth (18 + 122 + 50 = 190), so the table lines up with the title and the
// particulars.
const std::vector<double> kWidths = {18, 122, 50};
const std::vector<PdfAlign> kAligns = {PdfAlign::Center, PdfAlign::Left, PdfAlign::Right};

void Particulars(PdfDoc& doc, const core::Meta& meta, const core::Clock& clock) {
  std::string report_date = meta.Get(keys::header::kReportDate);
  // A statement without a report date gets today's date from the clock, which a caller can replace
  // to get a fixed date.
  if (report_date.empty()) report_date = core::FormatTRDate(clock.Today());
  const std::string period =
      fmtDate(meta.Get(keys::header::kStartDate)) + " - " + fmtDate(meta.Get(keys::header::kEndDate));
  const std::pair<const char*, std::string> lines[] = {
      {"İdare Adı", meta.Get(keys::header::kIdareName)},
      {"Müdürlük / Birim", meta.Get(keys::header::kDepartmentName)},
      {"İşin Adı", meta.Get(keys::header::kWorkName)},
      {"Yüklenici", meta.Get(keys::header::kContractorName)},
      {"Sözleşme No / Tarih",
       joinWithSlash(meta.Get(keys::header::kContractNo), meta.Get(keys::header::kContractDate))},
      {"Hakediş No", meta.Get(keys::header::kHakedisNo)},
      {"Yapılan İş Dönemi", period},
      {"Hakediş Tarihi", fmtDate(report_date)},
      {"Fatura No / Tarih", joinWithSlash(meta.Get(keys::header::kInvoiceNo), meta.Get(keys::header::kInvoiceDate))},
  };
  for (const auto& [label, value] : lines) doc.sectionLine(label, value, kWidth);
}

// Builds the rows as text in the order they are printed. The letters matter, because the
// descriptions of C and E refer to other rows by letter.
std::vector<std::vector<std::string>> ReportLines(const core::HakedisSummary& s) {
  auto line = [](std::string code, std::string description, const core::Decimal& amount) {
    return std::vector<std::string>{std::move(code), std::move(description), core::MoneyTR(amount, 2)};
  };
  // The rate is a fraction, so it is multiplied by 100 for the label: 0.20 is shown as 20.
  const std::string vat = "KDV (%" + core::DecimalTR(s.KDVRate * core::Hundred(), 2, 0) + ")";
  std::vector<std::vector<std::string>> lines = {
      line("A", "Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)", s.CumulativeContractTotal),
      line("B", "Fiyat farkı tutarı (kümülatif)", s.CumulativePriceDiffTotal),
      line("C", "Toplam tutar (A+B)", s.CumulativeNetTotal),
      line("D", "Bir önceki hakediş toplamı", s.PreviousNetTotal),
      line("E", "Bu hakedişin KDV hariç tutarı (C-D)", s.CurrentNetTotal),
      line("F", vat, s.CurrentVATTotal),
      line("G", "Tahakkuk tutarı", s.CurrentGrossTotal),
  };
  // Deductions are numbered from 1, giving H1, H2 and so on, and one without a label gets a
  // general one. With no deductions the total row H follows G directly.
  for (size_t i = 0; i < s.DeductionItems.size(); ++i) {
    const core::DeductionItem& item = s.DeductionItems[i];
    lines.push_back(
        line("H" + std::to_string(i + 1), item.Label.empty() ? "Kesinti / Mahsup" : item.Label, item.Amount));
  }
  lines.push_back(line("H", "Toplam Kesintiler / Mahsuplar", s.DeductionAmount));
  return lines;
}

// Draws two rows of three equal columns, about 63.3 mm each: the names, then the titles beneath
// them. Both lists must keep the same order of officers, or a name would stand over another's
// title.
void Signatures(PdfDoc& doc, const core::Meta& meta) {
  const double third = kWidth / 3;
  doc.pdf.Ln(12);
  const std::vector<double> widths(3, third);
  doc.setFont(PdfFontStyle::Bold, 9);
  std::vector<std::string> names;
  for (const char* key :
       {keys::header::kPreparedBy, keys::header::kRealizationOfficer, keys::header::kSpendingOfficer}) {
    names.push_back(meta.Get(key));
  }
  // The bottom border alone makes the line to sign on, and it is drawn even where a name is empty.
  doc.row(names, widths, 6, {}, PdfAlign::Center, PdfBorder::Bottom(), false);
  doc.setFont(PdfFontStyle::Regular, 8);
  const std::pair<const char*, const char*> titles[] = {{keys::header::kPreparedTitle, "Gerçekleştirme Görevlisi"},
                                                        {keys::header::kRealizationTitle, "Destek Hizmetleri Müdürü"},
                                                        {keys::header::kSpendingTitle, "Harcama Yetkilisi"}};
  std::vector<std::string> title_texts;
  // A title missing from the header falls back to the usual one for that column.
  for (const auto& [key, fallback] : titles) title_texts.push_back(defaultText(meta.Get(key), fallback));
  doc.row(title_texts, widths, 6, {}, PdfAlign::Center, PdfBorder::None(), false);
}

}  // namespace

core::Status ExportHakedisPDF(const std::filesystem::path& path, const core::Meta& meta,
                              const core::HakedisSummary& summary, const core::Clock& clock) {
  // Checked before any drawing, so a failure here returns without touching the path in this
  // function.
  if (auto ready = PdfLibraryReady(path); !ready) return ready;
  PdfDoc doc = NewPdfDoc(PdfOrientation::Portrait);
  doc.pdf.AddPage();
  doc.title("MAL ALIMI İŞLERİ HAKEDİŞ RAPORU", kWidth);
  Particulars(doc, meta, clock);
  doc.pdf.Ln(4);
  doc.tableHeader({"Kod", "Açıklama", "Tutar (TL)"}, kWidths);
  const std::vector<std::vector<std::string>> lines = ReportLines(summary);
  // Rows with an odd index are shaded, so B, D and F stand out from A, C and E.
  for (size_t i = 0; i < lines.size(); ++i) doc.tableRow(lines[i], kWidths, i % 2 == 1, kAligns);
  doc.totalRow({"NET", "Yükleniciye ödenecek net tutar", core::MoneyTR(summary.PayableTotal, 2)}, kWidths, kAligns);
  Signatures(doc, meta);
  // An error from any earlier drawing step comes back here, in which case nothing is written to
  // the path.
  return doc.save(path);
}

}  // namespace zorvet::report
