// The price-difference work without widgets: the worked example, liters kept
// by group key, VAT entry, draft save and restore, the documents, the archive
// copy, the report record, history rows, read-only files, and the two cases
// where a draft or report could land on the wrong period.
#include <gtest/gtest.h>

#include <fstream>

#include "flow_fixture.hpp"
#include "store/contracts.hpp"
#include "store/settings.hpp"
#include "ui/shell/util.hpp"
#include "ui/windows/pricediff_flow.hpp"

namespace zorvet::ui {
namespace {

using testing::Price;

class PriceDiffFlowTest : public testing::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    file_id_ = ActiveFuelFile();
    ASSERT_TRUE(store::SaveFuelSetting(store(), "Motorin", core::Decimal(40), core::Decimal(35)).ok());
    SetCache({Price({2026, 3, 1}, "Motorin", "48.5"), Price({2026, 3, 2}, "Motorin", "48.5"),
              Price({2026, 3, 3}, "Motorin", "48.5"), Price({2026, 3, 1}, "Kurşunsuz Benzin 95 Oktan", "50"),
              Price({2026, 3, 2}, "Kurşunsuz Benzin 95 Oktan", "51"),
              Price({2026, 3, 3}, "Kurşunsuz Benzin 95 Oktan", "51")});
  }

  std::unique_ptr<PriceDiffWork> Open(std::string filter = "Motorin", bool read_only = false, bool with_file = true) {
    PriceDiffOpening opening;
    if (with_file) {
      auto file = store::GetFile(store(), file_id_);
      opening.FileID = file_id_;
      opening.File = **file;
      opening.ContractID = (*file)->ContractID;
      opening.CompanyName = "Deneme Petrol";
    }
    opening.ReadOnly = read_only;
    opening.ContractKdvRate = *core::Decimal::Parse("0.2");
    auto work = std::make_unique<PriceDiffWork>(
        store(), messages_, clock_, opening, dir_ / "history_reports",
        [this](std::string_view s, std::string_view e, std::string_view f) { return LoadOffline(s, e, f); });
    work->Reset(filter);
    work->BuildGroupRows(start_, end_);
    work->RestoreDraft();
    return work;
  }

  std::vector<std::string> Results(const PriceDiffWork& work, std::size_t row) {
    return {work.ResultText(row, ResultField::PriceDiff), work.ResultText(row, ResultField::VAT),
            work.ResultText(row, ResultField::Total)};
  }

  int64_t file_id_ = 0;
  std::string start_ = "01.03.2026", end_ = "03.03.2026";
  testing::RecordedMessages messages_;
};

TEST_F(PriceDiffFlowTest, WorkedExample) {
  auto work = Open();
  EXPECT_EQ(work->BText, "40,00000");
  EXPECT_EQ(work->KdvText, "20");
  ASSERT_EQ(work->Groups().size(), 1u);
  EXPECT_EQ(work->GroupCells(0), (std::vector<std::string>{"01.03.2026 - 03.03.2026", "Motorin", "40,41667", "48,5"}));
  EXPECT_EQ(work->RowStatus(), "3 EPDK kaydı / 3-3 gün / 1 tarih aralığı");
  EXPECT_EQ(Results(*work, 0), (std::vector<std::string>{"-", "-", "-"}));

  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(false));
  EXPECT_EQ(Results(*work, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));
  EXPECT_EQ(work->TotalText(), "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffFlowTest, LitersSurviveARebuildAndResultsDoNot) {
  auto work = Open("Motorin");
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(false));
  work->FuelFilter = "Benzin & Motorin";
  work->LoadFuelSettings();
  EXPECT_EQ(work->BText, "");
  EXPECT_EQ(work->BPlaceholder, "Satır bazında sözleşme ayarından okunur");
  ASSERT_TRUE(work->BuildGroupRows(start_, end_));
  ASSERT_EQ(work->Groups().size(), 3u);
  std::map<std::string, std::string> liters;
  for (std::size_t i = 0; i < work->Groups().size(); ++i) liters[work->Groups()[i].Key()] = work->Liters[i];
  EXPECT_EQ(liters["2026-03-01|2026-03-03|Motorin"], "1000");
  EXPECT_EQ(liters["2026-03-02|2026-03-03|Kurşunsuz Benzin 95 Oktan"], "");
  EXPECT_EQ(Results(*work, 0), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(work->RowStatus(), "6 EPDK kaydı / 3-3 gün / 3 tarih aralığı");

  EXPECT_FALSE(work->BuildGroupRows("31.02.2026", end_));
  EXPECT_EQ(work->RowStatus(), "Dönem tarihleri geçersiz.");
  EXPECT_EQ(work->Groups().size(), 3u);
}

TEST_F(PriceDiffFlowTest, MissingSettingStopsTheCalculation) {
  auto work = Open("Motorin");
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(false));
  Sql("DELETE FROM fuel_settings");
  work->BText = work->A1Text = "";
  work->Liters[0] = "5";
  EXPECT_FALSE(work->Calculate(false));
  EXPECT_EQ(messages_.Dialogs().back(),
            "error: Motorin için Sözleşme Fiyatı (B) / A1 ayarı bulunamadı. Önce Sözleşme ve Fiyat Ayarları "
            "ekranından kaydedin.");
  EXPECT_EQ(work->TotalText(), "Toplam: 7.428,57 TL");  // the previous results stay
  // Both entries typed stand in for the missing setting.
  work->BText = "40";
  work->A1Text = "35";
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(false));
  EXPECT_EQ(work->TotalText(), "Toplam: 7.428,57 TL");

  // A setting stored as zero still counts: A1 zero gives ratio 0.
  ASSERT_TRUE(store::SaveFuelSetting(store(), "Motorin", core::Decimal(40), core::Decimal(35)).ok());
  ASSERT_TRUE(store::SaveFuelSetting(store(), "Kurşunsuz Benzin 95 Oktan", core::Decimal(0), core::Decimal(0)).ok());
  auto both = Open("Benzin & Motorin");
  ASSERT_TRUE(both->Calculate(false));
  for (std::size_t i = 0; i < both->Groups().size(); ++i) {
    if (both->Groups()[i].YakitTipi != "Motorin") EXPECT_EQ(both->ResultText(i, ResultField::PriceDiff), "0,00");
  }
}

TEST_F(PriceDiffFlowTest, VatEntryThatDoesNotReadCountsAsTwentyPercent) {
  auto work = Open();
  struct Case {
    const char *text, *rate;
  };
  const Case cases[] = {{"", "0.2"}, {"18", "0.18"}, {"%8,5", "0.085"}, {"abc", "0.2"}, {"150", "0.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    work->KdvText = c.text;
    EXPECT_EQ(work->KdvRate().PlainText(), c.rate);
  }
  work->KdvText = "abc";
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(false));
  EXPECT_EQ(work->TotalText(), "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffFlowTest, SaveTwiceKeepsOneDraftAndRestoreShowsTheTypedLiters) {
  {
    auto work = Open();
    work->Liters[0] = "900";
    ASSERT_TRUE(work->Calculate(true));
    work->Liters[0] = "1250,5";
    ASSERT_TRUE(work->SaveWork(false, kStatusDraft));
    EXPECT_EQ(work->SaveStatus(), "Son kayıt: 2026-03-14 09:05:07.000000 / Taslak");
  }
  EXPECT_EQ(SqlOne("SELECT COUNT(*) || '|' || status FROM price_difference_drafts"), "1|Taslak");
  EXPECT_NE(SqlOne("SELECT payload FROM price_difference_drafts").find("\"liters\":\"1250,5\""), std::string::npos);
  EXPECT_EQ(messages_.Of("info").back(), "Bilgi: Fiyat farkı çalışması aktif dosyaya kaydedildi.");

  auto again = Open();
  EXPECT_EQ(again->Liters[0], "1.250,5");
  EXPECT_GT(again->DraftID(), 0);
  EXPECT_EQ(again->SaveStatus(), "Son kayıt: 2026-03-14 09:05:07.000000 / Taslak");
  // The restore calculated again: the same quantity as typed.
  ASSERT_TRUE(again->HasResults());
  EXPECT_EQ(again->Results()[0].Liters.PlainText(), "1250.5");
}

TEST_F(PriceDiffFlowTest, PayloadCarriesTheRowsAndZerosWithoutResults) {
  auto work = Open("Benzin & Motorin");
  const store::PriceDraftPayload p = work->Payload();
  EXPECT_EQ(p.FuelFilter, "Benzin & Motorin");
  EXPECT_EQ(p.ContractPrice, "");
  EXPECT_EQ(p.KDVRate, "0.2");
  ASSERT_EQ(p.Rows.size(), 3u);
  const auto diesel =
      std::find_if(p.Rows.begin(), p.Rows.end(), [](const auto& r) { return r.YakitTipi == "Motorin"; });
  ASSERT_NE(diesel, p.Rows.end());
  EXPECT_EQ(diesel->StartDate, "2026-03-01");
  EXPECT_EQ(diesel->EndDate, "2026-03-03");
  EXPECT_EQ(diesel->EpdkGross, "48.5");
  EXPECT_EQ(diesel->A2Net, "40.4166666666666666666666666667");
  EXPECT_EQ(diesel->PriceDiff, "0");
  EXPECT_EQ(diesel->Total, "0");
}

TEST_F(PriceDiffFlowTest, ProposedNames) {
  auto work = Open("Benzin & Motorin");
  start_ = "01.03.2026";
  end_ = "31.03.2026";
  ASSERT_TRUE(work->BuildGroupRows(start_, end_));
  EXPECT_EQ(work->ProposedXlsxName(), "fiyat_farki_benzin_&_motorin_01-03-2026_31-03-2026.xlsx");
  EXPECT_EQ(work->ProposedPdfName(), "fiyat_farki_01-03-2026_31-03-2026.pdf");
  EXPECT_EQ(ProposedPriceDiffXlsxName("Kurşunsuz Benzin", "01.03.2026", "31.03.2026"),
            "fiyat_farki_kursunsuz_benzin_01-03-2026_31-03-2026.xlsx");
}

TEST_F(PriceDiffFlowTest, WorkbookIsArchivedRecordedAndMarksItsDraft) {
  auto work = Open();
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->EnsureResults());  // no results yet: calculates and saves
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts"), "Hesaplandı");
  const auto written = dir_ / "cikti" / "ff.xlsx";
  std::filesystem::create_directories(written.parent_path());
  ASSERT_TRUE(work->ExportWorkbook(written));

  const auto copy = dir_ / "history_reports" / "20260314_090507_ff.xlsx";
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(messages_.Dialogs().back(), "info: Bilgi: Fiyat farkı raporu oluşturuldu ve arşive kaydedildi.");
  EXPECT_EQ(SqlOne("SELECT file_path || '|' || start_date || '|' || fuel_filter FROM operations "
                   "WHERE operation_type <> 'price_query'"),
            copy.string() + "|01.03.2026|Motorin");
  EXPECT_EQ(SqlOne("SELECT status || '|' || report_path FROM price_difference_drafts"),
            "Rapor Oluşturuldu|" + copy.string());
  EXPECT_EQ(SqlOne("SELECT status FROM work_files WHERE id=" + std::to_string(file_id_)), "Hesaplandı");

  // The history row, then the same row once the copy is gone.
  auto items = store::ListPriceDifferenceHistory(store(), file_id_, 200);
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(HistoryCells(items->front()),
            (std::vector<std::string>{"2026/1", "01.03.2026 - 03.03.2026", "Motorin", "Rapor Oluşturuldu", "1.000,00",
                                      "6.190,48", "7.428,57", "Var"}));
  std::filesystem::remove(copy);
  items = store::ListPriceDifferenceHistory(store(), file_id_, 200);
  EXPECT_EQ(HistoryCells(items->front()).back(), "Eksik");
  messages_.Clear();
  int opened = 0;
  OpenHistoryReport(items->front(), messages_, [&](const std::filesystem::path&) {
    ++opened;
    return core::Ok();
  });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{"warning: Rapor kaydı var fakat dosya bulunamadı:\n" + copy.string()}));
  EXPECT_EQ(HistoryDetail(items->front()),
            "Dönem: 01.03.2026 - 03.03.2026   |   Yakıt: Motorin\n"
            "Yüklenici: Deneme Petrol   |   Durum: Rapor Oluşturuldu\n"
            "Fiyat Farkı: 6.190,48 TL   |   KDV: 1.238,10 TL   |   Genel Toplam: 7.428,57 TL\n"
            "Rapor: " +
                copy.string() +
                "\n"
                "Son güncelleme: 2026-03-14 09:05:07");
}

TEST_F(PriceDiffFlowTest, PdfIsNeitherArchivedNorRecorded) {
  auto work = Open();
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->EnsureResults());
  ASSERT_TRUE(work->ExportPdf(dir_ / "ff.pdf"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ff.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "history_reports"));
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM operations"), "0");
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts"), "Hesaplandı");
  EXPECT_EQ(messages_.Dialogs().back(), "info: Bilgi: PDF raporu oluşturuldu.");

  auto empty = Open();
  ASSERT_TRUE(empty->BuildGroupRows(start_, end_));
  empty->Liters[0] = "";
  ASSERT_TRUE(empty->Calculate(false));
  EXPECT_FALSE(empty->ExportPdf(dir_ / "bos.pdf"));
  EXPECT_EQ(messages_.Dialogs().back(), "error: PDF oluşturmak için litre girilmiş satır bulunmalı.");
}

TEST_F(PriceDiffFlowTest, FailedStepsAfterTheWorkbookAreToldByName) {
  auto work = Open();
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(true));
  std::ofstream(dir_ / "history_reports") << "bir dosya, klasör değil";
  const auto written = dir_ / "ff.xlsx";
  ASSERT_TRUE(work->ExportWorkbook(written));
  const std::string warning = messages_.Dialogs().back();
  EXPECT_EQ(
      warning.rfind("warning: Fiyat farkı raporu oluşturuldu: " + written.string() + "\nArşiv kopyası alınamadı: ", 0),
      0u)
      << warning;
  EXPECT_EQ(warning.find("arşive kaydedildi"), std::string::npos);
  // The record points at the workbook itself.
  EXPECT_EQ(SqlOne("SELECT file_path FROM operations"), written.string());

  ASSERT_TRUE(store().Close().ok());
  std::filesystem::remove(dir_ / "history_reports");
  ASSERT_TRUE(work->ExportWorkbook(dir_ / "ff2.xlsx"));
  EXPECT_NE(messages_.Dialogs().back().find("\nRapor geçmişe yazılamadı: "), std::string::npos)
      << messages_.Dialogs().back();
}

TEST_F(PriceDiffFlowTest, LockedFileIsReadOnly) {
  auto work = Open("Motorin", /*read_only=*/true);
  EXPECT_EQ(work->SaveStatus(), "Bu dosya kilitli. Değişiklik için önce revize açın.");
  work->Liters[0] = "1000";
  EXPECT_FALSE(work->Calculate(true));
  EXPECT_FALSE(work->HasResults());
  EXPECT_FALSE(work->SaveWork(false, kStatusDraft));
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{"warning: Kilitli dosyada değişiklik kaydedilemez. Önce Revize Aç işlemi "
                                      "uygulanmalıdır."}));
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts"), "0");

  auto no_file = Open("Motorin", false, /*with_file=*/false);
  EXPECT_FALSE(no_file->SaveWork(false, kStatusDraft));
  EXPECT_EQ(messages_.Dialogs().back(), "warning: Fiyat farkı çalışmasını kaydetmek için önce bir dosya seçin.");
}

TEST_F(PriceDiffFlowTest, AnotherPeriodsDraftLendsLitersButNeverItsIdentity) {
  {
    auto march = Open();
    march->Liters[0] = "1000";
    ASSERT_TRUE(march->Calculate(true));
  }
  const std::string first_id = SqlOne("SELECT id FROM price_difference_drafts");
  // A new period of the same file: the fallback finds the first draft.
  SetCache({Price({2026, 3, 1}, "Motorin", "48.5"), Price({2026, 3, 2}, "Motorin", "48.5"),
            Price({2026, 3, 3}, "Motorin", "48.5"), Price({2026, 3, 4}, "Motorin", "49")});
  end_ = "04.03.2026";
  auto wider = Open();
  ASSERT_EQ(wider->Groups().size(), 2u);
  EXPECT_EQ(wider->Liters[0], "1.000");  // same group key: liters carried over
  EXPECT_EQ(wider->DraftID(), 0);
  EXPECT_EQ(wider->SaveStatus(), "Henüz kaydedilmedi");
  ASSERT_TRUE(wider->Calculate(true));
  EXPECT_NE(std::to_string(wider->DraftID()), first_id);
  ASSERT_TRUE(wider->ExportWorkbook(dir_ / "ff.xlsx"));
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts WHERE id=" + first_id), "Hesaplandı");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts WHERE status='Rapor Oluşturuldu' AND "
                   "end_date='2026-03-04'"),
            "1");
}

TEST_F(PriceDiffFlowTest, DraftAndReportKeepThePeriodTheRowsWereBuiltFor) {
  auto work = Open();
  work->Liters[0] = "1000";
  ASSERT_TRUE(work->Calculate(false));
  // The shared period moved on meanwhile; the save still belongs to the rows' period.
  ASSERT_TRUE(work->SaveWork(true, kStatusCalculated));
  EXPECT_EQ(SqlOne("SELECT start_date || '|' || end_date FROM price_difference_drafts"), "2026-03-01|2026-03-03");

  EXPECT_TRUE(work->FollowSharedPeriod("01.03.2026", "03.03.2026"));
  EXPECT_FALSE(work->FollowSharedPeriod("01.03.2026", "02.03.2026"));
  EXPECT_EQ(work->PeriodEnd(), "02.03.2026");
  EXPECT_FALSE(work->HasResults());
  EXPECT_EQ(work->DraftID(), 0);
  EXPECT_EQ(messages_.Dialogs().back(),
            "info: Bilgi: Dönem değiştiği için tarih aralıkları yenilendi (01.03.2026 - 03.03.2026 yerine "
            "01.03.2026 - 02.03.2026). Satırları kontrol edip işlemi yeniden başlatın.");
}

TEST(PriceDiffHelpers, LitersForEntryAndHistoryStates) {
  struct Case {
    const char *in, *out;
  };
  const Case cases[] = {{"  ", ""},
                        {"22279,29", "22.279,29"},
                        {"1234,123456", "1.234,12346"},
                        {"1.234,5", "1.234,5"},
                        {"1.234", "1,234"},
                        {"0", "0"},
                        {"abc", "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalizeLitersForEntry(c.in), c.out);
  }
  store::PriceDiffHistoryItem item;
  EXPECT_EQ(ReportState(item), "Yok");
  EXPECT_EQ(HistoryCells(item), (std::vector<std::string>{"-", "-", "-", "-", "0,00", "0,00", "0,00", "Yok"}));
  EXPECT_EQ(HistoryCountText(0), "0 çalışma listeleniyor.");
  testing::RecordedMessages messages;
  OpenHistoryReport(item, messages, [](const std::filesystem::path&) { return core::Ok(); });
  EXPECT_EQ(messages.Dialogs(), (std::vector<std::string>{"warning: Bu çalışma için arşivlenmiş rapor yok."}));
  EXPECT_EQ(ArchiveCopyPath("/a", core::DateTime{{2026, 1, 2}, 3, 4, 5}, "/x/y/rapor.xlsx").string(),
            "/a/20260102_030405_rapor.xlsx");
}

}  // namespace
}  // namespace zorvet::ui
