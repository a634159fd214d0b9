// The page "Firma ve Sözleşmeler" driven as a user would, checking the store
// after each action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "store/contracts.hpp"
#include "store/work_items.hpp"
#include "store/workfiles.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/contracts/contract_form.hpp"
#include "ui/screens/contracts/fuel_card.hpp"
#include "ui/screens/contracts/contracts_screen.hpp"
#include "ui/screens/contracts/workitems.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"

namespace zorvet::ui::testing {
namespace {

// The stops Tab walks on the page, in the order the cards are read: the
// registry's buttons, the company card, the contract form, the fuel card.
const std::vector<std::string> kTabStops = {"Yenile",
                                            "Aktif İş Yap",
                                            "Name",
                                            "TaxNo",
                                            "ContactPerson",
                                            "Phone",
                                            "Email",
                                            "Address",
                                            "Firmayı Kaydet",
                                            "Yeni Firma",
                                            "CompanyName",
                                            "WorkName",
                                            "ContractNo",
                                            "HakedisType",
                                            "IdareName",
                                            "Notes",
                                            "İşi / Sözleşmeyi Kaydet",
                                            "Kaydet ve Aktif Yap",
                                            "Yeni İş",
                                            "benzin_B",
                                            "benzin_A1",
                                            "motorin_B",
                                            "motorin_A1"};

// Those of kTabStops the focus chain reaches from the page, in its order.
std::vector<std::string> TabStops(QWidget* page) {
  // The names are collected in walking order, so comparing with kTabStops shows a stop that is
  // missing, repeated or out of place.
  std::vector<std::string> walked;
  // Qt's focus chain is a ring through the widgets of the window, so the walk ends when it comes
  // back to the page.
  for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
    // The ring also passes widgets outside the page and those that Tab skips, such as labels. Both
    // are left out.
    if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    const std::string name = w->objectName().toStdString();
    // Controls not listed in kTabStops, such as KDVRate, are passed over. Their place in the order
    // is not checked.
    if (std::find(kTabStops.begin(), kTabStops.end(), name) != kTabStops.end()) walked.push_back(name);
  }
  return walked;
}

// Where every control of the page is, and how far the content scrolls.
struct PagePlaces {
  int height = 0;
  int scroll_range = 0;
  std::map<std::string, QRect> controls;
  bool operator==(const PagePlaces&) const = default;
};

class ContractsScreenTest : public ScreenTest {
 protected:
  // Opens the page through the shell, as the menu would. The pointer can be null after the failed
  // expectation. Opening again gives the page shown then, so callers take the new pointer instead
  // of keeping the old one.
  ContractsScreen* Open() {
    Shell().Context().Open(Destination::Contracts);
    ContractsScreen* page = Shown<ContractsScreen>();
    EXPECT_NE(page, nullptr);
    return page;
  }
  std::vector<std::string> Row(ContractsScreen* page, int row) {
    // Gives what the model holds at this moment. A row that has not been read yet is an empty
    // vector, and a row number past the end makes at() throw.
    return page->RegistryTable()->Model()->Rows().at(static_cast<size_t>(row));
  }
  PagePlaces PlacesOf(QWidget* page) {
    PagePlaces out{page->height(), Shell().Frame()->SharedScroll()->verticalScrollBar()->maximum(), {}};
    // findChildren goes through the whole tree below the page, so the controls inside the cards
    // are found too.
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Just the controls a user types into or presses are kept. Positions are mapped to the page,
      // so scrolling does not change them. The object name is the key, so controls sharing a name
      // would leave one entry.
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
          qobject_cast<QPushButton*>(w))
        out.controls[w->objectName().toStdString()] = QRect(w->mapTo(page, QPoint(0, 0)), w->size());
    }
    return out;
  }
};

TEST_F(ContractsScreenTest, AnEmptyStoreShowsTheInvitationAndActivationAsksForAWork) {
  ContractsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Shell().Frame()->Breadcrumb()->text().toStdString(), "Firmalar / İşler / Sözleşmeler");
  EXPECT_TRUE(page->RegistryTable()->EmptyShown());
  EXPECT_EQ(page->RegistryTable()->EmptyText().toStdString(),
            "Henüz firma veya iş kaydı yok. Aşağıdaki Firma Bilgileri bölümünden başlayın.");
  // With no active work the page falls back to the fuel card. The work items card appears once a
  // work of another kind is active.
  EXPECT_TRUE(page->ShowsFuelCard());
  Click(page, "Aktif İş Yap");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce listeden bir iş seçin."});
}

TEST_F(ContractsScreenTest, CompanySaveListsTheCompanyAndOffersItToTheContractForm) {
  ContractsScreen* page = Open();
  // The name has outer spaces and markup. The spaces are trimmed on saving, while the tags must
  // reach the store and the table as plain characters.
  Type(page, "Name", "  <b>Alfa</b> Yapı ");
  Type(page, "TaxNo", "1234567890");
  // The address may have several lines, and the line break has to be stored as it is.
  Find<QPlainTextEdit>(page, "Address")->setPlainText("Çankaya\nAnkara");
  Click(page, "Firmayı Kaydet");
  EXPECT_EQ(Said(Kind::Information),
            std::vector<std::string>{"Firma kaydedildi.\n\nŞimdi aşağıdaki \"İş / Sözleşme Bilgileri\" bölümünden bu "
                                     "firmaya iş tanımlayabilirsiniz."});
  EXPECT_EQ(Sql("SELECT name, tax_no, address FROM companies"),
            (store::testing::RawRows{{"<b>Alfa</b> Yapı", "1234567890", "Çankaya\nAnkara"}}));
  EXPECT_EQ(Row(page, 0), (std::vector<std::string>{"Firma", "<b>Alfa</b> Yapı", "", "", ""}));
  // The contract form is offered the stored, trimmed name, so a work saved next goes to this
  // company.
  EXPECT_EQ(EntryText(page, "CompanyName"), "<b>Alfa</b> Yapı");
  EXPECT_EQ(EntryText(page, "Name"), "  <b>Alfa</b> Yapı ");  // the form keeps what was typed

  Click(page, "Yeni Firma");
  EXPECT_EQ(EntryText(page, "Name"), "");
  // The name was just emptied, so this save is refused. The count of 1 below shows that it neither
  // added a company nor touched the list.
  Click(page, "Firmayı Kaydet");
  EXPECT_EQ(Said(Kind::Error), std::vector<std::string>{"Firma adı boş bırakılamaz."});
  EXPECT_EQ(Count("companies"), 1);
}

TEST_F(ContractsScreenTest, SelectingAWorkRowLoadsItsContractAndTheCompanyAsStoredNow) {
  int64_t c =
      ContractBuilder().Company("Alfa").Work("Yol Bakımı").Number("2026/4").Type("Yapım İşi").Add(RecordStore());
  ContractsScreen* page = Open();
  // The company changes after the list was read.
  ASSERT_TRUE(store::UpsertCompany(RecordStore(), {0, "Alfa", "999", "", "0312", "", "", ""}).ok());
  // Row 0 is the company and row 1 its work. The tax number 999 was stored after the page was
  // opened, so seeing it proves that choosing a row reads the company again instead of using the
  // list's copy.
  page->RegistryTable()->SelectRow(1);
  EXPECT_EQ(EntryText(page, "WorkName"), "Yol Bakımı");
  EXPECT_EQ(EntryText(page, "KDVRate"), "20");
  EXPECT_EQ(Find<QComboBox>(page, "HakedisType")->currentText().toStdString(), "Yapım İşi");
  EXPECT_EQ(EntryText(page, "TaxNo"), "999");
  EXPECT_EQ(EntryText(page, "Phone"), "0312");

  // Another work's select values never leak into this one.
  int64_t odd = ContractBuilder().Company("Alfa").Work("Garip").Number("X").Type("Özel Tür").Add(RecordStore());
  store::testing::Raw(RecordStore().Path(),
                      "UPDATE contracts SET status = 'Devam Ediyor' WHERE id = " + std::to_string(odd));
  // The second work was added behind the open page, so the list has to be read again before its
  // row can be chosen.
  Click(page, "Yenile");
  // Puts a value into the form that neither contract has. If loading skipped the unknown status,
  // "Askıda" would remain and the last check would fail.
  Choose(page, "Status", "Askıda");
  // The row is looked up by its text, including the four spaces of indent, because the test does
  // not rely on the order of the two works.
  int row = -1;
  for (int i = 0; i < page->RegistryTable()->RowCount(); ++i) {
    if (Row(page, i)[1] == "    Garip") row = i;
  }
  ASSERT_GE(row, 0);
  page->RegistryTable()->SelectRow(row);
  EXPECT_EQ(Find<QComboBox>(page, "HakedisType")->currentText().toStdString(), "Akaryakıt Mal Alımı");
  EXPECT_EQ(Find<QComboBox>(page, "Status")->currentText().toStdString(), "Aktif");
  (void)c;
}

// Rows are read a block at a time as they are shown: a row far down loads
// its forms when chosen, the arrow keys walk on from it, and a rebuilt page
// shows it chosen again.
TEST_F(ContractsScreenTest, ARowNotReadYetLoadsWhenChosenAndStaysChosenAfterARebuild) {
  // Each of the 130 companies has one work, which makes 260 rows. The numbers are padded to three
  // digits so that order by name equals order by number: company i is row 2i and its work is row
  // 2i + 1.
  for (int i = 0; i < 130; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%03d", i);
    ContractBuilder()
        .Company(std::string("Firma ") + n)
        .Work(std::string("İş ") + n)
        .Number(std::string("N-") + n)
        .Type("Yapım İşi")
        .Add(RecordStore());
  }
  ContractsScreen* page = Open();
  DataTable* table = page->RegistryTable();
  ASSERT_EQ(table->RowCount(), 260);
  EXPECT_TRUE(table->Model()->Rows().at(201).empty());  // not read yet
  // Row 201 is 2 x 100 + 1, the work of company 100. Its key is enough to load the forms, although
  // the table has not read the cells.
  table->SelectRow(201);
  EXPECT_EQ(EntryText(page, "WorkName"), "İş 100");
  EXPECT_EQ(EntryText(page, "ContractNo"), "N-100");
  EXPECT_EQ(EntryText(page, "Name"), "Firma 100");

  // The arrow keys go to the table itself, so the walk starts from the row chosen by the call
  // above.
  table->Table()->setFocus();
  QTest::keyClick(table->Table(), Qt::Key_Down);
  // Row 202 is the heading of company 101, so just the company card has a new name to show here.
  // One step further, row 203 is its work and fills the contract form.
  EXPECT_EQ(table->SelectedRow(), 202);
  EXPECT_EQ(EntryText(page, "Name"), "Firma 101");
  QTest::keyClick(table->Table(), Qt::Key_Down);
  EXPECT_EQ(EntryText(page, "WorkName"), "İş 101");

  // Leaving and coming back builds the page anew. The chosen row has to come from what is
  // remembered outside the page's widgets.
  Shell().Context().Open(Destination::Dashboard);
  page = Open();
  EXPECT_EQ(page->RegistryTable()->SelectedRow(), 203);
  EXPECT_EQ(EntryText(page, "WorkName"), "İş 101");
  // The forms can be filled while the table row is still unread, so the row is read first;
  // otherwise the comparison would see an empty vector.
  page->RegistryTable()->Model()->EnsureRow(203);
  EXPECT_EQ(Row(page, 203), (std::vector<std::string>{"  İş", "    İş 101", "N-101", "%20", "Aktif"}));
}

TEST_F(ContractsScreenTest, ActivationActsOnThePickedWorkEvenAfterASaveReordersTheRows) {
  int64_t first = ContractBuilder().Company("Alfa").Work("Birinci").Number("1").Type("Yapım İşi").Add(RecordStore());
  // The clock is moved between the two works so that İkinci is the newer one and stands at row 1.
  // With equal times the order would not be certain.
  f_.TimeSource().Set(core::DateTime{{2026, 3, 14}, 10, 0, 0, 0});
  int64_t second = ContractBuilder().Company("Alfa").Work("İkinci").Number("2").Type("Yapım İşi").Add(RecordStore());
  ContractsScreen* page = Open();
  ASSERT_EQ(Row(page, 2)[1], "    Birinci");
  page->RegistryTable()->SelectRow(2);

  // Saving the picked contract moves it up to row 1, where "İkinci" was.
  f_.TimeSource().Set(core::DateTime{{2026, 3, 14}, 11, 0, 0, 0});
  // The clock now stands at 11:00, later than the 10:00 of İkinci, so this save makes Birinci the
  // newest work of Alfa.
  Click(page, "İşi / Sözleşmeyi Kaydet");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Sözleşme kaydedildi."});
  ASSERT_EQ(Row(page, 1)[1], "    Birinci");
  // The mark follows the contract from row 2 to row 1. Had the row number been kept, İkinci would
  // now be marked and activated by the next click.
  EXPECT_EQ(page->RegistryTable()->SelectedRow(), 1);

  Click(page, "Aktif İş Yap");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Aktif iş: Birinci"});
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(first));
  EXPECT_EQ(Setting("active_file_id"),
            SqlOne("SELECT id FROM work_files WHERE contract_id = " + std::to_string(first)));

  // The page was built again: the work items card follows the non-fuel work; the pick is marked and
  // shown in the forms, never highlighted over empty ones.
  ContractsScreen* rebuilt = Shown<ContractsScreen>();
  // From here the test works with the page that is shown after activation and not with the earlier
  // pointer.
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, page);
  EXPECT_FALSE(rebuilt->ShowsFuelCard());
  EXPECT_EQ(rebuilt->RegistryTable()->SelectedRow(), 1);
  EXPECT_EQ(EntryText(rebuilt, "WorkName"), "Birinci");
  EXPECT_EQ(EntryText(rebuilt, "CompanyName"), "Alfa");
  // A new company or a new work empties a form: the row is no longer marked.
  for (const char* button : {"Yeni Firma", "Yeni İş"}) {
    SCOPED_TRACE(button);
    // The row is chosen again in each round because the button of the round before removed the
    // mark.
    rebuilt->RegistryTable()->SelectRow(1);
    ASSERT_EQ(rebuilt->RegistryTable()->SelectedRow(), 1);
    Click(rebuilt, button);
    EXPECT_EQ(rebuilt->RegistryTable()->SelectedRow(), -1);
  }
  (void)second;
}

// Starts from an empty store, where the fuel card is shown, and activates a construction work. The
// page must be built again for the other card, and what the user typed has to come back from the
// store.
TEST_F(ContractsScreenTest, SaveAndActivateWithAChangedKindRebuildsThePageAndRefillsTheForms) {
  ContractsScreen* page = Open();
  Type(page, "CompanyName", "Alfa");
  Type(page, "WorkName", "Köprü Yapımı");
  Type(page, "ContractNo", "2026/9");
  Type(page, "KDVRate", "18,5");
  // Typed in the year-first form on purpose: the form must show the same writing after the
  // rebuild.
  Type(page, "TenderDate", "2026-05-01");
  Choose(page, "HakedisType", "Yapım İşi");
  Click(page, "Kaydet ve Aktif Yap");
  EXPECT_EQ(Said(Kind::Information),
            std::vector<std::string>{"Sözleşme kaydedildi ve aktif çalışma dosyası hazırlandı.\n\nFiyatları aşağıdaki "
                                     "\"İş Kalemleri\" bölümünden girin."});
  std::string id = SqlOne("SELECT id FROM contracts");
  EXPECT_EQ(Setting("active_contract_id"), id);
  EXPECT_EQ(Setting("active_file_id"), SqlOne("SELECT id FROM work_files WHERE contract_id = " + id));
  EXPECT_EQ(SqlOne("SELECT kdv_rate FROM contracts"), "0.185");

  ContractsScreen* rebuilt = Shown<ContractsScreen>();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, page);
  EXPECT_FALSE(rebuilt->ShowsFuelCard());
  EXPECT_EQ(EntryText(rebuilt, "WorkName"), "Köprü Yapımı");
  // The rate makes a round trip: 18,5 is stored as 0.185 and turned back into 18,5 for the form.
  // Showing the stored fraction would make the next save read 0.185 as a percentage.
  EXPECT_EQ(EntryText(rebuilt, "KDVRate"), "18,5");
  EXPECT_EQ(EntryText(rebuilt, "TenderDate"), "2026-05-01");
  EXPECT_EQ(EntryText(rebuilt, "Name"), "Alfa");
  EXPECT_EQ(Row(rebuilt, 1), (std::vector<std::string>{"  İş", "    Köprü Yapımı", "2026/9", "%18,5", "Aktif"}));

  Type(rebuilt, "KDVRate", "1.2.3");
  Click(rebuilt, "İşi / Sözleşmeyi Kaydet");
  EXPECT_EQ(Said(Kind::Error), std::vector<std::string>{"Geçersiz yüzde değeri: 1.2.3"});
  // The refused entry leaves the rate of the earlier save in place.
  EXPECT_EQ(SqlOne("SELECT kdv_rate FROM contracts"), "0.185");
}

TEST_F(ContractsScreenTest, WorkItemsAreSavedAsTypedAndTheCardComesBackWithThreeEmptyRows) {
  int64_t c = ContractBuilder().Company("Alfa").Work("Yol").Type("Yapım İşi").Add(RecordStore());
  ASSERT_TRUE(store::SetActiveContract(RecordStore(), c).ok());
  ContractsScreen* page = Open();
  WorkItemsCard* card = page->WorkItems();
  ASSERT_NE(card, nullptr);
  // No items are stored yet, so the three rows are the spare ones. The rebuilt card below adds the
  // same three to what is stored.
  EXPECT_EQ(card->RowCount(), 3);
  Click(page, "Satır Ekle");
  EXPECT_EQ(card->RowCount(), 4);
  EXPECT_NE(page->findChild<QWidget*>("workItem_4"), nullptr);

  // Entries are numbered from 1. Row 2 is left blank so that the save has a gap to deal with.
  Type(page, "ItemName_1", "Kazı");
  Type(page, "Quantity_1", "1.250,00");
  // "KAZI" and "Kazı" are the same name under Turkish case rules, where the capital of dotless ı
  // is I. The save is refused as a whole, so not even the first row is stored.
  Type(page, "ItemName_3", "KAZI");
  Click(page, "İş Kalemlerini Kaydet");
  EXPECT_EQ(Said(Kind::Error),
            std::vector<std::string>{"KAZI iş kalemi cetvelde birden fazla kez var. Adlar benzersiz olmalıdır."});
  EXPECT_EQ(Count("contract_work_items"), 0);

  Type(page, "ItemName_3", "Dolgu");
  Click(page, "İş Kalemlerini Kaydet");
  // Blank rows are skipped and the rest numbered without gaps: Dolgu was typed in row 3 and is
  // stored as row 2. A quantity is kept as typed, or empty when none was given.
  EXPECT_EQ(Sql("SELECT row_no, item_name, unit, contract_quantity FROM contract_work_items ORDER BY row_no"),
            (store::testing::RawRows{{"1", "Kazı", "Adet", "1.250,00"}, {"2", "Dolgu", "Adet", ""}}));
  EXPECT_EQ(Status(), "2 iş kalemi kaydedildi.");
  ContractsScreen* rebuilt = Shown<ContractsScreen>();
  ASSERT_NE(rebuilt, nullptr);
  // Two stored items and three empty rows give five. Dolgu is now found in the second entry,
  // following its stored number.
  EXPECT_EQ(rebuilt->WorkItems()->RowCount(), 5);
  EXPECT_EQ(EntryText(rebuilt, "ItemName_2"), "Dolgu");
}

TEST_F(ContractsScreenTest, FuelPricesAreSavedForTheActiveWorkAndTheGeneralSetting) {
  int64_t c = ContractBuilder().Company("Alfa").Work("Akaryakıt Alımı").Number("2026/1").Fuel().Add(RecordStore());
  ASSERT_TRUE(store::SetActiveContract(RecordStore(), c).ok());
  ContractsScreen* page = Open();
  ASSERT_NE(page->FuelCard(), nullptr);
  // This fills the form and stores nothing, which is why the status text reminds the user to save.
  Click(page, "Varsayılan Değerleri Getir");
  EXPECT_EQ(Status(), "Varsayılan değerler forma yazıldı. Kaydetmeyi unutmayın.");
  EXPECT_EQ(EntryText(page, "motorin_B"), "49,90000");
  // Both petrol prices are emptied, so that fuel is left out of the message and of the stored
  // items.
  Type(page, "benzin_B", "");
  Type(page, "benzin_A1", "");
  // The entry has one decimal. It is stored with five, as 50,50000, and shown with two in the
  // message, as 50,50. The discounted price 48,05 was not touched and comes from the defaults.
  Type(page, "motorin_B", "50,5");
  Click(page, "İş Kalemlerini Kaydet");
  EXPECT_EQ(Said(Kind::Information),
            std::vector<std::string>{"Fiyat ayarları kaydedildi:\n\nMotorin: B=50,50  A1=48,05"});
  // Motorin keeps row number 2 although it is the sole fuel stored: the number is its place on the
  // card and not a count of saved rows.
  EXPECT_EQ(Sql("SELECT fuel_name, contract_price, a1_net, row_no FROM contract_fuel_items"),
            (store::testing::RawRows{{"Motorin", "50,50000", "48,05000", "2"}}));
  // The same price also goes to the general setting, as the note on the card says.
  EXPECT_EQ(SqlOne("SELECT contract_price FROM fuel_settings WHERE fuel_name = 'Motorin'"), "50,50000");
}

TEST_F(ContractsScreenTest, NamesFromTheStoreAreShownAsPlainText) {
  int64_t c = ContractBuilder().Company("<b>X</b>").Work("<i>İş</i>").Fuel().Add(RecordStore());
  ASSERT_TRUE(store::SetActiveContract(RecordStore(), c).ok());
  ContractsScreen* page = Open();
  auto* note = Find<QLabel>(page, "fuelActiveNote");
  ASSERT_NE(note, nullptr);
  // A QLabel left at its default guesses the format and would draw these tags as italics. Plain
  // text shows the name as it was entered.
  EXPECT_EQ(note->textFormat(), Qt::PlainText);
  // The contract was built without a number, and the note shows "-" in its place.
  EXPECT_EQ(note->text().toStdString(), "Aktif iş: <i>İş</i> (-) — değerler hem bu işe hem genel ayara yazılır.");
  page->RegistryTable()->SelectRow(1);
  Click(page, "Aktif İş Yap");
  // The records are read directly because the title is checked as well as the text. The last one
  // belongs to the click just made.
  auto said = f_.DialogService().records;
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().text.toStdString(), "Aktif iş: <i>İş</i>");
  EXPECT_EQ(said.back().title.toStdString(), "Zorvet");
}

// The registry's keys are kept between visits while the store is unchanged:
// a work saved elsewhere since is listed on the next visit.
TEST_F(ContractsScreenTest, AWorkSavedSinceTheLastVisitIsListedOnTheNext) {
  ContractBuilder().Company("Alfa Yapı").Work("Yol").Add(RecordStore());
  // The first visit reads the keys that a later visit could use again, so the list must be opened
  // before the second company is added.
  ContractsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->RegistryTable()->RowCount(), 2);  // the company and its work
  Shell().Context().Open(Destination::Settings);
  // Written straight to the store while another page is open, so the registry gets no signal from
  // its own save buttons.
  ContractBuilder().Company("Beta Enerji").Work("Akaryakıt").Add(RecordStore());
  page = Open();
  ASSERT_NE(page, nullptr);
  // Stops the test if rows are missing, since the loop below asks for four and a smaller list
  // would throw.
  ASSERT_EQ(page->RegistryTable()->RowCount(), 4);
  std::vector<std::string> names;
  for (int row = 0; row < 4; ++row) names.push_back(Row(page, row)[1]);
  EXPECT_NE(std::find(names.begin(), names.end(), "Beta Enerji"), names.end());
}

// The page is put together card by card; Tab still walks it as it reads:
// the registry's buttons, the company card, the contract form, the fuel card.
TEST_F(ContractsScreenTest, TabWalksTheCardsInTheOrderTheyAreRead) {
  ContractsScreen* page = Open();
  EXPECT_EQ(TabStops(page), kTabStops);
}

// In a shown window the contract form, below the first screenful, is made
// right after the page's first paint, in the room a made one took: nothing
// on screen or in the scroll range moves, a row chosen before it fills it,
// Tab walks it where it stands and its buttons save what it holds.
TEST_F(ContractsScreenTest, AShownPageMakesItsContractFormAfterTheFirstPaintAndNothingMoves) {
  ContractBuilder().Company("Alfa").Work("Yol Bakımı").Number("2026/4").Type("Yapım İşi").Add(RecordStore());
  // The setting holds for the whole application. A blinking caret could be drawn in one picture
  // and not in the other, and the comparison would fail at random.
  QApplication::setCursorFlashTime(0);  // a steady caret: the two pictures compare
  QMainWindow* win = Shell().Context().MainWindow();
  win->resize(1366, 768);
  win->show();
  ContractsScreen* made = Open();
  ASSERT_NE(made, nullptr);
  // The first visit is the measure: the form is made at once and the places are taken when the
  // events are done. It also lets the form's room be known before the second visit.
  made->ContractFormWidget()->Build();
  f_.Drain();
  const PagePlaces whole = PlacesOf(made);
  // Guards the measure itself. Had the form been missing here as well, two equal snapshots would
  // prove nothing.
  ASSERT_TRUE(whole.controls.count("WorkName"));
  Shell().Context().Open(Destination::Settings);
  f_.Drain();

  Shell().Context().Open(Destination::Contracts);
  QCoreApplication::sendPostedEvents();  // laid out and shown, not painted yet
  auto* page = dynamic_cast<ContractsScreen*>(Shell().Frame()->CurrentPage());
  ASSERT_NE(page, nullptr);
  ContractForm* form = page->ContractFormWidget();
  // The rest of the test needs a form that is still to be made. If it were built already, the
  // comparisons would pass without testing the delay.
  ASSERT_FALSE(form->Built());
  EXPECT_EQ(page->findChild<QLineEdit*>("WorkName"), nullptr);
  // The row is chosen while the form has no entries, so its values have to be held until the form
  // is made. WorkName and HakedisType are checked for them below.
  page->RegistryTable()->SelectRow(1);
  // Focus is set in the company card before the first picture. Making the form later must not take
  // it away, which would show in the second picture.
  Find<QLineEdit>(page, "Name")->setFocus();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(page->height(), whole.height);
  EXPECT_EQ(PlacesOf(page).scroll_range, whole.scroll_range);
  // Grabbing the window paints it, and the picture is kept as the state before the form exists.
  const QImage first = win->grab().toImage();  // the first paint asks for the form

  f_.Drain();
  ASSERT_TRUE(form->Built());
  // The form was made late this time, yet the height, the scroll range and each control's place
  // must equal those of the first visit.
  EXPECT_EQ(PlacesOf(page), whole);
  // Compares the pixels, so a shift, a lost caret or a changed mark in the visible part fails the
  // test.
  EXPECT_TRUE(win->grab().toImage() == first);
  EXPECT_EQ(EntryText(page, "WorkName"), "Yol Bakımı");
  EXPECT_EQ(Find<QComboBox>(page, "HakedisType")->currentText().toStdString(), "Yapım İşi");
  EXPECT_EQ(EntryText(page, "Name"), "Alfa");
  // Widgets made late join the end of Qt's focus chain by default, so the form has to be put back
  // in its place between the company card and the fuel card.
  EXPECT_EQ(TabStops(page), kTabStops);
  Type(page, "KDVRate", "18,5");
  Click(page, "İşi / Sözleşmeyi Kaydet");
  EXPECT_EQ(SqlOne("SELECT kdv_rate FROM contracts"), "0.185");
}

// Every use of a form not made yet makes it first: what was given is there,
// in the order it was given.
TEST_F(ContractsScreenTest, AContractFormNotMadeYetIsMadeByItsFirstUseWithWhatItWasGiven) {
  ContractsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  ContractForm* made = page->ContractFormWidget();
  // This form serves as the reference for the height that an unmade form must claim.
  ASSERT_TRUE(made->Built());  // a window not shown: no paint to wait for
  // The room is remembered for the class and not for one form, so the forms created below can
  // claim it before they have any widgets.
  made->resize(1100, made->heightForWidth(1100));  // the room is known from here on
  ASSERT_TRUE(ContractForm::RoomKnown());

  struct Case {
    const char* name;
    // Touches the form in one way and returns a text that shows whether the held values had been
    // applied by then.
    std::function<std::string(ContractForm&)> use;
    std::string wanted;
  };
  const std::vector<Case> cases = {
      {"values", [](ContractForm& f) { return f.Values().work_name; }, "İkinci"},
      {"contractor entry", [](ContractForm& f) { return f.ContractorEntry()->text().toStdString(); }, "Beta"},
      {"build", [](ContractForm& f) {
         f.Build();
         return f.findChild<QComboBox*>("Status")->currentText().toStdString();
       },
       "Askıda"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContractForm later(Shell().Context().Palette(), [](bool) {}, true);
    ASSERT_FALSE(later.Built());
    // A form without widgets must ask for the same height as a made one, or the page would jump
    // when it is filled.
    EXPECT_EQ(later.heightForWidth(1100), made->heightForWidth(1100));
    // Reading the values makes this first form, so it supplies the starting values and a second
    // one is created for the test proper.
    ContractFormValues v = later.Values();
    ContractForm form(Shell().Context().Palette(), [](bool) {}, true);
    v.company_name = "Alfa";
    v.work_name = "Birinci";
    v.status = "Askıda";
    form.SetValues(v);
    v.company_name = "Beta";
    v.work_name = "İkinci";
    v.status = "Yok böyle bir durum";  // an unknown choice leaves the one before
    // Both sets must be applied in turn. The work name comes from the second, but the unknown
    // status leaves "Askıda" from the first; keeping just the last set would lose it.
    form.SetValues(v);
    // Setting values is no use in this sense: it stores them and leaves the form unmade.
    ASSERT_FALSE(form.Built());
    EXPECT_EQ(c.use(form), c.wanted);
    EXPECT_TRUE(form.Built());
  }
}

}  // namespace
}  // namespace zorvet::ui::testing
