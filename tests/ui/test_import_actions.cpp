// The import, integration and regeneration actions driven through the main
// menu of a real App (offscreen): confirmation, long-job slot, background
// task and what it reports.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>

#include <fstream>

#include "seed/record_set.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/settings.hpp"
#include "ui/screens/import/import_actions.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui {
namespace {

using testing::AppFixture;
using testing::AppFixtureOptions;
using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

// Serves as the lookup key for the menu action as well as its caption, so a change of wording in
// the menu has to be repeated here.
const char* kImportItem = "Dolmira 2026 Hakedişlerini İçe Aktar";
const char* kIntegrateItem = "Dolmira 2026 Hakedişlerini Entegre Et (Mart 1 / Nisan 2 / Mayıs 3)";

// Connects the three destinations to the real actions. It is handed to the fixture as an option,
// so the openers are set as part of creating the App, before a test can trigger a menu item.
AppFixtureOptions WithActions() {
  AppFixtureOptions o;
  o.register_actions = [](App& app) {
    app.SetOpener(Destination::Regenerate, RegenerateHakedisDocuments);
    app.SetOpener(Destination::Import, ImportDolmiraRecords);
    app.SetOpener(Destination::Integrate, IntegrateDolmiraRecords);
  };
  return o;
}

// Every test gets its own App and store. The actions hand their work to a background job, so a
// test queues the dialog's answer, triggers the item, calls Finish and then reads dialogs, status
// line and log.
class ImportActions : public ::testing::Test {
 protected:
  // Triggers the menu item by its text, as a click does.
  void Menu(const char* text) {
    // findChild compares object names, so the action is found through an object name equal to its
    // text. A failed ASSERT ends this helper but not the test that called it.
    auto* action = f_.Shell().Context().MainWindow()->findChild<QAction*>(QString::fromUtf8(text));
    ASSERT_NE(action, nullptr) << text;
    action->trigger();
  }
  // Waits until the running job is over and its reports are on screen.
  void Finish() {
    // Returns at once when no job was started, for example after a "no". The Drain must follow the
    // wait, because the reports reach the screen through the UI thread after the job has let go of
    // the slot.
    ASSERT_TRUE(AppFixture::WaitUntil([this] { return f_.Shell().Context().RunningLongJob().empty(); }, 20000));
    f_.Drain();
  }
  std::string Status() { return f_.Shell().Frame()->StatusLabel()->text().toStdString(); }
  std::vector<std::string> Texts(Kind kind) {
    std::vector<std::string> out;
    for (const QString& t : f_.DialogService().Texts(kind)) out.push_back(t.toStdString());
    return out;
  }
  // Looks for part of a line, since log lines begin with the time.
  bool Logged(const std::string& line) {
    for (const std::string& l : f_.Shell().LogLines()) {
      if (l.find(line) != std::string::npos) return true;
    }
    return false;
  }
  void Import() {
    // The answer has to be queued before the trigger, because the question is asked while the
    // action runs.
    f_.DialogService().answers.push_back(true);
    Menu(kImportItem);
    Finish();
  }
  AppFixture f_{WithActions()};
};

TEST_F(ImportActions, ImportFromTheMenuConfirmsRunsAndShowsTheSummary) {
  // Declined first, so the import below starts from a store that is shown to be untouched.
  f_.DialogService().answers.push_back(false);
  Menu(kImportItem);
  Finish();
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].kind, Kind::Confirm);
  EXPECT_EQ(f_.DialogService().records[0].title.toStdString(), "Zorvet");
  EXPECT_EQ(f_.DialogService().records[0].text.toStdString(),
            "DOLMİRA 2026 Mart, Nisan ve Mayıs manuel hakedişleri içe aktarılacak.\nMevcut kayıtlar ezilmez; "
            "yalnızca eksik olanlar eklenir. Devam edilsin mi?");
  EXPECT_TRUE(store::GetAppSetting(f_.RecordStore(), seed::kMarkerKey, "").empty()) << "no means nothing happens";

  f_.DialogService().Clear();
  Import();
  EXPECT_EQ(Texts(Kind::Information),
            std::vector<std::string>{
                "Dolmira 2026 aktarımı tamamlandı.\nDosya: 2026/1\nYeni kayıt: 3\nMevcut kayıt: 0\nRapor: 3"});
  // The confirmation is recorded first, so the last record is the result message.
  EXPECT_EQ(f_.DialogService().records.back().title.toStdString(), "Zorvet");
  EXPECT_TRUE(Logged("Dolmira 2026 aktarımı: tamamlandı"));
  EXPECT_TRUE(fs::exists(f_.Folders().ExportDir / "Dolmira_2026_Hakedişleri" / "Zorvet_2026_1_Hakedis_03_Mayis.xlsx"));

  // The same import on the same store again: it is confirmed and run as before, but has to
  // recognise the earlier one and add nothing.
  f_.DialogService().Clear();
  Import();
  EXPECT_EQ(Texts(Kind::Information),
            std::vector<std::string>{"Dolmira 2026 hakedişleri zaten içe aktarılmış. Yeni kayıt eklenmedi."});
  EXPECT_TRUE(Logged("Dolmira 2026 aktarımı: zaten içe aktarılmış"));
}

TEST_F(ImportActions, IntegrationFromTheMenuBacksUpFirstAndReportsTheChain) {
  // With the records already imported in the right order the integration has nothing to add,
  // correct or renumber, which is why the counts below are 0.
  Import();
  f_.DialogService().Clear();
  f_.DialogService().answers.push_back(true);
  Menu(kIntegrateItem);
  Finish();
  ASSERT_EQ(f_.DialogService().records.size(), 2u);
  // rfind with position 0 is a test for the beginning of the text; what follows in the question is
  // left open.
  EXPECT_EQ(
      f_.DialogService().records[0].text.toStdString().rfind(
          "DOLMİRA 2026 hakedişleri mevcut zincire entegre edilecek.\n\nHedef sıra: Mart 1 / Nisan 2 / Mayıs 3", 0),
      0u);
  auto info = Texts(Kind::Information);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].substr(0, info[0].find('\n')),
            "Dosya 2026/1 — 0 hakediş eklendi, 0 kaydın tutarı düzeltildi, 0 kayıt yeniden numaralandırıldı.");
  EXPECT_EQ(Status(), "Dolmira 2026 hakedişleri entegre edildi.");
  EXPECT_TRUE(Logged("Entegrasyon öncesi yedek: "));
  EXPECT_TRUE(Logged("Dolmira 2026 entegrasyonu tamamlandı: 0 eklendi, 0 yeniden numaralandı."));
  ASSERT_NE(f_.Shell().Context().VersionArchive(), nullptr);
  auto backups = f_.Shell().Context().VersionArchive()->ListBackups(0);
  ASSERT_TRUE(backups.ok());
  // One backup is expected even though the integration changed no record: it is taken before the
  // outcome is known.
  ASSERT_EQ(backups->size(), 1u);
  EXPECT_EQ((*backups)[0].Notes, "Dolmira 2026 entegrasyonu öncesi");
}

TEST_F(ImportActions, IntegrationWithoutABackupChangesNothingAndSaysSo) {
  ASSERT_NE(f_.Shell().Context().VersionArchive(), nullptr);
  // The backup folder is replaced by a plain file of the same name, so no backup can be written
  // into it.
  fs::remove_all(f_.Shell().Context().VersionArchive()->BackupDir());
  { std::ofstream(f_.Shell().Context().VersionArchive()->BackupDir()) << "not a folder"; }
  f_.DialogService().answers.push_back(true);
  Menu(kIntegrateItem);
  Finish();
  auto errors = Texts(Kind::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Entegrasyon öncesi yedek alınamadı, entegrasyon yapılmadı: ", 0), 0u) << errors[0];
  EXPECT_EQ(Status(), "Entegrasyon başarısız.");
  // No import ran in this test, so a single contract here would mean that the integration went
  // ahead without its backup.
  auto contracts = store::ListContracts(f_.RecordStore(), 0, "");
  ASSERT_TRUE(contracts.ok());
  EXPECT_TRUE(contracts->empty());
}

TEST_F(ImportActions, ARunningLongJobIsNamedAndNothingStarts) {
  // The test holds the long-job slot itself, under a name the message is expected to repeat.
  auto held = f_.Shell().Context().TryBeginLongJob("Yedekleme");
  ASSERT_TRUE(held.ok());
  f_.DialogService().answers.push_back(true);
  Menu(kImportItem);
  // Finish cannot be used here: it waits for the slot to be free, and the test is still holding
  // it.
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Information),
            std::vector<std::string>{"Şu anda \"Yedekleme\" işlemi sürüyor. Bitmesini bekleyin."});
  held->Release();
  // The marker is set by an import, so its absence shows that none was started.
  EXPECT_TRUE(store::GetAppSetting(f_.RecordStore(), seed::kMarkerKey, "").empty());
}

TEST_F(ImportActions, RegenerationNeedsAContractThenRewritesItsDocuments) {
  // Opened through its destination instead of the menu; without an active contract it ends with a
  // hint and asks nothing.
  f_.Shell().Context().Open(Destination::Regenerate);
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Information), std::vector<std::string>{"Önce bir iş / sözleşme seçin."});

  Import();  // makes the imported contract active
  f_.DialogService().Clear();
  f_.DialogService().answers.push_back(true);
  f_.Shell().Context().Open(Destination::Regenerate);
  Finish();
  ASSERT_EQ(f_.DialogService().records.size(), 2u);
  // The documents were written by the import just before, so all are up to date. The question says
  // so, and a yes still rewrites them.
  EXPECT_EQ(f_.DialogService().records[0].text.toStdString(),
            std::string(seed::kWorkName) +
                " işinin hakediş evrakları güncel zincire göre yeniden üretilecek.\n\n"
                "Tüm evraklar güncel görünüyor. Yine de yeniden üretilsin mi?");
  // All three are listed in the order of the chain, March to May.
  EXPECT_EQ(Texts(Kind::Information),
            std::vector<std::string>{"3 hakediş evrağı güncel zincire göre yeniden üretildi:\n"
                                     "  Zorvet_2026_1_Hakedis_01_Mart.xlsx\n"
                                     "  Zorvet_2026_1_Hakedis_02_Nisan.xlsx\n"
                                     "  Zorvet_2026_1_Hakedis_03_Mayis.xlsx"});
  EXPECT_EQ(Status(), "3 hakediş evrağı yenilendi.");
  EXPECT_TRUE(Logged("Hakediş evrakları yenilendi: 3 dosya"));
}

}  // namespace
}  // namespace zorvet::ui
