// Regeneration of a contract's hakediş workbooks from the stored statements.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "seed/documents.hpp"
#include "seed/tasks.hpp"
#include "seed_fixture.hpp"
#include "store/workfiles.hpp"
#include "support/xlsx_reader.hpp"
#include "support/windows_skips.hpp"

namespace zorvet::seed {
namespace {

using testing::SeedTest;
namespace fs = std::filesystem;

// These tests rebuild a contract's workbooks from its stored statements and check where each file
// lands, what it contains and what is written back to the row. A usable stored path is overwritten
// in place. Otherwise a name is built from the number and the period's end date in the export
// folder, and that path is stored. Statements without rows are skipped and drafts are left alone,
// while an error or a stop request ends the run but keeps the files finished so far. Most cases
// plant known text in a file first and read it back as raw bytes to see whether the run touched
// it.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates missing parent folders and replaces earlier content. Binary mode keeps line ends as
// given, so slurp returns the same text on every platform.
void put(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Every test starts from one contract with a work file and no statements. Both ids are kept,
// because the run takes the contract and the rows get linked to the file.
class RegenerationTest : public SeedTest {
 protected:
  void SetUp() override {
    // Goes first because the lines after it already use the store.
    SeedTest::SetUp();
    const store::WorkFile f = ContractBuilder()
                                  .Company("Brevol Petrol")
                                  .Number("2026/44")
                                  .Work("Belediye Akaryakıt Alımı")
                                  .AddWithFile(store());
    ASSERT_NE(f.ID, 0);
    cid_ = f.ContractID;
    file_id_ = f.ID;
  }
  // The folder for newly named workbooks. It does not exist at the start, and some tests rely on
  // that to show that nothing was written there.
  fs::path exportDir() const { return root() / "exports" / "Hakedis_Evraklari"; }
  DocumentRun Regenerate(const Progress& p = {}) {
    return RegenerateContractDocuments(store(), cid_, exportDir(), root(), p);
  }
  // A final statement for January. An empty path means that no document has been produced for it
  // yet.
  int64_t January(const std::string& number = "1", const std::string& path = "") {
    return storeOther(cid_, number, "01.01.2026", "31.01.2026", "1000", "Kesinleşti", path);
  }
  // Dereferences without a check, so it must only be given the id of an existing row.
  store::HakedisRecordRow Row(int64_t id) { return **store::GetHakedisRecord(store(), id); }

  int64_t cid_ = 0;
  int64_t file_id_ = 0;
};

// Four statements, one for each outcome: a stored path, no path, no calculation rows, and a draft.
// The draft appears in neither the regenerated nor the skipped count.
TEST_F(RegenerationTest, RewritesInPlaceNamesTheRestSkipsRowlessAndLeavesDrafts) {
  const fs::path kept = root() / "exports" / "Eski" / "ocak.xlsx";
  put(kept, "old");
  int64_t with_path = January("1", core::PathText(kept));
  int64_t without = storeOther(cid_, "2", "01.02.2026", "28.02.2026", "800");
  // A header with a period but no rows. It is final, so the run does consider it and then skips it
  // for lack of anything to calculate.
  core::Meta bare;
  bare.Set("start_date", "01.03.2026");
  bare.Set("end_date", "31.03.2026");
  ASSERT_TRUE(store::SaveHakedisRecordHeader(store(), cid_, "3", bare, {}, "Kesinleşti").ok());
  int64_t draft = storeOther(cid_, "4", "01.04.2026", "30.04.2026", "900", "Taslak");
  // Read before the clock moves, so storing the row again would leave a visibly later time.
  const std::string kept_updated = Row(with_path).UpdatedAt;
  clock_.Set(core::DateTime{{2026, 6, 11}, 9, 0, 0});

  DocumentRun run = Regenerate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  EXPECT_EQ(run.result.Regenerated, 2);
  EXPECT_EQ(run.result.Skipped, 1);
  const fs::path named = exportDir() / "Zorvet_Hakedis_2_28-02-2026.xlsx";
  EXPECT_EQ(run.result.Files, (std::vector<std::string>{core::PathText(kept), core::PathText(named)}));
  EXPECT_EQ(
      run.result.Summary(),
      "2 hakediş evrağı güncel zincire göre yeniden üretildi:\n  ocak.xlsx\n  Zorvet_Hakedis_2_28-02-2026.xlsx\n\n"
      "1 kayıt atlandı (hesap satırı bulunamadı).");
  EXPECT_TRUE(zorvet::testing::ReadXlsx(kept));
  EXPECT_EQ(Row(with_path).UpdatedAt, kept_updated) << "a kept path is not stored again";
  EXPECT_EQ(Row(without).FilePath, core::PathText(named));
  // Storing a new path also links the statement to the contract's work file.
  EXPECT_EQ(Sql("SELECT file_id FROM hakedis_records WHERE id = " + std::to_string(without)),
            std::to_string(file_id_) + "\n");
  EXPECT_TRUE(zorvet::testing::ReadXlsx(named));
  EXPECT_EQ(Row(draft).FilePath, "");
  // Only the newly named workbook is here, since the other was rewritten in its old folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(exportDir()), fs::directory_iterator()), 1);
}

// The stored totals are what the chain repair agreed on, so they take precedence over a fresh
// calculation. Only when the net and the cumulative net are both zero does the document fall back
// to calculated figures.
TEST_F(RegenerationTest, DocumentsCarryTheStoredTotalsUnlessBothNetsAreZero) {
  int64_t a = January("1");
  int64_t b = storeOther(cid_, "2", "01.02.2026", "28.02.2026", "800");
  // Figures that the rows could not produce, so finding them in the workbook shows they came from
  // the stored columns.
  Sql("UPDATE hakedis_records SET net_total = '12345.67', cumulative_net_total = '99999.99' WHERE id = " +
      std::to_string(a));
  // An empty cumulative total counts as zero, just like the written 0.
  Sql("UPDATE hakedis_records SET net_total = '0', cumulative_net_total = '' WHERE id = " + std::to_string(b));
  DocumentRun run = Regenerate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  auto first = zorvet::testing::ReadXlsx(core::PathFromText(Row(a).FilePath));
  auto second = zorvet::testing::ReadXlsx(core::PathFromText(Row(b).FilePath));
  ASSERT_TRUE(first && second);
  EXPECT_DOUBLE_EQ(first->sheet("Ör No 4")->number("C22"), 12345.67);
  EXPECT_DOUBLE_EQ(first->sheet("Ör No 4-8")->number("C6"), 99999.99);
  // Both nets zero: the document shows the calculation, not the stored zero.
  auto payload = store::HakedisRecordPayload(store(), b);
  ASSERT_TRUE(payload.ok());
  auto computed = store::CalculateHakedisForContract(store(), cid_, "2", *payload->Header, payload->Rows);
  ASSERT_TRUE(computed.ok());
  // Without this the last check could pass with a zero on both sides and prove nothing.
  ASSERT_FALSE(computed->CurrentNetTotal.IsZero());
  EXPECT_NEAR(second->sheet("Ör No 4")->number("C22"), computed->CurrentNetTotal.ToDouble(), 0.001);
}

// The short text depends on no file having been written. A skipped statement is still counted in
// the result, but the summary does not mention it.
TEST_F(RegenerationTest, NothingToWriteGivesTheShortSummary) {
  DocumentRun none = Regenerate();
  ASSERT_TRUE(none.status.ok());
  EXPECT_EQ(none.result.Summary(), "Güncellenmesi gereken hakediş evrağı bulunamadı.");
  core::Meta bare;
  bare.Set("start_date", "01.03.2026");
  bare.Set("end_date", "31.03.2026");
  ASSERT_TRUE(store::SaveHakedisRecordHeader(store(), cid_, "1", bare, {}, "Kesinleşti").ok());
  DocumentRun skipped = Regenerate();
  EXPECT_EQ(skipped.result.Skipped, 1);
  EXPECT_EQ(skipped.result.Summary(), "Güncellenmesi gereken hakediş evrağı bulunamadı.");
}

// A stored path that must not be written to. An empty text stands for the file outside the root
// itself, and the flag turns the path into a link to that file.
struct UnsafeCase {
  const char* name;
  std::string stored;  // relative to the user-data root unless absolute
  bool link;           // the stored path is a link to a file outside
};

class UnsafeStoredPath : public RegenerationTest, public ::testing::WithParamInterface<UnsafeCase> {};

// Regeneration still succeeds in each case: the statement gets a new workbook in the export
// folder, its row points there, and the old target keeps its content.
TEST_P(UnsafeStoredPath, IsNeverWrittenAndTheNewPathIsStored) {
  const UnsafeCase& c = GetParam();
#ifdef _WIN32
  if (c.link) GTEST_SKIP() << zorvet::testing::kNoLinksOnWindows;
#endif
  zorvet::testing::TempDir elsewhere("zorvet-outside");
  const fs::path victim = elsewhere / "keep.xlsx";
  put(victim, "outside");
  // Only the first case uses the outside file directly; the others place their path below the
  // root.
  fs::path stored = c.stored.empty() ? victim : root() / c.stored;
  if (c.link) {
    fs::create_directories(stored.parent_path());
    fs::create_symlink(victim, stored);
  } else if (!c.stored.empty()) {
    put(stored, "outside");
  }
  int64_t id = January("1", core::PathText(stored));
  DocumentRun run = Regenerate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  const fs::path fresh = exportDir() / "Zorvet_Hakedis_1_31-01-2026.xlsx";
  EXPECT_EQ(run.result.Files, std::vector<std::string>{core::PathText(fresh)});
  EXPECT_EQ(Row(id).FilePath, core::PathText(fresh));
  // In the link case this is the real test, since writing through the link would change the file
  // outside.
  EXPECT_EQ(slurp(victim), "outside");
  // Looks at the planted file itself. A link was already covered by the file it points to.
  if (!c.link && !c.stored.empty()) {
    EXPECT_EQ(slurp(stored), "outside");
  }
}

// The cases break different rules: location, file type, link target and folder.
// "exports/../data/ocak.xlsx" starts with the right folder name but resolves to the data folder,
// so comparing the beginning of the text is not enough.
INSTANTIATE_TEST_SUITE_P(Cases, UnsafeStoredPath,
                         ::testing::Values(UnsafeCase{"OutsideTheRoot", "", false},
                                           UnsafeCase{"NotAWorkbook", "exports/Eski/ocak.txt", false},
                                           UnsafeCase{"LinkToAFileOutside", "exports/Eski/ocak.xlsx", true},
                                           UnsafeCase{"ClimbingOutOfExports", "exports/../data/ocak.xlsx", false},
                                           UnsafeCase{"DataFolder", "data/ocak.xlsx", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The report archive is the other place where a stored workbook may be overwritten. The path is
// stored with spaces around it, which must be trimmed before it is judged and used.
TEST_F(RegenerationTest, AWorkbookUnderTheReportArchiveIsRewrittenInPlace) {
  const fs::path archived = root() / "history_reports" / "2026" / "20260131_0900_ocak.xlsx";
  put(archived, "old");
  int64_t id = January("1", "  " + core::PathText(archived) + " ");
  DocumentRun run = Regenerate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  EXPECT_EQ(run.result.Files, std::vector<std::string>{core::PathText(archived)});
  EXPECT_TRUE(zorvet::testing::ReadXlsx(archived));
  // The export folder is made only when a new name is needed, not at the start of each run.
  EXPECT_FALSE(fs::exists(exportDir()));
  EXPECT_EQ(Row(id).FilePath, core::PathText(archived));
}

// Both contracts have a number 1 ending on 31.01.2026, so they want the same file name. The later
// one gets the suffix _2, and the first contract's file must stay the same byte for byte.
TEST_F(RegenerationTest, AnotherContractsDocumentIsNeverTaken) {
  const int64_t other = ContractBuilder().Company("Orvakent Su").Number("2026/45").Work("Su Alımı").Add(store());
  ASSERT_NE(other, 0);
  storeOther(other, "1", "01.01.2026", "31.01.2026", "500");
  ASSERT_TRUE(RegenerateContractDocuments(store(), other, exportDir(), root()).status.ok());
  const fs::path theirs = exportDir() / "Zorvet_Hakedis_1_31-01-2026.xlsx";
  ASSERT_TRUE(fs::exists(theirs));
  const std::string their_bytes = slurp(theirs);

  int64_t ours = January("1");
  DocumentRun run = Regenerate();
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(Row(ours).FilePath, core::PathText(exportDir() / "Zorvet_Hakedis_1_31-01-2026_2.xlsx"));
  EXPECT_EQ(slurp(theirs), their_bytes);

  // A name a statement holds counts as taken even when its file is gone.
  fs::remove(theirs);
  // "1 " trims to the same name part, and the start date is not used in names, so this statement
  // wants the same name again. The plain name is still held by the other contract's row and _2 by
  // ours, which leaves _3.
  int64_t third = storeOther(cid_, "1 ", "02.01.2026", "31.01.2026", "100");
  ASSERT_TRUE(Regenerate().status.ok());
  EXPECT_EQ(Row(third).FilePath, core::PathText(exportDir() / "Zorvet_Hakedis_1_31-01-2026_3.xlsx"));
}

// Separators, characters that Windows forbids in names and control characters each become a dash,
// and spaces and dots are cut from the ends. In " ..\x: " the backslash and the colon turn into
// dashes and the outer spaces and dots go, leaving "-x-". Dots inside a name stay, and so do
// Turkish letters. A text of dots alone ends up empty.
TEST(SafeNames, StoredTextsBecomeOneNamePart) {
  struct Case {
    std::string in, want;
  } cases[] = {{"2", "2"},
               {" 3 ", "3"},
               {"1/2", "1-2"},
               {"a\\b", "a-b"},
               {"x:y*z?", "x-y-z-"},
               {"\"<1>|", "--1--"},
               {"a\tb\n", "a-b-"},
               {"..", ""},
               {" ..\\x: ", "-x-"},
               {"../../etc", "-..-etc"},
               {"Hak. 2.", "Hak. 2"},
               {"Nisan İş", "Nisan İş"}};
  for (const Case& c : cases) EXPECT_EQ(safeNamePart(c.in), c.want) << "[" << c.in << "]";
}

// The slashes in "../../x" become dashes and the leading dots are cut, giving "-..-x". With no
// separator left, the number cannot lead out of the folder.
TEST_F(RegenerationTest, AHostileNumberStaysInTheChosenFolder) {
  int64_t id = January("../../x");
  DocumentRun run = Regenerate();
  ASSERT_TRUE(run.status.ok()) << run.status.error().Text();
  ASSERT_EQ(run.result.Files.size(), 1u);
  EXPECT_EQ(core::PathFromText(run.result.Files[0]).parent_path(), exportDir());
  EXPECT_EQ(Row(id).FilePath, core::PathText(exportDir() / "Zorvet_Hakedis_-..-x_31-01-2026.xlsx"));
}

// The third statement has a row but no litres, so it is not skipped as rowless; building it fails
// and the run ends there. The fourth is never reached. Paths are stored statement by statement, so
// the first two keep theirs.
TEST_F(RegenerationTest, AFailureKeepsWhatWasWrittenBefore) {
  int64_t a = January("1");
  int64_t b = storeOther(cid_, "2", "01.02.2026", "28.02.2026", "800");
  core::Meta header;
  header.Set("start_date", "01.03.2026");
  header.Set("end_date", "31.03.2026");
  // One row with a price but zero litres is enough to get past the check for missing rows.
  core::Row empty_row;
  empty_row.Set("fuel_name", "Motorin");
  empty_row.Set("liters", "0");
  empty_row.Set("contract_price", "49.90");
  ASSERT_TRUE(store::SaveHakedisRecordHeader(store(), cid_, "3", header, {empty_row}, "Kesinleşti").ok());
  storeOther(cid_, "4", "01.04.2026", "30.04.2026", "600");
  DocumentRun run = Regenerate();
  ASSERT_FALSE(run.status.ok());
  EXPECT_EQ(run.status.error().Text(), "Hakediş oluşturmak için litre veya tutar girilmiş satır bulunmalı.");
  EXPECT_EQ(run.result.Regenerated, 2);
  EXPECT_EQ(run.result.Files.size(), 2u);
  EXPECT_FALSE(Row(a).FilePath.empty());
  EXPECT_FALSE(Row(b).FilePath.empty());
}

TEST_F(RegenerationTest, AStopEndsTheRunBeforeTheNextStatement) {
  January("1");
  std::stop_source stop;
  // Requested before the run starts, so the very first check must see it. The stop comes back as
  // an error status, and not even the export folder is made.
  stop.request_stop();
  Progress p;
  p.Stop = stop.get_token();
  DocumentRun run = Regenerate(p);
  ASSERT_FALSE(run.status.ok());
  EXPECT_EQ(run.status.error().Text(), "İşlem kullanıcı tarafından durduruldu.");
  EXPECT_FALSE(fs::exists(exportDir()));
}

// Covers the two confirmation texts first, then a successful and a failed run of the task through
// one shared sink.
TEST_F(RegenerationTest, TaskAndConfirmationTexts) {
  const store::Contract c = ContractBuilder().Work("Belediye Akaryakıt Alımı").Build();
  EXPECT_EQ(RegenerationConfirmText(c, {}),
            "Belediye Akaryakıt Alımı işinin hakediş evrakları güncel zincire göre yeniden üretilecek.\n\n"
            "Tüm evraklar güncel görünüyor. Yine de yeniden üretilsin mi?");
  // The text uses the number, the period and the reason of each entry. The stored path in the
  // second one does not appear in it.
  std::vector<store::StaleDocument> stale = {
      {1, "1", "01.01.2026 - 31.01.2026", "", "Evrak üretilmemiş."},
      {2, "2", "01.02.2026 - 28.02.2026", "/x.xlsx", "Evrak dosyası bulunamadı."}};
  EXPECT_EQ(RegenerationConfirmText(c, stale),
            "Belediye Akaryakıt Alımı işinin hakediş evrakları güncel zincire göre yeniden üretilecek.\n\n"
            "2 evrak güncel değil:\n"
            "  1 no.lu (01.01.2026 - 31.01.2026) — Evrak üretilmemiş.\n"
            "  2 no.lu (01.02.2026 - 28.02.2026) — Evrak dosyası bulunamadı.\n\n"
            "Devam edilsin mi?");

  January("1");
  std::vector<std::string> events;
  // StoreChanged is left unset, and both task runs below have to manage without it.
  TaskSink sink;
  sink.Status = [&](const std::string& t) { events.push_back("status: " + t); };
  sink.Log = [&](const std::string& t) { events.push_back("log: " + t); };
  sink.Info = [&](const std::string& title, const std::string& t) { events.push_back("info: " + title + ": " + t); };
  sink.Error = [&](const core::Error& e) { events.push_back("error: " + e.Text()); };
  // The task is given the exports folder and adds its own subfolder, the same one exportDir names.
  RunRegenerationTask(store(), cid_, root() / "exports", root(), sink);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "status: Hakediş evrakları yeniden üretiliyor...",
                        "log: Hakediş evrakları yenilendi: 1 dosya",
                        "status: 1 hakediş evrağı yenilendi.",
                        "info: Zorvet: 1 hakediş evrağı güncel zincire göre yeniden üretildi:\n"
                        "  Zorvet_Hakedis_1_31-01-2026.xlsx",
                    }));

  events.clear();
  fs::remove_all(exportDir());  // a file where the folder should be
  // A plain file now has the folder's name, so the folder cannot be created and the task has to
  // fail.
  put(exportDir(), "not a folder");
  January("2");
  // With the paths cleared, each statement needs a new name in the blocked folder, so the run
  // cannot get by with a stored location.
  Sql("UPDATE hakedis_records SET file_path = '' WHERE contract_id = " + std::to_string(cid_));
  RunRegenerationTask(store(), cid_, root() / "exports", root(), sink);
  // The opening status, the error and the closing status: a failed run writes no completion log
  // and opens no success dialog.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].rfind("error: ", 0), 0u);
  EXPECT_EQ(events[2], "status: Evrak yenileme başarısız.");
}

}  // namespace
}  // namespace zorvet::seed
