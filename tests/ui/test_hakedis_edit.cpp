// Reopening a saved statement: the record and its contract, the work file of
// that contract, the form filled from the record, and its export.
#include <gtest/gtest.h>

#include <map>

#include "store/hakedis_records.hpp"
#include "ui/hakedis_fixture.hpp"

namespace zorvet::ui::hakedis::testing {
namespace {

// Statements are stored as raw rows, loaded back by id and opened as editing sessions, and the
// form, selected period, autosave text and logs are then compared with what the columns and the
// payload held. Record needs a contract to exist first, because the row takes the fixture's
// contract_id. Edit loads the record, opens it and builds its rows, leaving the results in the
// form, rows, entries and session shared by the fixture, which later calculations and exports use.
// A second Edit in the same test replaces all of them.
class EditTest : public FlowTest {
 public:
  // A statement of the current contract stored with the payload text.
  int64_t Record(const std::string& number, const std::string& start, const std::string& end,
                 const std::string& payload, const std::string& invoice_no = "F-1") {
    // The values are pasted between single quotes, so none of them may contain an apostrophe. A
    // raw insert also lets a test store a payload that is not JSON or a period start that is no
    // date.
    store::testing::Raw(path(),
                        "INSERT INTO hakedis_records (contract_id, contract_no, hakedis_no, period_start, "
                        "period_end, report_date, invoice_no, contractor_name, status, payload, created_at, "
                        "updated_at) VALUES (" +
                            std::to_string(contract_id) + ", 'S-1', '" + number + "', '" + start + "', '" + end +
                            "', '05.04.2026', '" + invoice_no +
                            "', 'Kayıtlı Yüklenici', "
                            "'Excel Oluşturuldu', '" +
                            payload + "', 'x', 'x')");
    // The newest row is taken to be the one with the highest id, which holds while ids only grow.
    return std::stoll(SqlOne("SELECT MAX(id) FROM hakedis_records"));
  }
  // The record must load, since the result is dereferenced right after the check. Passing
  // std::nullopt opens the statement without a work file. The returned reference is good until the
  // next Edit, which replaces the session.
  Session& Edit(int64_t record_id, std::optional<store::WorkFile> file) {
    auto found = LoadRecordToEdit(TestHost(), record_id);
    EXPECT_TRUE(found);
    Opened opened = OpenSavedStatement(TestHost(), *found, std::move(file));
    title = opened.title;
    autosave = opened.autosave;
    // The form has to be in place before BuildRows, which takes it as input. Entries are a copy of
    // the rows' own, so a test can type into them and leave rows as opened.
    form = opened.form;
    session = std::make_unique<Session>(TestHost(), opened.ctx);
    rows = session->BuildRows(form);
    entries = rows.entries;
    return *session;
  }
  std::string title;
  // Without a value when the payload had nothing to restore or could not be read; the session then
  // shows its own "not saved yet" text.
  std::optional<std::string> autosave;
};

TEST_F(EditTest, MissingRecordOrContractIsAWarning) {
  FuelContract();
  EXPECT_FALSE(LoadRecordToEdit(TestHost(), 999));
  EXPECT_EQ(TestHost().Only().text, "Hakediş kaydı bulunamadı.");
  int64_t id = Record("1", "01.03.2026", "31.03.2026", "{}");
  // The table holds one record here. Clearing its contract_id leaves the record findable, so the
  // second load gets past the first warning and stops at the contract.
  store::testing::Raw(path(), "UPDATE hakedis_records SET contract_id = NULL");
  EXPECT_FALSE(LoadRecordToEdit(TestHost(), id));
  EXPECT_EQ(TestHost().Only().text, "Bu hakedişin bağlı olduğu iş / sözleşme bulunamadı.");
}

TEST_F(EditTest, FuelRecordSetsTheSharedPeriodTitleFormAndRows) {
  FuelContract();
  MarchMotorin();
  store::WorkFile file = MakeFile(contract_id);
  // January is selected first, so the March period checked below can only have come from the
  // record.
  TestHost().SelectPeriod("01.01.2026", "31.01.2026");
  // The payload mixes JSON numbers and strings. The rate is a fraction, so 0.18 fills the form as
  // "18", while the litres of the one row come back as its entry "750". The contractor and the
  // report date are absent from the payload and come from the columns.
  int64_t id = Record("3", "01.03.2026", "31.03.2026",
                      R"({"kdv_rate":0.18,"invoice_no":"","idare_name":"Kayıtlı İdare","invoice_amount":1200000,)"
                      R"("sgk_deduction":"12,50","rows":[{"start_date":"2026-03-01","end_date":"2026-03-31",)"
                      R"("yakit_tipi":"Motorin","liters":"750"}]})");
  Edit(id, file);
  EXPECT_EQ(title, "Hakediş Düzenle: 3 - Zorvet");
  EXPECT_EQ(TestHost().selection.Period(), (core::Period{{2026, 3, 1}, {2026, 3, 31}}));
  EXPECT_EQ(form[Field::HakedisNo], "3");
  EXPECT_EQ(form[Field::VAT], "18");
  EXPECT_EQ(form[Field::InvoiceNo], "F-1");  // an empty payload value keeps the column's
  EXPECT_EQ(form[Field::InvoiceAmount], "1200000");
  EXPECT_EQ(form[Field::Idare], "Kayıtlı İdare");
  EXPECT_EQ(form[Field::Contractor], "Kayıtlı Yüklenici");
  EXPECT_EQ(form[Field::ReportDate], "05.04.2026");
  EXPECT_EQ(form[Field::SgkDeduction], "12,50");
  EXPECT_EQ(autosave.value_or(""), "Kayıtlı hakediş düzenleniyor: 3 (01.03.2026 - 31.03.2026)");
  EXPECT_EQ(rows.entries, (std::vector<std::string>{"750"}));
  EXPECT_EQ(TestHost().logs.back(), "Hakediş düzenlemeye açıldı: 3");
}

// A record stored before the typed reader opens with the amounts it was
// calculated on: "1.250" then counted 1,25 TL, and a calculation now does too.
TEST_F(EditTest, StoredHeaderAmountsOpenWithTheFiguresTheyWereCalculatedOn) {
  FuelContract();
  MarchMotorin();
  store::WorkFile file = MakeFile(contract_id);
  // Stored text is read with the point as the decimal mark unless a comma is present: "1.250"
  // becomes 1,25, "12.5" becomes 12,50 and "1.250,00" stays 1250. "1.250.000" has two points, is
  // no number that way and opens as 0,00.
  int64_t id = Record("4", "01.03.2026", "31.03.2026",
                      R"({"kdv_rate":"0.2","machine_rental_deduction":"1.250","delay_penalty":"1.250.000",)"
                      R"("sgk_deduction":"1.250,00","other_deduction":"12.5","stamp_tax_rate":"0.948",)"
                      R"("rows":[{"start_date":"2026-03-01","end_date":"2026-03-31","yakit_tipi":"Motorin",)"
                      R"("liters":"750"}]})");
  Edit(id, file);
  EXPECT_EQ(form[Field::MachineRental], "1,25");
  EXPECT_EQ(form[Field::DelayPenalty], "0,00");  // read then as nothing
  EXPECT_EQ(form[Field::SgkDeduction], "1.250,00");
  EXPECT_EQ(form[Field::OtherDeduction], "12,50");
  EXPECT_EQ(form[Field::StampTaxRate], "0,948");
  // The reopened text goes through the calculation's own reading, so "1,25" must give 1,25 TL
  // again and not a thousand times as much.
  auto summary = session->Calculate(form, entries, false);
  ASSERT_TRUE(summary) << (TestHost().shown.empty() ? "" : TestHost().shown.back().text);
  std::map<std::string, std::string> lines;
  for (const SummaryLine& l : session->Summary()) lines[l.label] = l.amount;
  EXPECT_EQ(lines["H - İdare Makinesi / Araç Kirası"], "1,25 TL");
  EXPECT_EQ(lines["H - SGK Kesintisi"], "1.250,00 TL");
  // A zero deduction gets no summary line. The check uses count because operator[] would add the
  // missing label to the map.
  EXPECT_EQ(lines.count("H - Gecikme Cezası"), 0u);
}

TEST_F(EditTest, EmptyOrBrokenPayloadKeepsColumnsAndDefaults) {
  FuelContract();
  struct Case {
    const char* payload;
    bool logged;
  };
  int n = 10;
  // This is well-formed JSON, but 300 arrays deep; it is expected to be reported as unreadable
  // just like broken text. The string must outlive the cases, which keep only a pointer to its
  // characters.
  std::string deep = R"({"a":)" + std::string(300, '[') + std::string(300, ']') + "}";
  for (const Case& c :
       std::vector<Case>{{"{}", false}, {"", false}, {"{kırık", true}, {"[1]", true}, {deep.c_str(), true}}) {
    SCOPED_TRACE(c.payload);
    // Otherwise a line logged for an earlier payload would count for this one.
    TestHost().logs.clear();
    // Records of earlier cases stay in the table, so each case gets its own number, from 11 to 15.
    int64_t id = Record(std::to_string(++n), "01.03.2026", "31.03.2026", c.payload);
    Edit(id, std::nullopt);
    EXPECT_FALSE(autosave);
    EXPECT_EQ(session->AutosaveText(), "Henüz kaydedilmedi");
    EXPECT_EQ(form[Field::VAT], "20");
    EXPECT_EQ(form[Field::InvoiceNo], "F-1");
    bool found = false;
    // Only the start of the line is compared, since the text after the colon depends on the
    // payload.
    for (const std::string& l : TestHost().logs) found |= l.rfind("Hakediş kaydının içeriği okunamadı: ", 0) == 0;
    EXPECT_EQ(found, c.logged);
  }
}

TEST_F(EditTest, WorkRecordPeriodMovesTheSelectionUnlessItDoesNotRead) {
  WorkContract();
  WorkItem(contract_id, "Kazı", "10");
  int64_t id = Record("2", "01.02.2026", "28.02.2026", R"({"kdv_rate":"0.2"})");
  Edit(id, std::nullopt);
  EXPECT_EQ(TestHost().selection.Period(), (core::Period{{2026, 2, 1}, {2026, 2, 28}}));
  EXPECT_EQ(form[Field::PeriodStart], "01.02.2026");
  EXPECT_EQ(form[Field::PeriodEnd], "28.02.2026");
  EXPECT_EQ(session->PeriodLine(form), "Dönem: 01.02.2026 - 28.02.2026");

  // A recorded period that is no date leaves the selection alone and shows as recorded.
  TestHost().SelectPeriod("01.03.2026", "31.03.2026");
  // Only the start is unreadable. The valid end date is not applied on its own either: the period
  // moves as a whole or stays.
  int64_t odd = Record("3", "Şubat başı", "28.02.2026", R"({"kdv_rate":"0.2"})");
  Edit(odd, std::nullopt);
  EXPECT_EQ(TestHost().selection.StartText(), "01.03.2026");
  EXPECT_EQ(form[Field::PeriodStart], "Şubat başı");
  EXPECT_EQ(form[Field::PeriodEnd], "28.02.2026");
}

TEST_F(EditTest, EditingUsesTheWorkFileOfTheRecordsOwnContract) {
  FuelContract("OWN");
  // The next FuelContract overwrites contract_id, so the first contract's id is kept here.
  int64_t own = contract_id;
  store::WorkFile own_file = MakeFile(own);
  FuelContract("ACTIVE");
  store::WorkFile active_file = MakeFile(contract_id);
  // Stands for the step that supplies the active contract's file. It could answer in all three
  // calls below, so a wrong fallback to the active file would show.
  auto ensure_active = [&] { return std::optional<store::WorkFile>(active_file); };
  // Another contract is active: the statement's own contract's file, never the active one.
  auto chosen = EditingWorkFile(store(), own, contract_id, ensure_active);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->ID, own_file.ID);
  // Its own contract is active: the active file.
  chosen = EditingWorkFile(store(), contract_id, contract_id, ensure_active);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->ID, active_file.ID);
  // A contract without a file: none.
  store::Contract bare = DenizContract().Fuel().Number("BARE").AddAndRead(store());
  EXPECT_FALSE(EditingWorkFile(store(), bare.ID, contract_id, ensure_active));
}

TEST_F(EditTest, ExportRewritesTheRecordWithoutAskingUnlessTheNumberChanged) {
  FuelContract();
  MarchMotorin();
  store::WorkFile file = MakeFile(contract_id);
  int64_t id = Record("3", "01.03.2026", "31.03.2026", R"({"kdv_rate":"0.2"})");
  // For a new statement, a used number or a period already held by another number would raise a
  // question. Editing number 3 meets both and must still ask nothing.
  Record("2", "01.03.2026", "31.03.2026", "{}");  // the same period under another number
  Record("4", "01.04.2026", "30.04.2026", "{}");
  Edit(id, file);
  entries[0] = "100";
  auto plan = session->BeginWorkbook(form, entries);
  ASSERT_TRUE(plan);
  EXPECT_FALSE(plan->question);
  ASSERT_TRUE(session->WriteWorkbook(*plan, dir_ / "hakedis.xlsx"));
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_records WHERE hakedis_no = '3'"), "1");
  EXPECT_EQ(SqlOne("SELECT status FROM hakedis_records WHERE hakedis_no = '3'"), "Excel Oluşturuldu");
  // The three records from the setup: the export updated number 3 in place and added none.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_records"), "3");

  // Changed to a number another statement holds: the new statement's question.
  form[Field::HakedisNo] = "4";
  plan = session->BeginWorkbook(form, entries);
  ASSERT_TRUE(plan);
  EXPECT_NE(plan->question.value_or("").find("Mevcut kayıt güncellensin mi?"), std::string::npos);
}

}  // namespace
}  // namespace zorvet::ui::hakedis::testing
