// "Dizi Pusulası" (the index of the statement's documents) and "Ör No 4"
// (the progress report with the contract and statement particulars).
#include "core/keys.hpp"
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

// One row of the index table; `note` goes into the last column, "Açıklama".
struct DocumentLine {
  const char* name;
  const char* note;
};

// The notes repeat the sheet names used for the workbook, so renaming a sheet means changing its
// note here as well. The order sets the numbering in the index.
constexpr DocumentLine kDocuments[] = {
    {"Ör No 4 - Mal Alımı İşleri Hakediş Raporu", "Ör No 4"},
    {"Ör No 4-6 - Hakediş Özeti", "Ör No 4-6"},
    {"Ör No 4-7 - Hakediş İcmali", "Ör No 4-7"},
    {"Ör No 4-8 - Hakediş Raporu / Tahakkuk", "Ör No 4-8"},
    {"Ör No 5-7 b - Yapılan İşler Listesi", "Ör No 5-7 b"},
    {"Akaryakıt Fiyat Farkı Hesap Çizelgesi", "Fiyat Farkı Çizelgesi"},
};

// Two label and value pairs that share one row of the progress report, one in each half.
struct Particular {
  std::string leftLabel, leftValue, rightLabel, rightValue;
};

// Collects the contract particulars in print order, left pair and right pair together. All values
// are texts, the money ones too, since moneyText formats them and leaves a blank amount empty.
// Most dates are shown as they were entered; only the report date goes through fmtDate here. Two
// fields have a fallback when blank: the price basis reads "KDV Hariç" and the extension "0 gün".
std::vector<Particular> particulars(const HakedisInput& in) {
  const core::Meta& m = in.meta;
  auto get = [&m](const char* key) { return m.Get(key); };
  // Joins a date and its number as "date / number"; when one side is blank the other stands alone
  // without the slash.
  auto join = [&m](const char* a, const char* b) { return joinWithSlash(m.Get(a), m.Get(b)); };
  auto money = [&m](const char* key) { return moneyText(m.Get(key)); };
  return {
      {"İdare Adı", get(keys::header::kIdareName), "Müdürlük / Birim", get(keys::header::kDepartmentName)},
      {"İşin Adı", get(keys::header::kWorkName), "Yüklenici", get(keys::header::kContractorName)},
      {"Uygulama Yılı", applicationYear(m, in.values.EndDate), "Proje / Etüt No", get(keys::header::kProjectNo)},
      {"Sözleşme Bedeli", money(keys::header::kContractAmount), "Bedel Niteliği",
       defaultText(get(keys::header::kContractAmountVATMode), "KDV Hariç")},
      {"İhale Tarihi", get(keys::header::kTenderDate), "İhale Karar Tarihi / No",
       join(keys::header::kTenderDecisionDate, keys::header::kTenderDecisionNo)},
      {"Sözleşme Tarihi", get(keys::header::kContractDate), "Sözleşme No", get(keys::header::kContractNo)},
      {"İşyeri Teslim Tarihi", get(keys::header::kDeliveryDate), "İşin Süresi", get(keys::header::kDurationText)},
      {"İş Bitim Tarihi", get(keys::header::kFinishDate), "Revize İş Bitim", get(keys::header::kRevisedFinishDate)},
      {"Verilen Avans", money(keys::header::kAdvanceGivenTotal), "Mahsup Edilen Avans",
       money(keys::header::kAdvanceDeductedTotal)},
      {"Sözleşme Artışı", join(keys::header::kContractIncreaseDate, keys::header::kContractIncreaseNo), "Artış Tutarı",
       money(keys::header::kContractIncreaseAmount)},
      {"Ek Sözleşme", join(keys::header::kAdditionalContractDate, keys::header::kAdditionalContractNo),
       "Ek Sözleşme Tutarı", money(keys::header::kAdditionalContractAmount)},
      {"Süre Uzatımı", join(keys::header::kExtensionDate, keys::header::kExtensionNo), "Verilen Süre",
       defaultText(get(keys::header::kExtensionDays), "0") + " gün"},
      {"Hakediş No", in.values.HakedisNo, "Hakediş Tarihi", fmtDate(in.values.ReportDate)},
      {"Yapılan İş Dönemi", in.values.PeriodText, "Fatura No", get(keys::header::kInvoiceNo)},
      {"Fatura Tarihi", get(keys::header::kInvoiceDate), "Fatura Tutarı", money(keys::header::kInvoiceAmount)},
      {"Muayene Kabul No / Tarih", join(keys::header::kAcceptanceNo, keys::header::kAcceptanceDate),
       "Taşınır Fişi No / Tarih", join(keys::header::kMovableNo, keys::header::kMovableDate)},
  };
}

}  // namespace

void writeIndexSheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("HAKEDİŞ DOSYASI DİZİ PUSULASI", 1, 1, 5);
  w.labelValue(3, 1, "İşin Adı", in.meta.Get(keys::header::kWorkName), 1, 4);
  w.labelValue(4, 1, "Yüklenici", in.meta.Get(keys::header::kContractorName), 1, 4);
  w.labelValue(5, 1, "Hakediş No / Dönem", in.values.HakedisNo + " / " + in.values.PeriodText, 1, 4);
  w.tableHeader(7, {"Sıra", "Belge / Rapor Adı", "Sayfa", "Adet", "Açıklama"});
  int row = 8;
  for (const auto& doc : kDocuments) {
    // Row 8 is the first line, so n runs from 1 for row 8 to 6 for row 13. It serves as both the
    // order number and the page number.
    int n = row - 7;
    // This table starts with the lighter fill.
    std::string fill = row % 2 == 0 ? "F8FAFC" : "EEF2F7";
    // Numbers go in as double, the one numeric kind a CellValue holds.
    w.dataCell(row, 1, double(n), fill, false, "center", "");
    w.dataCell(row, 2, std::string(doc.name), fill, false, "left", "");
    w.dataCell(row, 3, double(n), fill, false, "center", "");
    w.dataCell(row, 4, 1.0, fill, false, "center", "");
    w.dataCell(row, 5, std::string(doc.note), fill, false, "left", "");
    ++row;
  }
}

void writeReportSheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("MAL ALIMI İŞLERİ HAKEDİŞ RAPORU", 1, 1, 8);
  w.section("Sözleşme ve İş Bilgileri", 3, 1, 8);
  int row = 4;
  // The 16 particulars fill rows 4 to 19 and leave row 20 empty before the "Özet" heading, which
  // is fixed at row 21. One more would use up the gap and a second would land on the heading, so
  // the fixed rows below must move when the list grows.
  for (const Particular& p : particulars(in)) {
    w.labelValue(row, 1, p.leftLabel, p.leftValue, 1, 3);
    // The left pair starts at column 1 and the right one at column 5, each with spans of 1 and 3,
    // which together fill the sheet's eight columns.
    w.labelValue(row, 5, p.rightLabel, p.rightValue, 1, 3);
    ++row;
  }
  const core::HakedisSummary& s = in.summary;
  w.section("Özet", 21, 1, 8);
  // These totals go in as numbers rounded to 2 places, unlike the amounts above, which are
  // formatted texts. The spans differ from one label to the next, but each pair still adds up to
  // four columns.
  w.labelValueNum(22, 1, "Bu Hakediş KDV Hariç", 2, 2, excelAmount(s.CurrentNetTotal));
  w.labelValueNum(22, 5, "KDV", 1, 3, excelAmount(s.CurrentVATTotal));
  w.labelValueNum(23, 1, "Yükleniciye Ödenecek", 2, 2, excelAmount(s.PayableTotal));
}

}  // namespace zorvet::report
