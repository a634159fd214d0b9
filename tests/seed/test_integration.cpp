// The integration of the record set into the contract's chain, and the
// background task bodies that report it.
#include <gtest/gtest.h>

#include <fstream>

#include "seed/import.hpp"
#include "seed/integration.hpp"
#include "seed/tasks.hpp"
#include "seed_fixture.hpp"
#include "store/workfiles.hpp"
#include "support/xlsx_reader.hpp"

namespace zorvet::seed {
namespace {

using testing::SeedTest;
namespace fs = std::filesystem;

// These tests run the integration of the three 2026 statements twice over: directly through
// IntegrateDolmira2026, and as the background task that reports to a sink. Each case first puts
// the contract's chain into a particular state, runs once, then checks the counters, the summary
// text, the stored rows and the workbooks on disk. The text below is the chain as it must read
// whenever only the three official statements are stored, so several cases share it. Its
// cumulative column is a running sum: 1.313.779,42 + 1.418.422,88 = 2.732.202,30, and adding
// 974.858,21 gives 3.707.060,51.
const std::string kChainAfterImport =
    "\n\nZincir:\n"
    "  1 no.lu  01.03.2026 - 31.03.2026   dönem: 1.313.779,42 TL   kümülatif: 1.313.779,42 TL\n"
    "  2 no.lu  01.04.2026 - 30.04.2026   dönem: 1.418.422,88 TL   kümülatif: 2.732.202,30 TL\n"
    "  3 no.lu  01.05.2026 - 31.05.2026   dönem: 974.858,21 TL   kümülatif: 3.707.060,51 TL";

// Every report of a task, in order, as "kind: text".
struct Recorder {
  // Filled by the callbacks of sink(). They capture this, so the Recorder has to stay alive and in
  // place for as long as the sink it handed out is in use.
  std::vector<std::string> events;
  TaskSink sink() {
    TaskSink s;
    s.Status = [this](const std::string& t) { events.push_back("status: " + t); };
    s.Log = [this](const std::string& t) { events.push_back("log: " + t); };
    s.Info = [this](const std::string& title, const std::string& t) { events.push_back("info: " + title + ": " + t); };
    s.Error = [this](const core::Error& e) { events.push_back("error: " + e.Text()); };
    s.StoreChanged = [this] { events.push_back("refresh"); };
    return s;
  }
};

// Adds shorthand on top of the seed fixture. Log lines of direct runs go to log_, while task runs
// report through a Recorder instead.
class IntegrationTest : public SeedTest {
 protected:
  // Collects the run's log lines in log_, which is not cleared between calls; a test that counts
  // lines should integrate once.
  IntegrationRun Integrate() {
    Progress p;
    p.Log = [this](const std::string& line) { log_.push_back(line); };
    return IntegrateDolmira2026(store(), archive(), root(), p);
  }
  // EXPECT lets the helper return a value even on failure. The test then goes on with id 0, so the
  // first reported failure is the one to read.
  int64_t Contract() {
    auto id = ensureContract(store());
    EXPECT_TRUE(id.ok());
    return id.value_or(0);
  }
  const OfficialStatement& March() { return OfficialStatements()[0]; }
  const OfficialStatement& April() { return OfficialStatements()[1]; }
  const OfficialStatement& May() { return OfficialStatements()[2]; }
  // Moves the fixture's clock to a minute after 15:00 on 10 June 2026, so that rows stored before
  // and after the call can be told apart by time.
  void Later(int minutes) { clock_.Set(core::DateTime{{2026, 6, 10}, 15, minutes, 0}); }
  std::vector<std::string> log_;
};

// An integration right after the import must leave the table alone: the figures, numbers and
// invoices already match. Only the workbooks are produced again.
TEST_F(IntegrationTest, RightAfterTheImportNothingChangesButTheDocumentsAreRewrittenInPlace) {
  ImportRun imported = ImportDolmira2026(store(), archive(), root());
  ASSERT_TRUE(imported.status.ok());
  // The whole row is captured, timestamps included. With the clock moved on before the run, a row
  // that was needlessly saved again would differ here too.
  const std::string statements_before = Sql("SELECT * FROM hakedis_records ORDER BY id");
  // May's workbook is replaced by plain text that cannot be read as a workbook, so reading it
  // successfully later proves the file was rewritten. The inner braces close the stream before the
  // run starts.
  const fs::path may = reportFilePath(root(), May());
  { std::ofstream(may, std::ios::trunc) << "old"; }
  Later(30);
  IntegrationRun run = Integrate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  const IntegrationResult& r = run.result;
  EXPECT_EQ(r.Summary(),
            "Dosya 2026/1 — 0 hakediş eklendi, 0 kaydın tutarı düzeltildi, 0 kayıt yeniden numaralandırıldı.\n"
            "3 hakediş evrağı güncel zincire göre yeniden üretildi." +
                kChainAfterImport);
  EXPECT_EQ(r.Deduped, 0);
  ASSERT_EQ(r.Chain.size(), 3u);
  EXPECT_EQ(r.Chain[2].Status, "Kesinleşti");
  EXPECT_EQ(Sql("SELECT * FROM hakedis_records ORDER BY id"), statements_before);
  EXPECT_TRUE(zorvet::testing::ReadXlsx(may)) << "the workbook at the stored path is written again";
  // Still three files: the rewrite reused the stored names and did not put numbered copies beside
  // them.
  ASSERT_EQ(std::distance(fs::directory_iterator(reportFolder()), fs::directory_iterator()), 3);
  ASSERT_EQ(log_.size(), 1u);
  // Searching backwards from position 0 matches only at the start of the line, which makes this a
  // prefix test. The rest of the backup's name is left open.
  EXPECT_EQ(
      log_[0].rfind("Entegrasyon öncesi yedek: " + core::ShownPath(archive()->BackupDir() / "ZORVET_TAM_YEDEK_"), 0), 0u)
      << log_[0];
  auto file = store::GetFile(store(), r.FileID);
  EXPECT_EQ((*file)->CurrentHakedisNo, "3");
  EXPECT_EQ((*file)->LastAction, "Mart, Nisan ve Mayıs 2026 hakedişleri entegre edildi");
}

// June already holds number 3 when May is missing. May is first stored under the next free number,
// 4, and the repair by period then swaps the two: May 4 to 3, June 3 to 4. That is why one
// addition gives two renumberings.
TEST_F(IntegrationTest, MissingMayIsAddedAndJuneMovesBehindIt) {
  int64_t cid = Contract();
  storeOfficial(cid, March(), "1");
  storeOfficial(cid, April(), "2");
  int64_t june = storeOther(cid, "3", "01.06.2026", "30.06.2026", "1000");
  IntegrationRun run = Integrate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  const IntegrationResult& r = run.result;
  EXPECT_EQ(r.Added, 1);
  EXPECT_EQ(r.Corrected, 0);
  EXPECT_EQ(r.Renumbered, 2);
  EXPECT_EQ(r.Deduped, 0);
  // The three official statements plus June: documents are rewritten for the whole chain, not just
  // for the record set.
  EXPECT_EQ(r.Documents, 4);
  ASSERT_EQ(r.Chain.size(), 4u);
  EXPECT_EQ(r.Chain[2].Period, "01.05.2026 - 31.05.2026");
  EXPECT_EQ(r.Chain[2].HakedisNo, "3");
  EXPECT_EQ(r.Chain[3].HakedisNo, "4");
  auto june_row = *store::GetHakedisRecord(store(), june);
  EXPECT_EQ(june_row->HakedisNo, "4");
  // June's own net is read from its row instead of being fixed here. The rule under test is that
  // its cumulative total continues from May's 3707060.51.
  core::Decimal june_net = *core::Decimal::Parse(june_row->NetTotal);
  EXPECT_EQ(*core::Decimal::Parse(june_row->CumulativeNetTotal), *core::Decimal::Parse("3707060.51") + june_net);
  EXPECT_EQ(r.Summary().substr(0, r.Summary().find('\n')),
            "Dosya 2026/1 — 1 hakediş eklendi, 0 kaydın tutarı düzeltildi, 2 kayıt yeniden numaralandırıldı.");
  // June had no document: it gets one in the set's folder, stored with the work-file link.
  EXPECT_EQ(june_row->FilePath, core::PathText(reportFolder() / "Zorvet_Hakedis_4_30-06-2026.xlsx"));
  EXPECT_TRUE(fs::is_regular_file(core::PathFromText(june_row->FilePath)));
  // The trailing newline belongs to the output of Sql. All four rows must be linked to the work
  // file, including June, which the record set does not know.
  EXPECT_EQ(Sql("SELECT count(*) FROM hakedis_records WHERE file_id = " + std::to_string(r.FileID)), "4\n");
}

// Two rows cover April: an older one typed as number 3 and the official one as number 2. The final
// chain shows only official figures, so the older row is the one that goes.
TEST_F(IntegrationTest, ASecondAprilIsRemovedByTheChainRepair) {
  int64_t cid = Contract();
  storeOfficial(cid, March(), "1");
  storeOther(cid, "3", "01.04.2026", "30.04.2026", "1000");  // typed twice, the older one
  // Gives the official April a later time than the typed one, so the two duplicates have a
  // definite age order.
  Later(1);
  storeOfficial(cid, April(), "2");
  IntegrationRun run = Integrate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  EXPECT_EQ(run.result.Added, 1);
  EXPECT_EQ(run.result.Deduped, 1);
  // Numbers 1, 2 and 3 were all taken when May was added, so it got 4. Once the duplicate is gone,
  // it moves up to 3.
  EXPECT_EQ(run.result.Renumbered, 1);  // May, first stored as 4
  EXPECT_EQ(run.result.Summary(),
            "Dosya 2026/1 — 1 hakediş eklendi, 0 kaydın tutarı düzeltildi, 1 kayıt yeniden numaralandırıldı.\n"
            "3 hakediş evrağı güncel zincire göre yeniden üretildi.\n"
            "1 yinelenen kayıt ayıklandı." +
                kChainAfterImport);
  EXPECT_EQ(records(cid).size(), 3u);
}

// One stored state of March and what the integration should make of it. Invoice and status are
// what gets stored beforehand; the last two fields are what is expected afterwards.
struct MarchCase {
  const char* name;
  std::string invoice;
  std::string status;
  std::string goods;  // the stored goods total; empty: the official one
  int corrected;
  std::string stored_invoice;
};

class MatchedMarch : public IntegrationTest, public ::testing::WithParamInterface<MarchCase> {};

// March is already stored, so it is matched by its period and never added again. It counts as
// corrected when the goods total differs, the invoice number is blank, or the status is blank or
// draft. An invoice number already there is kept even if it is not the official one.
TEST_P(MatchedMarch, IsCorrectedOnlyWhenItsFiguresInvoiceOrStatusNeedIt) {
  const MarchCase& c = GetParam();
  int64_t cid = Contract();
  int64_t march = storeOfficial(cid, March(), "1", c.invoice, c.status);
  // Changes only the stored goods total, which leaves this one figure out of step with the rest of
  // the row: 1125000.00 against the official 1125320.57.
  if (!c.goods.empty()) {
    Sql("UPDATE hakedis_records SET contract_total = '" + c.goods + "' WHERE id = " + std::to_string(march));
  }
  IntegrationRun run = Integrate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  EXPECT_EQ(run.result.Corrected, c.corrected);
  // April and May are missing in every case, so both are added whatever state March is in.
  EXPECT_EQ(run.result.Added, 2);
  auto row = *store::GetHakedisRecord(store(), march);
  EXPECT_EQ(row->InvoiceNo, c.stored_invoice);
  // Compared as decimals, so a different spelling of the same amount would not fail the test.
  EXPECT_EQ(*core::Decimal::Parse(row->ContractTotal), *core::Decimal::Parse("1125320.57"));
  // A blank or draft status is raised to final. Other statuses survive even a corrected amount:
  // the case with another goods total keeps "Onaylandı".
  EXPECT_EQ(row->Status, c.status.empty() || c.status == "Taslak" ? "Kesinleşti" : c.status);
}

// The name function turns each case into part of its test name, where the framework accepts only
// letters, digits and underscores, and no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchedMarch,
    ::testing::Values(MarchCase{"OfficialAndComplete", "DLM-EL-1", "Kesinleşti", "", 0, "DLM-EL-1"},
                      MarchCase{"WithoutInvoiceNumber", "", "Kesinleşti", "", 1, "DLM2026000000005"},
                      MarchCase{"OtherGoodsTotal", "DLM-EL-1", "Onaylandı", "1125000.00", 1, "DLM-EL-1"},
                      MarchCase{"StillADraft", "DLM-EL-1", "Taslak", "", 1, "DLM-EL-1"},
                      MarchCase{"WithoutStatus", "DLM-EL-1", "", "", 1, "DLM-EL-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// February comes before the whole set, so the repair gives it number 1 and moves March to 2. The
// check that March must be 1 runs after the storing and does not undo it, so the task reports an
// error although the chain has changed.
TEST_F(IntegrationTest, AnEarlierStatementFailsTheVerificationAfterTheChangesAreStored) {
  int64_t cid = Contract();
  storeOther(cid, "1", "01.02.2026", "28.02.2026", "1000");
  Recorder rec;
  RunIntegrationTask(store(), archive(), root(), rec.sink());
  // Only the first and the last two events are fixed. The log lines between them may vary, but the
  // size check must hold before the indexing below.
  ASSERT_GE(rec.events.size(), 3u);
  EXPECT_EQ(rec.events.front(), "status: Dolmira 2026 hakedişleri entegre ediliyor...");
  EXPECT_EQ(rec.events[rec.events.size() - 2],
            "error: Mart 2026 hakedişi 1 numarasını almalıydı, 2 aldı. Zincirde bu dönemden önce beklenmeyen kayıtlar "
            "var.");
  EXPECT_EQ(rec.events.back(), "status: Entegrasyon başarısız.");
  // February plus the three official statements.
  EXPECT_EQ(records(cid).size(), 4u) << "the added statements stay stored";
}

// The backup is a precondition of every change. Both ways of losing it are tried, no archive
// service at all and a backup folder that cannot be used, and the fingerprint taken first is
// compared after both.
TEST_F(IntegrationTest, WithoutItsSafetyBackupNothingIsChanged) {
  const std::string before = Fingerprint();
  IntegrationRun none = IntegrateDolmira2026(store(), nullptr, root());
  ASSERT_FALSE(none.status.ok());
  EXPECT_EQ(none.status.error().Text(),
            "Entegrasyon öncesi yedek alınamadı, entegrasyon yapılmadı: arşiv servisi kullanılamıyor.");

  // The backup folder cannot take the archive.
  fs::remove_all(archive()->BackupDir());
  { std::ofstream(archive()->BackupDir()) << "not a folder"; }
  Recorder rec;
  RunIntegrationTask(store(), archive(), root(), rec.sink());
  // The exact count shows that a failed backup ends the task: there is no refresh and no closing
  // dialog, just the opening status, a log line, the error and the final status.
  ASSERT_EQ(rec.events.size(), 4u);
  EXPECT_EQ(rec.events[1].rfind("log: Entegrasyon öncesi yedek alınamadı: ", 0), 0u) << rec.events[1];
  EXPECT_EQ(rec.events[2].rfind("error: Entegrasyon öncesi yedek alınamadı, entegrasyon yapılmadı: ", 0), 0u)
      << rec.events[2];
  EXPECT_EQ(rec.events[3], "status: Entegrasyon başarısız.");
  EXPECT_EQ(Fingerprint(), before);
  // The workbook folder is not even created, because the run stops before the document step.
  EXPECT_FALSE(fs::exists(reportFolder()));
}

// Fixes the order of a successful run. The refresh comes after the completion log and before the
// closing status, and the dialog comes last, when the changes are already stored and shown.
TEST_F(IntegrationTest, TaskReportsSuccessThroughLogDashboardStatusAndDialog) {
  ASSERT_TRUE(ImportDolmira2026(store(), archive(), root()).status.ok());
  Recorder rec;
  RunIntegrationTask(store(), archive(), root(), rec.sink());
  ASSERT_EQ(rec.events.size(), 6u);
  EXPECT_EQ(rec.events[0], "status: Dolmira 2026 hakedişleri entegre ediliyor...");
  EXPECT_EQ(rec.events[1].rfind("log: Entegrasyon öncesi yedek: ", 0), 0u);
  EXPECT_EQ(rec.events[2], "log: Dolmira 2026 entegrasyonu tamamlandı: 0 eklendi, 0 yeniden numaralandı.");
  EXPECT_EQ(rec.events[3], "refresh");
  EXPECT_EQ(rec.events[4], "status: Dolmira 2026 hakedişleri entegre edildi.");
  EXPECT_EQ(rec.events[5].rfind("info: Zorvet: Dosya 2026/1 — 0 hakediş eklendi", 0), 0u);
}

// These texts are built from the record set alone, so no store or fixture is needed. Unlike the
// chain in a result, the planned one lists only cumulative totals.
TEST(IntegrationTexts, ConfirmationShowsTheTargetOrderAndThePlannedChain) {
  EXPECT_EQ(ExpectedNumbers(), "Mart 1 / Nisan 2 / Mayıs 3");
  EXPECT_EQ(IntegrationConfirmText(),
            "DOLMİRA 2026 hakedişleri mevcut zincire entegre edilecek.\n\n"
            "Hedef sıra: Mart 1 / Nisan 2 / Mayıs 3\n\n"
            "  1 no.lu  01.03.2026 - 31.03.2026   kümülatif: 1.313.779,42 TL\n"
            "  2 no.lu  01.04.2026 - 30.04.2026   kümülatif: 2.732.202,30 TL\n"
            "  3 no.lu  01.05.2026 - 31.05.2026   kümülatif: 3.707.060,51 TL\n\n"
            "Kayıtlar dönem sırasına göre yeniden numaralandırılır ve kümülatif\n"
            "sütunlar baştan hesaplanır. Sonraki dönemler (örn. Haziran) kendiliğinden\n"
            "kayar. İşlem öncesinde otomatik yedek alınır.\n\n"
            "Devam edilsin mi?");
  // An untouched result must still give a readable summary: a dash for the missing file number,
  // zero counts, and a chain heading with no lines under it.
  IntegrationResult nothing;
  EXPECT_EQ(nothing.Summary(),
            "Dosya - — 0 hakediş eklendi, 0 kaydın tutarı düzeltildi, 0 kayıt yeniden numaralandırıldı.\n"
            "0 hakediş evrağı güncel zincire göre yeniden üretildi.\n\nZincir:");
  auto planned = PlannedChain();
  ASSERT_EQ(planned.size(), 3u);
  // In a planned entry the status field carries the month label, not a stored status. The net
  // total stays in its raw form with a point; the Turkish grouping is added only when text is
  // made.
  EXPECT_EQ(planned[2].Status, "Mayıs 2026");
  EXPECT_EQ(planned[2].NetTotal, "974858.21");
}

}  // namespace
}  // namespace zorvet::seed
