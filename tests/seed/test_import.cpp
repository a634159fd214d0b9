// The one-time import of the record set on a temporary user-data root.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/decimal.hpp"
#include "seed/import.hpp"
#include "seed/tasks.hpp"
#include "seed_fixture.hpp"
#include "store/json.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::seed {
namespace {

using testing::SeedTest;
using zorvet::testing::XlsxBook;
namespace fs = std::filesystem;

// Adds the import call and counts of what it leaves behind to the store and folders of SeedTest.
// Tests may call Import more than once on the same root, which is how reruns are checked.
class ImportTest : public SeedTest {
 protected:
  ImportResult Import() {
    ImportRun run = ImportDolmira2026(store(), archive(), root());
    EXPECT_TRUE(run.status.ok()) << run.status.error().Text();
    return run.result;
  }
  std::set<std::string> ReportFolderNames() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(reportFolder())) names.insert(core::PathText(e.path().filename()));
    return names;
  }
  size_t HakedisReports() {
    auto ops = store::ListOperations(store(), 1000);
    EXPECT_TRUE(ops.ok());
    size_t n = 0;
    for (const auto& op : ops.value_or({})) n += op.OperationType == "hakedis_report";
    return n;
  }
};

// A workbook amount (a double in the file) against an official text, to the kuruş.
::testing::AssertionResult SameKurus(const char* where, double written, const std::string& official) {
  // A double holds 1313779.42 only approximately, so it is rounded half up to two places before
  // the comparison. The official text is parsed but not rounded, so it must be a valid number with
  // nothing finer than a kuruş.
  core::Decimal got = core::QuantizeHalfUp(core::Decimal::FromDouble(written), 2);
  if (got == *core::Decimal::Parse(official)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << where << ": " << got.FixedText(2) << " != " << official;
}

// index is the statement's position in OfficialStatements, because the summary sheet is read by
// row. The ASSERT inside leaves only this helper, so the calling test goes on after a missing
// sheet.
void ExpectOfficialFigures(const XlsxBook& book, const OfficialStatement& st, int index) {
  SCOPED_TRACE(st.Month);
  const auto* summary = book.sheet("Ör No 4-6");
  const auto* report = book.sheet("Ör No 4");
  const auto* accrual = book.sheet("Ör No 4-8");
  ASSERT_TRUE(summary && report && accrual);
  // Data rows start at 4: March with index 0 is on row 4, April on 5 and May on 6. The other two
  // sheets are read at fixed cells, whatever the index.
  const std::string row = std::to_string(4 + index);
  EXPECT_EQ(summary->text("A" + row), st.Number);
  EXPECT_EQ(summary->text("B" + row), st.PeriodStart + " - " + st.PeriodEnd);
  EXPECT_TRUE(SameKurus("goods", summary->number("F" + row), st.ContractTotal));
  EXPECT_TRUE(SameKurus("price difference", summary->number("G" + row), st.PriceDiffTotal));
  EXPECT_TRUE(SameKurus("net", summary->number("H" + row), st.NetTotal));
  EXPECT_TRUE(SameKurus("cumulative goods", summary->number("D" + row), st.CumulativeContractTotal));
  EXPECT_TRUE(SameKurus("cumulative net", summary->number("I" + row), st.CumulativeNetTotal));
  // The same amounts are read again from other sheets, so a figure that is right in one place and
  // wrong in another is caught.
  EXPECT_TRUE(SameKurus("net", report->number("C22"), st.NetTotal));
  EXPECT_TRUE(SameKurus("VAT", report->number("F22"), st.VATTotal));
  EXPECT_TRUE(SameKurus("payable", report->number("C23"), st.GrossTotal));
  EXPECT_EQ(report->text("F17"), st.InvoiceNo);
  EXPECT_TRUE(SameKurus("cumulative goods", accrual->number("C4"), st.CumulativeContractTotal));
  EXPECT_TRUE(SameKurus("cumulative price difference", accrual->number("C5"), st.CumulativePriceDiffTotal));
  EXPECT_TRUE(SameKurus("cumulative total", accrual->number("C6"), st.CumulativeNetTotal));
  EXPECT_TRUE(SameKurus("VAT", accrual->number("D9"), st.VATTotal));
  EXPECT_TRUE(SameKurus("gross", accrual->number("E10"), st.GrossTotal));
}

TEST_F(ImportTest, EmptyStoreGetsTheContractFileStatementsWorkbooksLogVersionsAndMarker) {
  ImportResult r = Import();
  EXPECT_EQ(r.Status, "completed");
  EXPECT_EQ(r.Summary(), "Dolmira 2026 aktarımı tamamlandı.\nDosya: 2026/1\nYeni kayıt: 3\nMevcut kayıt: 0\nRapor: 3");
  ASSERT_GT(r.ContractID, 0);
  ASSERT_GT(r.FileID, 0);

  auto statements = records(r.ContractID);
  ASSERT_EQ(statements.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Stored statements come back by number, which here is also the order of the official list, so
    // index i names the same month in both.
    const OfficialStatement& st = OfficialStatements()[i];
    SCOPED_TRACE(st.Month);
    EXPECT_EQ(statements[i].HakedisNo, st.Number);
    EXPECT_EQ(statements[i].Status, "Kesinleşti");
    EXPECT_EQ(statements[i].PeriodStart, st.PeriodStart);
    EXPECT_EQ(statements[i].InvoiceNo, st.InvoiceNo);
    EXPECT_EQ(core::Decimal::Parse(statements[i].NetTotal), core::Decimal::Parse(st.NetTotal));
    EXPECT_EQ(core::Decimal::Parse(statements[i].CumulativeNetTotal), core::Decimal::Parse(st.CumulativeNetTotal));
    EXPECT_EQ(statements[i].FilePath, core::PathText(reportFilePath(root(), st)));
    auto book = zorvet::testing::ReadXlsx(reportFilePath(root(), st));
    ASSERT_TRUE(book);
    ExpectOfficialFigures(*book, st, static_cast<int>(i));
  }
  EXPECT_EQ(ReportFolderNames(),
            (std::set<std::string>{"Zorvet_2026_1_Hakedis_01_Mart.xlsx", "Zorvet_2026_1_Hakedis_02_Nisan.xlsx",
                                   "Zorvet_2026_1_Hakedis_03_Mayis.xlsx"}));

  auto items = store::ListContractFuelItems(store(), r.ContractID, true);
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].FuelName, "Kurşunsuz Benzin 95 Oktan");
  EXPECT_EQ((*items)[1].FuelName, "Motorin");

  auto file = store::GetFile(store(), r.FileID);
  ASSERT_TRUE(file.ok() && file->has_value());
  EXPECT_EQ((*file)->FileNo, "2026/1");
  EXPECT_EQ((*file)->CurrentHakedisNo, "3");
  EXPECT_EQ((*file)->LastSection, "Hakediş Merkezi");
  auto events = store::ListFileEvents(store(), r.FileID, 0);
  ASSERT_TRUE(events.ok());
  std::set<std::string> actions;
  for (const auto& e : *events) actions.insert(e.Action);
  EXPECT_TRUE(actions.contains("Mart, Nisan ve Mayıs 2026 hakedişleri içe aktarıldı"));
  EXPECT_EQ(store::GetActiveFileID(store()), r.FileID);
  EXPECT_EQ(store::GetActiveContractID(store()), r.ContractID);
  // Goes to the database file through a second connection; Sql ends each row with a newline, hence
  // the one after the 3.
  EXPECT_EQ(Sql("SELECT count(*) FROM hakedis_records WHERE file_id = " + std::to_string(r.FileID)), "3\n");
  EXPECT_EQ(store::GetAppSetting(store(), "report_place", ""), "Orvakent");

  EXPECT_EQ(HakedisReports(), 3u);
  auto versions = archive()->ListVersions("", 0);
  ASSERT_TRUE(versions.ok());
  ASSERT_EQ(versions->size(), 3u);
  std::set<std::string> notes;
  for (const auto& v : *versions) notes.insert(v.SourceAction);
  EXPECT_TRUE(notes.contains("Mayıs 2026 manuel hakedişi içe aktarıldı"));

  std::string marker = store::GetAppSetting(store(), kMarkerKey, "");
  // The keys stand in alphabetical order and the record ids in statement order. The time is the
  // fixture's fixed clock, which is why the whole text can be compared.
  EXPECT_EQ(marker, "{\"completed_at\":\"2026-06-10T14:05:09\",\"contract_id\":" + std::to_string(r.ContractID) +
                        ",\"file_id\":" + std::to_string(r.FileID) + ",\"record_ids\":[" +
                        std::to_string(statements[0].ID) + "," + std::to_string(statements[1].ID) + "," +
                        std::to_string(statements[2].ID) +
                        "],\"reports\":3,\"source\":\"DOLMİRA 2026 MART-NİSAN-MAYIS MANUEL HAKEDİŞ XLS\"}");
}

TEST_F(ImportTest, SecondRunFindsTheMarkerAndWritesNothing) {
  ImportResult first = Import();
  const std::string before = Fingerprint();
  // Moving the clock by a day makes a rewritten timestamp visible: a row stored again with equal
  // data but a new time would change the fingerprint.
  clock_.Set(core::DateTime{{2026, 6, 11}, 8, 0, 0});
  ImportResult again = Import();
  EXPECT_EQ(again.Status, "already_imported");
  EXPECT_EQ(again.Summary(), "Dolmira 2026 hakedişleri zaten içe aktarılmış. Yeni kayıt eklenmedi.");
  EXPECT_EQ(again.StatusText(), "zaten içe aktarılmış");
  EXPECT_EQ(again.ContractID, first.ContractID);
  EXPECT_EQ(again.FileID, first.FileID);
  // The early exit fills in the ids and counts but leaves the file number empty.
  EXPECT_EQ(again.FileNo, "");
  EXPECT_EQ(again.Existing, 3);
  EXPECT_EQ(again.Reports, 3);
  EXPECT_EQ(Fingerprint(), before);
}

TEST_F(ImportTest, RerunAfterADeletedWorkbookRewritesItWithoutDuplicates) {
  ImportResult first = Import();
  const fs::path april = reportFilePath(root(), OfficialStatements()[1]);
  ASSERT_TRUE(fs::remove(april));
  auto contract = store::GetContract(store(), first.ContractID);
  store::Contract changed = **contract;
  // A wrong amount is planted so that the last check can tell whether the rerun restores the
  // amount of the record set.
  changed.ContractAmount = "99.00";
  ASSERT_TRUE(store::UpsertContract(store(), changed).ok());

  ImportResult again = Import();
  // The marker from the first run does not end this run early once a workbook is gone and the
  // contract differs.
  EXPECT_EQ(again.Status, "completed");
  EXPECT_EQ(again.Summary(),
            "Dolmira 2026 aktarımı tamamlandı.\nDosya: 2026/1\nYeni kayıt: 0\nMevcut kayıt: 3\nRapor: 3");
  EXPECT_TRUE(fs::is_regular_file(april));
  auto book = zorvet::testing::ReadXlsx(april);
  ASSERT_TRUE(book);
  ExpectOfficialFigures(*book, OfficialStatements()[1], 1);
  EXPECT_EQ(records(first.ContractID).size(), 3u);
  // Rewriting April's workbook adds neither an operation nor a version, so both counts stay at one
  // per statement.
  EXPECT_EQ(HakedisReports(), 3u);
  EXPECT_EQ(archive()->ListVersions("", 0)->size(), 3u);
  EXPECT_EQ((*store::GetContract(store(), first.ContractID))->ContractAmount, kContractAmount);
}

TEST_F(ImportTest, StoredStatementsStayAsTheyAreAndAnEarlierOneShiftsTheNumbers) {
  // The contract has to exist before statements can be stored under it, and the import then works
  // on this same contract.
  auto cid = ensureContract(store());
  ASSERT_TRUE(cid.ok());
  // February took number 1; April was typed in by hand with other figures and no document.
  storeOther(*cid, "1", "01.02.2026", "28.02.2026", "1000");
  int64_t april = storeOther(*cid, "7", "01.04.2026", "30.04.2026", "2000");
  const auto april_before = *store::GetHakedisRecord(store(), april);

  ImportResult r = Import();
  // The import recognises April by its period and not by its number, here 7, so only March and May
  // are new. Reports is 3 because April gets a workbook too.
  EXPECT_EQ(r.New, 2);
  EXPECT_EQ(r.Existing, 1);
  EXPECT_EQ(r.Reports, 3);

  auto statements = records(*cid);
  ASSERT_EQ(statements.size(), 4u);
  // The store orders by number: February 1, March 2, May 3, April 7.
  EXPECT_EQ(statements[1].PeriodStart, "01.03.2026");
  EXPECT_EQ(statements[1].HakedisNo, "2");
  EXPECT_EQ(statements[2].PeriodStart, "01.05.2026");
  // May takes 3 although 7 is in use: the numbering fills the gap and does not count on from the
  // highest number.
  EXPECT_EQ(statements[2].HakedisNo, "3");
  // March follows February, so the calculated cumulatives differ from the
  // official ones: it is stored with the official figures.
  EXPECT_EQ(statements[1].CumulativeNetTotal, "1313779.42");
  // Net and cumulative are equal, so February's amount is not part of the cumulative figure.
  EXPECT_EQ(statements[1].NetTotal, "1313779.42");
  EXPECT_EQ(statements[1].Status, "Kesinleşti");

  const auto april_after = *store::GetHakedisRecord(store(), april);
  // Of the fields compared here only FilePath changes, from empty to the new workbook; the
  // typed-in net total, the number and the payload stay.
  EXPECT_EQ(april_after->NetTotal, april_before->NetTotal);
  EXPECT_EQ(april_after->HakedisNo, "7");
  EXPECT_EQ(april_after->Payload, april_before->Payload);
  EXPECT_EQ(april_after->FilePath, core::PathText(reportFilePath(root(), OfficialStatements()[1])));
}

TEST_F(ImportTest, AnActiveWorkFileStaysActive) {
  const store::WorkFile file =
      ContractBuilder().Company("Orvakent Su").Number("2026/5").Work("Su Alımı").AddWithFile(store());
  ASSERT_NE(file.ID, 0);
  ASSERT_TRUE(store::SetActiveFile(store(), file.ID).ok());
  ImportResult r = Import();
  // The contract added above already has a work file, so this one gets the second number of the
  // year; on an empty store it is 2026/1.
  EXPECT_EQ(r.FileNo, "2026/2");
  // With no active file the import activates its own, as the test on the empty store shows; a file
  // that is already active has to stay so.
  EXPECT_EQ(store::GetActiveFileID(store()), file.ID);
  EXPECT_EQ(store::GetActiveContractID(store()), file.ContractID);
}

TEST_F(ImportTest, ChecksNameTheStatementKeyAndBothFigures) {
  const OfficialStatement& march = OfficialStatements()[0];
  core::HakedisSummary s;
  s.CurrentContractTotal = *core::Decimal::Parse("1125320.571");
  s.CurrentPriceDiffTotal = *core::Decimal::Parse("188458.85");
  s.CurrentNetTotal = *core::Decimal::Parse("1313779.40");
  // 1125320.571 rounds to the official 1125320.57 and passes. The net is 0.02 short, which
  // assertPeriodTotals lets through and assertExpected reports.
  EXPECT_TRUE(assertPeriodTotals("1", s, march).ok());
  auto e = assertExpected("1", s, march);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error().Text(), "1 no.lu hakediş net_total uyuşmazlığı: 1313779.40 != 1313779.42");
  // Half up turns 1125320.575 into 1125320.58, one kuruş too much, and the message shows the
  // rounded figure.
  s.CurrentContractTotal = *core::Decimal::Parse("1125320.575");
  auto goods = assertPeriodTotals("1", s, march);
  ASSERT_FALSE(goods.ok());
  EXPECT_EQ(goods.error().Text(), "1 no.lu hakediş contract_total uyuşmazlığı: 1125320.58 != 1125320.57");
}

TEST_F(ImportTest, TaskReportsTheOutcomeAndAFailureStopsWithItsMessage) {
  EXPECT_EQ(ImportConfirmText(),
            "DOLMİRA 2026 Mart, Nisan ve Mayıs manuel hakedişleri içe aktarılacak.\nMevcut kayıtlar ezilmez; "
            "yalnızca eksik olanlar eklenir. Devam edilsin mi?");
  std::vector<std::string> events;
  TaskSink sink;
  sink.Status = [&](const std::string& t) { events.push_back("status: " + t); };
  sink.Log = [&](const std::string& t) { events.push_back("log: " + t); };
  sink.Info = [&](const std::string& title, const std::string& t) { events.push_back("info: " + title + ": " + t); };
  sink.Error = [&](const core::Error& e) { events.push_back("error: " + e.Text()); };
  sink.StoreChanged = [&] { events.push_back("refresh"); };

  // The workbooks' folder cannot be made: the first statement stays stored, no marker.
  fs::create_directories(reportFolder().parent_path());
  { std::ofstream(reportFolder()) << "x"; }
  RunImportTask(store(), archive(), root(), sink);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "status: Dolmira 2026 hakedişleri aktarılıyor...");
  EXPECT_EQ(events[1].rfind("error: Evrak klasörü oluşturulamadı: ", 0), 0u) << events[1];
  EXPECT_EQ(events[2], "status: İçe aktarma başarısız.");
  // Without a marker the next run does not take the import for finished.
  EXPECT_EQ(store::GetAppSetting(store(), kMarkerKey, ""), "");

  fs::remove(reportFolder());
  events.clear();
  RunImportTask(store(), archive(), root(), sink);
  // The statement stored before the failure counts as existing, 1 beside 2 new ones, and its
  // missing workbook is made now, so the report count still reaches 3.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "status: Dolmira 2026 hakedişleri aktarılıyor...",
                        "log: Dolmira 2026 aktarımı: tamamlandı",
                        "refresh",
                        "info: Zorvet: Dolmira 2026 aktarımı tamamlandı.\nDosya: 2026/1\nYeni kayıt: 2\n"
                        "Mevcut kayıt: 1\nRapor: 3",
                    }));
  // The failed and the repeated run together leave one report operation per statement.
  EXPECT_EQ(HakedisReports(), 3u);
  EXPECT_NE(store::GetAppSetting(store(), kMarkerKey, ""), "");
}

}  // namespace
}  // namespace zorvet::seed
