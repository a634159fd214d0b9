// The workflow page's texts, its step buttons, the manual backup and closing
// and reopening a work file, on a temporary store with its archive service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "store/archive.hpp"
#include "ui/logic_fixture.hpp"
#include "ui/screens/workflow/workflow_logic.hpp"

namespace zorvet::ui::testing {
namespace {

namespace fs = std::filesystem;

// Exercises the workflow page's logic without widgets: functions take the store, the archive
// service and a file id, and return texts or an outcome made of messages and a flag to show the
// page again. The fixture adds one contract with one work file, 2026/1, and an archive in the
// test's folder. Each result is then compared with three places: the messages, the rows in the
// store and the zip files on disk. Locking comes before the closing backup, so the lock can stand
// when the backup fails.
class WorkflowLogicTest : public LogicTest {
 protected:
  void SetUp() override {
    LogicTest::SetUp();
    contract_ = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", AddCompany("Yıldız Petrol"), "K-1");
    file_ = AddWorkFile(contract_, 2026, 1);
    auto made = store::NewArchive(store(), dir_ / "root");
    ASSERT_TRUE(made.ok()) << made.error().Text();
    archive_ = std::move(*made);
  }
  // EXPECT and a fallback to an empty state, because a gtest ASSERT cannot be used in a function
  // that returns a value. The result wraps an optional, hence the two dereferences.
  store::WorkflowState State() {
    auto s = store::GetWorkflowState(store(), file_);
    EXPECT_TRUE(s.ok() && s->has_value());
    return s.ok() && s->has_value() ? **s : store::WorkflowState{};
  }
  // The backup folder replaced by a plain file: every backup fails.
  void BreakBackupFolder() {
    // With a file under the folder's name the folder cannot be created again either. Earlier
    // backups go with it.
    fs::remove_all(archive_->BackupDir());
    std::ofstream(archive_->BackupDir()) << "x";
  }
  std::vector<fs::path> Archives() {
    std::vector<fs::path> out;
    // Covers both a folder not made yet and one replaced by a file; the directory iterator would
    // throw on either. The order of the result is that of the directory.
    if (!fs::is_directory(archive_->BackupDir())) return out;
    for (const auto& e : fs::directory_iterator(archive_->BackupDir()))
      if (e.path().extension() == ".zip") out.push_back(e.path());
    return out;
  }

  int64_t contract_ = 0, file_ = 0;
  // Owned here and lent as a raw pointer; tests pass nullptr to stand for an app without the
  // service.
  std::unique_ptr<store::Archive> archive_;
};

TEST(WorkflowTexts, HeaderLinesFillBlanksWithADashAndShowStatementsOnlyWhenStored) {
  store::WorkflowState s;
  s.WorkName = "Yakıt Alımı";
  s.HakedisType = "Hizmet Alımı";
  // The last two values of a step are done and current: one of two is done, hence "1 / 2".
  s.Steps = {{"workitems", 1, "", "", "Tamamlandı", true, false}, {"hakedis", 2, "", "", "Sırada", false, true}};
  // Company and status were left empty and show as a dash. With no stored statements the fourth
  // line is left out, not shown with zeros.
  EXPECT_EQ(WorkflowHeaderLines(s),
            (std::vector<std::string>{"Yakıt Alımı   •   -", "Hakediş Türü: Hizmet Alımı   •   Durum: -",
                                      "İlerleme: 1 / 2 adım tamamlandı."}));
  EXPECT_EQ(WorkflowChainNote(s), "");
  EXPECT_EQ(WorkflowStepsSubtitle(s), "Adımlar sırayla ilerler; miktarlar sözleşme birim fiyat cetvelinden hesaplanır.");

  s.CompanyName = "Beta";
  s.Status = "Kilitli";
  // A count above zero brings the fourth line. The next statement number stays unset and so ends
  // that line with a dash.
  s.RecordCount = 3;
  s.LastHakedisNo = "3";
  s.ChainIssues = 2;
  s.ChainFirstNote = "2 numaralı hakedişte kümülatif tutar uyuşmuyor.";
  // Changes the subtitle alone: it now speaks of litres carried over from the price-difference
  // page.
  s.UsesFuel = true;
  std::vector<std::string> lines = WorkflowHeaderLines(s);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Yakıt Alımı   •   Beta");
  EXPECT_EQ(lines[1], "Hakediş Türü: Hizmet Alımı   •   Durum: Kilitli");
  EXPECT_EQ(lines[3], "Kayıtlı hakediş: 3   •   Son hakediş no: 3   •   Sıradaki hakediş no: -");
  EXPECT_EQ(WorkflowChainNote(s), "Kümülatif zincirde 2 bulgu var: 2 numaralı hakedişte kümülatif tutar uyuşmuyor.");
  EXPECT_EQ(WorkflowStepsSubtitle(s),
            "Adımlar sırayla ilerler; litreler fiyat farkı ekranından hakedişe otomatik taşınır.");
}

TEST(WorkflowTexts, EachStepButtonHasItsLabelWeightIconAndAction) {
  struct Case {
    const char* key;
    bool done, current, locked;
    // A step leads either to a page or to an action: the closing step has no destination but
    // "close" or "reopen", and an unknown key has neither.
    StepButtonSpec want;
  };
  // For the closing step the file's lock decides the label: locked and done gives "Revize Aç",
  // while another done step gives "Yeniden Aç". Being current is what makes a button high and
  // gives it the confirm icon.
  const Case cases[] = {
      {"epdk", true, false, false, {"Yeniden Aç", false, "document", Destination::Prices, ""}},
      {"pricediff", false, true, false, {"Bu Adıma Geç", true, "confirm", Destination::PriceDifference, ""}},
      {"hakedis", false, false, false, {"Aç", false, "document", Destination::Hakedis, ""}},
      {"workitems", false, true, false, {"Bu Adıma Geç", true, "confirm", Destination::Contracts, ""}},
      {"close", false, false, false, {"Kapat ve Yedekle", false, "document", std::nullopt, "close"}},
      {"close", false, true, false, {"Kapat ve Yedekle", true, "confirm", std::nullopt, "close"}},
      {"close", true, false, true, {"Revize Aç", false, "document", std::nullopt, "reopen"}},
      {"other", false, false, false, {"Aç", false, "document", std::nullopt, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.locked ? " locked" : ""));
    store::WorkflowState s;
    s.IsLocked = c.locked;
    store::WorkflowStep step{c.key, 1, "", "", "", c.done, c.current};
    StepButtonSpec got = WorkflowStepButton(s, step);
    EXPECT_EQ(got.label, c.want.label);
    EXPECT_EQ(got.high, c.want.high);
    EXPECT_EQ(got.icon, c.want.icon);
    EXPECT_EQ(got.opens, c.want.opens);
    EXPECT_EQ(got.action, c.want.action);
    // Done is asked before current, so a step that is both would get tone 1.
    EXPECT_EQ(WorkflowStepTone(step), c.done ? 1 : c.current ? 4 : 0);
  }
}

TEST_F(WorkflowLogicTest, TheBackupCardNamesTheNewestBackupAfterAManualBackup) {
  const std::string dir = archive_->BackupDir().string();
  // No service and no backup yet are two different texts; the second already names the folder.
  EXPECT_EQ(WorkflowBackupLabel(nullptr), "Tüm veriler yerel veritabanında saklanır.");
  EXPECT_EQ(WorkflowBackupLabel(archive_.get()), "Henüz yedek alınmadı. Yedek klasörü: " + dir);

  // The state supplies the file number and work name for the note in the history, so it is read
  // before the backup.
  WorkflowOutcome out = CreateWorkflowBackup(archive_.get(), State());
  std::vector<fs::path> zips = Archives();
  ASSERT_EQ(zips.size(), 1u);
  EXPECT_TRUE(out.show_again);
  // The same path is told twice: on one line for the log, after a line break for the message box.
  EXPECT_EQ(out.messages.Items(),
            (Expected{{K::Log, "Yedek alındı: " + zips[0].string()}, {K::Info, "Yedek alındı:\n" + zips[0].string()}}));
  // The stored time keeps its seconds; the label checked next turns 2026-03-14T09:05:07 into
  // 14.03.2026 09:05.
  EXPECT_EQ(Sql("SELECT notes, created_at FROM backup_history"),
            (store::testing::RawRows{{"Dosya 2026/1 — Akaryakıt Alımı", "2026-03-14T09:05:07"}}));
  EXPECT_EQ(WorkflowBackupLabel(archive_.get()), "Son yedek: 14.03.2026 09:05\nYedek klasörü: " + dir);
}

TEST_F(WorkflowLogicTest, AManualBackupWithoutTheServiceOrWithAFailingOneTellsTheUser) {
  // A missing service is a warning and a failed backup an error. In both cases nothing on the page
  // has changed, so it is not shown again.
  WorkflowOutcome none = CreateWorkflowBackup(nullptr, State());
  EXPECT_FALSE(none.show_again);
  EXPECT_EQ(none.messages.Items(), (Expected{{K::Warning, "Yedekleme servisi hazırlanamadı."}}));

  BreakBackupFolder();
  WorkflowOutcome failed = CreateWorkflowBackup(archive_.get(), State());
  EXPECT_FALSE(failed.show_again);
  ASSERT_EQ(failed.messages.Items().size(), 1u);
  EXPECT_EQ(failed.messages.Items()[0].kind, K::Error);
  // A failed backup leaves no row, so the label never names an archive that was not made.
  EXPECT_EQ(Count("backup_history"), 0);
}

TEST_F(WorkflowLogicTest, ClosingLocksTheFileAndTakesTheClosingBackup) {
  // Asking changes nothing; the lock comes with the separate call below, once the user has agreed.
  EXPECT_EQ(CloseFileQuestion(store(), file_).text,
            "2026/1 dosyası kilitlenecek. Kilitli dosyada hesaplama ve kayıt yapılamaz.\n\nDevam edilsin mi?");
  WorkflowOutcome out = CloseWorkflowFile(store(), archive_.get(), file_);
  std::vector<fs::path> zips = Archives();
  ASSERT_EQ(zips.size(), 1u);
  EXPECT_TRUE(out.show_again);
  // Log entries only: a closing that went well opens no message box, unlike the manual backup.
  // Their order shows that the lock came first.
  EXPECT_EQ(out.messages.Items(),
            (Expected{{K::Log, "Dosya kilitlendi: 2026/1"}, {K::Log, "Kapanış yedeği alındı: " + zips[0].string()}}));
  EXPECT_EQ(Sql("SELECT status, is_locked FROM work_files"), (store::testing::RawRows{{"Kilitli", "1"}}));
  // The note tells a closing backup from a manual one, whose note begins with the file number.
  EXPECT_EQ(SqlOne("SELECT notes FROM backup_history"), "Dosya kapatıldı: 2026/1");
  EXPECT_EQ(State().Steps.back().State, "Tamamlandı");

  EXPECT_EQ(ReopenFileQuestion(store(), file_).text, "2026/1 dosyası revize için açılacak. Devam edilsin mi?");
  // Takes no archive, as reopening makes no backup. It reports success through the flag alone,
  // with no message.
  WorkflowOutcome reopened = ReopenWorkflowFile(store(), file_);
  EXPECT_TRUE(reopened.show_again);
  EXPECT_TRUE(reopened.messages.Empty());
  EXPECT_EQ(Sql("SELECT status, is_locked, revision_no FROM work_files"),
            (store::testing::RawRows{{"Revize Açıldı", "0", "1"}}));
}

TEST_F(WorkflowLogicTest, AFailedClosingBackupIsToldAndLoggedAndTheLockStands) {
  BreakBackupFolder();
  WorkflowOutcome out = CloseWorkflowFile(store(), archive_.get(), file_);
  // True although the backup failed, because the lock has changed what the page must display.
  EXPECT_TRUE(out.show_again);
  const auto& items = out.messages.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (Feedback{K::Log, "Dosya kilitlendi: 2026/1"}));
  EXPECT_EQ(items[1].kind, K::Log);
  // rfind with position 0 tests for a prefix. The cause that follows differs by system, so it is
  // not compared.
  EXPECT_EQ(items[1].text.rfind("Kapanış yedeği alınamadı: ", 0), 0u) << items[1].text;
  EXPECT_EQ(items[2].kind, K::Warning);
  EXPECT_EQ(items[2].text.rfind("Dosya kilitlendi, ancak kapanış yedeği alınamadı: ", 0), 0u) << items[2].text;
  // Longer than the prefix alone, so some cause must follow it.
  EXPECT_GT(items[2].text.size(), std::string("Dosya kilitlendi, ancak kapanış yedeği alınamadı: ").size());
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files"), "1");
}

TEST_F(WorkflowLogicTest, ABackupHeldOffByAnotherJobIsToldAndNothingIsWritten) {
  // The caller passes the reason the slot was refused. A non-empty reason stops the backup before
  // the archive is touched, though the archive here would work.
  const std::string busy = "Şu anda \"Geri yükleme\" işlemi sürüyor. Bitmesini bekleyin.";
  WorkflowOutcome manual = CreateWorkflowBackup(archive_.get(), State(), busy);
  EXPECT_FALSE(manual.show_again);
  EXPECT_EQ(manual.messages.Items(), (Expected{{K::Error, busy}}));

  // The reason holds off the backup but not the lock: the file is closed, and the reason ends both
  // the log line and the warning.
  WorkflowOutcome closed = CloseWorkflowFile(store(), archive_.get(), file_, busy);
  EXPECT_EQ(closed.messages.Items(),
            (Expected{{K::Log, "Dosya kilitlendi: 2026/1"},
                      {K::Log, "Kapanış yedeği alınamadı: " + busy},
                      {K::Warning, "Dosya kilitlendi, ancak kapanış yedeği alınamadı: " + busy}}));
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files"), "1");
  EXPECT_TRUE(Archives().empty());
}

TEST_F(WorkflowLogicTest, WithoutTheServiceClosingOnlyLocks) {
  WorkflowOutcome out = CloseWorkflowFile(store(), nullptr, file_);
  // No warning here, in contrast to the manual backup: without a service the closing backup is
  // left out silently.
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Log, "Dosya kilitlendi: 2026/1"}}));
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files"), "1");
  EXPECT_TRUE(Archives().empty());
}

TEST_F(WorkflowLogicTest, AGoneFileIsNeitherAskedAboutNorBackedUp) {
  // The store holds a single file, so this id belongs to none.
  const int64_t gone = file_ + 100;
  WorkflowQuestion close = CloseFileQuestion(store(), gone);
  EXPECT_EQ(close.text, "");
  // An empty question text means there is nothing to ask. Closing explains why, reopening stays
  // silent.
  EXPECT_EQ(close.messages.Items(), (Expected{{K::Warning, "Kapatılacak açık dosya yok."}}));
  WorkflowQuestion reopen = ReopenFileQuestion(store(), gone);
  EXPECT_EQ(reopen.text, "");
  EXPECT_TRUE(reopen.messages.Empty());

  // Deleted between the question and the answer: the lock fails, no backup.
  WorkflowOutcome out = CloseWorkflowFile(store(), archive_.get(), gone);
  // The failed lock ends the call before the backup, so an archive never claims a closing that did
  // not happen.
  EXPECT_FALSE(out.show_again);
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Error, "Kilitlenecek dosya bulunamadı."}}));
  EXPECT_TRUE(Archives().empty());
  EXPECT_EQ(ReopenWorkflowFile(store(), gone).messages.Items(),
            (Expected{{K::Error, "Revize açılacak dosya bulunamadı."}}));
}

}  // namespace
}  // namespace zorvet::ui::testing
