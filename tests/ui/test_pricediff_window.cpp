// The price-difference window and its history dialog on a real App,
// offscreen: the worked example typed into the window, liters across a
// rebuild, the VAT entry, save and restore, both documents through the save
// dialog, the archive copy, the history rows and "Raporu Aç", a locked file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "store/contracts.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/held_writer.hpp"
#include "ui/pages.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_history.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {
namespace {

using Kind = ScriptedDialogs::Kind;
using zorvet::testing::AppFixture;
using zorvet::testing::AppFixtureOptions;
using zorvet::testing::ContractBuilder;

core::FuelPrice Price(int day, const char* fuel, const char* gross) {
  core::FuelPrice p;
  p.Tarih = {2026, 3, day};
  p.YakitTipi = fuel;
  p.Birim = "TL/lt";
  p.Fiyat = *core::Decimal::Parse(gross);
  return p;
}

class PriceDiffWindowTest : public ::testing::Test {
 protected:
  // Documents are calculated and written off the UI thread, one task after
  // the other: runs what was posted and waits until no task follows.
  void Settle() {
    auto idle = [this] { return fx_->Shell().Context().RunningLongJob().empty(); };
    do {
      fx_->Drain();
      EXPECT_TRUE(AppFixture::WaitUntil(idle));
      fx_->Drain();
    } while (!idle());
  }
  void SetUp() override {
    AppFixtureOptions o;
    o.now = {{2026, 3, 14}, 9, 5, 7, 0};
    o.show_dashboard = false;
    o.register_actions = RegisterAllPages;
    fx_ = std::make_unique<AppFixture>(std::move(o));
    file_id_ =
        fx_->ActivateWork(ContractBuilder().Number("S-1").Work("Akaryakıt Alımı").Company("Deneme Petrol").Fuel()).ID;
    ASSERT_NE(file_id_, 0);
    ASSERT_TRUE(store::SaveFuelSetting(fx_->RecordStore(), "Motorin", core::Decimal(40), core::Decimal(35)).ok());
    Shell().Context().SetPrices({Price(1, "Motorin", "48.5"), Price(2, "Motorin", "48.5"), Price(3, "Motorin", "48.5"),
                                 Price(1, "Kurşunsuz Benzin 95 Oktan", "50"),
                                 Price(2, "Kurşunsuz Benzin 95 Oktan", "50"),
                                 Price(3, "Kurşunsuz Benzin 95 Oktan", "52")});
    // The price page is never shown: the windows read the shell's selection.
    Shell().Context().Selection().SetPeriod({{2026, 3, 1}, {2026, 3, 3}});
    Shell().Context().Selection().SetFuel("Motorin");
  }
  void TearDown() override {
    for (auto& w : windows_) {
      if (w) w->close();
    }
    fx_->Drain();
  }
  App& Shell() { return fx_->Shell(); }

  PriceDifferenceWindow* Open() {
    PriceDifferenceWindow* w = OpenPriceDifferenceWindow(Shell());
    windows_.emplace_back(w);
    fx_->Drain();
    return w;
  }
  static QPushButton* Button(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  static void Click(QWidget* w, const char* name) {
    if (QPushButton* b = Button(w, name)) b->click();
  }
  // The row of the diesel group.
  static std::size_t Diesel(PriceDifferenceWindow* w) {
    const auto& groups = w->Calculation().Groups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (groups[i].YakitTipi == "Motorin") return i;
    }
    ADD_FAILURE() << "no diesel group";
    return 0;
  }
  std::vector<std::string> RowResults(PriceDifferenceWindow* w, std::size_t i) {
    QWidget* row = w->LiterEntries()[i]->parentWidget();
    std::vector<std::string> out;
    for (QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      out.push_back(label->text().toStdString());
    return {out.end() - 3, out.end()};
  }
  int64_t file_id_ = 0;
  std::unique_ptr<AppFixture> fx_;
  std::vector<QPointer<PriceDifferenceWindow>> windows_;
};

TEST_F(PriceDiffWindowTest, TheSelectionDrivesTheWindowWhileTheMainWindowStaysWhereItWas) {
  PriceDifferenceWindow* w = Open();
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Dashboard);
  EXPECT_EQ(w->FuelSelect()->currentText(), "Motorin");
  EXPECT_EQ(w->Calculation().BuiltPeriod(), (core::Period{{2026, 3, 1}, {2026, 3, 3}}));
  w->close();
  fx_->Drain();

  // A new choice of period and fuel reaches the next window.
  Shell().Context().Selection().SetPeriod({{2026, 3, 2}, {2026, 3, 3}});
  Shell().Context().Selection().SetFuel("Kurşunsuz Benzin");
  w = Open();
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Dashboard);
  EXPECT_EQ(w->FuelSelect()->currentText(), "Kurşunsuz Benzin");
  EXPECT_EQ(w->RowStatus()->text(), "2 EPDK kaydı / 2-2 gün / 2 tarih aralığı");
}

TEST_F(PriceDiffWindowTest, WorkedExampleThroughTheWindow) {
  PriceDifferenceWindow* w = Open();
  EXPECT_EQ(w->windowTitle(), "Fiyat Farkı Hesabı - Zorvet");
  EXPECT_EQ(w->FuelSelect()->currentText(), "Motorin");
  EXPECT_EQ(w->BEntry()->text(), "40,00000");
  EXPECT_EQ(w->VATEntry()->text(), "20");
  EXPECT_EQ(w->SaveStatus()->text(), "Henüz kaydedilmedi");
  EXPECT_EQ(w->RowStatus()->text(), "3 EPDK kaydı / 3-3 gün / 1 tarih aralığı");
  ASSERT_EQ(w->LiterEntries().size(), 1u);
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"-", "-", "-"}));

  QTest::keyClicks(w->LiterEntries()[0], "1000");
  Click(w, "Hesapla");
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
  // The silent save after a calculation.
  auto draft =
      store::LoadPriceDifferenceDraft(fx_->RecordStore(), file_id_, "01.03.2026", "03.03.2026", "Motorin", false);
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_EQ((*draft)->Status, "Hesaplandı");
  EXPECT_TRUE(fx_->DialogService().records.empty());

  // A VAT entry that does not read counts as 20 %.
  w->VATEntry()->setText("yirmi");
  Click(w, "Hesapla");
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");

  // Another filter: the diesel liters stay, the results go back to "-".
  w->FuelSelect()->setCurrentText("Benzin & Motorin");
  EXPECT_EQ(w->BEntry()->text(), "");
  EXPECT_EQ(w->BEntry()->placeholderText(), "Satır bazında sözleşme ayarından okunur");
  ASSERT_EQ(w->LiterEntries().size(), 3u);
  const std::size_t diesel = Diesel(w);
  EXPECT_EQ(w->LiterEntries()[diesel]->text(), "1000");
  EXPECT_EQ(RowResults(w, diesel), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffWindowTest, CalculationLeavesTheEntriesARebuildMakesThemAnew) {
  PriceDifferenceWindow* w = Open();
  QLineEdit* entry = w->LiterEntries()[0];
  QTest::keyClicks(entry, "1000");
  entry->setCursorPosition(2);
  Click(w, "Hesapla");
  ASSERT_EQ(w->LiterEntries().size(), 1u);
  EXPECT_EQ(w->LiterEntries()[0], entry);
  EXPECT_EQ(entry->cursorPosition(), 2);
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));

  Click(w, "Tarih Aralıklarını Yenile");
  ASSERT_EQ(w->LiterEntries().size(), 1u);
  EXPECT_NE(w->LiterEntries()[0], entry);
  EXPECT_EQ(w->LiterEntries()[0]->text(), "1000");
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(PriceDiffWindowTest, SaveTwiceAndRestoreInANewWindow) {
  PriceDifferenceWindow* w = Open();
  QTest::keyClicks(w->LiterEntries()[0], "900");
  Click(w, "Çalışmayı Kaydet");
  w->LiterEntries()[0]->setText("1250,5");
  Click(w, "Çalışmayı Kaydet");
  fx_->Drain();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information),
            (QStringList{"Fiyat farkı çalışması aktif dosyaya kaydedildi.",
                         "Fiyat farkı çalışması aktif dosyaya kaydedildi."}));
  EXPECT_EQ(w->SaveStatus()->text(), "Son kayıt: 2026-03-14 09:05:07.000000 / Taslak");
  auto history = store::ListPriceDifferenceHistory(fx_->RecordStore(), file_id_, 200);
  EXPECT_EQ(history->size(), 1u);

  PriceDifferenceWindow* again = Open();
  EXPECT_EQ(again->LiterEntries()[0]->text(), "1250,5");
  EXPECT_EQ(again->SaveStatus()->text(), "Son kayıt: 2026-03-14 09:05:07.000000 / Taslak");
}

// Liters typed with a thousands point come back as typed with the same total,
// also after a second save; a point as the decimal mark is refused, the
// entry keeps its text and the focus, and nothing is saved.
TEST_F(PriceDiffWindowTest, TypedLitersRoundTripAndARefusedEntryKeepsItsText) {
  struct Case {
    const char *typed, *total;
  };
  for (const Case& c : {Case{"12.500", "Toplam: 92.857,14 TL"}, Case{"5.000", "Toplam: 37.142,86 TL"}}) {
    SCOPED_TRACE(c.typed);
    PriceDifferenceWindow* w = Open();
    w->LiterEntries()[0]->setText(c.typed);
    Click(w, "Hesapla");
    EXPECT_EQ(w->TotalLabel()->text(), c.total);
    Click(w, "Çalışmayı Kaydet");
    w->close();
    fx_->Drain();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      PriceDifferenceWindow* again = Open();
      EXPECT_EQ(again->LiterEntries()[0]->text(), c.typed);
      EXPECT_EQ(again->TotalLabel()->text(), c.total);
      Click(again, "Çalışmayı Kaydet");
      again->close();
      fx_->Drain();
    }
  }

  // The saved 5.000 is in the entry: the refused text replaces it.
  const auto saved = store::ListPriceDifferenceHistory(fx_->RecordStore(), file_id_, 200);
  PriceDifferenceWindow* w = Open();
  fx_->DialogService().Clear();
  QLineEdit* entry = w->LiterEntries()[0];
  entry->setText("1.5");
  Click(w, "Hesapla");
  fx_->Drain();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Error),
            (QStringList{"1. satırın litresi okunamadı: \"1.5\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."}));
  EXPECT_EQ(entry->text(), "1.5");
  EXPECT_EQ(w->focusWidget(), entry);
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 37.142,86 TL");  // the restored results stay
  Click(w, "Çalışmayı Kaydet");
  fx_->Drain();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Error).size(), 2);
  const auto after = store::ListPriceDifferenceHistory(fx_->RecordStore(), file_id_, 200);
  ASSERT_EQ(after->size(), saved->size());
  EXPECT_EQ(after->front().TotalLiters, "5000");
}

TEST_F(PriceDiffWindowTest, DocumentsArchiveAndHistory) {
  PriceDifferenceWindow* w = Open();
  QTest::keyClicks(w->LiterEntries()[0], "1000");
  const auto out = fx_->Root() / "cikti";
  std::filesystem::create_directories(out);

  // The workbook on a fresh window: calculated and saved first.
  fx_->DialogService().files.push_back(QString::fromStdString((out / "ff").string()));
  Click(w, "Excel Raporu");
  Settle();
  ASSERT_EQ(fx_->DialogService().records.size(), 2u);
  EXPECT_EQ(fx_->DialogService().records[0].proposed, "fiyat_farki_motorin_01-03-2026_03-03-2026.xlsx");
  EXPECT_TRUE(std::filesystem::exists(out / "ff.xlsx"));
  const auto copy = Shell().Context().Folders().HistoryReportDir / "20260314_090507_ff.xlsx";
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information),
            QStringList{"Fiyat farkı raporu oluşturuldu ve arşive kaydedildi."});

  // The PDF: no archive copy, no record.
  fx_->DialogService().Clear();
  fx_->DialogService().files.push_back(QString::fromStdString((out / "ff.pdf").string()));
  Click(w, "PDF Raporu");
  Settle();
  EXPECT_EQ(fx_->DialogService().records[0].proposed, "fiyat_farki_01-03-2026_03-03-2026.pdf");
  EXPECT_TRUE(std::filesystem::exists(out / "ff.pdf"));
  int archived = 0;
  for (const auto& e : std::filesystem::directory_iterator(Shell().Context().Folders().HistoryReportDir)) {
    (void)e;
    ++archived;
  }
  EXPECT_EQ(archived, 1);
  EXPECT_EQ(store::ListOperations(fx_->RecordStore(), 10)->size(), 1u);

  // The history: "Var", the detail, "Raporu Aç" hands the copy to the system.
  std::vector<TableRow> rows;
  std::string detail;
  auto look = [&](QWidget* content) {
    auto* table = content->findChild<DataTable*>("historyTable");
    ASSERT_NE(table, nullptr);
    rows = table->Model()->Rows();
    table->SelectRow(0);
    detail = content->findChild<QLabel*>("historyDetail")->text().toStdString();
    Click(content, "Raporu Aç");
  };
  fx_->DialogService().Clear();
  fx_->DialogService().fills.push_back(look);
  Click(w, "Geçmiş Çalışmalar");
  fx_->Drain();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (TableRow{"2026/1", "01.03.2026 - 03.03.2026", "Motorin", "Rapor Oluşturuldu", "1.000,00",
                               "6.190,48", "7.428,57", "Var"}));
  EXPECT_EQ(detail.substr(0, detail.find('\n')), "Dönem: 01.03.2026 - 03.03.2026   |   Yakıt: Motorin");
  ASSERT_EQ(fx_->Desktop().opened.size(), 1u);
  EXPECT_EQ(fx_->Desktop().opened[0], copy);
  EXPECT_EQ(fx_->DialogService().records[0].title, "Geçmiş Fiyat Farkı Çalışmaları");

  // The copy deleted: "Eksik", and "Raporu Aç" says where it was.
  std::filesystem::remove(copy);
  fx_->DialogService().Clear();
  fx_->DialogService().fills.push_back(look);
  Click(w, "Geçmiş Çalışmalar");
  fx_->Drain();
  EXPECT_EQ(rows[0].back(), "Eksik");
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information),
            QStringList{QString::fromStdString("Rapor kaydı var fakat dosya bulunamadı:\n" + copy.string())});
  EXPECT_EQ(fx_->Desktop().opened.size(), 1u);
}

// A document's first calculation (and its draft) runs on the task's thread:
// the controls wait, the window stays, nothing is asked until it ends.
TEST_F(PriceDiffWindowTest, TheDocumentsResultsAreCalculatedOffTheUIThread) {
  PriceDifferenceWindow* w = Open();
  QTest::keyClicks(w->LiterEntries()[0], "1000");
  const auto out = fx_->Root() / "ff.pdf";
  fx_->DialogService().files.push_back(QString::fromStdString(out.string()));
  zorvet::testing::HeldWriter writer(fx_->RecordStore());
  Click(w, "PDF Raporu");
  fx_->Drain();
  EXPECT_EQ(Shell().Context().RunningLongJob(), "Fiyat farkı PDF raporu");
  EXPECT_EQ(Shell().Frame()->StatusLabel()->text(), "Fiyat farkı hesaplanıyor...");
  for (const char* name : {"Hesapla", "Çalışmayı Kaydet", "Excel Raporu", "PDF Raporu"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Button(w, name)->isEnabled());
  }
  EXPECT_FALSE(w->FuelSelect()->isEnabled());
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(fx_->DialogService().records.empty());
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"-", "-", "-"}));

  writer.Release();
  Settle();
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information), QStringList{"PDF raporu oluşturuldu."});
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_TRUE(Button(w, "PDF Raporu")->isEnabled());
  EXPECT_TRUE(w->FuelSelect()->isEnabled());
}

TEST_F(PriceDiffWindowTest, HistoryWithoutSelectionAndReopeningAWork) {
  PriceDifferenceWindow* w = Open();
  w->LiterEntries()[0]->setText("1000");
  Click(w, "Hesapla");
  // Elsewhere the shared period moved; reopening the work brings it back.
  Shell().Context().Selection().SetPeriod({{2026, 3, 1}, {2026, 3, 2}});
  fx_->DialogService().fills.push_back([](QWidget* content) {
    EXPECT_EQ(content->findChild<QLabel*>("historyCount")->text(), "1 çalışma listeleniyor.");
    Click(content, "Çalışmayı Aç");  // nothing selected
    content->findChild<DataTable*>("historyTable")->SelectRow(0);
    Click(content, "Çalışmayı Aç");
  });
  Click(w, "Geçmiş Çalışmalar");
  fx_->Drain();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information), QStringList{"Önce listeden bir çalışma seçin."});
  EXPECT_EQ(Shell().Context().Selection().EndText(), "03.03.2026");
  EXPECT_EQ(w->LiterEntries()[0]->text(), "1000");  // as typed
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffWindowTest, ChangedSharedPeriodRebuildsBeforeSaving) {
  PriceDifferenceWindow* w = Open();
  w->LiterEntries()[0]->setText("1000");
  Click(w, "Hesapla");
  Shell().Context().Selection().SetPeriod({{2026, 3, 1}, {2026, 3, 2}});
  fx_->DialogService().Clear();
  Click(w, "Çalışmayı Kaydet");
  fx_->Drain();
  ASSERT_EQ(fx_->DialogService().records.size(), 1u);
  EXPECT_TRUE(fx_->DialogService().records[0].text.startsWith("Dönem değiştiği için tarih aralıkları yenilendi"));
  EXPECT_EQ(w->Calculation().BuiltPeriod()->End.TR(), "02.03.2026");
  EXPECT_EQ(w->RowStatus()->text(), "2 EPDK kaydı / 2-2 gün / 1 tarih aralığı");
  // Only the first period's draft exists, from the calculation.
  auto history = store::ListPriceDifferenceHistory(fx_->RecordStore(), file_id_, 200);
  ASSERT_EQ(history->size(), 1u);
  EXPECT_EQ(history->front().EndDate, "03.03.2026");
}

TEST_F(PriceDiffWindowTest, LockedFileOpensReadOnly) {
  ASSERT_TRUE(store::LockFile(fx_->RecordStore(), file_id_).ok());
  PriceDifferenceWindow* w = Open();
  EXPECT_EQ(w->SaveStatus()->text(), "Bu dosya kilitli. Değişiklik için önce revize açın.");
  for (const char* name : {"Hesapla", "Çalışmayı Kaydet", "Excel Raporu", "PDF Raporu"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Button(w, name)->isEnabled());
  }
  EXPECT_TRUE(Button(w, "Geçmiş Çalışmalar")->isEnabled());
  EXPECT_FALSE(w->LiterEntries()[0]->isEnabled());
  EXPECT_FALSE(w->Calculate());
  w->ExportExcel();
  Settle();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information),
            QStringList{"Kilitli dosyada yeni rapor oluşturulamaz. Mevcut rapor arşivden açılabilir."});
}

TEST_F(PriceDiffWindowTest, NextStepOpensTheHakedisWindowAsTheMenuDoes) {
  PriceDifferenceWindow* w = Open();
  const Destination shown = Shell().Context().ActivePage();
  Click(w, "Sıradaki Adım: Hakediş");
  fx_->Drain();
  HakedisWindow* next = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* h = dynamic_cast<HakedisWindow*>(top); h && h->isVisible()) next = h;
  }
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Shell().Context().ActivePage(), shown);  // the main window stays on its page
  next->close();
  fx_->Drain();
}

}  // namespace
}  // namespace zorvet::ui
