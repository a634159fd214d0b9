// The files page, its lookup card and the "Dosya No ile İş Aç" dialog driven
// as a user would, checking the store after each press.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QMainWindow>
#include <QTableView>
#include <QLineEdit>
#include <QPointer>

#include <QLabel>
#include <QLayout>
#include <QTest>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/files/file_lookup.hpp"
#include "ui/screens/files/files_screen.hpp"
#include "ui/screens/open_by_number/open_by_number.hpp"
#include "ui/shell/table.hpp"

namespace zorvet::ui::testing {
namespace {

// Expected both when the card first appears and after its code is emptied again.
const char* kPrompt = "Dosya kodunu yazın; bilgiler kendiliğinden gelir.";

// The card class has no meta-object of its own: found by name, then cast.
FileLookupCard* CardIn(QWidget* w) {
  // The cast gives null both when no such widget exists and when it has another type, so tests
  // check the card before they use it.
  return dynamic_cast<FileLookupCard*>(w->findChild<QWidget*>(QStringLiteral("fileLookupCard")));
}

// The tests press, type and select on the real shell, then read the page, the dialogs that were
// recorded and the store. Two works, each with a file, exist before any page is opened. A press
// that changes the list may replace the page, so tests fetch it again with Shown or Open before
// they go on.
class FilesScreenTest : public ScreenTest {
 protected:
  // Order matters: kuzey_ is saved last and so comes first in the work select. Its file has the
  // lower sequence, 3 against 12, so it comes second in the file list. It has no file name, while
  // the file of alfa_ has one.
  void SetUp() override {
    alfa_ = ContractBuilder().Work("Akaryakıt Alımı").Company("Alfa Petrol").Number("K-1").Fuel().Add(RecordStore());
    kuzey_ = ContractBuilder().Work("Yol Yapımı").Company("Kuzey Yapı").Number("K-2").Fuel().Add(RecordStore());
    alfa_file_ = FileOf(alfa_, "2026/12", "Ana depo");
    kuzey_file_ = FileOf(kuzey_, "2026/3", "");
  }
  // Returns 0 after a recorded failure, since a value-returning helper cannot stop the test with
  // an ASSERT.
  int64_t FileOf(int64_t contract, const std::string& no, const std::string& name) {
    auto r = store::CreateOrUpdateFile(RecordStore(), contract, no, name, "Devam Ediyor", false);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r->File.ID : 0;
  }
  // Goes the way a user does, through the shell's navigation. Take the returned pointer anew after
  // each visit instead of keeping an older one.
  FilesScreen* Open() {
    Shell().Context().Open(Destination::Files);
    FilesScreen* page = Shown<FilesScreen>();
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Needs rows that have been read: a long list keeps the rows below the view empty, and those
  // have no first cell. It suits the short lists here.
  std::vector<std::string> Numbers(FilesScreen* page) {
    std::vector<std::string> out;
    for (const auto& row : page->Table()->Model()->Rows()) out.push_back(row[0]);
    return out;
  }
  // A missing number is itself a recorded failure, so calling this and ignoring the result is
  // already a check.
  int RowOf(FilesScreen* page, const std::string& number) {
    auto numbers = Numbers(page);
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] == number) return static_cast<int>(i);
    ADD_FAILURE() << "no row " << number;
    return -1;
  }
  std::string Label(QWidget* page, const std::string& name) {
    auto* l = Find<QLabel>(page, name);
    return l ? l->text().toStdString() : "<none>";
  }
  int64_t alfa_ = 0, kuzey_ = 0, alfa_file_ = 0, kuzey_file_ = 0;
};

TEST_F(FilesScreenTest, TheLookupCardAnswersEveryKeystroke) {
  FilesScreen* page = Open();
  auto* card = CardIn(page);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(EntryText(card, "LookupYear"), "2026");
  EXPECT_EQ(Label(card, "lookupStatus"), kPrompt);

  QLineEdit* code = card->CodeEntry();
  // Keys are sent one at a time to show the lookup running between them: after 1 the number is
  // 2026/1, which does not exist, and after 2 it is 2026/12, which does.
  QTest::keyClick(code, '1');
  EXPECT_EQ(Label(card, "lookupStatus"), "2026/1 numaralı dosya bulunamadı.");
  EXPECT_FALSE(card->Found());
  QTest::keyClick(code, '2');
  EXPECT_EQ(Label(card, "lookupStatus"), "");
  ASSERT_TRUE(card->Found());
  EXPECT_EQ(Label(card, "summaryHeadline"), "Dosya No: 2026/12   •   Ana depo");
  EXPECT_EQ(Label(card, "summary:Yüklenici"), "Alfa Petrol");

  // All rows run on the same card, with found and not-found states following each other, so
  // anything left over from the row before would show. In "012 3" the inner space breaks the form,
  // unlike spaces at the ends.
  struct Case {
    const char* year;
    const char* code;
    const char* label;  // "" when found
  } cases[] = {
      {"2026", "012", ""},
      {"2026", "012 3", "Dosya numarası 2026/1 biçiminde olmalıdır."},
      {"2026", "13", "2026/13 numaralı dosya bulunamadı."},
      {"2025", "12", "2025/12 numaralı dosya bulunamadı."},
      {"2025", "012", "2025/012 numaralı dosya bulunamadı."},
      {"1999", "12", "Dosya yılını dört haneli ve geçerli girin."},
      {"20x6", "12", "Dosya numarası 2026/1 biçiminde olmalıdır."},
      {"", "12", ""},
      {"", "", kPrompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "|" + c.code);
    // Year and code are set one after the other, so the card may pass through a mixed pair on the
    // way. Only the state after both is checked.
    card->YearEntry()->setText(c.year);
    card->CodeEntry()->setText(c.code);
    EXPECT_EQ(Label(card, "lookupStatus"), c.label);
    const bool found = std::string(c.label).empty();
    EXPECT_EQ(card->Found().has_value(), found);
    // The summary rows must be gone from the layout when nothing is found, not just the status
    // text changed.
    EXPECT_EQ(card->InfoBox()->layout()->count() > 0, found);
  }
}

TEST_F(FilesScreenTest, EnterInTheCardOpensTheFoundFileAsTheActiveWork) {
  FilesScreen* page = Open();
  auto* card = CardIn(page);
  ASSERT_NE(card, nullptr);
  // Only the code is typed; the year is already filled in with 2026.
  QTest::keyClicks(card->CodeEntry(), "3");
  QTest::keyClick(card->CodeEntry(), Qt::Key_Return);
  f_.Drain();
  EXPECT_EQ(Setting("active_file_id"), std::to_string(kuzey_file_));
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(kuzey_));
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
  EXPECT_EQ(Status(), "2026/3 dosyası açıldı: Yol Yapımı");
  // The log line begins with the time from the test's fixed clock, followed by two spaces.
  EXPECT_EQ(Shell().LogLines().back(), "09:05:07  Dosya çağrıldı: 2026/3 — Yol Yapımı");
}

TEST_F(FilesScreenTest, TheCardsOtherButtonsShowTheFilesWithTheirSearchAndTheNewWorkPage) {
  FilesScreen* page = Open();
  // Pressing the search button is what makes the search outlast the page: after the visit to the
  // dashboard the new page still has it.
  Type(page, "Search", "Kuzey");
  Click(page, "Listede Ara");
  Shell().Context().Open(Destination::Dashboard);
  // Has to be queued before the dialog is opened, since it runs with the dialog's content while
  // that is being shown.
  f_.DialogService().fills.push_back([this](QWidget* content) { Click(content, "Tüm Dosyalar"); });
  Shell().Context().Open(Destination::OpenByNumber);
  page = Shown<FilesScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(EntryText(page, "Search"), "Kuzey");
  // The same card class sits on the files page and in the dialog; here its new work button is
  // pressed on the page.
  Click(CardIn(page), "Yeni İş");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::NewWork);
}

TEST_F(FilesScreenTest, OpeningByNumberAnswersBlankMissingAndSpacedNumbers) {
  // Both refusals are gathered and then read together in the order they were given. The logic's
  // warnings reach the user as information dialogs.
  OpenWorkByFileNo(Shell(), "   ");
  OpenWorkByFileNo(Shell(), "7");
  EXPECT_EQ(Said(Kind::Information),
            (std::vector<std::string>{"Dosya numarası girin. Örnek: 2026/12",
                                      "2026/7 numaralı dosya bulunamadı.\n\nDosya listesinden arayabilir veya bu "
                                      "numarayla yeni iş oluşturabilirsiniz."}));
  EXPECT_EQ(store::GetActiveFileID(RecordStore()), 0);
  // A refused number leaves the user on the page they were on.
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Dashboard);

  OpenWorkByFileNo(Shell(), " 2026 / 12 ");
  // Said hands over what has been collected since it was last asked, so the two earlier texts are
  // not seen again and an empty list means this opening gave no dialog.
  EXPECT_TRUE(Said(Kind::Information).empty());
  EXPECT_EQ(Setting("active_file_id"), std::to_string(alfa_file_));
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
  EXPECT_EQ(Shell().Frame()->NavStatusLabel()->text().contains("2026/12"), true);
}

TEST_F(FilesScreenTest, TheDialogNamesTheNewestNumbersAndOpensFromItsCard) {
  f_.DialogService().fills.push_back([this](QWidget* content) {
    // Newest means the higher number: 12 stands before 3, although 2026/3 was saved later.
    EXPECT_EQ(Label(content, "recentFileNos"), "Kayıtlı dosyalar: 2026/12, 2026/3");
    auto* card = CardIn(content);
    // Inside a lambda a failed ASSERT leaves only the lambda; the test itself goes on to the
    // checks after the dialog.
    ASSERT_NE(card, nullptr);
    card->CodeEntry()->setText("12");
    Click(card, "LookupOpen");
  });
  Shell().Context().Open(Destination::OpenByNumber);
  f_.Drain();
  ASSERT_FALSE(f_.DialogService().records.empty());
  EXPECT_EQ(f_.DialogService().records[0].kind, Kind::Custom);
  EXPECT_EQ(f_.DialogService().records[0].title.toStdString(), "Dosya No ile İş Aç");
  EXPECT_EQ(f_.DialogService().records[0].buttons, QStringList{"Kapat"});
  EXPECT_EQ(Setting("active_file_id"), std::to_string(alfa_file_));
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);

  // A code no file has: the card's open gives the not-found warning.
  f_.DialogService().Clear();
  f_.DialogService().fills.push_back([this](QWidget* content) {
    auto* card = CardIn(content);
    ASSERT_NE(card, nullptr);
    card->CodeEntry()->setText("40");
    Click(card, "LookupOpen");
  });
  Shell().Context().Open(Destination::OpenByNumber);
  auto said = Said(Kind::Information);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("2026/40 numaralı dosya bulunamadı.", 0), 0u);
  // The file opened in the first half stays active after the failed one.
  EXPECT_EQ(Setting("active_file_id"), std::to_string(alfa_file_));
}

TEST_F(FilesScreenTest, TheDialogWithoutFilesSaysDash) {
  // Removes only the files. The works stay, so the dash depends on files alone.
  Sql("DELETE FROM work_files");
  f_.DialogService().fills.push_back(
      [this](QWidget* content) { EXPECT_EQ(Label(content, "recentFileNos"), "Kayıtlı dosyalar: -"); });
  ShowOpenByFileNoDialog(Shell());
  f_.Drain();
  // Shows that the dialog really came up. If it had not, the check inside the queued function
  // would have been skipped without a sound.
  EXPECT_EQ(f_.DialogService().Texts(Kind::Custom).size(), 1);
}

TEST_F(FilesScreenTest, TheTableShowsTonesAndTheDetailOfTheSelectedRow) {
  // Lock and status are changed before the page is opened, so its first reading already has them.
  ASSERT_TRUE(store::LockFile(RecordStore(), kuzey_file_).ok());
  ASSERT_TRUE(store::UpdateFileProgress(RecordStore(), alfa_file_, "", "", "", "Onay Bekliyor").ok());
  int64_t third = ContractBuilder().Work("Temizlik").Company("Beta").Number("K-3").Fuel().Add(RecordStore());
  FileOf(third, "2026/1", "");
  FilesScreen* page = Open();
  // Sorted by sequence as a number, highest first: 2026/1 was saved last and still comes at the
  // end, and 12 comes before 3, which a text order would turn round.
  EXPECT_EQ(Numbers(page), (std::vector<std::string>{"2026/12", "2026/3", "2026/1"}));
  // The suggestion is one above the highest sequence, 12 + 1, and not the number of files plus
  // one, which would be 4.
  EXPECT_EQ(EntryText(page, "FileNo"), "2026/13");
  DataTableModel* model = page->Table()->Model();
  EXPECT_EQ(model->Rows()[0][3], "Onay Bekliyor");
  // A waiting status has the same tone as the plain number column, while "Devam Ediyor" has one of
  // its own. In the lock column "Evet" and "Hayır" differ.
  EXPECT_EQ(model->CellTone(0, 3), 0);
  EXPECT_EQ(model->CellTone(2, 3), 5);  // "Devam Ediyor"
  EXPECT_EQ(model->Rows()[1][4], "Evet");
  EXPECT_EQ(model->CellTone(1, 4), 4);
  EXPECT_EQ(model->CellTone(0, 4), 5);
  EXPECT_EQ(model->CellTone(0, 0), 0);

  EXPECT_EQ(page->DetailLabel()->text().toStdString(), "Listeden bir dosya seçin.");
  page->Table()->SelectRow(1);
  // Compared by its start only, because the detail ends with an update time.
  EXPECT_EQ(page->DetailLabel()->text().toStdString().rfind("Dosya No: 2026/3   |   İş: Yol Yapımı   |   ", 0), 0u);
  Click(page, "Dosyayı Aç");
  EXPECT_EQ(Setting("active_file_id"), std::to_string(kuzey_file_));
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
}

TEST_F(FilesScreenTest, ALongListReadsRowsAsShownAndSelectsOneNotReadYet) {
  int64_t oldest = 0;
  // With the two files from SetUp this makes 152 rows. Year 2025 sorts below 2026, so 2025/150 is
  // row 2 and 2025/1, the first made here, is the last row, 151.
  for (int i = 1; i <= 150; ++i) {
    int64_t id = FileOf(ContractBuilder()
                            .Work("İş " + std::to_string(i))
                            .Company("Firma")
                            .Number("U-" + std::to_string(i))
                            .Fuel()
                            .Add(RecordStore()),
                        "2025/" + std::to_string(i), "");
    if (i == 1) oldest = id;
  }
  FilesScreen* page = Open();
  DataTableModel* model = page->Table()->Model();
  ASSERT_EQ(page->Table()->RowCount(), 152);
  EXPECT_EQ(model->Rows()[2][0], "2025/150");
  // An unread row is present but has no cells, so the row count is right from the start.
  EXPECT_TRUE(model->Rows()[151].empty());  // far below the view: not read

  // Selecting must read the row first: the cells, the detail and the button's target all come from
  // it. Without that the button would have no file to open.
  page->Table()->SelectRow(151);
  EXPECT_EQ(model->Rows()[151][0], "2025/1");
  EXPECT_EQ(page->DetailLabel()->text().toStdString().rfind("Dosya No: 2025/1   |   İş: İş 1   |   ", 0), 0u);
  Click(page, "Dosyayı Aç");
  EXPECT_EQ(Setting("active_file_id"), std::to_string(oldest));
}

TEST_F(FilesScreenTest, TheSearchSurvivesLockReopenAndOtherPagesUntilCleared) {
  FilesScreen* page = Open();
  // No row is selected yet, so the press only gives the hint.
  Click(page, "Dosyayı Kilitle");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce bir dosya seçin."});
  Type(page, "Search", "Kuzey");
  Click(page, "Listede Ara");
  // The search puts up the list anew, so the page is fetched again before it is used.
  page = Shown<FilesScreen>();
  EXPECT_EQ(Numbers(page), std::vector<std::string>{"2026/3"});

  // Row 0 of the filtered list is 2026/3, which is kuzey_file_; in the full list it would be
  // 2026/12.
  page->Table()->SelectRow(0);
  Click(page, "Dosyayı Kilitle");
  EXPECT_EQ(Sql("SELECT is_locked, status FROM work_files WHERE id = " + std::to_string(kuzey_file_)),
            (store::testing::RawRows{{"1", "Kilitli"}}));
  page = Shown<FilesScreen>();
  EXPECT_EQ(EntryText(page, "Search"), "Kuzey");
  EXPECT_EQ(Numbers(page), std::vector<std::string>{"2026/3"});
  // The rebuilt page keeps the search but not the selection, so each further action on a file
  // needs a new choice.
  EXPECT_FALSE(page->Selected());

  page->Table()->SelectRow(0);
  Click(page, "Revize Aç");  // answered no
  EXPECT_EQ(f_.DialogService().Texts(Kind::Confirm),
            QStringList{"Kilitli dosya düzenlemeye açılacak. Devam edilsin mi?"});
  // A refused question changes nothing in the store and does not rebuild the page, so the same row
  // is still selected for the second press.
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files WHERE id = " + std::to_string(kuzey_file_)), "1");
  // Queued before the press because the question is asked during it. One answer serves one
  // question.
  f_.DialogService().answers.push_back(true);
  Click(page, "Revize Aç");
  EXPECT_EQ(Sql("SELECT is_locked, status, revision_no FROM work_files WHERE id = " + std::to_string(kuzey_file_)),
            (store::testing::RawRows{{"0", "Revize Açıldı", "1"}}));
  page = Shown<FilesScreen>();
  EXPECT_EQ(EntryText(page, "Search"), "Kuzey");

  Shell().Context().Open(Destination::Dashboard);
  page = Open();
  EXPECT_EQ(EntryText(page, "Search"), "Kuzey");
  // Clearing has to forget the kept search as well as empty the field. Leaving the page and coming
  // back is what proves it.
  Click(page, "Aramayı Temizle");
  Shell().Context().Open(Destination::Dashboard);
  page = Open();
  EXPECT_EQ(EntryText(page, "Search"), "");
  EXPECT_EQ(Numbers(page).size(), 2u);
}

// Percent and underscore are wildcards in an SQL LIKE pattern. Taken as such, either would match
// all the files, not just the one work that has the character in its name.
TEST_F(FilesScreenTest, ASearchForPercentOrUnderscoreFindsOnlyThoseCharacters) {
  FileOf(ContractBuilder().Work("Yüzde %20 iş").Company("Gama").Number("K-4").Fuel().Add(RecordStore()), "2026/4", "");
  FileOf(ContractBuilder().Work("Depo_B").Company("Delta").Number("K-5").Fuel().Add(RecordStore()), "2026/5", "");
  FilesScreen* page = Open();
  for (auto [search, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"%", {"2026/4"}}, {"_", {"2026/5"}}, {"", {"2026/12", "2026/5", "2026/4", "2026/3"}}}) {
    SCOPED_TRACE(search);
    Type(page, "Search", search);
    // Return in the search field does the same as the search button. The page is then fetched
    // again for the next round.
    QTest::keyClick(Find<QLineEdit>(page, "Search"), Qt::Key_Return);
    page = Shown<FilesScreen>();
    EXPECT_EQ(Numbers(page), expected);
  }
}

// Follows one file through a duplicate number, a successful change and a lock, with the store read
// after the last two.
TEST_F(FilesScreenTest, CreateOrUpdateWritesTheChosenWorkAndShowsRefusals) {
  FilesScreen* page = Open();
  Choose(page, "ContractSelect", "K-2 — Yol Yapımı");
  Type(page, "FileNo", "2026/12");
  Click(page, "Dosya Oluştur / Güncelle");
  EXPECT_EQ(Said(Kind::Error), std::vector<std::string>{"2026/12 dosya numarası zaten kullanılıyor."});
  // The same pointer means that a refusal did not rebuild the page. The chosen work is therefore
  // still in the form when the next number is typed.
  EXPECT_EQ(Shown<FilesScreen>(), page);

  Type(page, "FileNo", "8");
  Type(page, "FileName", " Yol dosyası ");
  Click(page, "Dosya Oluştur / Güncelle");
  EXPECT_TRUE(Said(Kind::Error).empty());
  EXPECT_EQ(Sql("SELECT file_no, file_name, status FROM work_files WHERE id = " + std::to_string(kuzey_file_)),
            (store::testing::RawRows{{"2026/8", "Yol dosyası", "Devam Ediyor"}}));
  EXPECT_EQ(Shell().LogLines().back(), "09:05:07  Dosya 2026/8 güncellendi.");
  // Giving a work its number does not make it the active one; that takes opening the file.
  EXPECT_NE(Setting("active_file_id"), std::to_string(kuzey_file_));

  ASSERT_TRUE(store::LockFile(RecordStore(), kuzey_file_).ok());
  // The lock was set directly in the store, so the page is opened again before the form is filled
  // in.
  page = Open();
  Choose(page, "ContractSelect", "K-2 — Yol Yapımı");
  Type(page, "FileNo", "2026/9");
  Click(page, "Dosya Oluştur / Güncelle");
  EXPECT_EQ(Said(Kind::Error),
            std::vector<std::string>{"Onaylı/kilitli dosyanın üzerine kayıt yapılamaz. Önce revize açılmalıdır."});
  EXPECT_EQ(SqlOne("SELECT file_no FROM work_files WHERE id = " + std::to_string(kuzey_file_)), "2026/8");
}

// The work select holds only its first work until it is reached for; what it
// shows and what a save uses is that work, and the keyboard brings the rest.
TEST_F(FilesScreenTest, TheWorkSelectShowsItsFirstWorkBeforeItIsOpened) {
  FilesScreen* page = Open();
  auto* select = Find<QComboBox>(page, "ContractSelect");
  ASSERT_NE(select, nullptr);
  // The work saved last stands first, so K-2 is shown without any choice having been made.
  EXPECT_EQ(select->currentText().toStdString(), "K-2 — Yol Yapımı");
  Type(page, "FileNo", "8");
  // Saves without touching the select, and so proves that the work shown is the one used, not an
  // empty choice.
  Click(page, "Dosya Oluştur / Güncelle");
  EXPECT_TRUE(Said(Kind::Error).empty());
  EXPECT_EQ(SqlOne("SELECT file_no FROM work_files WHERE id = " + std::to_string(kuzey_file_)), "2026/8");

  page = Open();
  select = Find<QComboBox>(page, "ContractSelect");
  ASSERT_NE(select, nullptr);
  // Sent by hand so that the test does not depend on the window really getting the focus. This
  // event is what brings in the remaining works.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(select, &in);
  ASSERT_EQ(select->count(), 2);
  // Filling in the rest must not move the choice: it stays on the first work, and one Down then
  // reaches K-1.
  EXPECT_EQ(select->currentText().toStdString(), "K-2 — Yol Yapımı");
  QTest::keyClick(select, Qt::Key_Down);
  EXPECT_EQ(select->currentText().toStdString(), "K-1 — Akaryakıt Alımı");
}

// The works and the files are kept between visits while the store is
// unchanged: a work or a file saved since is offered on the next visit.
TEST_F(FilesScreenTest, AWorkAndAFileSavedSinceTheLastVisitAreShownOnTheNext) {
  // This first visit reads the lists that are kept; without it the later check would say nothing
  // about stale ones.
  FilesScreen* page = Open();
  EXPECT_EQ(Numbers(page).size(), 2u);
  Shell().Context().Open(Destination::Settings);
  // Written straight to the store while another page is open, so the files page takes no part in
  // the save and has to notice the change by itself.
  const int64_t yeni = ContractBuilder().Work("Köprü Onarımı").Company("Güney İnşaat").Number("K-3").Add(RecordStore());
  FileOf(yeni, "2026/20", "");
  page = Open();
  auto* select = Find<QComboBox>(page, "ContractSelect");
  ASSERT_NE(select, nullptr);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(select, &in);
  EXPECT_EQ(select->count(), 3);
  EXPECT_NE(select->findText(QStringLiteral("K-3 — Köprü Onarımı")), -1);
  EXPECT_EQ(Numbers(page).size(), 3u);
  // The result is not needed: RowOf records a failure if the number is missing.
  RowOf(page, "2026/20");
}

// The page is put together card by card; Tab still walks it as it reads.
TEST_F(FilesScreenTest, TabWalksTheCardsInTheOrderTheyAreRead) {
  FilesScreen* page = Open();
  // Buttons are listed by their text, which is also their object name here, and fields by their
  // own names.
  const std::vector<std::string> wanted = {"Search",
                                           "Listede Ara",
                                           "Aramayı Temizle",
                                           "ContractSelect",
                                           "FileNo",
                                           "FileName",
                                           "Dosya Oluştur / Güncelle",
                                           "Dosyayı Aç",
                                           "Dosyayı Kilitle",
                                           "Revize Aç",
                                           "dataTable"};
  std::vector<std::string> walked;
  // The focus chain is a ring through the whole window, so the walk ends when it comes back to the
  // page.
  for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
    // Leaves out widgets outside the page and those that Tab does not stop at.
    if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    const std::string name = w->objectName().toStdString();
    // Names not in the list are passed over, so a further Tab stop elsewhere on the page does not
    // fail the test. A missing, repeated or misplaced one from the list does.
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) walked.push_back(name);
  }
  EXPECT_EQ(walked, wanted);
}

TEST_F(FilesScreenTest, TheFocusEnteringTheListPicksNoFile) {
  FilesScreen* page = Open();
  page->Table()->Table()->setFocus(Qt::TabFocusReason);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(page->Table()->Table(), &in);  // as the Tab key brings it in
  // Qt gives a table a current cell when Tab brings the focus in. The page must not take that cell
  // as a choice, or the lock button would act on a file the user never picked.
  EXPECT_TRUE(page->Table()->Table()->currentIndex().isValid());
  EXPECT_FALSE(page->Selected());
  Click(page, "Dosyayı Kilitle");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce bir dosya seçin."});
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM work_files WHERE is_locked = 1"), "0");
}

TEST_F(FilesScreenTest, AfterASwitchTheKeyboardStartsOnThePagesFirstField) {
  for (Destination where : {Destination::Files, Destination::NewWork, Destination::Contracts, Destination::Settings}) {
    // Qualified because the fixture has a RowOf of its own, which would hide the one that takes a
    // destination.
    SCOPED_TRACE(ui::RowOf(where).key);
    Shell().Context().Open(where);
    // The focus is read only after waiting work and events have run, so a page that sets it late
    // is still judged on its final state.
    f_.Drain();
    QApplication::processEvents();
    // The window's own focus widget is asked for, which is known even when the window is not the
    // active one on the desktop.
    QWidget* focus = Shell().Context().MainWindow()->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(Shell().Frame()->CurrentPage()->isAncestorOf(focus));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus)) << focus->metaObject()->className();
  }
  // The open-by-number dialog starts on "Dosya Kodu", its year comes filled in.
  QPointer<QWidget> content;
  // Only keeps hold of the content; the checks come after Open has returned. QPointer becomes null
  // if the widget is destroyed, so a vanished dialog fails the check instead of leaving a dangling
  // pointer.
  f_.DialogService().fills.push_back([&content](QWidget* c) { content = c; });
  Shell().Context().Open(Destination::OpenByNumber);
  ASSERT_FALSE(content.isNull());
  ASSERT_NE(content->focusWidget(), nullptr);
  EXPECT_EQ(content->focusWidget()->objectName(), "LookupCode");
  // Comes last because the checks above need the dialog's content to be still alive.
  f_.Drain();
}

}  // namespace
}  // namespace zorvet::ui::testing
