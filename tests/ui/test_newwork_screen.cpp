// The page "Yeni İş Oluştur" driven as a user would, checking the store after
// each press.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "store/contracts.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/newwork/newwork_screen.hpp"

namespace zorvet::ui::testing {
namespace {

// Presses and types on the page through its widgets, then reads the store back, so the wiring from
// entry to saved row is covered as well as the result. Open() goes through the shell and returns
// the page now shown; Fill() types only company, work and contract number and leaves the page's
// own starting values in the other entries. Tests store any setting, company or occupied file
// number before they open the page. After a press they look at the dialogs, the status line, the
// active page and the tables.
class NewWorkScreenTest : public ScreenTest {
 protected:
  NewWorkScreen* Open() {
    Shell().Context().Open(Destination::NewWork);
    NewWorkScreen* page = Shown<NewWorkScreen>();
    // gtest's ASSERT macros cannot be used in a function that returns a value, so a missing page
    // is recorded as a failure here and null still goes back to the caller.
    EXPECT_NE(page, nullptr);
    return page;
  }
  void Fill(NewWorkScreen* page) {
    Type(page, "CompanyName", "Alfa Petrol");
    Type(page, "WorkName", "2026 Yılı Akaryakıt Alımı İşi");
    Type(page, "ContractNo", "2026/15");
  }
};

TEST_F(NewWorkScreenTest, ThePageStartsWithTheNextFreeNumberAndTheStoredAdministration) {
  ASSERT_TRUE(store::SaveAppSetting(RecordStore(), "idare_name", "Karayolları").ok());
  NewWorkScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Shell().Frame()->Breadcrumb()->text().toStdString(), "Yeni İş Oluştur");
  EXPECT_EQ(EntryText(page, "FileYear"), "2026");
  // No work file exists yet, so the first free number is 1.
  EXPECT_EQ(EntryText(page, "FileCode"), "1");
  EXPECT_EQ(EntryText(page, "IdareName"), "Karayolları");
  EXPECT_EQ(EntryText(page, "KDVRate"), "20");
  EXPECT_EQ(page->TypeHint()->text().toStdString(), "EPDK fiyat sorgusu ve akaryakıt fiyat farkı ekranları açıktır.");
  // The hint follows the choice at once; nothing has to be saved first.
  Choose(page, "HakedisType", "Yapım İşi");
  EXPECT_EQ(page->TypeHint()->text().toStdString(), "Yapım işi hakedişi. Akaryakıt endeksli fiyat farkı uygulanmaz.");

  auto* code = Find<QLineEdit>(page, "FileCode");
  code->clear();
  // The digits arrive as key presses and the label is read straight afterwards, so it must follow
  // the entry as it changes. It shows the code as typed, and "-" once the entry is empty.
  QTest::keyClicks(code, "03");
  EXPECT_EQ(page->FileNoLabel()->text().toStdString(), "Dosya No: 2026/03");
  code->clear();
  EXPECT_EQ(page->FileNoLabel()->text().toStdString(), "Dosya No: -");
}

TEST_F(NewWorkScreenTest, CreatingTheWorkStoresItActivatesItAndLeavesThePage) {
  NewWorkScreen* page = Open();
  Fill(page);
  Type(page, "FileCode", "03");
  Click(page, "İşi Oluştur ve Başlat");
  EXPECT_TRUE(Said(Kind::Error).empty());
  EXPECT_EQ(Status(), "2026 Yılı Akaryakıt Alımı İşi işi 2026/03 dosya numarasıyla oluşturuldu.");
  // The whole line is compared, time included, so this depends on the shell using a fixed clock.
  // It also shows the stored number, 2026/3, where the status line keeps 2026/03.
  EXPECT_EQ(Shell().LogLines().back(),
            "09:05:07  Yeni iş oluşturuldu: 2026/3 — 2026 Yılı Akaryakıt Alımı İşi (oluşturuldu)");
  // The join gives one row only if the file belongs to the new contract.
  EXPECT_EQ(Sql("SELECT c.hakedis_type, c.kdv_rate, c.status, f.file_no, f.status FROM contracts c "
                "JOIN work_files f ON f.contract_id = c.id"),
            (store::testing::RawRows{{"Akaryakıt Mal Alımı", "0.2", "Devam Ediyor", "2026/3", "Devam Ediyor"}}));
  EXPECT_EQ(Setting("active_file_id"), SqlOne("SELECT id FROM work_files"));
  EXPECT_EQ(Setting("active_contract_id"), SqlOne("SELECT id FROM contracts"));
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
}

TEST_F(NewWorkScreenTest, ARefusedNumberKeepsThePageAndARetryMakesNoSecondCompanyOrContract) {
  const int64_t other_id = ContractBuilder().Company("Beta").Work("Başka").Add(RecordStore());
  ASSERT_NE(other_id, 0);
  // This takes 2026/1 before the page opens, so the 1 typed below is certain to clash.
  ASSERT_TRUE(store::CreateOrUpdateFile(RecordStore(), other_id, "2026/1", "Başka", "Devam Ediyor", false).ok());

  NewWorkScreen* page = Open();
  Fill(page);
  Type(page, "FileCode", "1");
  Click(page, "İşi Oluştur ve Başlat");
  EXPECT_EQ(Said(Kind::Error), std::vector<std::string>{"2026/1 dosya numarası zaten kullanılıyor."});
  // The same page object is still shown, so what was typed remains and the retry below changes
  // nothing but the file code.
  EXPECT_EQ(Shown<NewWorkScreen>(), page);
  EXPECT_EQ(Count("companies WHERE name = 'Alfa Petrol'"), 1);
  EXPECT_EQ(Count("contracts"), 2);

  Type(page, "FileCode", "2");
  Click(page, "İşi Oluştur ve Başlat");
  // One error was already answered above. Expecting none here relies on that earlier Said() having
  // taken it off the list.
  EXPECT_TRUE(Said(Kind::Error).empty());
  // Beta and Alfa Petrol; the second press added neither a company nor a contract.
  EXPECT_EQ(Count("companies"), 2);
  EXPECT_EQ(Count("contracts"), 2);
  EXPECT_EQ(SqlOne("SELECT file_no FROM work_files WHERE contract_id = " + Setting("active_contract_id")), "2026/2");
}

TEST_F(NewWorkScreenTest, AChosenCompanyFillsItsEntriesAndKeepsItsOtherDetails) {
  ASSERT_TRUE(
      store::UpsertCompany(RecordStore(), {0, "Alfa Petrol", "111", "Ankara", "0312", "a@alfa.tr", "Ayşe", "not"})
          .ok());
  NewWorkScreen* page = Open();
  Choose(page, "CompanySelect", "Alfa Petrol");
  EXPECT_EQ(EntryText(page, "CompanyName"), "Alfa Petrol");
  EXPECT_EQ(EntryText(page, "CompanyTaxNo"), "111");
  EXPECT_EQ(EntryText(page, "CompanyPhone"), "0312");
  // Going back to the entry for a new company empties the fields, so the tax number of the one
  // chosen before is not carried over to another name.
  Choose(page, "CompanySelect", "+ Yeni firma gir");
  EXPECT_EQ(EntryText(page, "CompanyName"), "");
  EXPECT_EQ(EntryText(page, "CompanyTaxNo"), "");

  Choose(page, "CompanySelect", "Alfa Petrol");
  Type(page, "WorkName", "İş");
  Click(page, "İşi Oluştur ve Başlat");
  // Address, e-mail, contact person and notes were never typed on the page, yet they must survive
  // saving the company again under its own name.
  EXPECT_EQ(Sql("SELECT tax_no, address, phone, email, contact_person, notes FROM companies"),
            (store::testing::RawRows{{"111", "Ankara", "0312", "a@alfa.tr", "Ayşe", "not"}}));
}

TEST_F(NewWorkScreenTest, MissingNamesAreAnsweredInTheInformationDialog) {
  NewWorkScreen* page = Open();
  Click(page, "İşi Oluştur ve Başlat");
  Type(page, "CompanyName", "Alfa");
  Click(page, "İşi Oluştur ve Başlat");
  // One message for each press, in this order: the missing company is answered first and the work
  // name is not looked at until a company is given.
  EXPECT_EQ(Said(Kind::Information),
            (std::vector<std::string>{"Yüklenici firma unvanı boş bırakılamaz.", "İşin adı boş bırakılamaz."}));
  // The second press had a valid company name, so zero shows that both names are checked before
  // anything is stored.
  EXPECT_EQ(Count("companies"), 0);
  Click(page, "Vazgeç");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Dashboard);
}

}  // namespace
}  // namespace zorvet::ui::testing
