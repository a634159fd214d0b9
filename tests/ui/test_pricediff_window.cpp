// The price-difference window and its history dialog on a real App,
// offscreen: the worked example typed into the window, liters across a
// rebuild, the VAT entry, save and restore, both documents through the save
// dialog, the archive copy, the history rows and "Raporu Aç", a locked file;
// the rows table edited by keyboard: typing, Tab and Enter, a refused entry,
// and the liters as typed after a save and a reopening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "store/contracts.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/held_writer.hpp"
#include "ui/pages.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_history.hpp"
#include "ui/windows/pricediff_rows_model.hpp"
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
  // "Hesapla" and its calculation on the task's thread.
  void Hesapla(QWidget* w) {
    Click(w, "Hesapla");
    Settle();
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
  // The three result cells of a row as shown.
  static std::vector<std::string> RowResults(PriceDifferenceWindow* w, std::size_t i) {
    PriceDiffRowsModel* rows = w->RowsTable()->Rows();
    std::vector<std::string> out;
    for (int col = PriceDiffRowsModel::kFirstResultColumn; col < rows->columnCount(); ++col)
      out.push_back(rows->index(static_cast<int>(i), col).data().toString().toStdString());
    return out;
  }
  static int RowCount(PriceDifferenceWindow* w) { return w->RowsTable()->Rows()->rowCount(); }
  // A row's liters as the table holds them.
  static std::string Liters(PriceDifferenceWindow* w, std::size_t i) {
    PriceDiffRowsModel* rows = w->RowsTable()->Rows();
    return rows->index(static_cast<int>(i), rows->kLitersColumn).data(Qt::EditRole).toString().toStdString();
  }
  // Puts a text in a row's liters as a paste would.
  static void SetLiters(PriceDifferenceWindow* w, std::size_t i, const char* text) {
    PriceDiffRowsModel* rows = w->RowsTable()->Rows();
    ASSERT_TRUE(rows->setData(rows->index(static_cast<int>(i), rows->kLitersColumn), QString(text), Qt::EditRole));
  }
  // The line edit of the entry being edited.
  static QLineEdit* Editor(PriceDifferenceWindow* w) { return qobject_cast<QLineEdit*>(w->RowsTable()->OpenEditor()); }
  // Opens a row's liters for editing and types into it.
  static QLineEdit* Type(PriceDifferenceWindow* w, std::size_t i, const char* text) {
    EXPECT_TRUE(w->RowsTable()->EditEntry(static_cast<int>(i)));
    QLineEdit* editor = Editor(w);
    EXPECT_NE(editor, nullptr);
    if (editor != nullptr) QTest::keyClicks(editor, text);
    return editor;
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
  ASSERT_EQ(RowCount(w), 1);
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"-", "-", "-"}));

  Type(w, 0, "1000");
  Hesapla(w);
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
  Hesapla(w);
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");

  // Another filter: the diesel liters stay, the results go back to "-".
  w->FuelSelect()->setCurrentText("Benzin & Motorin");
  EXPECT_EQ(w->BEntry()->text(), "");
  EXPECT_EQ(w->BEntry()->placeholderText(), "Satır bazında sözleşme ayarından okunur");
  ASSERT_EQ(RowCount(w), 3);
  const std::size_t diesel = Diesel(w);
  EXPECT_EQ(Liters(w, diesel), "1000");
  EXPECT_EQ(RowResults(w, diesel), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffWindowTest, CalculationLeavesTheEntriesARebuildMakesThemAnew) {
  PriceDifferenceWindow* w = Open();
  QSignalSpy resets(w->RowsTable()->Rows(), &QAbstractItemModel::modelReset);
  QLineEdit* entry = Type(w, 0, "1000");
  ASSERT_NE(entry, nullptr);
  // The calculation runs on the task's thread: a figure typed meanwhile stays.
  EXPECT_TRUE(w->Calculate());
  EXPECT_EQ(Editor(w), entry);
  entry->setText("1250");
  Settle();
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(Editor(w), entry);
  EXPECT_EQ(entry->text(), "1250");
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");

  Click(w, "Tarih Aralıklarını Yenile");
  EXPECT_EQ(resets.count(), 1);
  ASSERT_EQ(RowCount(w), 1);
  EXPECT_EQ(Editor(w), nullptr);
  EXPECT_EQ(Liters(w, 0), "1250");
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(PriceDiffWindowTest, SaveTwiceAndRestoreInANewWindow) {
  PriceDifferenceWindow* w = Open();
  Type(w, 0, "900");
  Click(w, "Çalışmayı Kaydet");
  SetLiters(w, 0, "1250,5");
  Click(w, "Çalışmayı Kaydet");
  fx_->Drain();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information),
            (QStringList{"Fiyat farkı çalışması aktif dosyaya kaydedildi.",
                         "Fiyat farkı çalışması aktif dosyaya kaydedildi."}));
  EXPECT_EQ(w->SaveStatus()->text(), "Son kayıt: 14.03.2026 09:05 / Taslak");
  auto history = store::ListPriceDifferenceHistory(fx_->RecordStore(), file_id_, 200);
  EXPECT_EQ(history->size(), 1u);

  PriceDifferenceWindow* again = Open();
  EXPECT_EQ(Liters(again, 0), "1250,5");
  EXPECT_EQ(again->SaveStatus()->text(), "Son kayıt: 14.03.2026 09:05 / Taslak");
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
    QLineEdit* typed = Type(w, 0, c.typed);
    ASSERT_NE(typed, nullptr);
    QTest::keyClick(typed, Qt::Key_Return);
    Hesapla(w);
    EXPECT_EQ(w->TotalLabel()->text(), c.total);
    Click(w, "Çalışmayı Kaydet");
    w->close();
    fx_->Drain();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      PriceDifferenceWindow* again = Open();
      EXPECT_EQ(Liters(again, 0), c.typed);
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
  SetLiters(w, 0, "1.5");
  Hesapla(w);
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Error),
            (QStringList{"1. satırın litresi okunamadı: \"1.5\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."}));
  ASSERT_NE(Editor(w), nullptr);
  EXPECT_EQ(Editor(w)->text(), "1.5");
  EXPECT_EQ(w->focusWidget(), Editor(w));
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
  Type(w, 0, "1000");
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
  Type(w, 0, "1000");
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
  SetLiters(w, 0, "1000");
  Hesapla(w);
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
  EXPECT_EQ(Liters(w, 0), "1000");  // as typed
  EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffWindowTest, ChangedSharedPeriodRebuildsBeforeSaving) {
  PriceDifferenceWindow* w = Open();
  SetLiters(w, 0, "1000");
  Hesapla(w);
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
  EXPECT_FALSE(w->RowsTable()->EditEntry(0));
  EXPECT_FALSE(w->RowsTable()->Rows()->index(0, PriceDiffRowsModel::kLitersColumn).flags() & Qt::ItemIsEditable);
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

// Three days of Motorin at three prices: three rows to move through.
class PriceDiffTableTest : public PriceDiffWindowTest {
 protected:
  void SetUp() override {
    PriceDiffWindowTest::SetUp();
    Shell().Context().SetPrices({Price(1, "Motorin", "48.5"), Price(2, "Motorin", "49"), Price(3, "Motorin", "50")});
  }
  static int CurrentRow(PriceDifferenceWindow* w) { return w->RowsTable()->currentIndex().row(); }
};

TEST_F(PriceDiffTableTest, TypingTabAndEnterMoveFromEntryToEntryAsInAForm) {
  PriceDifferenceWindow* w = Open();
  ASSERT_EQ(RowCount(w), 3);
  // Only the entry being edited is a line edit.
  EXPECT_TRUE(w->RowsTable()->findChildren<QLineEdit*>().isEmpty());

  QLineEdit* first = Type(w, 0, "1.000");
  ASSERT_NE(first, nullptr);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(Liters(w, 0), "1.000");
  EXPECT_EQ(CurrentRow(w), 1);
  ASSERT_NE(Editor(w), nullptr);
  QTest::keyClicks(Editor(w), "2.500");
  QTest::keyClick(Editor(w), Qt::Key_Return);
  EXPECT_EQ(Liters(w, 1), "2.500");
  EXPECT_EQ(CurrentRow(w), 2);
  // Shift+Tab goes back a row, its text kept.
  QTest::keyClick(Editor(w), Qt::Key_Backtab);
  EXPECT_EQ(CurrentRow(w), 1);
  ASSERT_NE(Editor(w), nullptr);
  EXPECT_EQ(Editor(w)->text(), "2.500");
  QTest::keyClick(Editor(w), Qt::Key_Enter);
  QTest::keyClicks(Editor(w), "12,5");
  // Enter on the last entry leaves the table.
  QTest::keyClick(Editor(w), Qt::Key_Return);
  EXPECT_EQ(Liters(w, 2), "12,5");
  EXPECT_EQ(Editor(w), nullptr);
  EXPECT_TRUE(w->RowsTable()->findChildren<QLineEdit*>().isEmpty() ||
              !w->RowsTable()->findChild<QLineEdit*>()->isVisible());

  Hesapla(w);
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));
  const auto& results = w->Calculation().Results();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].Liters, core::Decimal(1000));
  EXPECT_EQ(results[1].Liters, core::Decimal(2500));
  EXPECT_EQ(results[2].Liters, *core::Decimal::Parse("12.5"));
}

TEST_F(PriceDiffTableTest, ARefusedEntryShowsWhyAndStopsTheActionsUntilItIsMended) {
  PriceDifferenceWindow* w = Open();
  Type(w, 0, "1000");
  Hesapla(w);
  ASSERT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
  fx_->DialogService().Clear();

  QLineEdit* entry = Type(w, 1, "12,5O");
  ASSERT_NE(entry, nullptr);
  QTest::keyClick(entry, Qt::Key_Tab);
  const QString refusal = "2. satırın litresi okunamadı: \"12,5O\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75.";
  PriceDiffRowsModel* rows = w->RowsTable()->Rows();
  // The row shows the refusal across its results instead of a figure; the others keep theirs.
  EXPECT_EQ(RowResults(w, 1), (std::vector<std::string>{refusal.toStdString(), "", ""}));
  EXPECT_EQ(w->RowsTable()->columnSpan(1, PriceDiffRowsModel::kFirstResultColumn), 3);
  EXPECT_TRUE(rows->index(1, rows->kLitersColumn).data(kEntryRefusedRole).toBool());
  EXPECT_EQ(rows->index(1, rows->kLitersColumn).data(Qt::ToolTipRole).toString(), refusal);
  EXPECT_EQ(RowResults(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));

  // Each action stops with the refusal, stores nothing and takes the user to the entry.
  for (const char* action : {"Hesapla", "Çalışmayı Kaydet"}) {
    SCOPED_TRACE(action);
    fx_->DialogService().Clear();
    Click(w, action);
    Settle();
    EXPECT_EQ(fx_->DialogService().Texts(Kind::Error), QStringList{refusal});
    EXPECT_EQ(CurrentRow(w), 1);
    ASSERT_NE(Editor(w), nullptr);
    EXPECT_EQ(Editor(w)->text(), "12,5O");
    EXPECT_EQ(w->TotalLabel()->text(), "Toplam: 7.428,57 TL");
  }
  auto draft =
      store::LoadPriceDifferenceDraft(fx_->RecordStore(), file_id_, "01.03.2026", "03.03.2026", "Motorin", false);
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_EQ((*draft)->Status, "Hesaplandı");  // the calculation's draft, untouched

  // Mended: the row is a row again and the calculation goes through.
  Editor(w)->end(false);
  QTest::keyClick(Editor(w), Qt::Key_Backspace);
  QTest::keyClick(Editor(w), Qt::Key_Return);
  EXPECT_EQ(Liters(w, 1), "12,5");
  EXPECT_FALSE(rows->Refused(1));
  EXPECT_EQ(w->RowsTable()->columnSpan(1, PriceDiffRowsModel::kFirstResultColumn), 1);
  fx_->DialogService().Clear();
  Hesapla(w);
  EXPECT_TRUE(fx_->DialogService().records.empty());
  EXPECT_NE(RowResults(w, 1)[0], "-");
}

// A month of daily prices for both fuels at the small screen: the rows
// scroll in their table, the grand total stays whole under them and every
// fuel's name has its whole width, with the accounting panel closed or open.
TEST_F(PriceDiffWindowTest, AtTheSmallScreenTheTotalStaysInViewAndTheFuelNamesWhole) {
  std::vector<core::FuelPrice> prices;
  for (int day = 1; day <= 31; ++day) {
    prices.push_back(Price(day, "Motorin", day % 2 ? "48.5" : "49"));
    prices.push_back(Price(day, "Kurşunsuz Benzin 95 Oktan", day % 2 ? "50" : "52"));
  }
  Shell().Context().SetPrices(prices);
  Shell().Context().Selection().SetPeriod({{2026, 3, 1}, {2026, 3, 31}});
  Shell().Context().Selection().SetFuel("Benzin & Motorin");
  PriceDifferenceWindow* w = Open();
  ASSERT_EQ(RowCount(w), 62);
  PriceDiffRowsView* table = w->RowsTable();
  CollapsiblePanel* panel = nullptr;
  for (QWidget* child : w->findChildren<QWidget*>())
    if (auto* found = dynamic_cast<CollapsiblePanel*>(child)) panel = found;
  ASSERT_NE(panel, nullptr);
  for (const QSize size : {QSize(1366, 768), QSize(1366, 728), QSize(1024, 700)}) {
    for (bool open_panel : {false, true}) {
      SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << (open_panel ? " panel open" : ""));
      w->resize(size);
      if (panel->Expanded() != open_panel) panel->Flip();
      fx_->Drain();
      QLabel* total = w->TotalLabel();
      const QRect shown(total->mapTo(w, QPoint(0, 0)), total->size());
      EXPECT_TRUE(w->rect().contains(shown)) << shown.y() << "+" << shown.height() << " in " << w->height();
      EXPECT_EQ(total->visibleRegion().boundingRect(), total->rect());
      const int fuel = table->fontMetrics().horizontalAdvance("Kurşunsuz Benzin 95 Oktan");
      EXPECT_GT(table->columnWidth(1), fuel);
    }
  }
  // The last row is reached by scrolling the table, the total still in place.
  table->scrollToBottom();
  fx_->Drain();
  EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(table->model()->index(61, 1))));
  EXPECT_EQ(w->TotalLabel()->visibleRegion().boundingRect(), w->TotalLabel()->rect());
}

}  // namespace
}  // namespace zorvet::ui
