/*
 * Exports the progress payment report to a real PDF and checks what a reader would see: the coded
 * money lines, the particulars with their dates, and the place of long texts on the page. Most
 * tests start from Summary and FullMeta, change what they are about, and pass both to the fixture,
 * which exports with a fixed clock and checks the file's structure and page size before handing
 * back its path or text. Content tests compare extracted text; layout tests compare word boxes in
 * points with column edges in millimetres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "pdf_readers.hpp"
#include "report/pdf.hpp"
#include "support/decimals.hpp"
#include "support/summaries.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::report {
namespace {

using core::Decimal;
using testing::PdfText;
using testing::QpdfCheck;

using zorvet::testing::Dec;

// The figures agree with each other: 150000 + 2500.5 = 152500.5, less 100000 is 52500.5, plus 20%
// VAT of 10500.1 is 63000.6. With no deduction the payable total equals the gross. A test that
// adds deductions sets DeductionAmount and PayableTotal itself, because nothing here recalculates
// them.
core::HakedisSummary Summary() {
  return testing::MakeSummary({.KDVRate = "0.20",
                               .CurrentNetTotal = "52500.5",
                               .CurrentVATTotal = "10500.1",
                               .CurrentGrossTotal = "63000.6",
                               .PreviousNetTotal = "100000",
                               .CumulativeContractTotal = "150000",
                               .CumulativePriceDiffTotal = "2500.5",
                               .CumulativeNetTotal = "152500.5",
                               .DeductionAmount = "0",
                               .PayableTotal = "63000.6"});
}

// Dates come in three spellings on purpose (02.01.2026, 2026-03-01, 31/03/2026), and the report is
// expected to print them all day first with dots. There is an invoice date but no invoice number,
// and of the signatories' titles only spending_title is given, so the tests can see the defaults
// beside a title that was set.
core::Meta FullMeta() {
  core::Meta meta;
  meta.Set("idare_name", "Çankırı İl Özel İdaresi");
  meta.Set("department_name", "Destek Hizmetleri");
  meta.Set("work_name", "Akaryakıt Alımı İşi");
  meta.Set("contractor_name", "Öz Şişli Petrol");
  meta.Set("contract_no", "2026/14");
  meta.Set("contract_date", "02.01.2026");
  meta.Set("hakedis_no", "3");
  meta.Set("start_date", "2026-03-01");
  meta.Set("end_date", "31/03/2026");
  meta.Set("report_date", "2026-04-02");
  meta.Set("invoice_date", "01.04.2026");
  meta.Set("prepared_by", "Ayşe Yılmaz");
  meta.Set("realization_officer", "Çetin Öztürk");
  meta.Set("spending_officer", "Gülşen İnce");
  meta.Set("spending_title", "Genel Sekreter");
  return meta;
}

using Lines = std::vector<std::vector<std::string>>;

// The report's table lines, from the one coded A to the one coded NET.
Lines CodedLines(const std::string& text) {
  Lines lines;
  for (const std::string& line : testing::TextLines(text)) {
    std::vector<std::string> columns = testing::SplitColumns(line);
    if (columns.empty()) continue;
    // Starting afresh at A drops the title and particulars gathered so far.
    if (columns.front() == "A") lines.clear();
    lines.push_back(columns);
    if (columns.front() == "NET") return lines;
  }
  // Without a NET line the result is empty, so a table cut short fails the comparison instead of
  // yielding part of its lines.
  return {};
}

class HakedisPdfTest : public ::testing::Test {
 protected:
  std::filesystem::path ExportFile(const core::Meta& meta, const core::HakedisSummary& summary) {
    // Neither folder exists yet, so each export also shows that missing parent folders are
    // created, one of them with a letter outside ASCII.
    const std::filesystem::path path = dir_ / "alt" / "klasör" / "hakedis.pdf";
    core::Status status = ExportHakedisPDF(path, meta, summary, clock_);
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().Text());
    EXPECT_EQ(QpdfCheck(path).status, 0) << QpdfCheck(path).output;
    // Width before height: the page is A4 upright.
    EXPECT_NE(testing::PdfInfo(path).find("595.276 x 841.89 pts (A4)"), std::string::npos);
    return path;
  }
  std::string Export(const core::Meta& meta, const core::HakedisSummary& summary) {
    return PdfText(ExportFile(meta, summary));
  }
  zorvet::testing::TempDir dir_;
  // Stands in for today, so the date used when the meta gives none is known: 14.12.2026.
  core::FixedClock clock_{core::DateTime{{2026, 12, 14}, 9, 30, 0}};
};

TEST_F(HakedisPdfTest, LinesAToNetWithNumberedDeductions) {
  core::HakedisSummary s = Summary();
  // The codes H1 to H3 follow the order of this list, and the item with an empty label is expected
  // under the general label "Kesinti / Mahsup".
  s.DeductionItems = {
      {"stamp", "Damga Vergisi", Dec("12.34")}, {"other", "", Dec("100")}, {"advance", "Avans Mahsubu", Dec("1000")}};
  // 12.34 + 100 + 1000 = 1112.34, and 63000.6 - 1112.34 = 61888.26.
  s.DeductionAmount = Dec("1112.34");
  s.PayableTotal = Dec("61888.26");
  const std::string text = Export(FullMeta(), s);
  EXPECT_EQ(CodedLines(text), (Lines{{"A", "Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)", "150.000,00"},
                                     {"B", "Fiyat farkı tutarı (kümülatif)", "2.500,50"},
                                     {"C", "Toplam tutar (A+B)", "152.500,50"},
                                     {"D", "Bir önceki hakediş toplamı", "100.000,00"},
                                     {"E", "Bu hakedişin KDV hariç tutarı (C-D)", "52.500,50"},
                                     {"F", "KDV (%20)", "10.500,10"},
                                     {"G", "Tahakkuk tutarı", "63.000,60"},
                                     {"H1", "Damga Vergisi", "12,34"},
                                     {"H2", "Kesinti / Mahsup", "100,00"},
                                     {"H3", "Avans Mahsubu", "1.000,00"},
                                     {"H", "Toplam Kesintiler / Mahsuplar", "1.112,34"},
                                     {"NET", "Yükleniciye ödenecek net tutar", "61.888,26"}}))
      << text;
}

TEST_F(HakedisPdfTest, NoDeductionsGiveOnlyTheTotalDeductionLine) {
  core::HakedisSummary s = Summary();
  // A rate with a fraction of a percent: 0.185 must read 18,5 with a decimal comma, where 0.20
  // reads 20 with no decimals. Only the label is looked at, so the VAT amount is left as it was.
  s.KDVRate = Dec("0.185");
  std::vector<std::string> codes;
  std::string vat_line;
  for (const std::vector<std::string>& line : CodedLines(Export(FullMeta(), s))) {
    codes.push_back(line.front());
    if (line.front() == "F") vat_line = line.at(1);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "NET"}));
  EXPECT_EQ(vat_line, "KDV (%18,5)");
}

TEST_F(HakedisPdfTest, ParticularsWithDatesAndJoinedPairs) {
  const std::string text = Export(FullMeta(), Summary());
  for (const char* expected : {"MAL ALIMI İŞLERİ HAKEDİŞ RAPORU", "İdare Adı", "Çankırı İl Özel İdaresi",
                               "Müdürlük / Birim", "Öz Şişli Petrol", "2026/14 / 02.01.2026", "01.03.2026 - 31.03.2026",
                               "Hakediş Tarihi", "02.04.2026", "Ayşe Yılmaz", "Çetin Öztürk", "Gülşen İnce",
                               "Gerçekleştirme Görevlisi", "Destek Hizmetleri Müdürü", "Genel Sekreter"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The title set in the meta, "Genel Sekreter", takes the place of this default instead of
  // standing beside it.
  EXPECT_EQ(text.find("Harcama Yetkilisi"), std::string::npos);
  // An invoice date without a number stands alone.
  EXPECT_EQ(testing::ColumnsOf(text, "Fatura No / Tarih"),
            (std::vector<std::string>{"Fatura No / Tarih", "01.04.2026"}));
}

TEST_F(HakedisPdfTest, EmptyMetaGivesTodayAndTheDefaultTitles) {
  // The report date falls back to the clock, and all three titles to their defaults, here
  // including the "Harcama Yetkilisi" that a set title replaces.
  const std::string text = Export(core::Meta(), Summary());
  for (const char* expected : {"Hakediş Tarihi", "14.12.2026", "Gerçekleştirme Görevlisi", "Destek Hizmetleri Müdürü",
                               "Harcama Yetkilisi", "Yapılan İş Dönemi"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST_F(HakedisPdfTest, ContractNumberWithoutDateStandsAlone) {
  core::Meta meta;
  // The spaces around the number must go, and so must the slash that would join it to a date.
  meta.Set("contract_no", "  77  ");
  const std::string text = Export(meta, Summary());
  EXPECT_EQ(testing::ColumnsOf(text, "Sözleşme No / Tarih"), (std::vector<std::string>{"Sözleşme No / Tarih", "77"}));
}

TEST_F(HakedisPdfTest, UnwritablePathReturnsTheWriterFailure) {
  // An ordinary file where a folder is needed stops every user, even one whom folder permissions
  // would not stop.
  const std::filesystem::path blocker = dir_ / "dosya";
  std::ofstream(blocker, std::ios::binary) << "x";
  core::Status status = ExportHakedisPDF(blocker / "hakedis.pdf", core::Meta(), Summary(), clock_);
  ASSERT_FALSE(status.ok());
#ifdef _WIN32
  // Windows calls a file in the middle of a path a path that is not there.
  const std::string reason = "dosya ya da klasör bulunamadı";
#else
  const std::string reason = "yolun bir parçası klasör değil";
#endif
  EXPECT_EQ(status.error().message, "PDF dosyası yazılamadı: " + (blocker / "hakedis.pdf").string() + ": " + reason);
}

// Words of the first page lying wholly below `above` and above `below` (in
// points); every word of the page must lie inside the page.
std::vector<testing::PdfWord> WordsBetween(const testing::PdfWords& all, double above, double below) {
  // Heights grow down the page, so `above` is the smaller number. A word is placed by its centre,
  // so one that overlaps a bound counts on the side where its middle lies.
  std::vector<testing::PdfWord> words;
  for (const testing::PdfWord& w : all.words) {
    // Heights start again on each page, so words of a later page would mix with those of the
    // first.
    if (w.page != 1) continue;
    EXPECT_GE(w.x0, 0) << w.text;
    EXPECT_LE(w.x1, all.pages.at(0).first) << w.text;
    if (w.CentreY() > above && w.CentreY() < below) words.push_back(w);
  }
  return words;
}

// Returns a reference into `all`, which must outlive it; callers keep the words in a local
// variable for that reason. Only a whole word matches, and the first one wins, so pick a word
// whose first appearance is in the wanted line. A missing word throws, which fails the test with
// its name.
const testing::PdfWord& FirstWord(const testing::PdfWords& all, const std::string& text) {
  const auto it =
      std::find_if(all.words.begin(), all.words.end(), [&](const testing::PdfWord& w) { return w.text == text; });
  if (it == all.words.end()) throw std::runtime_error("no word " + text);
  return *it;
}

struct LongTextCase {
  const char* name;
  std::string work_name;
};
// Makes failure messages show the case's name instead of its raw contents.
void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from HakedisPdfTest.
class HakedisPdfWorkNameTest : public HakedisPdfTest, public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(HakedisPdfWorkNameTest, StaysInsideItsValueCellAndTheRowGrowsForIt) {
  core::Meta meta = FullMeta();
  meta.Set("work_name", GetParam().work_name);
  const testing::PdfWords all = testing::ReadPdfWords(ExportFile(meta, Summary()));
  // The value cell spans 66.5 mm to 190 mm of the drawing width, 10 mm from the page's left edge.
  const double value_x0 = testing::MmToPt(10 + 66.5), value_x1 = testing::MmToPt(200);
  // The words "Birim" and "Yüklenici" belong to the labels just before and after the work name, so
  // what lies between them is the row under test.
  const testing::PdfWord& before = FirstWord(all, "Birim");
  const testing::PdfWord& after = FirstWord(all, "Yüklenici");
  std::vector<testing::PdfWord> name;
  for (const testing::PdfWord& w : WordsBetween(all, before.y1, after.y0)) {
    if (w.CentreX() < value_x0) continue;  // the label "İşin Adı"
    EXPECT_GE(w.x0, value_x0) << w.text;
    EXPECT_LE(w.x1, value_x1) << w.text;
    name.push_back(w);
  }
  // The name read back in full shows that wrapping neither dropped nor split a word.
  EXPECT_EQ(testing::JoinWords(name), GetParam().work_name);
  // The next line starts below the whole name.
  for (const testing::PdfWord& w : name) EXPECT_LT(w.y1, after.y0) << w.text;
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HakedisPdfWorkNameTest,
    ::testing::Values(
        // 86 letters: one line at a smaller size.
        LongTextCase{"ordinary",
                     "Kurum Araçları ve İş Makineleri İçin 2026 Yılı Akaryakıt (Motorin ve Benzin) Alımı İşi"},
        LongTextCase{"wraps",
                     "Büyükşehir Belediyesi Fen İşleri, Park Bahçeler ve Temizlik İşleri Daire Başkanlıklarına Ait "
                     "Kurum Araçları, İş Makineleri ve Jeneratörler İçin 2026 Yılı Akaryakıt (Motorin, Kurşunsuz "
                     "Benzin 95 Oktan ve Gazyağı) Alımı ile Akaryakıt İstasyonlarından Taşıt Tanıma Sistemiyle Yakıt "
                     "Verilmesi İşi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HakedisPdfTest, LongDeductionLabelWrapsInsideItsColumn) {
  core::HakedisSummary s = Summary();
  const std::string label =
      "Sözleşmenin 25. maddesi uyarınca teslim süresinin aşılması nedeniyle uygulanan gecikme cezası ile birlikte "
      "damga vergisi ve karar pulu kesintileri";
  s.DeductionItems = {{"penalty", label, Dec("1234.56")}};
  const testing::PdfWords all = testing::ReadPdfWords(ExportFile(FullMeta(), s));
  // The label's own "kesintileri" is another word, so this finds the total line that follows the
  // deduction.
  const testing::PdfWord& next = FirstWord(all, "Kesintiler");
  // The description column spans 18 mm to 140 mm of the table.
  const double x0 = testing::MmToPt(10 + 18), x1 = testing::MmToPt(10 + 140);
  std::vector<testing::PdfWord> description;
  for (const testing::PdfWord& w : WordsBetween(all, FirstWord(all, "Tahakkuk").y1, next.y0)) {
    // Leaves out the code and amount columns by the word's centre. A word that begins in the
    // description and runs over its edge is still kept if its middle is inside, and the checks
    // below then catch it.
    if (w.CentreX() <= x0 || w.CentreX() >= x1) continue;
    EXPECT_GE(w.x0, x0) << w.text;
    EXPECT_LE(w.x1, x1) << w.text;
    EXPECT_LT(w.y1, next.y0) << w.text;
    description.push_back(w);
  }
  EXPECT_EQ(testing::JoinWords(description), label);
  // The code and the amount stay in their own columns of the grown line.
  for (const char* word : {"H1", "1.234,56"}) {
    // The amount is found in the H1 line alone: the summary's own deduction total was left at 0,
    // so the total line does not repeat it.
    const testing::PdfWord& w = FirstWord(all, word);
    EXPECT_TRUE(w.x1 <= x0 || w.x0 >= x1) << word;
    EXPECT_LT(w.y1, next.y0) << word;
  }
}

}  // namespace
}  // namespace zorvet::report
