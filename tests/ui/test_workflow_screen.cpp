// The page "İş Akışı" driven as a user would: the steps of a fresh and a
// locked file, closing with the backup checked on disk, reopening, and the
// manual backup.
#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "core/model.hpp"
#include "store/priceflow.hpp"
#include "support/zip_reader.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/workflow/workflow_screen.hpp"
#include "ui/work_helpers.hpp"

namespace zorvet::ui::testing {
namespace {

namespace fs = std::filesystem;

// Drives the workflow page through a real shell with scripted dialog answers: a test puts
// contracts, files or prices into the store, opens the page, clicks its buttons and reads labels,
// dialogs, log lines, rows and zip files. Opening starts a read of the file's state off the UI
// thread and shows the finished page when it ends. Closing, reopening and backing up rebuild the
// page, so a page pointer taken earlier must be fetched again before further use. Answers to
// questions have to be set before the click that asks them.
class WorkflowScreenTest : public ScreenTest {
 protected:
  // Goes through the shell as the navigation would. Callers check the result for null before they
  // use it.
  WorkflowScreen* Open() {
    Shell().Context().Open(Destination::Workflow);
    return Shown<WorkflowScreen>();
  }
  // One price within the asked month is enough to count the price step as done.
  void FetchedPrices(int64_t file_id) {
    core::FuelPrice p;
    p.Tarih = core::Date{2026, 3, 2};
    p.YakitTipi = "Motorin";
    p.Birim = "TL/lt";
    // Dereferenced without a check, so the literal has to be a valid decimal.
    p.Fiyat = *core::Decimal::Parse("45.10");
    p.Kaynak = "EPDK";
    // An ASSERT in a helper leaves only the helper: the test records the failure and runs on.
    ASSERT_TRUE(store::SaveEpdkSnapshot(RecordStore(), file_id, "2026-03-01", "2026-03-31", "Motorin", 0, {p}).ok());
  }
  std::vector<fs::path> Zips() {
    std::vector<fs::path> out;
    const fs::path dir = Shell().Context().VersionArchive()->BackupDir();
    // The folder may not exist yet, or a test may have put a file in its place; both count as no
    // backups.
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".zip") out.push_back(e.path());
    return out;
  }
  std::string ButtonText(QWidget* page, const std::string& key) {
    auto* b = Find<QPushButton>(page, "stepButton_" + key);
    // A missing button gives a text that no label has, so the comparison fails readably instead of
    // crashing on null.
    return b ? b->text().toStdString() : "<none>";
  }
  bool High(QWidget* page, const std::string& key) {
    auto* b = Find<QPushButton>(page, "stepButton_" + key);
    // False also for a missing button, which is why the negative checks stand beside one of the
    // button's text.
    return b && b->property("importance").toString() == QStringLiteral("high");
  }
};

TEST_F(WorkflowScreenTest, WithoutAWorkOnlyTheNoWorkCardIsShown) {
  Shell().Context().Open(Destination::Workflow);
  f_.Drain();
  // Taken as a plain widget, since without an active work the shell shows a card in place of the
  // workflow page.
  QWidget* page = Shell().Frame()->CurrentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName().toStdString(), "noWorkCard");
  EXPECT_EQ(Shell().Frame()->Breadcrumb()->text().toStdString(), "İş Akışı");
  EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("stepButton_close")), nullptr);
  Click(page, "Yeni İş Oluştur");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::NewWork);
}

TEST_F(WorkflowScreenTest, AnActiveContractWithoutAFileGetsOneAndThePageShowsIt) {
  const int64_t contract = YildizFuelWork().Add(RecordStore());
  // Only the contract is made active. The work file does not exist until the page is opened.
  ASSERT_TRUE(store::SetActiveContract(RecordStore(), contract).ok());
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Count("work_files"), 1);
  // The new file is also made the active one, so the next opening finds it and does not add
  // another.
  EXPECT_EQ(Setting("active_file_id"), SqlOne("SELECT id FROM work_files"));
  EXPECT_EQ(LabelIn(page, "workflowFileNo"), "Dosya No: 2026/1");
  // A fuel work has four steps: prices, price difference, statement and closing. None is done, so
  // the first is current and its button high.
  EXPECT_EQ(LabelIn(page, "workflowLine2"), "İlerleme: 0 / 4 adım tamamlandı.");
  EXPECT_EQ(LabelIn(page, "stepState_epdk"), "Sırada");
  EXPECT_TRUE(High(page, "epdk"));
}

// The file's state is read beside the UI thread: the page says so at once,
// and a page opened before the read ends stays.
TEST_F(WorkflowScreenTest, TheStateIsReadBesideThePageAndAPageOpenedMeanwhileStays) {
  const int64_t contract = YildizFuelWork().Add(RecordStore());
  ASSERT_TRUE(store::SetActiveContract(RecordStore(), contract).ok());
  Shell().Context().Open(Destination::Workflow);
  // Checked before any drain, while the read has not yet been delivered: a placeholder is up, but
  // the shell already counts the workflow page as active.
  EXPECT_EQ(Shell().Frame()->CurrentPage()->objectName().toStdString(), "workflowReading");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
  f_.Drain();
  ASSERT_NE(dynamic_cast<WorkflowScreen*>(Shell().Frame()->CurrentPage()), nullptr);

  Shell().Context().Open(Destination::Workflow);
  // Leaves while the read is under way. Its late result must be dropped, or the user would be
  // thrown back from the settings.
  Shell().Context().Open(Destination::Settings);
  f_.Drain();
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Settings);
  EXPECT_EQ(dynamic_cast<WorkflowScreen*>(Shell().Frame()->CurrentPage()), nullptr);
}

TEST_F(WorkflowScreenTest, AChainWithFindingsShowsItsNoteAndOpensTheChainReport) {
  const int64_t contract =
      ContractBuilder().Company("Acar Petrol").Work("Zincir işi").Number("Zincir işi / S").Fuel().Add(RecordStore());
  AddFile(RecordStore(), contract);
  // Cumulatives 100 / 250 / 350 over nets of 100: the chain has findings.
  const char* rows[][3] = {{"1", "100", "100"}, {"2", "100", "250"}, {"3", "100", "350"}};
  for (const auto& r : rows) {
    // The statement number doubles as the month: row 2 runs from 01.02.2026 to 28.02.2026. It must
    // stay a single digit for the dates to be well formed.
    Sql(std::string("INSERT INTO hakedis_records (contract_id, contract_no, hakedis_no, period_start, period_end, "
                    "status, net_total, cumulative_net_total, payload, created_at, updated_at) VALUES (") +
        std::to_string(contract) + ", 'Zincir işi / S', '" + r[0] + "', '01.0" + r[0] + ".2026', '28.0" + r[0] +
        ".2026', 'Excel Oluşturuldu', '" + r[1] + "', '" + r[2] + "', '{}', 'x', 'x')");
  }
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("workflowChainNote")), nullptr);
  // Drops what opening the page may have recorded, so the count below belongs to the click alone.
  f_.DialogService().Clear();
  Click(page, "Zincir Raporu");
  Settle();
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].kind, ScriptedDialogs::Kind::Custom);
  EXPECT_EQ(f_.DialogService().records[0].title.toStdString(), "Hakediş Zinciri Tutarlılık Denetimi");
  // The report is a dialog over the page, not a page of its own, so the active page does not
  // change.
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Workflow);
}

TEST_F(WorkflowScreenTest, AWorkWithoutFuelHasItsThreeStepsAndOpensTheWorkItems) {
  AddFile(RecordStore(), ContractBuilder()
                             .Company("Kuzey Yapı")
                             .Work("Hizmet Binası Onarımı")
                             .Number("Hizmet Binası Onarımı / S")
                             .Type("Yapım İşi")
                             .Add(RecordStore()));
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  // Read from the page's state and not from its labels, to compare the order of the steps as well
  // as their number.
  std::vector<std::string> keys;
  for (const auto& step : page->State().Steps) keys.push_back(step.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"workitems", "hakedis", "close"}));
  // Without fuel the price and price-difference steps fall away and the work items take their
  // place, so the total is 3.
  EXPECT_EQ(LabelIn(page, "workflowLine2"), "İlerleme: 0 / 3 adım tamamlandı.");
  EXPECT_EQ(ButtonText(page, "workitems"), "Bu Adıma Geç");
  Click(page, "stepButton_workitems");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Contracts);
}

TEST_F(WorkflowScreenTest, AFuelWorkWithPricesFetchedIsOnItsSecondStep) {
  const int64_t file = AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  // Stored before the page opens, because the steps are worked out from the store when it is read.
  FetchedPrices(file);
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "workflowLine0"), "Yakıt Alımı   •   Yıldız Petrol");
  EXPECT_EQ(LabelIn(page, "workflowLine2"), "İlerleme: 1 / 4 adım tamamlandı.");
  // No statements, no findings: neither the statement line nor the chain note.
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("workflowLine3")), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("workflowChainNote")), nullptr);
  EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("Zincir Raporu")), nullptr);

  struct Want {
    const char* key;
    const char* state;
    const char* button;
    bool high;
  };
  // One done, one current, the rest waiting. The closing button keeps its own label while it
  // waits, and the high weight belongs to the current step alone.
  for (const Want& w :
       {Want{"epdk", "Tamamlandı", "Yeniden Aç", false}, Want{"pricediff", "Sırada", "Bu Adıma Geç", true},
        Want{"hakedis", "Bekliyor", "Aç", false}, Want{"close", "Bekliyor", "Kapat ve Yedekle", false}}) {
    SCOPED_TRACE(w.key);
    EXPECT_EQ(LabelIn(page, std::string("stepState_") + w.key), w.state);
    EXPECT_EQ(ButtonText(page, w.key), w.button);
    EXPECT_EQ(High(page, w.key), w.high);
  }
  // A done step can still be opened; its button leads back to the prices.
  Click(page, "stepButton_epdk");
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Prices);
}

TEST_F(WorkflowScreenTest, ClosingLocksTheFileWritesTheBackupAndReopeningOpensARevision) {
  const int64_t file = AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);

  // The user says no: the question was asked, but neither lock nor backup follows.
  f_.DialogService().answers = {false};
  Click(page, "stepButton_close");
  EXPECT_EQ(Said(Kind::Confirm),
            (std::vector<std::string>{"2026/1 dosyası kilitlenecek. Kilitli dosyada hesaplama ve kayıt yapılamaz.\n\n"
                                      "Devam edilsin mi?"}));
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files"), "0");
  EXPECT_TRUE(Zips().empty());

  f_.DialogService().answers = {true};
  Click(page, "stepButton_close");
  // Success is told through the log and the rebuilt page, without a message box.
  EXPECT_TRUE(Said(Kind::Information).empty());
  EXPECT_EQ(Sql("SELECT status, is_locked FROM work_files"), (store::testing::RawRows{{"Kilitli", "1"}}));
  std::vector<fs::path> zips = Zips();
  ASSERT_EQ(zips.size(), 1u);
  EXPECT_EQ(SqlOne("SELECT notes FROM backup_history"), "Dosya kapatıldı: 2026/1");
  // The archive holds the database as it was after the lock.
  auto entries = zorvet::testing::ReadZipEntries(zips[0]);
  ASSERT_TRUE(entries.has_value());
  // The manifest inside the zip carries the same note as the history row, so the archive explains
  // itself without the database.
  const auto* manifest = zorvet::testing::FindZipEntry(*entries, "YEDEK_BILGISI.json");
  ASSERT_NE(manifest, nullptr);
  EXPECT_NE(manifest->content.find("Dosya kapatıldı: 2026/1"), std::string::npos);
  const auto* db = zorvet::testing::FindZipEntry(*entries, "data/" + RecordStore().Path().filename().string());
  ASSERT_NE(db, nullptr);
  // The query helper opens a path, so the zipped database is first written out under another name,
  // apart from the live one.
  const fs::path copy = f_.Root() / "closed-copy.db";
  // Binary, so the bytes are not altered. The temporary stream closes at the end of the statement,
  // which flushes the file before it is queried.
  std::ofstream(copy, std::ios::binary) << db->content;
  // Proves the order: a copy taken before the lock would not hold the locked status.
  EXPECT_EQ(store::testing::RawOne(copy, "SELECT status || '/' || is_locked FROM work_files"), "Kilitli/1");
  auto lines = Shell().LogLines();
  ASSERT_GE(lines.size(), 2u);
  // Second from last is the lock, last the backup. The ASSERT on the size keeps the index from
  // running below zero.
  EXPECT_EQ(lines[lines.size() - 2], "09:05:07  Dosya kilitlendi: 2026/1");
  EXPECT_EQ(lines.back(), "09:05:07  Kapanış yedeği alındı: " + zips[0].string());

  // The page was rebuilt after closing; the pointer from before the click may no longer be valid.
  page = Shown<WorkflowScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "workflowLine1"), "Hakediş Türü: Akaryakıt Mal Alımı   •   Durum: Kilitli");
  EXPECT_EQ(LabelIn(page, "stepState_close"), "Tamamlandı");
  EXPECT_EQ(ButtonText(page, "close"), "Revize Aç");
  EXPECT_FALSE(High(page, "close"));
  // Compared as a prefix, since the folder path follows on the next line.
  EXPECT_EQ(LabelIn(page, "workflowBackupLabel").rfind("Son yedek: 14.03.2026 09:05\n", 0), 0u);

  f_.DialogService().answers = {true};
  // The same button now reopens, because the file is locked. The answer is set again for this
  // second question.
  Click(page, "stepButton_close");
  EXPECT_EQ(Said(Kind::Confirm), (std::vector<std::string>{"2026/1 dosyası revize için açılacak. Devam edilsin mi?"}));
  // The file is open again but not as it was: it has its own status, and the revision number
  // records the reopening.
  EXPECT_EQ(Sql("SELECT status, is_locked, revision_no FROM work_files WHERE id = " + std::to_string(file)),
            (store::testing::RawRows{{"Revize Açıldı", "0", "1"}}));
  page = Shown<WorkflowScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ButtonText(page, "close"), "Kapat ve Yedekle");
}

TEST_F(WorkflowScreenTest, CloseActsOnTheFileThePageShowsNotOnTheOneMadeActiveMeanwhile) {
  const int64_t shown = AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  // Added after the page was built, so the active file is now another one than the page shows.
  const int64_t other = AddFile(
      RecordStore(),
      ContractBuilder().Company("Beta").Work("Başka İş").Number("Başka İş / S").Fuel().Add(RecordStore()));  // another
                                                                                                             // window
                                                                                                             // switched
  f_.DialogService().answers = {true};
  Click(page, "stepButton_close");
  EXPECT_EQ(Said(Kind::Confirm).at(0).rfind("2026/1 dosyası kilitlenecek.", 0), 0u);
  // Both rows are asked by id, since there are two files in the table: the page must keep the id
  // it was built with and not look up the active file at the click.
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files WHERE id = " + std::to_string(shown)), "1");
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files WHERE id = " + std::to_string(other)), "0");
  EXPECT_EQ(SqlOne("SELECT notes FROM backup_history"), "Dosya kapatıldı: 2026/1");
}

TEST_F(WorkflowScreenTest, AFailedClosingBackupIsToldTheFileStaysLocked) {
  AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  const fs::path dir = Shell().Context().VersionArchive()->BackupDir();
  // Broken only once the page is open, so the failure comes at the backup and not while the page
  // is built.
  fs::remove_all(dir);
  std::ofstream(dir) << "x";
  f_.DialogService().answers = {true};
  Click(page, "stepButton_close");
  // The warning of the logic reaches the user as an information box.
  std::vector<std::string> told = Said(Kind::Information);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Dosya kilitlendi, ancak kapanış yedeği alınamadı: ", 0), 0u) << told[0];
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files"), "1");
  // The failure is the last log line, after the one for the lock.
  EXPECT_EQ(Shell().LogLines().back().rfind("09:05:07  Kapanış yedeği alınamadı: ", 0), 0u);
}

TEST_F(WorkflowScreenTest, NoBackupRunsWhileAnotherLongJobHoldsTheArchive) {
  AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  // Holds the single long-job slot for the whole first half of the test, as a restore would.
  auto restore = Shell().Context().TryBeginLongJob("Geri yükleme");
  ASSERT_TRUE(restore.ok());
  const std::string busy = "Şu anda \"Geri yükleme\" işlemi sürüyor. Bitmesini bekleyin.";
  Click(page, "Şimdi Yedek Al");
  // The two buttons react differently to the busy slot: the manual backup has nothing else to do
  // and reports an error, while closing still locks the file and tells of the missing backup.
  EXPECT_EQ(Said(Kind::Error), (std::vector<std::string>{busy}));
  f_.DialogService().answers = {true};
  Click(page, "stepButton_close");
  EXPECT_EQ(Said(Kind::Information),
            (std::vector<std::string>{"Dosya kilitlendi, ancak kapanış yedeği alınamadı: " + busy}));
  EXPECT_EQ(SqlOne("SELECT is_locked FROM work_files"), "1");
  EXPECT_TRUE(Zips().empty());
  // Frees the slot; without this the backup below would be refused as well.
  restore->Release();
  // The page's own backups give the slot back.
  page = Shown<WorkflowScreen>();
  ASSERT_NE(page, nullptr);
  Click(page, "Şimdi Yedek Al");
  // Exactly one: the two refused attempts left nothing behind, and a locked file can still be
  // backed up by hand.
  EXPECT_EQ(Zips().size(), 1u);
  // An empty name means the slot is free, so the page's backup did not keep it.
  EXPECT_EQ(Shell().Context().RunningLongJob(), "");
}

TEST_F(WorkflowScreenTest, TheManualBackupIsReportedAndNamedOnTheRebuiltCard) {
  AddFile(RecordStore(), YildizFuelWork().Add(RecordStore()));
  WorkflowScreen* page = Open();
  ASSERT_NE(page, nullptr);
  // Read before the backup, to show that the label changes because of it and not through an older
  // archive.
  EXPECT_EQ(LabelIn(page, "workflowBackupLabel"),
            "Henüz yedek alınmadı. Yedek klasörü: " + Shell().Context().VersionArchive()->BackupDir().string());
  Click(page, "Şimdi Yedek Al");
  std::vector<fs::path> zips = Zips();
  ASSERT_EQ(zips.size(), 1u);
  EXPECT_EQ(Said(Kind::Information), (std::vector<std::string>{"Yedek alındı:\n" + zips[0].string()}));
  // The manual note is made of the file number and the name of the work, in contrast to the
  // closing note.
  EXPECT_EQ(SqlOne("SELECT notes FROM backup_history"), "Dosya 2026/1 — Yakıt Alımı");
  // Fetched anew, as the backup rebuilds the page and the label there is a new one.
  page = Shown<WorkflowScreen>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(LabelIn(page, "workflowBackupLabel"), "Son yedek: 14.03.2026 09:05\nYedek klasörü: " +
                                                      Shell().Context().VersionArchive()->BackupDir().string());
}

}  // namespace
}  // namespace zorvet::ui::testing
