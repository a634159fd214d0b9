// The companies and contracts page's logic: registry rows and selection,
// activation with the work file, the company save and the contract form.
#include <gtest/gtest.h>

#include "ui/screens/contracts/contract_form_logic.hpp"
#include "ui/screens/contracts/contracts_logic.hpp"
#include "ui/logic_fixture.hpp"

namespace zorvet::ui::testing {
namespace {

// Fixture for the tests that work on the store directly, with no widgets. Its helpers go through
// the page's own read and save code, so a test checks what the page would do. Rows needing an
// exact date, status or rate are set up with plain SQL, which goes past the form's checks.
class ContractsLogicTest : public LogicTest {
 protected:
  // Reads the store again at each call. A list taken before a change therefore keeps the old
  // order, which the selection tests rely on. An incomplete read fails the test but still returns
  // the rows it got.
  std::vector<RegistryEntry> Registry() {
    RegistryRead read = ReadRegistry(store());
    EXPECT_TRUE(read.complete);
    return BuildRegistry(read.companies, read.contracts);
  }
  // A contract saved through the form's own save.
  int64_t SaveForm(const ContractFormValues& form) {
    // The last argument is false, so the contract is saved but not made active. A failed save is
    // reported by the expectation and gives 0, and the empty optional is not dereferenced.
    ContractSave saved = SaveContract(store(), form, false);
    EXPECT_TRUE(saved.contract_id.has_value());
    return saved.contract_id.value_or(0);
  }
  // Fields not named here keep the defaults of ContractFormValues. The number may stay empty, and
  // then works of one company are told apart by their names.
  ContractFormValues Form(const std::string& company, const std::string& work, const std::string& number = "") {
    ContractFormValues f;
    f.company_name = company;
    f.work_name = work;
    f.contract_no = number;
    return f;
  }
};

// Companies come out by name although Beta was added first. Within Alfa the work changed last
// comes first: a2 of 2 March stands above a1 of 1 March, although a1 was added earlier.
TEST_F(ContractsLogicTest, RegistryListsEachCompanyThenItsWorksInStoreOrder) {
  int64_t beta = AddCompany("Beta İnşaat");
  int64_t alfa = AddCompany("Alfa Yapı");
  int64_t hidden = AddCompany("Gizli");
  int64_t a1 = AddContract("Yol Bakımı", "Yapım İşi", alfa, "2026/4");
  int64_t a2 = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", alfa, "  ");
  int64_t b1 = AddContract("Temizlik", "Hizmet Alımı", beta, "T-1");
  AddContract("Listede yok", "Mal Alımı", hidden, "X");
  // The rates cover three stored writings: the fraction 0.185 shows as %18,5, the whole number 18
  // as %18, and 0 as %20. The blank status here and the blank number given to a2 above both show
  // as "-".
  Run("UPDATE contracts SET kdv_rate = '0.185', status = ' ', updated_at = '2026-03-02' WHERE id = ?", a2);
  Run("UPDATE contracts SET kdv_rate = '18', status = 'Aktif', updated_at = '2026-03-01' WHERE id = ?", a1);
  Run("UPDATE contracts SET kdv_rate = '0', status = 'Askıda' WHERE id = ?", b1);

  auto companies = store::ListCompanies(store());
  auto contracts = store::ListContracts(store(), 0, "");
  ASSERT_TRUE(companies.ok() && contracts.ok());
  // The company is dropped after both lists are read, so its contract is still in the second list.
  // BuildRegistry must give no row for a contract whose company it was not handed.
  std::erase_if(*companies, [&](const store::Company& c) { return c.ID == hidden; });
  auto entries = BuildRegistry(*companies, *contracts);

  std::vector<std::array<std::string, 5>> cells;
  for (const auto& e : entries) cells.push_back(RegistryCells(e));
  std::vector<std::array<std::string, 5>> want = {
      {"Firma", "Alfa Yapı", "", "", ""},
      {"  İş", "    Akaryakıt Alımı", "-", "%18,5", "-"},
      {"  İş", "    Yol Bakımı", "2026/4", "%18", "Aktif"},
      {"Firma", "Beta İnşaat", "", "", ""},
      {"  İş", "    Temizlik", "T-1", "%20", "Askıda"},
  };
  EXPECT_EQ(cells, want);
  EXPECT_EQ(RegistrySubtitle(2), "Satır seçince bilgiler aşağıdaki formlara yüklenir.");
  EXPECT_EQ(RegistrySubtitle(0), "Henüz firma yok. Aşağıdaki Firma Bilgileri bölümünden ilk firmayı kaydedin.");
}

// The keys read from the ids alone give BuildRegistry's rows, and the rows
// read by key give its cells; a row gone since the keys were read gives none.
TEST_F(ContractsLogicTest, RegistryKeysAndRowsReadByKeyMatchTheWholeRegistry) {
  int64_t beta = AddCompany("Beta İnşaat");
  int64_t alfa = AddCompany("Alfa Yapı");
  AddCompany("Boş Firma");
  int64_t a1 = AddContract("Yol Bakımı", "Yapım İşi", alfa, "2026/4");
  int64_t a2 = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", alfa, "  ");
  int64_t b1 = AddContract("Temizlik", "Hizmet Alımı", beta, "T-1");
  int64_t orphan = AddContract("Sahipsiz", "Mal Alımı", beta, "S");
  // With no company left, this contract belongs under no heading. Both ways of reading have to
  // leave it out, or the keys and the whole registry would differ in length.
  Run("UPDATE contracts SET company_id = NULL WHERE id = ?", orphan);
  Run("UPDATE contracts SET kdv_rate = '0.185', updated_at = '2026-03-02' WHERE id = ?", a2);
  Run("UPDATE contracts SET status = 'Aktif', updated_at = '2026-03-01' WHERE id = ?", a1);

  const std::vector<RegistryEntry> whole = Registry();
  RegistryKeysRead read = ReadRegistryKeys(store());
  EXPECT_TRUE(read.complete);
  // The count includes the company without works, so it is 3 although two companies have contracts
  // below them.
  EXPECT_EQ(read.company_count, 3u);
  std::vector<RegistryKey> want_keys;
  for (const auto& e : whole) want_keys.push_back(KeyOf(e));
  // Later loops use one index for both lists, so the test stops here if the keys differ in number
  // or order.
  ASSERT_EQ(read.keys, want_keys);

  Feedbacks messages;
  auto entries = ReadRegistryEntries(store(), read.keys, messages);
  ASSERT_EQ(entries.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    ASSERT_TRUE(entries[i].has_value()) << i;
    EXPECT_EQ(RegistryCells(*entries[i]), RegistryCells(whole[i])) << i;
    EXPECT_EQ(KeyOf(*entries[i]), read.keys[i]);
  }
  EXPECT_TRUE(messages.Items().empty());

  // Gone, and moved to another company: neither is the row its key names.
  Run("DELETE FROM contracts WHERE id = ?", b1);
  // The key of a1 still names Alfa. The contract exists, but under Beta, so the pair of ids no
  // longer describes a stored row.
  Run("UPDATE contracts SET company_id = ? WHERE id = ?", beta, a1);
  // The result keeps one slot for each key, so positions still match after rows have gone. Here
  // slots 2 (a1) and 4 (b1) are empty while 0, 1, 3 and 5 are filled.
  entries = ReadRegistryEntries(store(), read.keys, messages);
  for (size_t i = 0; i < read.keys.size(); ++i) {
    const bool gone = read.keys[i].contract_id == b1 || read.keys[i].contract_id == a1;
    EXPECT_EQ(entries[i].has_value(), !gone) << i;
  }
  // The search looks at the given keys and not at the store, so b1 is found although its row was
  // deleted above.
  EXPECT_EQ(FindRegistryKey(read.keys, {beta, b1}), 4);  // Alfa, its two works, Beta, this; Boş Firma last
  // Both ids must match: the keys hold a1 under Alfa, so asking for it under Beta finds nothing.
  EXPECT_EQ(FindRegistryKey(read.keys, {beta, a1}), -1);
}

// Before the save the rows are Alfa (0), İkinci of February (1) and Birinci of January (2). The
// pick is held as a pair of ids because a row number would point to another work once the order
// changes.
TEST_F(ContractsLogicTest, SelectionIsFoundAgainAfterASaveReordersTheRowsAndClearedWhenGone) {
  int64_t co = AddCompany("Alfa");
  int64_t first = AddContract("Birinci", "Yapım İşi", co, "1");
  int64_t second = AddContract("İkinci", "Yapım İşi", co, "2");
  Run("UPDATE contracts SET updated_at = '2026-01-01' WHERE id = ?", first);
  Run("UPDATE contracts SET updated_at = '2026-02-01' WHERE id = ?", second);
  auto before = Registry();
  RegistryKey picked{co, first};
  ASSERT_EQ(FindRegistryRow(before, picked), 2);

  // Saving the first contract again moves it to the top of its company.
  ContractFormValues f = ContractFormFrom(*store::GetContract(store(), first).value());
  // The form was filled from the stored contract, so its identity is unchanged and the save
  // updates that row. The new change time puts it above İkinci of 1 February.
  SaveForm(f);
  auto after = Registry();
  int row = FindRegistryRow(after, picked);
  ASSERT_EQ(row, 1);
  EXPECT_EQ(after[static_cast<size_t>(row)].contract->WorkName, "Birinci");

  // Activation acts on the picked contract, not on whatever now sits at its old index.
  EXPECT_TRUE(ActivateSelected(store(), after, picked).rebuild);
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(first));

  Run("DELETE FROM contracts WHERE id = ?", first);
  EXPECT_EQ(FindRegistryRow(Registry(), picked), -1);
  // A contract id of 0 stands for the company's own row. It is still found after the work is
  // deleted, since the company remains.
  EXPECT_EQ(FindRegistryRow(Registry(), RegistryKey{co, 0}), 0);
}

// Three refusals that must leave the store untouched. A company row gets its own hint, while a
// pick that is no longer in the list is answered as if nothing had been picked.
TEST_F(ContractsLogicTest, ActivationRefusesWithoutAWorkRowSelected) {
  int64_t co = AddCompany("Alfa");
  int64_t c = AddContract("Yol", "Yapım İşi", co, "1");
  auto entries = Registry();
  struct Case {
    const char* name;
    std::optional<RegistryKey> selected;
    std::string answer;
  } cases[] = {
      {"nothing picked yet", std::nullopt, "Önce listeden bir iş seçin."},
      {"company row", RegistryKey{co, 0}, "Firma değil, altındaki işi seçin."},
      {"row gone", RegistryKey{co, c + 100}, "Önce listeden bir iş seçin."},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ActivationOutcome out = ActivateSelected(store(), entries, tc.selected);
    EXPECT_EQ(out.messages.Items(), (Expected{{K::Info, tc.answer}}));
    EXPECT_FALSE(out.rebuild);
  }
  // kNull means that the setting has no value, which shows that the refusals did not write an
  // empty or zero id.
  EXPECT_EQ(Setting("active_contract_id"), store::testing::kNull);
  EXPECT_EQ(Count("work_files"), 0);
  // An empty registry answers the same.
  EXPECT_EQ(ActivateSelected(store(), {}, std::nullopt).messages.Items(),
            (Expected{{K::Info, "Önce listeden bir iş seçin."}}));
}

// The contract has no work file at first, so activation has to make one and then point both
// settings at the pair. Later code needs the active file to belong to the active contract.
TEST_F(ContractsLogicTest, ActivationMakesTheContractAndItsNewFileActive) {
  int64_t co = AddCompany("Alfa");
  int64_t c = AddContract("Yol Bakımı", "Yapım İşi", co, "1");
  ActivationOutcome out = ActivateSelected(store(), Registry(), RegistryKey{co, c});
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Info, "Aktif iş: Yol Bakımı"}}));
  EXPECT_TRUE(out.rebuild);
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(c));
  EXPECT_EQ(SqlOne("SELECT file_no FROM work_files WHERE contract_id = " + std::to_string(c)), "2026/1");
  // The id is looked up through the contract instead of being written out, so this also proves
  // that the active file is the one made for this work.
  EXPECT_EQ(Setting("active_file_id"), SqlOne("SELECT id FROM work_files WHERE contract_id = " + std::to_string(c)));
}

// Whatever fails in the file step, the earlier work stays active whole.
struct FileStepFailure {
  const char* name;
  // Chooses the refused statement: true blocks updates of the table, false blocks inserts.
  bool on_update;
  const char* table;
  // SQL condition for the refusal. "1" holds for any row; a condition on NEW narrows it to certain
  // rows.
  const char* when;
  K kind;
  const char* text;  // how the shown message starts
};

class ActivationFileStepTest : public ContractsLogicTest, public ::testing::WithParamInterface<FileStepFailure> {};

// An earlier work with its own file is made active first. Without it a half-finished switch could
// not be seen, as there would be no old pair of settings to fall back to.
TEST_P(ActivationFileStepTest, ReportsAndLeavesTheEarlierWorkActive) {
  const FileStepFailure& tc = GetParam();
  int64_t co = AddCompany("Alfa");
  int64_t old_work = AddContract("Eski İş", "Yapım İşi", co, "1");
  int64_t old_file = AddWorkFile(old_work, 2026, 1);
  ASSERT_TRUE(store::SetActiveFile(store(), old_file).ok());
  int64_t c = AddContract("Yeni İş", "Yapım İşi", co, "2");
  if (tc.on_update) {
    RefuseUpdates(tc.table, tc.when);
  } else {
    RefuseInserts(tc.table, tc.when);
  }

  ActivationOutcome out = ActivateSelected(store(), Registry(), RegistryKey{co, c});
  const auto& items = out.messages.Items();
  ASSERT_FALSE(items.empty());
  const Feedback& shown = items.back();
  EXPECT_EQ(shown.kind, tc.kind);
  // rfind with position 0 tests whether the text starts with the prefix. An empty prefix fits any
  // text, so for that case the next check is the one that looks at the wording.
  EXPECT_EQ(shown.text.rfind(tc.text, 0), 0u) << shown.text;
  EXPECT_NE(shown.text.find("engel"), std::string::npos) << shown.text;
  // A warning is written to the log first and then shown with the same text. Comparing the whole
  // list also rules out a success message beside it.
  if (tc.kind == K::Warning) {
    EXPECT_EQ(items, (Expected{{K::Log, shown.text}, shown}));
  }
  EXPECT_FALSE(out.rebuild);
  // Both settings must still name the old pair. If the contract had switched alone, the active
  // file would belong to a different work.
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(old_work));
  EXPECT_EQ(Setting("active_file_id"), std::to_string(old_file));
}

// The second case refuses updates because both settings already have rows from the earlier work.
// Its condition names just the file's key, so a write of active_contract_id passes and has to be
// undone. GoogleTest builds test names from the case names, so these must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Steps, ActivationFileStepTest,
                         ::testing::Values(FileStepFailure{"FileCannotBeMade", false, "work_files", "1", K::Warning,
                                                           "Dosya oluşturulamadı: "},
                                           FileStepFailure{"FileCannotBeActivated", true, "app_settings",
                                                           "NEW.key = 'active_file_id'", K::Error, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContractsLogicTest, AFailedContractActivationShowsTheErrorOnly) {
  int64_t co = AddCompany("Alfa");
  int64_t c = AddContract("Yol", "Yapım İşi", co, "1");
  // Nothing has been active yet, so the settings must be inserted and this refusal stops the first
  // write. With an earlier active work the rows would exist and an insert block alone might not be
  // reached.
  RefuseInserts("app_settings");
  ActivationOutcome out = ActivateSelected(store(), Registry(), RegistryKey{co, c});
  ASSERT_EQ(out.messages.Items().size(), 1u);
  EXPECT_EQ(out.messages.Items()[0].kind, K::Error);
  EXPECT_FALSE(out.rebuild);
  // The text passed to Count carries its own WHERE clause. Neither key may be left behind by the
  // failed attempt.
  EXPECT_EQ(Count("app_settings WHERE key IN ('active_contract_id', 'active_file_id')"), 0);
}

TEST_F(ContractsLogicTest, CompanySaveTrimsFindsByNameAndKeepsStoredNotes) {
  // The values go by position, with the name first and the address last. A name of spaces counts
  // as empty and is refused before anything is written.
  CompanySave blank = SaveCompany(store(), {"   ", "1", "", "", "", ""});
  EXPECT_EQ(blank.messages.Items(), (Expected{{K::Error, "Firma adı boş bırakılamaz."}}));
  EXPECT_EQ(Count("companies"), 0);

  CompanySave first = SaveCompany(store(), {" Alfa Yapı ", " 1234567890 ", "0312", "a@b.tr", "Ayşe", " Ankara "});
  EXPECT_EQ(first.messages.Items(),
            (Expected{{K::Log, "Firma kaydedildi: Alfa Yapı"},
                      {K::Info,
                       "Firma kaydedildi.\n\nŞimdi aşağıdaki \"İş / Sözleşme Bilgileri\" bölümünden bu firmaya iş "
                       "tanımlayabilirsiniz."}}));
  EXPECT_EQ(first.name, "Alfa Yapı");
  // The form has no notes field, so the note is put in by SQL. The next save must not wipe it.
  Run("UPDATE companies SET notes = 'önemli not'");

  // The same name updates the same row. Empty entries do overwrite: the phone 0312 and the email
  // become empty, while the notes survive because the form does not hold them.
  SaveCompany(store(), {"Alfa Yapı", "999", "", "", "", "İzmir"});
  EXPECT_EQ(Sql("SELECT name, tax_no, phone, email, address, notes FROM companies"),
            (store::testing::RawRows{{"Alfa Yapı", "999", "", "", "İzmir", "önemli not"}}));

  // A changed name registers a further company and leaves the first as it was.
  SaveCompany(store(), {"Alfa Yapı A.Ş.", "999", "", "", "", ""});
  // The tax number is the same for both rows, which shows that a company is recognised by its
  // name.
  EXPECT_EQ(Sql("SELECT name FROM companies ORDER BY name"),
            (store::testing::RawRows{{"Alfa Yapı"}, {"Alfa Yapı A.Ş."}}));
}

// The entry is a percentage and the store holds a fraction: "18,5" is stored as 0.185 and shown as
// 18,5 again. A percent sign in front and outer spaces are accepted, and an empty entry gives 20
// %.
TEST_F(ContractsLogicTest, ContractFormReadsTheVATEntryAsAPercentage) {
  struct Case {
    std::string typed, stored, shown, error;
  } cases[] = {
      {"%18", "0.18", "18", ""},
      {" 18 ", "0.18", "18", ""},
      {"18", "0.18", "18", ""},
      {"18,5", "0.185", "18,5", ""},
      {"", "0.2", "20", ""},
      {"0", "0", "20", ""},  // the store reads a zero rate as 20 %
      {"101", "", "", "KDV oranı 0 ile 100 arasında olmalıdır."},
      {"-1", "", "", "KDV oranı 0 ile 100 arasında olmalıdır."},
      {"1.2.3", "", "", "Geçersiz yüzde değeri: 1.2.3"},
  };
  int n = 0;
  for (const auto& tc : cases) {
    SCOPED_TRACE("VAT entry '" + tc.typed + "'");
    // A new work name for each entry makes each accepted save an insert. Under one shared name the
    // saves would update a single row, and the count would say nothing about refusals.
    ContractFormValues f = Form("Alfa", "İş " + std::to_string(++n));
    f.kdv_rate = tc.typed;
    int64_t before = Count("contracts");
    ContractSave saved = SaveContract(store(), f, false);
    if (!tc.error.empty()) {
      EXPECT_EQ(saved.messages.Items(), (Expected{{K::Error, tc.error}}));
      EXPECT_EQ(Count("contracts"), before);
      // A refused save has no contract id, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(saved.contract_id);
    EXPECT_EQ(Column("contracts", "kdv_rate", *saved.contract_id), tc.stored);
    auto c = store::GetContract(store(), *saved.contract_id);
    EXPECT_EQ(ContractFormFrom(**c).kdv_rate, tc.shown);
    EXPECT_EQ(VATPercentText(**c), "%" + tc.shown);
  }
}

// The contract amount is read the Turkish way and stored in the form every
// reader of the statement header reads the same; another writing is refused.
TEST_F(ContractsLogicTest, ContractAmountIsReadAsTypedAndStoredWithItsDecimals) {
  // A dot groups thousands and a comma starts the decimals. "1.250" is therefore one thousand two
  // hundred fifty and gains ",00", while "1250000,5" already has decimals and stays as typed. A
  // blank entry is stored as empty.
  struct Case {
    const char *typed, *stored;
  } stored[] = {{"1.250.000", "1.250.000,00"}, {"1250000,5", "1250000,5"}, {"1.250", "1.250,00"}, {" ", ""}};
  for (const auto& c : stored) {
    SCOPED_TRACE(c.typed);
    // All four saves share one identity, so they update a single contract. The blank entry at the
    // end must replace the amount stored just before it.
    ContractFormValues f = Form("Alfa", "Yol Bakımı", "2026/4");
    f.contract_amount = c.typed;
    ContractSave saved = SaveContract(store(), f, false);
    ASSERT_TRUE(saved.contract_id);
    EXPECT_FALSE(saved.amount_refused);
    EXPECT_EQ((**store::GetContract(store(), *saved.contract_id)).ContractAmount, c.stored);
  }
  const int64_t before = Count("contracts");
  // In the first two, a dot is followed by two digits, which is no group of thousands. The third
  // has two commas. Guessing could change the amount a hundredfold or more, so the save is
  // refused.
  for (const char* typed : {"1.250.000.00", "1250000.00", "1,250,000"}) {
    SCOPED_TRACE(typed);
    ContractFormValues f = Form("Alfa", "Başka İş", "2026/5");
    f.contract_amount = typed;
    ContractSave refused = SaveContract(store(), f, false);
    EXPECT_EQ(refused.messages.Items(),
              (Expected{{K::Error, std::string("Sözleşme Bedeli okunamadı: \"") + typed +
                                       "\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."}}));
    // The flag lets a caller tell this refusal from the others without reading the message.
    EXPECT_TRUE(refused.amount_refused);
    EXPECT_FALSE(refused.contract_id);
    EXPECT_EQ(Count("contracts"), before);
  }
}

TEST_F(ContractsLogicTest, ContractSaveStoresTrimmedTextsAsTypedAndFindsTheContractByIdentity) {
  ContractFormValues blank = Form("Alfa", "  ");
  EXPECT_EQ(SaveContract(store(), blank, false).messages.Items(), (Expected{{K::Error, "İşin adı boş bırakılamaz."}}));
  EXPECT_EQ(Count("contracts"), 0);

  // The outer spaces test two things: the stored texts must lose them, and the second save of this
  // same form must still find the contract.
  ContractFormValues f = Form(" Alfa ", " Yol Bakımı ", " 2026/4 ");
  f.hakedis_type = "Yapım İşi";
  f.contract_date = "2026-05-01";
  // The two dates are written differently on purpose: the save trims them but does not bring them
  // to one form. The stamp tax rate also stays as typed, unlike the VAT rate.
  f.tender_date = " 01.04.2026 ";
  f.contract_amount = "1.250.000,00";
  f.project_no = "P-7";
  f.stamp_tax_rate = "0,948";
  f.contract_vat_mode = "KDV Dahil";
  f.status = "Askıda";
  ContractSave saved = SaveContract(store(), f, false);
  EXPECT_EQ(saved.messages.Items(),
            (Expected{{K::Log, "Sözleşme kaydedildi: Yol Bakımı"}, {K::Info, "Sözleşme kaydedildi."}}));
  ASSERT_TRUE(saved.contract_id);
  auto c = **store::GetContract(store(), *saved.contract_id);
  EXPECT_EQ(c.CompanyName, "Alfa");
  EXPECT_EQ(c.ContractNo, "2026/4");
  EXPECT_EQ(c.ContractDate, "2026-05-01");
  EXPECT_EQ(c.TenderDate, "01.04.2026");
  EXPECT_EQ(c.ContractAmount, "1.250.000,00");
  EXPECT_EQ(c.StampTaxRate, "0,948");
  EXPECT_EQ(c.ContractAmountVATMode, "KDV Dahil");
  EXPECT_EQ(c.Status, "Askıda");
  EXPECT_EQ(ContractFormFrom(c).hakedis_type, "Yapım İşi");
  EXPECT_EQ(Setting("active_contract_id"), store::testing::kNull);

  // The same identity again updates; a changed work name is a second contract.
  EXPECT_EQ(SaveContract(store(), f, false).contract_id, saved.contract_id);
  f.work_name = "Yol Bakımı 2";
  // Company and number are unchanged, so the work name alone is enough to make a new contract. The
  // first one must keep its old name.
  EXPECT_NE(SaveContract(store(), f, false).contract_id, saved.contract_id);
  EXPECT_EQ(Count("contracts"), 2);
  EXPECT_EQ(Column("contracts", "work_name", *saved.contract_id), "Yol Bakımı");

  // A blank contractor files the work under "Tanımsız Firma".
  ContractSave orphan = SaveContract(store(), Form(" ", "Sahipsiz"), false);
  EXPECT_EQ(store::GetContract(store(), *orphan.contract_id).value()->CompanyName, "Tanımsız Firma");
}

// A stored choice is matched to the list without regard to case, so "yapım işi" selects "Yapım
// İşi". A stored value that is not in the list selects a fixed fallback, whatever was loaded
// before it.
TEST_F(ContractsLogicTest, LoadingAContractSetsEverySelectFromThatContract) {
  int64_t co = AddCompany("Alfa");
  int64_t known = AddContract("Bilinen", "yapım işi", co, "1");
  Run("UPDATE contracts SET status = 'Tamamlandı', contract_amount_vat_mode = 'KDV Dahil' WHERE id = ?", known);
  int64_t odd = AddContract("Yabancı", "Özel Tür", co, "2");
  Run("UPDATE contracts SET status = 'Devam Ediyor', contract_amount_vat_mode = 'Belirsiz' WHERE id = ?", odd);

  ContractFormValues a = ContractFormFrom(**store::GetContract(store(), known));
  EXPECT_EQ(a.hakedis_type, "Yapım İşi");
  EXPECT_EQ(a.status, "Tamamlandı");
  EXPECT_EQ(a.contract_vat_mode, "KDV Dahil");

  // Loaded right after the first one: no choice of the first survives.
  ContractFormValues b = ContractFormFrom(**store::GetContract(store(), odd));
  EXPECT_EQ(b.hakedis_type, "Akaryakıt Mal Alımı");
  EXPECT_EQ(b.status, "Aktif");
  EXPECT_EQ(b.contract_vat_mode, "KDV Hariç");
  EXPECT_EQ(b.work_name, "Yabancı");

  // Clearing keeps the status and the VAT mode of the form it is given. The comparison with a
  // fresh form shows that the other fields return to their defaults, the kind of work included.
  ContractFormValues cleared = ClearedContractForm(a);
  ContractFormValues want;
  want.status = "Tamamlandı";
  want.contract_vat_mode = "KDV Dahil";
  EXPECT_EQ(cleared, want);
  EXPECT_EQ(ContractAmountHint(), "Örn: 1.250.000,00");
}

TEST_F(ContractsLogicTest, SaveAndActivateMakesTheWorkAndItsFileActive) {
  ContractSave saved = SaveContract(store(), Form("Alfa", "Yol Bakımı", "1"), true);
  ASSERT_TRUE(saved.contract_id);
  EXPECT_EQ(saved.messages.Items(),
            (Expected{{K::Log, "Sözleşme kaydedildi: Yol Bakımı"},
                      {K::Info,
                       "Sözleşme kaydedildi ve aktif çalışma dosyası hazırlandı.\n\nFiyatları aşağıdaki \"İş "
                       "Kalemleri\" bölümünden girin."}}));
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(*saved.contract_id));
  EXPECT_EQ(Setting("active_file_id"),
            SqlOne("SELECT id FROM work_files WHERE contract_id = " + std::to_string(*saved.contract_id)));

  // With the file step failing the contract stays saved, without a success text, and the earlier work stays
  // active whole.
  const std::string first_file = Setting("active_file_id");
  RefuseInserts("work_files");
  ContractSave second = SaveContract(store(), Form("Alfa", "Köprü", "2"), true);
  ASSERT_TRUE(second.contract_id);
  // The contract is saved before the file step runs, so its log entry comes first and is not taken
  // back. The warning comes last, being what the user is shown.
  ASSERT_EQ(second.messages.Items().size(), 3u);
  EXPECT_EQ(second.messages.Items()[0], (Feedback{K::Log, "Sözleşme kaydedildi: Köprü"}));
  EXPECT_EQ(second.messages.Items()[2].kind, K::Warning);
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(*saved.contract_id));
  EXPECT_EQ(Setting("active_file_id"), first_file);
}

}  // namespace
}  // namespace zorvet::ui::testing
