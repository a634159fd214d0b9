// The hakediş window offscreen on a real App: opening, the form and its
// accordion, rows, "Hesapla" with its summary, the workbook with its
// questions and registration, the PDF, and editing a saved statement.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/model.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_records.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/priceflow.hpp"
#include "store/store_fixture.hpp"
#include "store/work_items.hpp"
#include "store/workfiles.hpp"
#include "support/xlsx_reader.hpp"
#include "ui/held_writer.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/support/hakedis_rows.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {
namespace {

using Kind = ScriptedDialogs::Kind;
using hakedis::Field;

// Every test gets its own App on a clock fixed at 14.03.2026 09:05:07, so default periods, save
// stamps and archive names can be compared as literal text. The usual order is to seed the store,
// open the window, then act, because the window lists its rows from what the store and the
// selection hold.
class HakedisWindowTest : public ::testing::Test {
 protected:
  // Options() is static because it runs while f_ is being constructed, before any member can be
  // used.
  HakedisWindowTest() : f_(Options()) {}
  // Documents are calculated and written off the UI thread, one task after
  // the other: runs what was posted and waits until no task follows.
  void Settle() {
    // An empty job name means that no long task is running. The same test serves as the wait
    // condition and as the loop's exit.
    auto idle = [this] { return f_.Shell().Context().RunningLongJob().empty(); };
    do {
      // Runs the posted work, which may start a task.
      f_.Drain();
      EXPECT_TRUE(zorvet::testing::AppFixture::WaitUntil(idle));
      // Delivers the finished task's UI part, which may start the next task: an export first
      // calculates and then, after its dialogs, writes. The loop goes round again in that case, so
      // one Settle() covers the whole chain.
      f_.Drain();
    } while (!idle());
  }
  std::string Status() { return f_.Shell().Frame()->StatusLabel()->text().toStdString(); }
  // A work-item contract with one priced item "Kazı".
  void KaziWork() {
    // With a unit price of 10, a typed quantity of 100 gives 1.000 TL, and 1.200 TL with 20 % VAT;
    // the totals in the work-item tests rest on this. An ASSERT failing in here ends this helper,
    // not the test that called it.
    int64_t id = ActiveContract("Yapım İşi");
    store::ContractWorkItem item;
    item.ContractID = id;
    item.ItemName = "Kazı";
    item.UnitPrice = "10";
    ASSERT_TRUE(store::UpsertContractWorkItem(f_.RecordStore(), item).ok());
  }
  static testing::AppFixtureOptions Options() {
    testing::AppFixtureOptions o;
    // Tests read this moment back as the default period start 01.03.2026, as "Son kayıt:
    // 14.03.2026 09:05" and as the archive prefix 20260314_090507. Changing it changes all of
    // them.
    o.now = core::DateTime{{2026, 3, 14}, 9, 5, 7, 0};
    return o;
  }
  ~HakedisWindowTest() override {
    // Runs before f_ is destroyed, so windows go while the App they work on still exists. A window
    // that Qt has already destroyed has turned its QPointer null, and deleting null does nothing.
    for (QWidget* w : windows_) delete w;
  }

  // The active contract of the type; gives its id.
  int64_t ActiveContract(const std::string& type, const std::string& number = "S-1") {
    // Company and work text stay the same; the type decides whether the window lists work items or
    // fuel rows, and the number is half of what ties saved statements to the contract.
    return zorvet::testing::ContractBuilder()
        .Company("Deniz Ltd.")
        .Number(number)
        .Work("Yakıt alımı")
        .Type(type)
        .AddActive(f_.RecordStore());
  }
  // The shared period, as the official-price page sets it.
  void SharedPeriod(const char* start, const char* end) {
    ASSERT_TRUE(f_.Shell().Context().Selection().SetPeriodText(start, end));
  }
  // Prices the whole of March 2026 at 60 TL with VAT, which is 60 / 1,20 = 50 net and so equal to
  // the item's A1Net. Statements built on it therefore have no price difference, and liters times
  // 48 is the full amount before VAT.
  void MarchMotorin(int64_t contract_id) {
    std::vector<core::FuelPrice> prices;
    for (int d = 0; d < 31; ++d) {
      core::FuelPrice p;
      // d runs from 0 to 30, giving 1 March to 31 March without a gap.
      p.Tarih = core::Date{2026, 3, 1}.AddDays(d);
      p.YakitTipi = "Motorin";
      p.Birim = "TL/LT";
      p.Fiyat = core::Decimal(60);
      prices.push_back(p);
    }
    ASSERT_TRUE(store::UpsertMany(f_.RecordStore(), prices).ok());
    store::ContractFuelItem item;
    item.ContractID = contract_id;
    item.FuelName = "Motorin";
    item.ContractPrice = "48,00000";
    item.A1Net = "50,00000";
    ASSERT_TRUE(store::UpsertContractFuelItem(f_.RecordStore(), item).ok());
  }
  // Lets null through unchanged, so that the caller's ASSERT_TRUE reports a window that did not
  // open.
  HakedisWindow* Track(HakedisWindow* w) {
    if (w) windows_.push_back(w);
    return w;
  }
  QPushButton* Button(QWidget* w, const char* text) {
    // Searches by object name, not by caption, so the strings passed in must match the names the
    // window gives its buttons.
    QPushButton* b = w->findChild<QPushButton*>(text);
    EXPECT_TRUE(b) << text;
    return b;
  }
  QString Label(QWidget* w, const char* name) {
    QLabel* l = w->findChild<QLabel*>(name);
    EXPECT_TRUE(l) << name;
    // An absent label gives an empty text, so the caller's comparison fails instead of the test
    // crashing.
    return l ? l->text() : QString();
  }
  // Keeps the order in which the dialogs appeared, so an index into the result is the position
  // among dialogs of that kind.
  std::vector<QString> Texts(Kind kind) {
    std::vector<QString> out;
    for (const auto& r : f_.DialogService().records) {
      if (r.kind == kind) out.push_back(r.text);
    }
    return out;
  }
  int64_t Count(const std::string& from_where) {
    // Queries the database file itself and not the store's functions, so it counts what was really
    // written. The argument follows FROM and may carry a WHERE clause.
    return std::stoll(store::testing::RawOne(f_.Folders().DBPath, "SELECT COUNT(*) FROM " + from_where));
  }

  testing::AppFixture f_;
  // Guarded pointers, because a window closed during a test may be gone before the fixture ends.
  std::vector<QPointer<QWidget>> windows_;
};

// The refusal is a null result together with a message and a page change, so the user lands where
// a contract can be defined.
TEST_F(HakedisWindowTest, WithoutActiveContractWarnsAndShowsTheContractsPage) {
  EXPECT_EQ(OpenHakedisWindow(f_.Shell()), nullptr);
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Information), std::vector<QString>{"Hakediş oluşturmak için önce iş / sözleşme tanımlayın."});
  EXPECT_EQ(f_.Shell().Context().ActivePage(), Destination::Contracts);
}

TEST_F(HakedisWindowTest, WorkItemStatementCalculatedThroughTheButtons) {
  KaziWork();
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Hakediş / Ödeme İcmali - Zorvet");
  ASSERT_EQ(w->Accordion()->Count(), 2);
  EXPECT_FALSE(w->Accordion()->IsOpen(0));
  EXPECT_FALSE(w->Accordion()->IsOpen(1));
  for (int i = 0; i < hakedis::kFieldCount; ++i) {
    const auto& spec = hakedis::SpecOf(static_cast<Field>(i));
    // The fields are found although both sections are closed, so they exist from the start. The
    // key is passed with its length because it is a view and need not end in a null character.
    EXPECT_TRUE(w->findChild<QLineEdit*>(QString::fromUtf8(spec.key.data(), spec.key.size()))) << spec.key;
  }
  // Nothing was entered: the start comes from the clock, as the first day of its month.
  EXPECT_EQ(w->Entry(Field::PeriodStart)->text(), "01.03.2026");
  EXPECT_EQ(Label(w, "literSource"),
            "Sözleşme cetvelinden 1 iş kalemi listelendi. Bu döneme ait gerçekleşen miktarları girin.");

  ASSERT_EQ(testing::RowCount(w), 1);
  // 100 x 10 = 1.000 TL of work; 20 % VAT adds 200, which gives the 1.200 TL expected below in the
  // total, the invoice field and the NET line.
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  QTest::mouseClick(Button(w, "Hesapla"), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(f_.DialogService().records.empty());
  EXPECT_EQ(Label(w, "totalLabel"), "Hakediş Toplamı: 1.200,00 TL");
  EXPECT_EQ(w->Entry(Field::InvoiceAmount)->text(), "1.200,00");
  EXPECT_EQ(Label(w, "summaryLabel0"), "A - Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)");
  EXPECT_EQ(Label(w, "summaryAmount0"), "1.000,00 TL");
  EXPECT_EQ(Label(w, "summaryLabel5"), "F - KDV (%20)");
  EXPECT_EQ(Label(w, "summaryLabel8"), "NET - Yükleniciye ödenecek");
  EXPECT_EQ(Label(w, "summaryAmount8"), "1.200,00 TL");
  EXPECT_TRUE(Label(w, "autosaveInfo").startsWith("Son kayıt: 14.03.2026 09:05 / Hesaplandı"));
  // The label tells of a save; this makes sure that the draft is in the database as well, once and
  // with the status of a calculation.
  EXPECT_EQ(Count("hakedis_drafts WHERE status = 'Hesaplandı'"), 1);
}

TEST_F(HakedisWindowTest, ClosedSectionsShowTheirFieldsWhenOpenedAndTheFormReadsThemAnyway) {
  int64_t id = ActiveContract("Akaryakıt Mal Alımı");
  SharedPeriod("01.03.2026", "31.03.2026");
  MarchMotorin(id);
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  ASSERT_EQ(testing::RowCount(w), 1);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  // Typed while both sections are closed: the calculation still reads it.
  w->Entry(Field::VAT)->setText("10");
  w->Calculate();
  Settle();
  EXPECT_EQ(Label(w, "summaryLabel5"), "F - KDV (%10)");

  const std::vector<hakedis::FormSection> sections = hakedis::FormSections(true);
  for (int item = 0; item < 2; ++item) {
    w->Accordion()->SetOpen(item, true);
    // The two accordion items split the section list at kFirstDeductionSection: item 0 takes the
    // sections before it, item 1 that section and all after it, so each section is checked exactly
    // once.
    const size_t first = item == 0 ? 0 : static_cast<size_t>(hakedis::kFirstDeductionSection);
    const size_t last = item == 0 ? static_cast<size_t>(hakedis::kFirstDeductionSection) : sections.size();
    // Tab leads from the item's header into its first field.
    QWidget* next = w->Accordion()->HeaderButton(item)->nextInFocusChain();
    while (next && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    // The loop above has passed over widgets that Tab cannot reach, so next is the first stop
    // after the header. It is null if the chain offers none, and the comparison then fails.
    EXPECT_EQ(next, w->Entry(sections[first].fields.front())) << item;
    for (size_t i = first; i < last; ++i) {
      for (Field f : sections[i].fields) {
        const hakedis::FieldSpec& spec = hakedis::SpecOf(f);
        SCOPED_TRACE(spec.key);
        // Asks for visibility relative to the window, so the answer depends on the opened section
        // and not on whether the window itself is on screen.
        EXPECT_TRUE(w->Entry(f)->isVisibleTo(w));
        EXPECT_TRUE(w->Accordion()->isAncestorOf(w->Entry(f)));
        // The parent may hold labels of other fields too, so one match among them is enough.
        bool captioned = false;
        for (QLabel* l : w->Entry(f)->parentWidget()->findChildren<QLabel*>())
          captioned = captioned || l->text() == QString::fromUtf8(spec.label.data(), spec.label.size());
        EXPECT_TRUE(captioned);
      }
    }
  }
  // Opening the sections must not put a default back over the typed rate.
  EXPECT_EQ(w->Entry(Field::VAT)->text(), "10");
  // A fuel statement takes its period from the shared selection, so these two fields stay hidden
  // even with both sections open.
  for (Field f : {Field::PeriodStart, Field::PeriodEnd}) EXPECT_FALSE(w->Entry(f)->isVisibleTo(w));
}

TEST_F(HakedisWindowTest, FuelRowsTakeThePriceWorksLitersAndLockThem) {
  int64_t id = ActiveContract("Akaryakıt Mal Alımı");
  SharedPeriod("01.03.2026", "31.03.2026");
  MarchMotorin(id);
  auto file = store::EnsureFileForContract(f_.RecordStore(), id, 2026);
  ASSERT_TRUE(file.ok());
  // The file has to be active before the window opens, since the window looks for the price draft
  // through it.
  ASSERT_TRUE(store::SetActiveFile(f_.RecordStore(), file->ID).ok());
  store::PriceDraftPayload payload;
  // The row is filled by position: start, end and fuel come first and the liters are the sixth
  // value. "1.200" is Turkish notation for 1200, with the dot grouping thousands.
  payload.Rows.push_back({"2026-03-01", "2026-03-31", "Motorin", "", "", "1.200", "", "", "", "", ""});
  ASSERT_TRUE(store::SavePriceDifferenceDraft(f_.RecordStore(), file->ID, "01.03.2026", "31.03.2026", "Motorin", "F",
                                              "48", "50", core::DefaultKDVRate(), payload, "Taslak", "")
                  .ok());
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Entry(Field::PeriodStart)->isVisibleTo(w));
  ASSERT_EQ(testing::RowCount(w), 1);
  EXPECT_EQ(testing::RowEntry(w, 0), "1.200");
  // Liters taken from the price draft are locked, so the statement and the draft cannot drift
  // apart through typing here.
  EXPECT_FALSE(testing::RowEditable(w, 0));
  EXPECT_EQ(Label(w, "literSource"), "Fiyat Farkı bağlantısı: 1 satırın litresi otomatik alındı.");
  w->Calculate();
  Settle();
  // 1200 x 48 = 57.600; A2 = 50 = A1: no price difference; VAT 20 %.
  EXPECT_EQ(Label(w, "totalLabel"), "Hakediş Toplamı: 69.120,00 TL");
}

TEST_F(HakedisWindowTest, AFuelStatementTakesTheSelectedPeriodWithoutThePricePage) {
  int64_t id = ActiveContract("Akaryakıt Mal Alımı");
  MarchMotorin(id);
  ASSERT_TRUE(f_.Shell().Context().Selection().SetPeriodText("01.03.2026", "15.03.2026"));
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  // Opening the statement leaves the shell on the page where it was.
  EXPECT_EQ(f_.Shell().Context().ActivePage(), Destination::Dashboard);
  // The form passed in is empty, so the dates in this line can come only from the period the
  // window holds.
  EXPECT_EQ(w->Calculation().PeriodLine(hakedis::Form{}), "Dönem: 01.03.2026 - 15.03.2026");
  ASSERT_EQ(testing::RowCount(w), 1);
}

// The shell's selection moves while the window is open: the statement keeps
// the period its rows were built for until the rows are built again.
TEST_F(HakedisWindowTest, ASelectionMovedWhileTheWindowIsOpenReachesItAtTheNextRebuild) {
  int64_t id = ActiveContract("Akaryakıt Mal Alımı");
  MarchMotorin(id);
  SharedPeriod("01.03.2026", "31.03.2026");
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  // Reads the period end back from the stored draft, found by contract, contract number and
  // statement number. Without a draft it gives an empty text, which fails the caller's comparison.
  auto drafted_end = [&] {
    auto draft = store::LoadHakedisAutosaveDraft(f_.RecordStore(), id, "S-1", "1");
    EXPECT_TRUE(draft.ok() && draft->has_value());
    return draft.ok() && draft->has_value() ? (*draft)->PeriodEnd : std::string();
  };
  // The quantity is typed on every call because the refresh between the two calls builds the rows
  // anew.
  auto calculate = [&] {
    ASSERT_EQ(testing::RowCount(w), 1);
    ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
    Button(w, "Hesapla")->click();
    Settle();
  };

  // Moves the selection's end from 31 to 15 March behind the open window, with rows already built
  // for the full month.
  f_.Shell().Context().Selection().SetPeriod({{2026, 3, 1}, {2026, 3, 15}});
  calculate();
  // The draft still carries the old end: storing the new one would label liters entered for 31
  // days with a 15-day period.
  EXPECT_EQ(drafted_end(), "31.03.2026");

  // This button is the point where the window takes over the moved selection.
  Button(w, "Tarih Aralıklarını Yenile")->click();
  Settle();
  calculate();
  EXPECT_EQ(drafted_end(), "15.03.2026");
  EXPECT_EQ(w->Calculation().PeriodLine(hakedis::Form{}), "Dönem: 01.03.2026 - 15.03.2026");
  EXPECT_TRUE(f_.DialogService().records.empty());
}

// A long fuel period's rows take most of a frame: the window shows first and
// its rows follow on the next turn, or at once when an action comes first.
TEST_F(HakedisWindowTest, FuelRowsFollowTheShownWindowOrComeAtOnceForAnAction) {
  int64_t id = ActiveContract("Akaryakıt Mal Alımı");
  MarchMotorin(id);
  SharedPeriod("01.03.2026", "31.03.2026");
  // Both orders run on the same contract and period; the difference lies in whether an action or
  // the event loop gets to the rows first.
  for (bool act_first : {false, true}) {
    SCOPED_TRACE(act_first ? "an action first" : "the event loop first");
    HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
    ASSERT_TRUE(w);
    // Read past the window's accessor, which would build them.
    auto* view = w->findChild<QTableView*>("hakedisRows");
    ASSERT_TRUE(view);
    QAbstractItemModel* table = view->model();
    // No event has been processed since opening, so the table is still empty and the placeholder
    // is shown.
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(Label(w, "rowsEmpty"), "Hakediş satırları hazırlanıyor...");
    if (act_first) {
      // The row must be there when Calculate() returns, before any turn of the event loop, because
      // the calculation needs it.
      w->Calculate();
      EXPECT_EQ(table->rowCount(), 1);
    }
    Settle();
    // In the second round the rows were already built by the action; the pending turn must not add
    // them again, hence still one.
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_TRUE(w->findChild<QLabel*>("rowsEmpty")->isHidden());
    // Closes this window so the second round starts with a new one whose rows are not yet built.
    w->close();
    f_.Drain();
  }
}

TEST_F(HakedisWindowTest, LockedFileDisablesTheFourActions) {
  int64_t id = ActiveContract("Yapım İşi");
  auto file = store::EnsureFileForContract(f_.RecordStore(), id, 2026);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(store::SetActiveFile(f_.RecordStore(), file->ID).ok());
  // The lock is set before opening, so the buttons are expected to be disabled from the first
  // moment and not after a refresh.
  ASSERT_TRUE(store::LockFile(f_.RecordStore(), file->ID).ok());
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  for (const char* b : {"Hesapla", "Taslağı Kaydet", "Excel Hakediş Dosyası", "PDF Hakediş Raporu"}) {
    EXPECT_FALSE(Button(w, b)->isEnabled()) << b;
  }
  // The lock stops calculating and writing; listing the contract's items again stays possible.
  EXPECT_TRUE(Button(w, "İş Kalemlerini Yenile")->isEnabled());
  EXPECT_EQ(Label(w, "autosaveInfo"), "Bu dosya kilitli. Hesaplama için önce revize açın.");
}

TEST_F(HakedisWindowTest, UsedNumberIsAskedAndBothAnswersAreKept) {
  int64_t id = ActiveContract("Yapım İşi");
  store::ContractWorkItem item;
  item.ContractID = id;
  item.ItemName = "Kazı";
  item.UnitPrice = "10";
  ASSERT_TRUE(store::UpsertContractWorkItem(f_.RecordStore(), item).ok());
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  std::string path = (f_.Root() / "hakedis.xlsx").string();
  // Queues the path that the scripted save dialog will return. It must be queued before the export
  // asks.
  f_.DialogService().files.push_back(QString::fromStdString(path));
  w->ExportExcel();
  Settle();
  EXPECT_EQ(Count("hakedis_records"), 1);
  EXPECT_TRUE(Texts(Kind::Confirm).empty());
  EXPECT_EQ(Texts(Kind::Information),
            std::vector<QString>{"Hakediş Excel raporu oluşturuldu ve geçmiş işlemlere kaydedildi."});
  // Drops the recorded dialogs, so the counts and indexes below concern the second export alone.
  f_.DialogService().Clear();

  // Number 1 again: asked; "no" writes nothing more.
  f_.DialogService().answers.push_back(false);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "200"));
  w->ExportExcel();
  Settle();
  ASSERT_EQ(Texts(Kind::Confirm).size(), 1u);
  EXPECT_TRUE(Texts(Kind::Confirm)[0].contains("Mevcut kayıt güncellensin mi?"));
  // The question is the first dialog of this export, so it comes before any file is chosen.
  EXPECT_EQ(f_.DialogService().records[0].title, "Zorvet");
  // After "no" the export ends without asking for a file.
  EXPECT_TRUE(Texts(Kind::SaveFile).empty());
  EXPECT_EQ(Count("operations WHERE operation_type = 'hakedis_report'"), 1);
  f_.DialogService().Clear();

  // "Yes": the stored statement is replaced, still one record.
  f_.DialogService().answers.push_back(true);
  f_.DialogService().answers.push_back(true);  // the overwrite question of the save dialog
  f_.DialogService().files.push_back(QString::fromStdString(path));
  // The 200 typed before the refused export is still in the row, so this run registers that
  // quantity.
  w->ExportExcel();
  Settle();
  EXPECT_EQ(Count("hakedis_records"), 1);
  // The statement is replaced, but each finished export leaves its own entry in the operations.
  EXPECT_EQ(Count("operations WHERE operation_type = 'hakedis_report'"), 2);
  auto records = store::ListHakedisRecords(f_.RecordStore(), id, "", true);
  ASSERT_TRUE(records.ok() && records->size() == 1);
  // 200 x 10 = 2000, the amount before VAT. Compared as decimals so that the stored notation does
  // not matter; a text that cannot be parsed counts as zero and fails.
  EXPECT_EQ(core::Decimal::Parse((*records)[0].NetTotal).value_or(core::Decimal()), core::Decimal(2000))
      << (*records)[0].NetTotal;
}

// A statement registered before the contract's number was corrected is left
// out of the history: the window says so above its summary and asks before
// registering the next one; "no" registers nothing, "yes" goes on.
TEST_F(HakedisWindowTest, StatementsUnderTheOldContractNumberAreToldAndAskedAbout) {
  KaziWork();
  const std::string path = (f_.Root() / "hakedis.xlsx").string();
  HakedisWindow* first = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(first);
  ASSERT_TRUE(testing::TypeRowEntry(first, 0, "100"));
  f_.DialogService().files.push_back(QString::fromStdString(path));
  first->ExportExcel();
  Settle();
  ASSERT_EQ(Count("hakedis_records"), 1);
  first->close();
  // Written directly to the contracts table, so the registered statement keeps "S-1" while its
  // contract now reads "S-1/2026".
  store::testing::Raw(f_.Folders().DBPath, "UPDATE contracts SET contract_no = 'S-1/2026'");
  f_.DialogService().Clear();

  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  // The numbering still counts the statement under the old number, although the totals leave it
  // out.
  EXPECT_EQ(w->Entry(Field::HakedisNo)->text(), "2");
  // Moves the second statement to April, so that it does not share March with the first.
  w->Entry(Field::PeriodStart)->setText("01.04.2026");
  w->Entry(Field::PeriodEnd)->setText("30.04.2026");
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  QTest::mouseClick(Button(w, "Hesapla"), Qt::LeftButton);
  Settle();
  const QString warning = QString::fromUtf8(
      "Bu sözleşmenin 1 kayıtlı hakedişi eski sözleşme numarasıyla (\"S-1\") kayıtlı ve önceki toplamlara katılmadı.");
  EXPECT_EQ(Label(w, "summaryHistoryWarning"), warning);
  EXPECT_EQ(Label(w, "summaryLabel3"), "D - Bir önceki hakediş toplamı");
  EXPECT_EQ(Label(w, "summaryAmount3"), "0,00 TL");  // the engine's figure, kept

  f_.DialogService().answers.push_back(false);
  w->ExportExcel();
  Settle();
  // One question and no more: number 2 is unused, so the question about a used number does not
  // come up.
  ASSERT_EQ(Texts(Kind::Confirm).size(), 1u);
  EXPECT_EQ(Texts(Kind::Confirm)[0].toStdString(), (warning + "\n\nHakediş yine de kaydedilsin mi?").toStdString());
  EXPECT_TRUE(Texts(Kind::SaveFile).empty());
  EXPECT_EQ(Count("hakedis_records"), 1);

  // Accepts registering despite the warning; the path queued below already exists from the first
  // export, which brings up the second question.
  f_.DialogService().answers.push_back(true);
  f_.DialogService().answers.push_back(true);  // the overwrite question of the save dialog
  f_.DialogService().files.push_back(QString::fromStdString(path));
  w->ExportExcel();
  Settle();
  // Number 2 is added beside the old statement, not put in its place.
  EXPECT_EQ(Count("hakedis_records"), 2);
}

// The statement of a document is calculated on the task's thread: while it
// runs (here: waiting to save its draft) the buttons wait, the window stays
// and nothing is asked yet; then the save dialog and the writing follow.
TEST_F(HakedisWindowTest, TheWorkbooksStatementIsCalculatedOffTheUIThread) {
  KaziWork();
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  const std::filesystem::path path = f_.Root() / "hakedis.xlsx";
  f_.DialogService().files.push_back(QString::fromStdString(path.string()));
  // Occupies the store's writer, so the task stops at saving its draft and the state in between
  // can be looked at.
  testing::HeldWriter writer(f_.RecordStore());
  w->ExportExcel();
  // Drain() and not Settle(): the task cannot end while the writer is held, so waiting for it here
  // would run into the time limit.
  f_.Drain();
  EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "Excel hakediş dosyası");
  EXPECT_EQ(Status(), "Hakediş hesaplanıyor...");
  for (const char* b : {"Hesapla", "Taslağı Kaydet", "Excel Hakediş Dosyası", "PDF Hakediş Raporu"}) {
    EXPECT_FALSE(Button(w, b)->isEnabled()) << b;
  }
  // close() returns false while the task runs, because the task still has to report back to this
  // window.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(f_.DialogService().records.empty());
  // The labels change when the result is back on the UI thread, so the total is still the initial
  // zero.
  EXPECT_EQ(Label(w, "totalLabel"), "Hakediş Toplamı: 0,00 TL");

  // Lets the draft be saved; Settle() then carries the export through the save dialog and the
  // writing.
  writer.Release();
  Settle();
  EXPECT_EQ(Texts(Kind::SaveFile).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Count("hakedis_records"), 1);
  EXPECT_EQ(Count("hakedis_drafts"), 1);
  EXPECT_EQ(Label(w, "totalLabel"), "Hakediş Toplamı: 1.200,00 TL");
  EXPECT_EQ(w->Entry(Field::InvoiceAmount)->text(), "1.200,00");
  EXPECT_TRUE(Button(w, "Excel Hakediş Dosyası")->isEnabled());
  EXPECT_TRUE(w->close());
}

// "Hesapla" and "Taslağı Kaydet" store the draft on the task's thread: while
// the writer is busy the buttons wait and the window stays; then the labels
// show what was stored.
TEST_F(HakedisWindowTest, CalculationAndDraftAreStoredOffTheUIThread) {
  KaziWork();
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  // Each case names the button, the status text while it works, and the total and draft status
  // shown afterwards. Saving a draft calculates too, so both end with the same total.
  struct Case {
    const char* button;
    const char* status;
    const char* total;
    const char* saved;
  } cases[] = {
      {"Hesapla", "Hakediş hesaplanıyor...", "Hakediş Toplamı: 1.200,00 TL", "Hesaplandı"},
      {"Taslağı Kaydet", "Hakediş taslağı kaydediliyor...", "Hakediş Toplamı: 1.200,00 TL", "Taslak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Held through a pointer so that it can be released in the middle of the round and taken anew
    // for the next button.
    auto writer = std::make_unique<zorvet::testing::HeldWriter>(f_.RecordStore());
    Button(w, c.button)->click();
    f_.Drain();
    EXPECT_EQ(Status(), c.status);
    for (const char* b : {"Hesapla", "Taslağı Kaydet", "Excel Hakediş Dosyası", "PDF Hakediş Raporu"}) {
      EXPECT_FALSE(Button(w, b)->isEnabled()) << b;
    }
    EXPECT_FALSE(w->close());
    writer.reset();
    Settle();
    EXPECT_EQ(Label(w, "totalLabel"), c.total);
    EXPECT_TRUE(Label(w, "autosaveInfo").endsWith(QString(" / ") + c.saved)) << Label(w, "autosaveInfo").toStdString();
    EXPECT_TRUE(Button(w, c.button)->isEnabled());
    EXPECT_TRUE(f_.DialogService().records.empty());
  }
  // Both buttons write to the same draft, so the second one updates it and no second row appears.
  EXPECT_EQ(Count("hakedis_drafts"), 1);
  EXPECT_TRUE(w->close());
}

// A statement that cannot be calculated says why once the task ends, asks
// for no file and leaves the window usable.
TEST_F(HakedisWindowTest, ADocumentWithoutQuantitiesSaysSoAndAsksForNoFile) {
  KaziWork();
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  // Runs the same checks through both exporters by pointer to member; the window is shared, so the
  // second round also shows that the first left it usable.
  for (void (HakedisWindow::*exporter)() : {&HakedisWindow::ExportExcel, &HakedisWindow::ExportPDF}) {
    f_.DialogService().Clear();
    (w->*exporter)();
    Settle();
    EXPECT_EQ(Texts(Kind::Information),
              std::vector<QString>{"Hakediş oluşturmak için miktar girilmiş en az bir iş kalemi bulunmalı."});
    EXPECT_TRUE(Texts(Kind::SaveFile).empty());
    EXPECT_TRUE(Button(w, "PDF Hakediş Raporu")->isEnabled());
    // The status line has to return from the calculating text even though no document came out.
    EXPECT_EQ(Status(), "Hazır.");
  }
  EXPECT_EQ(Count("hakedis_records"), 0);
  EXPECT_TRUE(w->close());
}

// Turkish letters in the chosen folder and name reach the disk, the stored
// record and its archive copy unchanged.
TEST_F(HakedisWindowTest, WorkbookSavedUnderATurkishFolderIsReadBack) {
  int64_t id = ActiveContract("Yapım İşi");
  store::ContractWorkItem item;
  item.ContractID = id;
  item.ItemName = "Kazı";
  item.UnitPrice = "10";
  ASSERT_TRUE(store::UpsertContractWorkItem(f_.RecordStore(), item).ok());
  // PathFromText and PathText carry the Turkish letters between text and path. A path built from a
  // plain narrow string would be read in the system's own encoding on Windows and could change
  // them.
  const std::filesystem::path folder = f_.Root() / core::PathFromText("Hakediş Çıktıları");
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  // The chosen name has no extension; the workbook is looked for below under the same name with
  // ".xlsx" added.
  f_.DialogService().files.push_back(
      QString::fromStdString(core::PathText(folder / core::PathFromText("Şubat hakedişi"))));
  w->ExportExcel();
  Settle();

  const std::filesystem::path written = folder / core::PathFromText("Şubat hakedişi.xlsx");
  std::string error;
  auto book = zorvet::testing::ReadXlsx(written, &error);
  ASSERT_TRUE(book) << error;
  // The search goes over all sheets, so the test does not depend on where the item name is placed.
  bool found = false;
  for (const auto& sheet : book->sheets) {
    for (const auto& [ref, cell] : sheet.cells) found = found || cell.text == "Kazı";
  }
  EXPECT_TRUE(found);
  auto records = store::ListHakedisRecords(f_.RecordStore(), id, "", true);
  ASSERT_TRUE(records.ok() && records->size() == 1);
  const std::filesystem::path recorded = core::PathFromText((*records)[0].FilePath);
  // The record points to the archive copy, not to the chosen file. Its name is the clock's
  // 2026-03-14 09:05:07 followed by the chosen name.
  EXPECT_EQ(core::PathText(recorded.filename()), "20260314_090507_Şubat hakedişi.xlsx");
  EXPECT_TRUE(zorvet::testing::ReadXlsx(recorded, &error)) << error;
}

TEST_F(HakedisWindowTest, PdfAloneIsWrittenAndNotRegistered) {
  KaziWork();
  HakedisWindow* w = Track(OpenHakedisWindow(f_.Shell()));
  ASSERT_TRUE(w);
  ASSERT_TRUE(testing::TypeRowEntry(w, 0, "100"));
  std::filesystem::path pdf = f_.Root() / "rapor";  // the extension is added
  f_.DialogService().files.push_back(QString::fromStdString(pdf.string()));
  w->ExportPDF();
  Settle();
  // The first dialog is the save dialog. Its proposal is made of the statement number 1 and the
  // period's end, 31.03.2026, with dashes for the dots.
  EXPECT_EQ(f_.DialogService().records.at(0).proposed, "hakedis_1_31-03-2026.pdf");
  EXPECT_TRUE(std::filesystem::exists(f_.Root() / "rapor.pdf"));
  EXPECT_EQ(Texts(Kind::Information), std::vector<QString>{"PDF hakediş raporu oluşturuldu."});
  EXPECT_EQ(Count("hakedis_records"), 0);
  // The PDF path calculates without storing a draft, unlike the workbook export.
  EXPECT_EQ(Count("hakedis_drafts"), 0);
  EXPECT_EQ(Count("operations"), 0);
}

TEST_F(HakedisWindowTest, EditingASavedStatement) {
  int64_t id = ActiveContract("Akaryakıt Mal Alımı");
  // January is set on purpose: opening the statement must move the shared selection to the
  // statement's own March, which is checked below.
  SharedPeriod("01.01.2026", "31.01.2026");
  MarchMotorin(id);
  core::Meta header;
  header.Set("start_date", "01.03.2026");
  header.Set("end_date", "31.03.2026");
  // Stored as a fraction, shown in the form as a percentage: 0.18 becomes "18".
  header.Set("kdv_rate", "0.18");
  core::Row row;
  row.Set("start_date", "2026-03-01");
  row.Set("end_date", "2026-03-31");
  row.Set("yakit_tipi", "Motorin");
  row.Set("liters", "750");
  row.Set("contract_price", "48");
  // 750 liters x 48 = 36000.
  row.Set("contract_amount", "36000");
  auto saved = store::CalculateAndSaveHakedisRecord(f_.RecordStore(), id, "3", header, {row}, "Excel Oluşturuldu", "");
  ASSERT_TRUE(saved.ok());

  HakedisWindow* w = Track(OpenHakedisRecord(f_.Shell(), saved->RecordID));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Hakediş Düzenle: 3 - Zorvet");
  EXPECT_EQ(f_.Shell().Context().Selection().StartText(), "01.03.2026");
  EXPECT_EQ(f_.Shell().Context().Selection().EndText(), "31.03.2026");
  EXPECT_EQ(w->Entry(Field::VAT)->text(), "18");
  ASSERT_EQ(testing::RowCount(w), 1);
  EXPECT_EQ(testing::RowEntry(w, 0), "750");

  f_.DialogService().files.push_back(QString::fromStdString((f_.Root() / "duzeltme.xlsx").string()));
  w->ExportExcel();
  Settle();
  // Number 3 is in use, but by the very statement being edited, so the question about replacing it
  // is left out.
  EXPECT_TRUE(Texts(Kind::Confirm).empty());
  EXPECT_EQ(Count("hakedis_records"), 1);
  // The record keeps its number and gets the new file. The pattern allows any folder and prefix
  // before the chosen name.
  EXPECT_EQ(Count("hakedis_records WHERE hakedis_no = '3' AND file_path LIKE '%duzeltme.xlsx'"), 1);
}

}  // namespace
}  // namespace zorvet::ui
