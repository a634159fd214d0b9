// The new-work action: company, contract and numbered work file in one step,
// each refusal with nothing written, and a retry that finds what was saved.
#include <gtest/gtest.h>

#include "ui/logic_fixture.hpp"
#include "ui/screens/newwork/newwork_flow.hpp"

namespace zorvet::ui::testing {
namespace {

// Runs CreateNewWork against a test store and checks both the messages it returns and the rows it
// leaves. The tests that create a work start from Input(), a form accepted as it stands, change
// the fields they are about, pass it to Create() and then read the tables and the active_ settings
// back by SQL. Company and contract are stored before the file number is claimed, so a number held
// by another work leaves them behind for a retry, while blank or malformed input leaves all three
// tables empty. The last test covers the helpers that give the page its starting values.
class NewWorkTest : public LogicTest {
 protected:
  NewWorkInput Input() {
    // Company name, tax number, work name and contract number carry outer spaces, and the stored
    // texts are expected without them. Type, rate and file name are not set here, so a test that
    // needs particular values must set them itself.
    NewWorkInput in;
    in.company_name = " Alfa Yapı ";
    in.company_tax_no = " 1234567890 ";
    in.company_phone = "0312 000 00 00";
    in.work_name = " 2026 Yılı Akaryakıt Alımı İşi ";
    in.contract_no = " 2026/55 ";
    in.idare_name = "Karayolları";
    in.department = "Destek Hizmetleri";
    in.contract_date = "01.02.2026";
    in.contract_amount = "12.500.000,00";
    in.file_year = "2026";
    in.file_code = "03";
    return in;
  }
  NewWorkResult Create(const NewWorkInput& in) { return CreateNewWork(store(), clock_, in); }
  // Zero means that none of the three tables has a row, which only tells something about a refusal
  // when the store was empty before it.
  int64_t Written() { return Count("companies") + Count("contracts") + Count("work_files"); }
};

TEST_F(NewWorkTest, CreatesCompanyContractAndNumberedFileAndMakesThemActive) {
  NewWorkResult out = Create(Input());
  // The code was entered as "03". The log line names the number as it is stored, 2026/3, while the
  // status line keeps what was typed, 2026/03.
  EXPECT_EQ(out.messages.Items(),
            (Expected{{K::Log, "Yeni iş oluşturuldu: 2026/3 — 2026 Yılı Akaryakıt Alımı İşi (oluşturuldu)"},
                      {K::Status, "2026 Yılı Akaryakıt Alımı İşi işi 2026/03 dosya numarasıyla oluşturuldu."}}));
  ASSERT_TRUE(out.done);
  EXPECT_EQ(Sql("SELECT name, tax_no, phone, COALESCE(address, ''), COALESCE(notes, '') FROM companies"),
            (store::testing::RawRows{{"Alfa Yapı", "1234567890", "0312 000 00 00", "", ""}}));
  EXPECT_EQ(Sql("SELECT work_name, contract_no, hakedis_type, kdv_rate, status, idare_name, department_name, "
                "contract_date, contract_amount, contract_amount_vat_mode FROM contracts"),
            (store::testing::RawRows{{"2026 Yılı Akaryakıt Alımı İşi", "2026/55", "Akaryakıt Mal Alımı", "0.2",
                                      "Devam Ediyor", "Karayolları", "Destek Hizmetleri", "01.02.2026", "12.500.000,00",
                                      "KDV Hariç"}}));
  // A blank file name names the file after the work.
  EXPECT_EQ(Sql("SELECT file_no, file_name, status FROM work_files"),
            (store::testing::RawRows{{"2026/3", "2026 Yılı Akaryakıt Alımı İşi", "Devam Ediyor"}}));
  // The store holds a single contract and a single file here, so the queries need no WHERE to find
  // the new ones.
  EXPECT_EQ(Setting("active_contract_id"), SqlOne("SELECT id FROM contracts"));
  EXPECT_EQ(Setting("active_file_id"), SqlOne("SELECT id FROM work_files"));
  ASSERT_TRUE(out.file);
  EXPECT_EQ(out.file->FileNo, "2026/3");
}

TEST_F(NewWorkTest, TypeRateAndFileNameAreTakenAsTheUserChose) {
  struct Case {
    std::string type, rate, file_name, stored_type, stored_rate, stored_file_name;
  } cases[] = {
      {"Yapım İşi", "18", " Köprü Dosyası ", "Yapım İşi", "0.18", "Köprü Dosyası"},
      {"Hizmet Alımı", "%18,5", "", "Hizmet Alımı", "0.185", "İş"},
      {"Mal Alımı", "abc", "", "Mal Alımı", "0.2", "İş"},  // unreadable: 20 % without a message
      {"Bakım / Onarım", "", "", "Bakım / Onarım", "0.2", "İş"},
  };
  // The cases share one store, so each gets its own contract number and file code, 1 to 4. A
  // repeated file number would be refused as held by another work.
  int n = 0;
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.rate);
    NewWorkInput in = Input();
    in.work_name = "İş";
    in.contract_no = std::to_string(++n);
    in.file_code = std::to_string(n);
    in.hakedis_type = tc.type;
    // The rate is typed as a percentage and stored as a fraction: "18" becomes 0.18, and "%18,5",
    // with its sign and decimal comma, becomes 0.185. Both "abc" and an empty text end at 0.2.
    in.kdv_rate = tc.rate;
    in.file_name = tc.file_name;
    NewWorkResult out = Create(in);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.messages.HasProblem());
    // Creating a work makes it the active one, so this setting leads to the current case's rows
    // among those of the earlier cases.
    std::string id = Setting("active_contract_id");
    EXPECT_EQ(SqlOne("SELECT hakedis_type FROM contracts WHERE id = " + id), tc.stored_type);
    EXPECT_EQ(SqlOne("SELECT kdv_rate FROM contracts WHERE id = " + id), tc.stored_rate);
    EXPECT_EQ(SqlOne("SELECT file_name FROM work_files WHERE contract_id = " + id), tc.stored_file_name);
  }
}

TEST_F(NewWorkTest, EachRefusalShowsItsMessageAndWritesNothing) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. Each one spoils a single
    // field of an otherwise accepted input, so the answer can only come from that field.
    void (*change)(NewWorkInput&);
    Feedback answer;
  } cases[] = {
      {"no company",
       [](NewWorkInput& in) { in.company_name = "  "; },
       {K::Warning, "Yüklenici firma unvanı boş bırakılamaz."}},
      {"no work name", [](NewWorkInput& in) { in.work_name = ""; }, {K::Warning, "İşin adı boş bırakılamaz."}},
      {"blank code",
       [](NewWorkInput& in) { in.file_code = " "; },
       {K::Error, "Dosya numarası 2026/1 biçiminde olmalıdır."}},
      {"year 1999",
       [](NewWorkInput& in) { in.file_year = "1999"; },
       {K::Error, "Dosya yılını dört haneli ve geçerli girin."}},
      {"code 0",
       [](NewWorkInput& in) { in.file_code = "0"; },
       {K::Error, "Dosya sıra numarası 1 veya daha büyük olmalıdır."}},
      {"amount with a decimal point",
       [](NewWorkInput& in) { in.contract_amount = "12500000.50"; },
       {K::Error,
        "Sözleşme Bedeli okunamadı: \"12500000.50\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    NewWorkInput in = Input();
    tc.change(in);
    NewWorkResult out = Create(in);
    // The whole list is compared, so a refusal gives exactly one message. Missing names are
    // warnings; a bad file number or amount is an error.
    EXPECT_EQ(out.messages.Items(), (Expected{tc.answer}));
    EXPECT_FALSE(out.done);
    // The store is not emptied between cases, so zero here also confirms that the earlier cases
    // wrote nothing.
    EXPECT_EQ(Written(), 0);
    EXPECT_EQ(Count("app_settings WHERE key LIKE 'active_%'"), 0);
    // The flag is set for the unreadable amount alone, not for refusals in general. The name is
    // made a std::string so that its text is compared and not the pointer.
    EXPECT_EQ(out.amount_refused, std::string(tc.name) == "amount with a decimal point");
  }
}

TEST_F(NewWorkTest, ANumberHeldByAnotherWorkIsRefusedAndARetryReusesCompanyAndContract) {
  // Beta's work holds 2026/3. Input() asks for "03", which comes to the same number, so the clash
  // is found on the number and not on the typed text.
  int64_t other = AddContract("Başka İş", "Mal Alımı", AddCompany("Beta"), "B-1");
  AddWorkFile(other, 2026, 3);
  int64_t before_companies = Count("companies"), before_contracts = Count("contracts");

  NewWorkResult refused = Create(Input());
  EXPECT_EQ(refused.messages.Items(), (Expected{{K::Error, "2026/3 dosya numarası zaten kullanılıyor."}}));
  EXPECT_FALSE(refused.done);
  // The refusal comes after company and contract were stored, hence one more of each. Only the
  // file and the active settings are missing.
  EXPECT_EQ(Count("companies"), before_companies + 1);
  EXPECT_EQ(Count("contracts"), before_contracts + 1);
  EXPECT_EQ(Count("work_files"), 1);
  EXPECT_EQ(Count("app_settings WHERE key LIKE 'active_%'"), 0);

  NewWorkInput retry = Input();
  retry.file_code = "4";
  NewWorkResult done = Create(retry);
  ASSERT_TRUE(done.done);
  // Still one more than before the first attempt: the retry used the company and contract the
  // refused one had stored, and only the file was added.
  EXPECT_EQ(Count("companies"), before_companies + 1);
  EXPECT_EQ(Count("contracts"), before_contracts + 1);
  EXPECT_EQ(SqlOne("SELECT file_no FROM work_files WHERE contract_id = " + Setting("active_contract_id")), "2026/4");

  // Once more with another number: the same work's file is renumbered.
  retry.file_code = "7";
  NewWorkResult again = Create(retry);
  // The ending "(güncellendi)" in place of "(oluşturuldu)" tells that an existing file was
  // changed.
  EXPECT_EQ(again.messages.Items()[0],
            (Feedback{K::Log, "Yeni iş oluşturuldu: 2026/7 — 2026 Yılı Akaryakıt Alımı İşi (güncellendi)"}));
  // Beta's 2026/3 and this work's file, which moved from 2026/4 to 2026/7 without a second row
  // appearing.
  EXPECT_EQ(Count("work_files"), 2);
  EXPECT_EQ(Count("contracts"), before_contracts + 1);
}

TEST_F(NewWorkTest, KeepsWhatIsStoredOfAnExistingCompanyAndContract) {
  // Company name, work name and contract number equal those of Input() once its spaces are
  // trimmed, so Create() meets stored rows.
  int64_t co = AddCompany("Alfa Yapı");
  Run("UPDATE companies SET address = 'Ankara', email = 'a@alfa.tr', contact_person = 'Ayşe', notes = 'not', "
      "tax_no = 'eski' WHERE id = ?",
      co);
  int64_t c = AddContract("2026 Yılı Akaryakıt Alımı İşi", "Akaryakıt Mal Alımı", co, "2026/55");
  // Input() fills none of these columns. The amount's VAT mode is set to differ from the "KDV
  // Hariç" a new contract receives, so a default written over it would show.
  Run("UPDATE contracts SET tender_date = '01.01.2026', tender_decision_date = '05.01.2026', project_no = 'P-9', "
      "income_tax_rate = '1', stamp_tax_rate = '0,948', vat_withholding_rate = '2/10', notes = 'sözleşme notu', "
      "contract_amount_vat_mode = 'KDV Dahil' WHERE id = ?",
      c);

  ASSERT_TRUE(Create(Input()).done);
  // Only tax_no changes, from "eski" to the number the form brings. Details the form leaves out
  // must not be blanked, and the single row shows that no second company was added.
  EXPECT_EQ(Sql("SELECT tax_no, address, email, contact_person, notes FROM companies"),
            (store::testing::RawRows{{"1234567890", "Ankara", "a@alfa.tr", "Ayşe", "not"}}));
  // The id is compared too, which proves that the contract was updated in place.
  EXPECT_EQ(Sql("SELECT id, tender_date, tender_decision_date, project_no, income_tax_rate, stamp_tax_rate, "
                "vat_withholding_rate, notes, contract_amount_vat_mode, status FROM contracts"),
            (store::testing::RawRows{{std::to_string(c), "01.01.2026", "05.01.2026", "P-9", "1", "0,948", "2/10",
                                      "sözleşme notu", "KDV Dahil", "Devam Ediyor"}}));
}

TEST_F(NewWorkTest, AFailedActivationLeavesTheEarlierWorkActive) {
  int64_t old_work = AddContract("Eski", "Mal Alımı", AddCompany("Beta"), "E");
  const int64_t old_file = AddWorkFile(old_work, 2026, 1);
  // This has to come before RefuseUpdates, because the same setting could not be changed
  // afterwards. It makes both the earlier contract and its file active.
  ASSERT_TRUE(store::SetActiveFile(store(), old_file).ok());
  RefuseUpdates("app_settings", "NEW.key = 'active_file_id'");
  NewWorkResult out = Create(Input());
  EXPECT_FALSE(out.done);
  // An assertion that ends the test, because the next line reads the first item and would go past
  // the end of an empty list.
  ASSERT_EQ(out.messages.Items().size(), 1u);
  EXPECT_EQ(out.messages.Items()[0].kind, K::Error);
  // Only the file's setting is blocked, yet the contract's setting must keep its old value as
  // well: the two change together or not at all, so they never name different works.
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(old_work));
  EXPECT_EQ(Setting("active_file_id"), std::to_string(old_file));
}

TEST_F(NewWorkTest, FileNumberTextsAndTheStartOfThePage) {
  // Both parts are trimmed and joined as typed, so "03" keeps its zero. If either part is blank
  // the result is "-".
  EXPECT_EQ(FileNoText(" 2026 ", " 03 "), "2026/03");
  EXPECT_EQ(FileNoText("2026", " "), "-");
  EXPECT_EQ(FileNoText("", "4"), "-");
  using P = std::pair<std::string, std::string>;
  // The text is split at its first slash, so "2026/4/1" gives "2026" and "4/1". Without a slash
  // the clock's year and number 1 are used.
  EXPECT_EQ(SplitSuggestedFileNo(" 2026/4 ", clock_), (P{"2026", "4"}));
  EXPECT_EQ(SplitSuggestedFileNo("2026/4/1", clock_), (P{"2026", "4/1"}));
  EXPECT_EQ(SplitSuggestedFileNo("garip", clock_), (P{"2026", "1"}));

  AddWorkFile(AddContract("Var", "Mal Alımı", AddCompany("Beta"), "1"), 2026, 3);
  AddCompany("Alfa");
  ASSERT_TRUE(store::SaveAppSetting(store(), "idare_name", "Karayolları").ok());
  NewWorkStart start = ReadNewWorkStart(store(), clock_);
  EXPECT_EQ(start.file_year, "2026");
  // 2026/3 is taken, so 4 is proposed.
  EXPECT_EQ(start.file_code, "4");
  EXPECT_EQ(start.idare_name, "Karayolları");
  EXPECT_EQ(start.department, "");
  // The entry for a new company comes first, then the names in order: Beta was added before Alfa
  // and is listed after it.
  EXPECT_EQ(CompanyOptions(start.companies), (std::vector<std::string>{"+ Yeni firma gir", "Alfa", "Beta"}));
  EXPECT_EQ(CompanyNamed(start.companies, "Beta")->Name, "Beta");
  // Names are matched with their exact case, and a name that is not found gives a result that
  // tests as false.
  EXPECT_FALSE(CompanyNamed(start.companies, "beta"));
}

}  // namespace
}  // namespace zorvet::ui::testing
