#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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
    if (columns.front() == "A") lines.clear();
    lines.push_back(columns);
    if (columns.front() == "NET") return lines;
  }
  return {};
}

class HakedisPdfTest : public ::testing::Test {
 protected:
  std::string Export(const core::Meta& meta, const core::HakedisSummary& summary) {
    const std::filesystem::path path = dir_ / "alt" / "klasör" / "hakedis.pdf";
    core::Status status = ExportHakedisPDF(path, meta, summary, clock_);
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().Text());
    EXPECT_EQ(QpdfCheck(path).status, 0) << QpdfCheck(path).output;
    EXPECT_NE(testing::PdfInfo(path).find("595.276 x 841.89 pts (A4)"), std::string::npos);
    return PdfText(path);
  }
  zorvet::testing::TempDir dir_;
  core::FixedClock clock_{core::DateTime{{2026, 12, 14}, 9, 30, 0}};
};

TEST_F(HakedisPdfTest, LinesAToNetWithNumberedDeductions) {
  core::HakedisSummary s = Summary();
  s.DeductionItems = {
      {"stamp", "Damga Vergisi", Dec("12.34")}, {"other", "", Dec("100")}, {"advance", "Avans Mahsubu", Dec("1000")}};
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
  EXPECT_EQ(text.find("Harcama Yetkilisi"), std::string::npos);
  // An invoice date without a number stands alone.
  EXPECT_EQ(testing::ColumnsOf(text, "Fatura No / Tarih"),
            (std::vector<std::string>{"Fatura No / Tarih", "01.04.2026"}));
}

TEST_F(HakedisPdfTest, EmptyMetaGivesTodayAndTheDefaultTitles) {
  const std::string text = Export(core::Meta(), Summary());
  for (const char* expected : {"Hakediş Tarihi", "14.12.2026", "Gerçekleştirme Görevlisi", "Destek Hizmetleri Müdürü",
                               "Harcama Yetkilisi", "Yapılan İş Dönemi"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST_F(HakedisPdfTest, ContractNumberWithoutDateStandsAlone) {
  core::Meta meta;
  meta.Set("contract_no", "  77  ");
  const std::string text = Export(meta, Summary());
  EXPECT_EQ(testing::ColumnsOf(text, "Sözleşme No / Tarih"), (std::vector<std::string>{"Sözleşme No / Tarih", "77"}));
}

TEST_F(HakedisPdfTest, UnwritablePathReturnsTheWriterFailure) {
  const std::filesystem::path blocker = dir_ / "dosya";
  std::ofstream(blocker, std::ios::binary) << "x";
  core::Status status = ExportHakedisPDF(blocker / "hakedis.pdf", core::Meta(), Summary(), clock_);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "PDF dosyası yazılamadı: " + (blocker / "hakedis.pdf").string());
}

}  // namespace
}  // namespace zorvet::report
