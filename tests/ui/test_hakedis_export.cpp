// The workbook: its confirmations, the written file and its registration;
// the PDF alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "store/hakedis_records.hpp"
#include "support/xlsx_reader.hpp"
#include "ui/hakedis_fixture.hpp"

namespace zorvet::ui::hakedis::testing {
namespace {

// A statement is exported in two steps: BeginWorkbook calculates, stores a draft and returns a
// plan with the file name and perhaps a question, then WriteWorkbook writes the file and registers
// it. The tests follow the registration into the statement record, operations, versions, calendar
// and work file, and check what is left when a step fails. The record comes first and stops the
// rest if it cannot be saved; later failures are reported but stop nothing. A PDF goes through
// BeginPdf and WritePdf and registers nothing.
constexpr const char* kUsedNumber =
    "Bu iş/sözleşme için bu hakediş numarası daha önce kullanılmış. Devam ederseniz bu numaralı mevcut hakediş kaydı "
    "yeni hesaplamayla değiştirilir; yeni bir kayıt oluşmaz.\n\nMevcut kayıt güncellensin mi?";

class ExportTest : public FlowTest {
 public:
  // Puts an archive service on the host. Tests that skip this call get no version and no calendar
  // event. A failed assertion here returns from the helper alone, not from the test.
  void WithArchive() {
    auto a = store::NewArchive(store(), dir_.path());
    ASSERT_TRUE(a.ok()) << a.error().Text();
    TestHost().archive = std::move(*a);
  }
  // A stored statement of the contract for the period (under the contract
  // number given, else the contract's).
  void Stored(const std::string& number, const std::string& start, const std::string& end,
              const std::string& contract_no = "") {
    core::Meta header;
    if (!contract_no.empty()) header.Set("contract_no", contract_no);
    header.Set("start_date", start);
    header.Set("end_date", end);
    // One row that adds up: 10 litres at 48 make 480. The statement goes through the store's own
    // calculation, so later statements can find its totals as history.
    core::Row row;
    row.Set("liters", "10");
    row.Set("contract_price", "48");
    row.Set("contract_amount", "480");
    auto saved = store::CalculateAndSaveHakedisRecord(store(), contract_id, number, header, {row}, "Onaylandı", "");
    ASSERT_TRUE(saved.ok()) << saved.error().Text();
  }
  // Takes everything after FROM, so a WHERE clause can follow the table name.
  int64_t Count(const std::string& from_where) { return std::stoll(SqlOne("SELECT COUNT(*) FROM " + from_where)); }
  // The user's chosen place, kept apart from history_reports, where the archive copies go.
  std::filesystem::path Out(const std::string& name) { return dir_ / "exports" / name; }
  // Needs an open session with at least one row, since at(0) throws on empty entries. It only
  // prepares the plan; a question in it is left to the caller to answer before WriteWorkbook.
  std::optional<WorkbookPlan> Begin(const std::string& number, const std::string& liters = "100") {
    form[Field::HakedisNo] = number;
    entries.at(0) = liters;
    return session->BeginWorkbook(form, entries);
  }
};

TEST_F(ExportTest, WorkbookIsArchivedRecordedLoggedVersionedAndPutInTheCalendar) {
  WithArchive();
  FuelSession();
  int64_t file_id = session->Context().FileID();
  auto plan = Begin("3");
  ASSERT_TRUE(plan);
  // The name is built from the number and both period dates, with the dots of the dates turned
  // into dashes.
  EXPECT_EQ(plan->file_name, "hakedis_3_01-03-2026_31-03-2026.xlsx");
  EXPECT_FALSE(plan->question);
  auto done = session->WriteWorkbook(*plan, Out(plan->file_name));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->failures.empty());

  // The archive copy has the export's name behind a date and time prefix. Its exact value can be
  // expected only because the fixture's clock stands still.
  std::filesystem::path archived = dir_ / "history_reports" / "20260314_090507_hakedis_3_01-03-2026_31-03-2026.xlsx";
  EXPECT_TRUE(std::filesystem::exists(Out(plan->file_name)));
  EXPECT_TRUE(std::filesystem::exists(archived));
  // From here on the records point to the archive copy, not to the file the user chose, which may
  // later be moved or deleted.
  EXPECT_EQ(done->recorded_path, archived);
  // Joining with || also proves that no column is NULL, because a single NULL would make the whole
  // result NULL.
  EXPECT_EQ(SqlOne("SELECT status || '|' || file_path || '|' || file_id FROM hakedis_records WHERE hakedis_no = '3'"),
            "Excel Oluşturuldu|" + archived.string() + "|" + std::to_string(file_id));
  // The draft left by BeginWorkbook takes the record's status once the workbook is written.
  EXPECT_EQ(SqlOne("SELECT status FROM hakedis_drafts WHERE hakedis_no = '3'"), "Excel Oluşturuldu");
  EXPECT_EQ(SqlOne("SELECT title || '|' || file_path FROM operations WHERE operation_type = 'hakedis_report'"),
            "Aylık Hakediş / Ödeme İcmali | No: 3 | 01.03.2026 - 31.03.2026|" + archived.string());

  auto versions = TestHost().archive->ListVersions("", 0);
  ASSERT_TRUE(versions.ok());
  ASSERT_EQ(versions->size(), 1u);
  EXPECT_EQ((*versions)[0].SourceAction, "Excel hakediş raporu oluşturuldu");
  auto events = TestHost().archive->ListCalendarEvents("", "");
  ASSERT_TRUE(events.ok());
  ASSERT_EQ(events->size(), 1u);
  const store::CalendarEvent& e = (*events)[0];
  EXPECT_EQ(e.EventDate, "2026-04-01");  // the day after the period: the blank report date's default
  EXPECT_EQ(e.Title, "3 no.lu hakediş raporu oluşturuldu");
  EXPECT_EQ(e.EventType, "Hakediş Raporu");
  EXPECT_EQ(e.Status, "Tamamlandı");
  EXPECT_EQ(e.Notes, archived.filename().string());
  EXPECT_EQ(e.FileID, file_id);
  EXPECT_EQ(e.HakedisNo, "3");

  EXPECT_EQ(SqlOne("SELECT last_section || '|' || status || '|' || last_action || '|' || current_hakedis_no "
                   "FROM work_files"),
            "Hakediş Raporu|Onay Bekliyor|Excel hakediş raporu oluşturuldu|3");
  Shown s = TestHost().Only();
  EXPECT_EQ(s.kind, "info");
  EXPECT_EQ(s.text, "Hakediş Excel raporu oluşturuldu ve geçmiş işlemlere kaydedildi.");
  // The log names the path the user chose, while the records hold the archived one.
  EXPECT_EQ(TestHost().logs.back(), "Hakediş Excel raporu kaydedildi: " + Out(plan->file_name).string());
  // The whole registration, with its many writes, announces a single change of the store.
  EXPECT_EQ(TestHost().store_changes, 1);
}

TEST_F(ExportTest, AFailedArchiveCopyIsLoggedAndTheWrittenFileIsRecorded) {
  FuelSession();
  // A file where the archive folder belongs: the copy cannot make its folder.
  const std::filesystem::path blocked = dir_ / "history_reports";
  // A regular file now holds the folder's name, so creating the folder must fail while the export
  // itself can still be written.
  std::ofstream(blocked) << "not a folder";
  auto plan = Begin("3");
  ASSERT_TRUE(plan);
  const std::filesystem::path written = Out(plan->file_name);
  auto done = session->WriteWorkbook(*plan, written);
  ASSERT_TRUE(done);

  // With no copy to point to, the record and the operation fall back to the user's own file.
  EXPECT_EQ(done->recorded_path, written);
  EXPECT_EQ(SqlOne("SELECT file_path FROM hakedis_records WHERE hakedis_no = '3'"), written.string());
  EXPECT_EQ(SqlOne("SELECT file_path FROM operations WHERE operation_type = 'hakedis_report'"), written.string());
  // The text ends at the last colon because the system's own reason follows it; the log line is
  // therefore matched by its beginning.
  const std::string logged = "Hakediş raporu arşive kopyalanamadı: klasör oluşturulamadı: " + blocked.string() + ": ";
  const auto& logs = TestHost().logs;
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.rfind(logged, 0) == 0; }))
      << ::testing::PrintToString(logs);
  // The copy's failure is not the user's: the export reads as done.
  EXPECT_EQ(TestHost().Only().text, "Hakediş Excel raporu oluşturuldu ve geçmiş işlemlere kaydedildi.");
}

// A deduction typed "1.250" is one thousand two hundred fifty lira in the
// written workbook as in the summary.
TEST_F(ExportTest, DeductionTypedWithAGroupReachesTheWorkbookInFull) {
  FuelSession();
  form[Field::MachineRental] = "1.250";
  auto plan = Begin("4");
  ASSERT_TRUE(plan);
  // The point is a group mark in typed text: 1250, not 1.25. A stored payload value of the same
  // spelling is read the other way when it is reopened.
  EXPECT_EQ(plan->summary.DeductionAmount, core::Decimal(1250));
  ASSERT_TRUE(session->WriteWorkbook(*plan, Out(plan->file_name)));
  std::string error;
  auto book = zorvet::testing::ReadXlsx(Out(plan->file_name), &error);
  ASSERT_TRUE(book) << error;
  int found = 0;
  for (const auto& sheet : book->sheets) {
    for (const auto& [ref, cell] : sheet.cells) {
      if (cell.text != "Toplam Kesinti Tutarı") continue;
      ++found;
      // Cuts the row number out of the cell reference: a label found in B27 gives "27", and the
      // amount is then read from E27 on the same sheet.
      const std::string row = ref.substr(ref.find_first_of("0123456789"));
      EXPECT_DOUBLE_EQ(sheet.number("E" + row), 1250.0) << sheet.name;
    }
  }
  // Without this count, a workbook lacking the label would pass with nothing compared.
  EXPECT_GT(found, 0);
}

TEST_F(ExportTest, WithoutArchiveServiceOrWorkFile) {
  struct Case {
    bool archive;
    bool file;
    // Rows expected after each case; events_with_file counts only events that carry a file id.
    int64_t versions, events, events_with_file;
  };
  int n = 0;
  // Both cases share one host and one store. The case without an archive must come first, because
  // the service set for the second would stay on the host.
  for (const Case& c : std::vector<Case>{{false, true, 0, 0, 0}, {true, false, 1, 1, 0}}) {
    SCOPED_TRACE(n);
    if (c.archive) WithArchive();
    // A contract of its own lets each case export number 1 without meeting the other's record.
    FuelSession(c.file, "C-" + std::to_string(++n));
    auto plan = Begin("1");
    ASSERT_TRUE(plan);
    // Both plans suggest the same file name, so the case number goes in front to keep the files
    // apart.
    ASSERT_TRUE(session->WriteWorkbook(*plan, Out(std::to_string(n) + plan->file_name)));
    EXPECT_EQ(TestHost().Only().kind, "info");
    std::string mine = " WHERE contract_id = " + std::to_string(contract_id);
    EXPECT_EQ(Count("hakedis_records" + mine), 1);
    // Operations are not filtered by contract here, so the count grows with the cases: 1 after the
    // first, 2 after the second.
    EXPECT_EQ(Count("operations WHERE operation_type = 'hakedis_report' AND title LIKE '%No: 1 |%'"), n);
    EXPECT_EQ(Count("hakedis_versions" + mine), c.versions);
    EXPECT_EQ(Count("calendar_events"), c.events);
    EXPECT_EQ(Count("calendar_events WHERE file_id IS NOT NULL"), c.events_with_file);
    // Swaps the six characters " WHERE" for " AND", turning " WHERE contract_id = 5" into " AND
    // contract_id = 5". It works on a copy because replace changes its string.
    EXPECT_EQ(Count("work_files WHERE status = 'Onay Bekliyor'" + std::string(mine).replace(0, 6, " AND")),
              c.file ? 1 : 0);
  }
}

TEST_F(ExportTest, NumberAndPeriodConfirmations) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> stored;  // number, start
    std::string exported;
    std::string question;  // "" for none
  };
  // The question for exporting number 3 when number 2 already covers March. Saving the same period
  // twice would count it twice in the running total, so the text offers number 2 instead.
  std::string period_of_2 =
      "01.03.2026 - 31.03.2026 dönemi 2 no.lu hakedişte zaten kayıtlı.\n\nAynı dönemi 3 no ile yeniden kaydederseniz "
      "kümülatif toplam bu dönemi iki kez sayar ve sonraki tüm hakedişler yanlış çıkar.\n\nMevcut kaydı güncellemek "
      "için hakediş numarasını 2 yapın.\n\nYine de yeni kayıt oluşturulsun mu?";
  // The exported period is always March. In the last case both conditions hold, yet only the
  // number's question is expected: answering yes replaces record 3, so one question is enough.
  std::vector<Case> cases = {
      {"free", {{"1", "01.02.2026"}}, "2", ""},
      {"number used", {{"3", "01.02.2026"}}, "3", kUsedNumber},
      {"period under 2", {{"2", "01.03.2026"}}, "3", period_of_2},
      {"both: only the number", {{"2", "01.03.2026"}, {"3", "01.02.2026"}}, "3", kUsedNumber},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh contract for each case keeps statements stored by earlier ones out of the checks.
    FuelSession(true, "Q-" + std::to_string(++n));
    for (const auto& [number, start] : c.stored) {
      Stored(number, start, start == "01.03.2026" ? "31.03.2026" : "28.02.2026");
    }
    auto plan = Begin(c.exported);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->question.value_or(""), c.question);
    // BeginWorkbook hands its question back in the plan and shows nothing itself.
    EXPECT_TRUE(TestHost().shown.empty());
    // The draft of the calculation is stored whatever the answer.
    EXPECT_EQ(SqlOne("SELECT status FROM hakedis_drafts WHERE contract_id = " + std::to_string(contract_id) +
                     " AND hakedis_no = '" + c.exported + "'"),
              "Hesaplandı");
  }
}

// After the contract's number is corrected, the statements registered under
// the old one are left out of the history: the figures stay the engine's,
// the window is told and the registration asks first.
TEST_F(ExportTest, StatementsUnderAnOlderContractNumberAreToldAndAskedAbout) {
  auto warning = [](int count, const std::string& old) {
    return "Bu sözleşmenin " + std::to_string(count) + " kayıtlı hakedişi eski sözleşme numarasıyla (\"" + old +
           "\") kayıtlı ve önceki toplamlara katılmadı.";
  };
  struct Case {
    std::string name;
    std::string number_then;  // the contract's number when statements 1 and 2 were registered
    std::string number_now;   // and when the statement is made
    std::string exported;
    std::string warning;
    std::string question;  // "" for none
  };
  // Exporting number 3 leaves out statements 1 and 2, so the warning says 2. Exporting number 2
  // leaves out only statement 1, since number 2 is the one being replaced. The warning always
  // leads the question; the plain "save anyway?" ending is used only when the number's own
  // question does not follow.
  const std::vector<Case> cases = {
      {"unchanged", "K-1", "K-1", "3", "", ""},
      {"changed", "K-2", "K-2/2026", "3", warning(2, "K-2"), warning(2, "K-2") + "\n\nHakediş yine de kaydedilsin mi?"},
      {"changed, number used", "K-3", "K-3/2026", "2", warning(1, "K-3"), warning(1, "K-3") + "\n\n" + kUsedNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FuelContract(c.number_then);
    MarchMotorin();
    Stored("1", "01.01.2026", "31.01.2026", c.number_then);
    Stored("2", "01.02.2026", "28.02.2026", c.number_then);
    // Only the contract row changes. The two statements keep the number they were registered
    // under, which is what separates them from the contract.
    store::testing::Raw(path(), "UPDATE contracts SET contract_no = '" + c.number_now +
                                    "' WHERE id = " + std::to_string(contract_id));
    auto reread = store::GetContract(store(), contract_id);
    ASSERT_TRUE(reread.ok() && reread->has_value());
    // The raw update bypassed the fixture's copy, which still has the old number, so it is
    // replaced before the session opens.
    contract = **reread;
    OpenWith(true);
    auto plan = Begin(c.exported);
    ASSERT_TRUE(plan);
    EXPECT_EQ(session->HistoryWarning(), c.warning);
    EXPECT_EQ(plan->question.value_or(""), c.question);
    // The figures are the engine's: with the history left out, nothing before is taken off.
    EXPECT_EQ(plan->summary.PreviousNetTotal.IsZero(), !c.warning.empty());
  }
}

TEST_F(ExportTest, ReplacingTheStoredNumberKeepsOneRecord) {
  FuelSession();
  Stored("1", "01.03.2026", "31.03.2026");
  // Number 1 already covers this very period. Only the number's question is expected, as saving
  // replaces that record and counts nothing twice.
  auto plan = Begin("1", "200");
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->question.value_or(""), kUsedNumber);
  ASSERT_TRUE(session->WriteWorkbook(*plan, Out(plan->file_name)));  // the user said yes
  EXPECT_EQ(Count("hakedis_records"), 1);
  // The stored statement was "Onaylandı", so the new status shows that the one remaining record
  // was rewritten.
  EXPECT_EQ(SqlOne("SELECT status FROM hakedis_records"), "Excel Oluşturuldu");
}

TEST_F(ExportTest, FailedRecordSaveStopsTheRegistrationWithAWarning) {
  WithArchive();
  FuelSession();
  // The trigger makes SQLite refuse the insert, so the failure arises in the record step, after
  // the workbook has been written.
  store::testing::Raw(path(),
                      "CREATE TRIGGER refuse BEFORE INSERT ON hakedis_records "
                      "BEGIN SELECT RAISE(ABORT, 'kayıt reddedildi'); END;");
  auto plan = Begin("1");
  ASSERT_TRUE(plan);
  auto done = session->WriteWorkbook(*plan, Out(plan->file_name));
  // A value is still returned because the file exists; record_saved tells that its registration
  // did not happen.
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->record_saved);
  Shown s = TestHost().Only();
  EXPECT_EQ(s.kind, "warning");
  EXPECT_NE(s.text.find("Hakediş kaydı oluşturulamadı: "), std::string::npos) << s.text;
  EXPECT_NE(s.text.find("kayıt reddedildi"), std::string::npos) << s.text;
  EXPECT_EQ(s.text.find("geçmiş işlemlere kaydedildi"), std::string::npos);
  // Nothing may refer to a statement that has no record, so the operation, version, calendar event
  // and work file status are all left out.
  EXPECT_EQ(Count("operations WHERE operation_type = 'hakedis_report'"), 0);
  EXPECT_EQ(Count("hakedis_versions"), 0);
  EXPECT_EQ(Count("calendar_events"), 0);
  EXPECT_EQ(Count("work_files WHERE status = 'Onay Bekliyor'"), 0);
}

TEST_F(ExportTest, FailedReportOperationIsNamedAndTheOtherStepsFollow) {
  WithArchive();
  FuelSession();
  // This time only the operations table refuses. The record is already saved by then, so the
  // version, the calendar event and the work file status must still follow.
  store::testing::Raw(path(),
                      "CREATE TRIGGER refuse BEFORE INSERT ON operations "
                      "BEGIN SELECT RAISE(ABORT, 'günlük dolu'); END;");
  auto plan = Begin("1");
  ASSERT_TRUE(plan);
  auto done = session->WriteWorkbook(*plan, Out(plan->file_name));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->record_saved);
  Shown s = TestHost().Only();
  EXPECT_EQ(s.kind, "warning");
  EXPECT_NE(s.text.find("Hakediş geçmiş kaydı oluşturulamadı: "), std::string::npos) << s.text;
  // The usual success text claims an entry in the history, which would be untrue here.
  EXPECT_EQ(s.text.find("geçmiş işlemlere kaydedildi"), std::string::npos);
  EXPECT_EQ(Count("hakedis_records"), 1);
  EXPECT_EQ(Count("hakedis_versions"), 1);
  EXPECT_EQ(Count("calendar_events"), 1);
  EXPECT_EQ(Count("work_files WHERE status = 'Onay Bekliyor'"), 1);
}

TEST_F(ExportTest, UnwritableWorkbookRegistersNothing) {
  WithArchive();
  FuelSession();
  // A regular file used as a folder in the path below makes the workbook impossible to write.
  std::ofstream(dir_ / "blocker") << "x";
  auto plan = Begin("1");
  ASSERT_TRUE(plan);
  // No result at all, unlike a failed registration: without a file there is nothing to register.
  EXPECT_FALSE(session->WriteWorkbook(*plan, dir_ / "blocker" / plan->file_name));
  EXPECT_EQ(TestHost().Only().kind, "error");
  EXPECT_EQ(Count("hakedis_records"), 0);
  EXPECT_EQ(Count("operations"), 0);
  EXPECT_EQ(Count("calendar_events"), 0);
}

TEST_F(ExportTest, PdfAloneStoresNothing) {
  WithArchive();
  FuelSession();
  form[Field::HakedisNo] = "3";
  entries[0] = "100";
  const std::vector<std::string> tables = {"hakedis_records",  "hakedis_drafts",  "operations",
                                           "hakedis_versions", "calendar_events", "work_file_events"};
  // Counted after the session is opened, so rows made by the setup do not matter and only what the
  // PDF adds would show. Drafts are included because preparing a workbook does store one.
  std::vector<int64_t> before;
  for (const std::string& t : tables) before.push_back(Count(t));
  auto plan = session->BeginPdf(form, entries);
  ASSERT_TRUE(plan);
  // The PDF's name carries only the end of the period, where the workbook's has both dates.
  EXPECT_EQ(plan->file_name, "hakedis_3_31-03-2026.pdf");
  ASSERT_TRUE(session->WritePdf(*plan, Out(plan->file_name)));
  EXPECT_TRUE(std::filesystem::file_size(Out(plan->file_name)) > 0);
  Shown s = TestHost().Only();
  EXPECT_EQ(s.kind, "info");
  EXPECT_EQ(s.text, "PDF hakediş raporu oluşturuldu.");
  EXPECT_EQ(TestHost().logs.back(), "Hakediş PDF raporu oluşturuldu: " + Out(plan->file_name).string());
  for (size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(tables[i]);
    EXPECT_EQ(Count(tables[i]), before[i]);
  }
}

TEST_F(ExportTest, ReadOnlyWindowRefusesBothDocuments) {
  FuelContract();
  MarchMotorin();
  store::WorkFile f = MakeFile(contract_id);
  // The lock is set before the session opens, so the window starts out read-only.
  ASSERT_TRUE(store::LockFile(store(), f.ID).ok());
  Open(f);
  entries[0] = "100";
  // Each document has its own refusal text, so both are checked in full.
  EXPECT_FALSE(session->BeginWorkbook(form, entries));
  EXPECT_EQ(TestHost().Only().text, "Bu dosya kilitlidir. Raporu değiştirmek için önce revize açın.");
  EXPECT_FALSE(session->BeginPdf(form, entries));
  EXPECT_EQ(TestHost().Only().text, "Bu dosya kilitlidir. Hesaplama için önce Dosya Yönetimi bölümünden revize açın.");
  // The refusal comes before the calculation is stored: a workbook allowed to begin would have
  // left a draft.
  EXPECT_EQ(Count("hakedis_drafts"), 0);
}

}  // namespace
}  // namespace zorvet::ui::hakedis::testing
