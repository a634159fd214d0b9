// "Ör No 4-6" (all statements of the contract), "Ör No 4-7" (the abstract
// with the deductions) and "Ör No 4-8" (the coded report lines).
#include <algorithm>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

const char* const kLira = "₺#,##0.00";
const char* const kGroup = "#,##0.00";

CellFormat workNameBoxLook() { return segoeLook(10, true, "FFFFFF", "thin", "center", true); }
CellFormat pageBoxLook() { return segoeLook(9, false, "FFFFFF", "thin", "left", false); }
CellFormat bandTotalLabelLook() { return segoeLook(9, true, "FFF2CC", "medium", "center", false); }
CellFormat deductionLabelLook() { return segoeLook(8, false, "FFFFFF", "thin", "left", true); }
CellFormat deductionHeadingLook() { return segoeLook(8, true, "FFFFFF", "thin", "center", true); }
CellFormat deductionAmountLook() { return segoeLook(8, false, "FFFFFF", "thin", "right", false, kLira); }
CellFormat grandTotalLabelLook() { return segoeLook(9, true, "E2F0D9", "medium", "center", false); }
CellFormat grandTotalAmountLook() { return segoeLook(9, true, "E2F0D9", "medium", "right", false, kLira); }
CellFormat formNoteLook() { return segoeLook(7, false, "", "", "left", false); }

std::string periodOf(const core::HakedisRecord& r) { return fmtDate(r.StartDate) + " - " + fmtDate(r.EndDate); }

// The "İşin Cinsi" of a statement on the abstract.
std::string abstractDescription(const core::HakedisRecord& r, const HakedisInput& in) {
  std::string invoice = r.InvoiceNo;
  // Only the record with the current statement's number may borrow the invoice number from the
  // header. Other records without one fall through to their period, or to a dash when they have no
  // start date.
  if (r.HakedisNo == in.values.HakedisNo && invoice.empty()) invoice = in.meta.Get(keys::header::kInvoiceNo);
  if (!core::TrimSpace(invoice).empty()) return invoice + " nolu fatura tutarı";
  if (!core::TrimSpace(r.StartDate).empty()) return periodOf(r) + " dönemi";
  return "-";
}

// A null record stands for an unused line of the form: its five cells are written empty so that
// fill and borders still run down the table. seq is the printed number, while row decides the fill
// colour.
void abstractLine(HakedisWriter& w, int row, int seq, const core::HakedisRecord* r, const HakedisInput& in) {
  std::string fill = alternateFill(row);
  if (!r) {
    for (int c = 1; c <= 5; ++c) w.dataCell(row, c, std::string(), fill, false, "center", "");
    return;
  }
  w.dataCell(row, 1, double(seq), fill, false, "center", "");
  w.dataCell(row, 2, abstractDescription(*r, in), fill, false, "left", "");
  w.dataCell(row, 3, excelAmount(r->ContractTotal), fill, false, "right", kLira);
  w.dataCell(row, 4, excelAmount(r->PriceDiffTotal), fill, false, "right", kLira);
  w.dataCell(row, 5, excelAmount(r->CurrentNetTotal), fill, false, "right", kLira);
}

// Writes everything below the m lines of the table, which take rows 5 to m + 4. With m = 12 total
// A lands on row 17, the deduction block on 18 to 20, B on 21, C on 22 and the form note on 23. If
// the table starts elsewhere, these offsets must move with it.
void abstractClosing(HakedisWriter& w, int m, const core::HakedisSummary& s) {
  SheetWriter& c = w.cells();
  int a = m + 5;
  w.totalRowStyle(a, 5);
  c.set(a, 1, std::string("A"), bandTotalLabelLook());
  c.set(a, 2, std::string("TOPLAM"), bandTotalLabelLook());
  c.set(a, 3, excelAmount(s.CumulativeContractTotal), totalAmountLook());
  c.set(a, 4, excelAmount(s.CumulativePriceDiffTotal), totalAmountLook());
  c.set(a, 5, excelAmount(s.CumulativeNetTotal), totalAmountLook());

  core::Decimal previous = deductionByKey(s.DeductionItems, keys::deduction::kPreviousDeduction);
  // This statement's share is what remains of all deductions: 1500.00 in total with 1000.00
  // carried over gives 500.00. If no item has the carry-over key, previous is zero and the full
  // sum appears under b).
  core::Decimal current = core::QuantizeHalfUp(s.DeductionAmount - previous, 2);
  c.set(m + 6, 1, std::string(), deductionLabelLook());
  w.band(m + 6, 2, 5, "Hakediş İçeriğinden Yapılan Kesintiler", deductionHeadingLook());
  c.set(m + 7, 1, std::string(), deductionLabelLook());
  w.band(m + 7, 2, 4, "a) Bir Evvelki Hakedişten Yapılan Kesinti", deductionLabelLook());
  c.set(m + 7, 5, excelAmount(previous), deductionAmountLook());
  c.set(m + 8, 1, std::string(), deductionLabelLook());
  w.band(m + 8, 2, 4, "b) Bu Hakedişten Yapılan Kesinti", deductionLabelLook());
  c.set(m + 8, 5, excelAmount(current), deductionAmountLook());

  int b = m + 9;
  w.totalRowStyle(b, 5);
  c.set(b, 1, std::string("B"), bandTotalLabelLook());
  c.merge(b, 2, b, 4);
  c.set(b, 2, std::string("Toplam Kesinti Tutarı"), bandTotalLabelLook());
  c.set(b, 5, excelAmount(s.DeductionAmount), totalAmountLook());

  int total = m + 10;
  w.totalRowStyle(total, 5);
  c.set(total, 1, std::string("C"), grandTotalLabelLook());
  w.band(total, 2, 4, "Toplam Hakediş Tutarı : ( A - B )", grandTotalLabelLook());
  c.set(total, 5, excelAmount(core::QuantizeHalfUp(s.CumulativeNetTotal - s.DeductionAmount, 2)),
        grandTotalAmountLook());

  c.merge(m + 11, 1, m + 11, 5);
  c.set(m + 11, 1, std::string("M.İ.H.B.Y. Örnek No : 4/7"), formNoteLook());
}

// One coded line with three value columns. A column left out stays an empty string, so its cell
// holds text and numFmtIfNumber gives it no number format.
struct ReportLine {
  std::string Code;
  std::string Label;
  CellValue Amount = std::string();
  CellValue VAT = std::string();
  CellValue Total = std::string();
};

std::vector<ReportLine> reportLines(const HakedisInput& in) {
  const core::HakedisSummary& s = in.summary;
  // Each of these lines fills just one value column: A to E the amount, F the VAT, G the total.
  // Labels such as C-D refer to the codes, so codes and labels must change together.
  std::vector<ReportLine> lines = {
      {"A", "Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)", excelAmount(s.CumulativeContractTotal)},
      {"B", "Fiyat farkı tutarı (kümülatif)", excelAmount(s.CumulativePriceDiffTotal)},
      {"C", "Toplam tutar (A+B)", excelAmount(s.CumulativeNetTotal)},
      {"D", "Bir önceki hakediş toplamı", excelAmount(s.PreviousNetTotal)},
      {"E", "Bu hakedişin KDV hariç tutarı (C-D)", excelAmount(s.CurrentNetTotal)},
      {"F", "KDV (%" + in.values.VATPercentText + ")", std::string(), excelAmount(s.CurrentVATTotal)},
      {"G", "Tahakkuk tutarı", std::string(), std::string(), excelAmount(s.CurrentGrossTotal)},
  };
  // Numbers the single deductions H1, H2 and so on in list order. The plain H line after them
  // takes its sum from the summary and does not add these lines up.
  int n = 0;
  for (const auto& item : s.DeductionItems) {
    std::string label = item.Label.empty() ? "Kesinti / Mahsup" : item.Label;
    lines.push_back({"H" + std::to_string(++n), label, std::string(), std::string(), excelAmount(item.Amount)});
  }
  lines.push_back({"H", "Toplam Kesintiler / Mahsuplar", std::string(), std::string(), excelAmount(s.DeductionAmount)});
  lines.push_back({"NET", "Yükleniciye ödenecek net tutar", std::string(), std::string(), excelAmount(s.PayableTotal)});
  return lines;
}

void writeReportLine(HakedisWriter& w, int row, const ReportLine& l) {
  const std::string& code = l.Code;
  bool bold = code == "C" || code == "E" || code == "G" || code == "NET";
  std::string fill = alternateFill(row);
  // These result lines replace the alternating colour with green. The prefix test below catches H
  // as well as H1 and H2. C is bold but keeps the alternating fill.
  if (code == "E" || code == "G" || code == "NET")
    fill = "E2F0D9";
  else if (code.starts_with("H"))
    fill = "FCE4D6";
  w.dataCell(row, 1, code, fill, bold, "center", "");
  w.dataCell(row, 2, l.Label, fill, bold, "left", "");
  w.dataCell(row, 3, l.Amount, fill, bold, "right", numFmtIfNumber(l.Amount));
  w.dataCell(row, 4, l.VAT, fill, bold, "right", numFmtIfNumber(l.VAT));
  w.dataCell(row, 5, l.Total, fill, bold, "right", numFmtIfNumber(l.Total));
}

}  // namespace

void writeSummarySheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("HAKEDİŞ ÖZETİ", 1, 1, 9);
  w.tableHeader(3, {"Hak. No", "Dönem", "Hakediş Tarihi", "Küm. Mal", "Önceki Mal", "Bu Dönem Mal", "Fiyat Farkı",
                    "Bu Hakediş", "Küm. Toplam"});
  const auto& records = in.summary.AllHakedisRows;
  // Cumulative goods total of the record just written, zero before the first. The column relies on
  // AllHakedisRows running from oldest to newest.
  core::Decimal previous;
  int row = 4;
  for (const core::HakedisRecord& r : records) {
    std::string fill = alternateFill(row);
    w.dataCell(row, 1, r.HakedisNo, fill, false, "center", "");
    w.dataCell(row, 2, periodOf(r), fill, false, "center", "");
    w.dataCell(row, 3, fmtDate(r.ReportDate), fill, false, "center", "");
    // The pointers follow the column order from 4 to 9. previous is read through its address, so
    // it must not be updated until the line is written: with cumulative totals 100 and 250, the
    // second line shows 100 as the earlier amount.
    const core::Decimal* amounts[] = {&r.CumulativeContractTotal, &previous,          &r.ContractTotal,
                                      &r.PriceDiffTotal,          &r.CurrentNetTotal, &r.CumulativeNetTotal};
    int col = 4;
    for (const core::Decimal* a : amounts) w.dataCell(row, col++, excelAmount(*a), fill, false, "right", kGroup);
    previous = r.CumulativeContractTotal;
    ++row;
  }
  const core::HakedisSummary& s = in.summary;
  SheetWriter& c = w.cells();
  w.totalRowStyle(row, 9);
  c.set(row, 1, std::string("TOPLAM"), totalLabelLook());
  c.set(row, 4, excelAmount(s.CumulativeContractTotal), totalAmountLook());
  c.set(row, 7, excelAmount(s.CumulativePriceDiffTotal), totalAmountLook());
  c.set(row, 8, excelAmount(s.CurrentNetTotal), totalAmountLook());
  c.set(row, 9, excelAmount(s.CumulativeNetTotal), totalAmountLook());
}

void writeAbstractSheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("HAKEDİŞ İCMALİ", 1, 1, 5);
  SheetWriter& c = w.cells();
  // The work name spans rows 2 and 3; the text goes into the top left cell and styleBlock carries
  // the look over the rest of the merged area.
  c.merge(2, 1, 3, 3);
  c.set(2, 1, defaultText(in.meta.Get(keys::header::kWorkName), "-"), workNameBoxLook());
  c.styleBlock(2, 3, 1, 3, workNameBoxLook());
  w.band(2, 4, 5, "Sayfa No : 1", pageBoxLook());
  w.band(3, 4, 5, "Hakediş No : " + defaultText(in.values.HakedisNo, "-"), pageBoxLook());
  c.rowHeight(2, 22);
  c.rowHeight(3, 22);
  w.tableHeader(4, {"Sıra No", "İşin Cinsi", "Mal Tutarı\n(a)", "Fiyat Farkı Tutarı\n(b)", "Toplam\n(a+b)"});

  const auto& records = in.summary.AllHakedisRows;
  int n = static_cast<int>(records.size());
  // The form shows at least 12 lines: 3 records are followed by 9 empty ones, while 15 records
  // give 15 lines and push the closing block down.
  int m = std::max(n, 12);
  for (int j = 0; j < m; ++j) abstractLine(w, 5 + j, j + 1, j < n ? &records[j] : nullptr, in);
  abstractClosing(w, m, in.summary);
}

void writeAccrualSheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("HAKEDİŞ RAPORU", 1, 1, 5);
  w.tableHeader(3, {"Kod", "Açıklama", "Tutar", "KDV", "Toplam / Net"});
  std::vector<ReportLine> lines = reportLines(in);
  int row = 4;
  for (const ReportLine& l : lines) writeReportLine(w, row++, l);
  // Lines fill rows 4 to k + 3. Two deductions make k = 11, so the last line is on row 14, the
  // heading on 16 and the signatures start on 18.
  int k = static_cast<int>(lines.size());
  w.section("İmza / Onay", k + 5, 1, 5);
  w.signatures(k + 7, in.meta,
               {{1, 2, "Tanzim Eden", keys::header::kPreparedBy, keys::header::kPreparedTitle},
                {3, 4, "Gerçekleştirme Görevlisi", keys::header::kRealizationOfficer, keys::header::kRealizationTitle},
                {5, 5, "Harcama Yetkilisi", keys::header::kSpendingOfficer, keys::header::kSpendingTitle}});
}

}  // namespace zorvet::report
