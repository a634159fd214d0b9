// The backup tab on a real App (offscreen) with real archives on disk: the
// history, a full backup with its note, the folder buttons, the restore with
// its question, its program-wide notice and its closing dialogs, and the one
// long job at a time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/paths.hpp"
#include "store/archive.hpp"
#include "store/restore_journal.hpp"
#include "store/store_fixture.hpp"
#include "support/zip_testing.hpp"
#include "ui/screens/history/backup_restore.hpp"
#include "ui/screens/history/backup_tab.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui {
namespace {

namespace fs = std::filesystem;
using core::PathText;
using core::ShownPath;
using testing::AppFixture;
using Kind = ScriptedDialogs::Kind;

// Counts the closings of the main window, the way the program ends.
class CloseCounter final : public QObject {
 public:
  using QObject::QObject;
  int closes = 0;
  // Counting happens when the event arrives, so a close that the window later refuses is counted
  // too. Handing the event on to the base class leaves the window's own handling in charge.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) ++closes;
    return QObject::eventFilter(watched, event);
  }
};

class BackupScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure during set-up keeps the test body from running, so the helpers below can use
    // the archive service without checking it again.
    ASSERT_NE(f_.Shell().Context().VersionArchive(), nullptr);
    Build();
    f_.Shell().Context().MainWindow()->installEventFilter(&closes_);
  }
  // The tab as the history page shows it, in the main window's content area.
  void Build() {
    // The cast is unchecked and relies on the factory returning this page type. A later call
    // replaces the pointer, so widgets taken from the earlier tab must not be used afterwards.
    tab_ = static_cast<BackupTabPage*>(BackupTab(f_.Shell()));
    f_.Shell().Frame()->SetContent(Destination::Backup, "Yedekleme", tab_);
    f_.Drain();
  }
  void Click(const char* text) {
    // The lookup goes by object name, so it relies on each button being named after its own label.
    // The conversion from UTF-8 is needed for the Turkish letters.
    auto* b = tab_->findChild<QPushButton*>(QString::fromUtf8(text));
    // A fatal failure here leaves only this helper. The calling test goes on, and its later
    // expectations then fail as well.
    ASSERT_NE(b, nullptr) << text;
    b->click();
  }
  void Finish() {
    // A job counts as over once its name is cleared, with up to 20 seconds allowed. The drain
    // afterwards lets steps still queued for the UI run, so dialogs, status and table are settled
    // before a test looks at them.
    ASSERT_TRUE(AppFixture::WaitUntil([this] { return f_.Shell().Context().RunningLongJob().empty(); }, 20000));
    f_.Drain();
  }
  std::vector<std::string> Texts(Kind kind) {
    std::vector<std::string> out;
    for (const QString& t : f_.DialogService().Texts(kind)) out.push_back(t.toStdString());
    return out;
  }
  std::string Status() { return f_.Shell().Frame()->StatusLabel()->text().toStdString(); }
  fs::path BackupDir() { return f_.Shell().Context().VersionArchive()->BackupDir(); }
  std::vector<fs::path> Archives() {
    std::vector<fs::path> out;
    std::error_code ec;
    // The error-code forms are used because some tests delete this folder or put a plain file in
    // its place. Such a path gives an empty list instead of an exception.
    for (fs::directory_iterator it(BackupDir(), ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Companies() {
    // Joining the names of an empty table gives NULL, which is turned into an empty string.
    // Reading by file path also works after a restore has closed the store.
    return store::testing::Raw(f_.Folders().DBPath, "SELECT ifnull(group_concat(name, ','), '') FROM companies")[0][0];
  }
  void AddCompany(const std::string& name) {
    auto done = f_.RecordStore().Write([&](auto& db) {
      return store::Exec(db, "INSERT INTO companies (name, created_at, updated_at) VALUES (?, 'x', 'x')", name);
    });
    ASSERT_TRUE(done.ok()) << done.error().Text();
  }
  fs::path Backup() {
    auto made = f_.Shell().Context().VersionArchive()->CreateBackup("");
    EXPECT_TRUE(made.ok()) << made.status.error().Text();
    // The clock moves on after the archive is made, so a following safety backup is named for
    // 09:30:00, as in "20260301_093000", and cannot share the name of the archive just returned.
    f_.TimeSource().Set(core::DateTime{{2026, 3, 1}, 9, 30, 0, 0});
    return made.path;
  }
  // Picks the archive in the file dialog and answers the question.
  void Restore(const fs::path& archive, bool confirm = true) {
    // The path and the answer must be queued before the click, since the scripted dialogs have to
    // find them ready when the button's handler asks.
    f_.DialogService().files.push_back(QString::fromStdString(PathText(archive)));
    f_.DialogService().answers.push_back(confirm);
    Click("Yedekten Geri Yükle");
  }
  QWidget* BusyNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Top-level widgets are searched because the notice is a window of its own and not part of
      // the tab. A notice that is hidden but not yet deleted counts as gone.
      if (w->objectName() == "restoreBusyDialog" && w->isVisible()) return w;
    }
    return nullptr;
  }

  AppFixture f_;
  BackupTabPage* tab_ = nullptr;
  CloseCounter closes_;
};

TEST_F(BackupScreen, ShowsItsCardButtonsAndTheEmptyHistory) {
  QStringList buttons;
  for (auto* b : tab_->findChildren<QPushButton*>()) {
    buttons << b->text();
    EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString();
  }
  EXPECT_EQ(buttons,
            (QStringList{"Tam Yedek Al", "Yedekten Geri Yükle", "Yedek Klasörünü Aç", "Seçili Yedeği Göster"}));
  EXPECT_EQ(tab_->findChild<QPushButton*>("Tam Yedek Al")->property("importance").toString(), "high");
  EXPECT_EQ(tab_->NoteEntry()->placeholderText(), "Yedek açıklaması (isteğe bağlı)");
  QStringList labels;
  for (auto* l : tab_->findChildren<QLabel*>()) labels << l->text();
  for (const char* text :
       {"Tam Yedekleme", "Açıklama",
        "Yedek ZIP dosyası veritabanını, rapor arşivini, dışa aktarımları ve ticket klasörünü içerir.",
        "Geri yükleme öncesinde otomatik güvenlik yedeği alınır ve uygulamanın yeniden başlatılması "
        "gerekir."})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  EXPECT_EQ(tab_->Table()->Model()->Headers(),
            (std::vector<std::string>{"Tarih", "Tür", "Boyut", "Açıklama", "Dosya", "Klasör"}));
  EXPECT_TRUE(tab_->Table()->EmptyShown());
  EXPECT_EQ(tab_->Table()->EmptyText(), "Henüz tam yedek alınmadı.");
}

TEST_F(BackupScreen, AFullBackupKeepsItsNoteEmptiesTheEntryAndIsListed) {
  AddCompany("Dolmira Petrol");
  // The outer spaces are there on purpose: the table row further down must show the note without
  // them.
  tab_->NoteEntry()->setText("  Ay sonu yedeği  ");
  Click("Tam Yedek Al");
  // The name is already set when the click returns, before any event is processed, so there is no
  // gap in which a second click could start another job.
  EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "Tam yedek");
  Finish();

  const std::vector<fs::path> archives = Archives();
  ASSERT_EQ(archives.size(), 1u);
  const std::string path = PathText(archives[0]);
  const auto entries = testing::ReadZip(archives[0]);
  // The database sits under "data/" in the archive, under the file name it has on disk.
  const std::string db_entry = "data/" + PathText(f_.Folders().DBPath.filename());
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.name == db_entry; }))
      << db_entry;
  EXPECT_EQ(Texts(Kind::Information), std::vector<std::string>{"Tam yedek oluşturuldu:\n" + path});
  EXPECT_EQ(f_.DialogService().records.back().title, "Zorvet");
  EXPECT_EQ(Status(), "Tam yedek oluşturuldu: " + path);
  // The entry is emptied only on success; the failing test below expects its text to stay.
  EXPECT_TRUE(tab_->NoteEntry()->text().isEmpty());
  ASSERT_EQ(tab_->Table()->RowCount(), 1);
  const auto& row = tab_->Table()->Model()->Rows()[0];
  EXPECT_EQ(row[0], "01.03.2026 09:05");
  EXPECT_EQ(row[1], "Tam Yedek");
  EXPECT_EQ(row[3], "Ay sonu yedeği");
  EXPECT_EQ(row[4], PathText(archives[0].filename()));
  EXPECT_EQ(row[5], ShownPath(archives[0].parent_path()));

  // An empty note shows as "-", the newest first.
  f_.TimeSource().Set(core::DateTime{{2026, 3, 1}, 10, 0, 0, 0});
  Click("Tam Yedek Al");
  Finish();
  ASSERT_EQ(tab_->Table()->RowCount(), 2);
  EXPECT_EQ(tab_->Table()->Model()->Rows()[0][0], "01.03.2026 10:00");
  EXPECT_EQ(tab_->Table()->Model()->Rows()[0][3], "-");
  // Refilling the table leaves nothing selected, so an old row index cannot end up pointing at a
  // different backup.
  EXPECT_EQ(tab_->Selected(), -1);
}

TEST_F(BackupScreen, AFailedBackupKeepsTheNoteAndSaysSo) {
  // The folder has to go first so that a plain file can take its name. Creating the archive inside
  // that path then fails whatever rights the user running the tests has.
  fs::remove_all(BackupDir());
  std::ofstream(BackupDir()) << "bir dosya, klasör değil";  // the archive cannot be written there
  tab_->NoteEntry()->setText("kalsın");
  Click("Tam Yedek Al");
  Finish();
  EXPECT_EQ(Texts(Kind::Error).size(), 1u);
  EXPECT_EQ(Status(), "Yedekleme başarısız.");
  EXPECT_EQ(tab_->NoteEntry()->text(), "kalsın");
  EXPECT_TRUE(Texts(Kind::Information).empty());
}

TEST_F(BackupScreen, TheFolderButtonsOpenTheBackupFolderOnly) {
  // With no row selected the button only gives a hint, and the desktop is not asked to open
  // anything.
  Click("Seçili Yedeği Göster");
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Information), std::vector<std::string>{"Önce bir yedek seçin."});
  EXPECT_TRUE(f_.Desktop().opened.empty());

  // A stored archive elsewhere: the folder is opened all the same, never the archive.
  auto row = f_.RecordStore().Write([](auto& db) {
    return store::Exec(db,
                       "INSERT INTO backup_history(backup_path, backup_type, size_bytes, notes, created_at) "
                       "VALUES ('/başka/yer/eski.zip', 'Tam Yedek', 512, '', '2026-02-01T08:00:00')");
  });
  ASSERT_TRUE(row.ok());
  // The row was written straight into the table, behind the tab's back, so the tab has to be told
  // to read the history again.
  tab_->Reload();
  ASSERT_EQ(tab_->Table()->RowCount(), 1);
  EXPECT_EQ(tab_->Table()->Model()->Rows()[0][2], "512 B");
  tab_->Table()->SelectRow(0);
  EXPECT_EQ(tab_->Selected(), 0);
  Click("Seçili Yedeği Göster");
  Click("Yedek Klasörünü Aç");
  // Both buttons lead to the same folder. The selected row's own location, "/başka/yer", is not
  // opened, although that row is the selected one.
  EXPECT_EQ(f_.Desktop().opened, (std::vector<fs::path>{BackupDir(), BackupDir()}));

  // When the folder is missing, the button must report it by name.
  fs::remove_all(BackupDir());
  Click("Yedek Klasörünü Aç");
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Error),
            std::vector<std::string>{"Açılacak dosya veya klasör bulunamadı: " + ShownPath(BackupDir())});
}

TEST_F(BackupScreen, AnUnreadableHistoryIsLoggedAndTheRowsStay) {
  Backup();
  tab_->Reload();
  ASSERT_EQ(tab_->Table()->RowCount(), 1);
  // Dropping the table makes only the history query fail while the store stays open, which
  // separates a read error from a closed store.
  auto dropped = f_.RecordStore().Write([](auto& db) { return store::Exec(db, "DROP TABLE backup_history"); });
  ASSERT_TRUE(dropped.ok());
  tab_->Reload();
  f_.Drain();
  // The earlier row stays visible, so a failed read cannot be mistaken for an empty history.
  EXPECT_EQ(tab_->Table()->RowCount(), 1);
  const auto lines = f_.Shell().LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Yedek geçmişi okunamadı: "), std::string::npos) << lines.back();
}

TEST_F(BackupScreen, CancellingTheChoiceOrTheQuestionChangesNothing) {
  // This text serves as a marker: if it is still there at the end, neither cancelled attempt
  // touched the status line.
  f_.Shell().Context().SetStatus("Hazır");
  // No file was queued, which the scripted dialog treats as a cancel. The single record checked
  // next shows that the question is not asked after it.
  Click("Yedekten Geri Yükle");  // the file dialog is cancelled
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].kind, Kind::OpenFile);
  EXPECT_EQ(f_.DialogService().records[0].folder.toStdString(), PathText(BackupDir()));
  EXPECT_EQ(f_.DialogService().records[0].buttons, QStringList{"ZIP (*.zip)"});

  // The archive does not exist, and that does not matter here: the refusal comes before anything
  // looks at the file. No safety backup may be made either.
  Restore(f_.Root() / "herhangi.zip", false);
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Confirm), std::vector<std::string>{"Seçilen yedek geri yüklenecek ve mevcut veriler "
                                                           "değiştirilecek.\nÖnce otomatik güvenlik yedeği "
                                                           "alınır. Devam edilsin mi?"});
  EXPECT_EQ(f_.DialogService().records.back().title, "Zorvet");
  EXPECT_EQ(Status(), "Hazır");
  EXPECT_TRUE(Archives().empty());
  EXPECT_TRUE(f_.Shell().Context().RunningLongJob().empty());
}

TEST_F(BackupScreen, AZipWithOnlyATextFileIsRefusedAfterItsSafetyBackup) {
  AddCompany("Dolmira Petrol");
  const fs::path zip = f_.Root() / "metin.zip";
  testing::WriteZip(zip, {{"okubeni.txt", "yalnızca metin"}});
  Restore(zip);
  Finish();

  EXPECT_EQ(Texts(Kind::Error), std::vector<std::string>{"Seçilen ZIP geçerli bir ZORVET tam yedeği değil."});
  EXPECT_EQ(Status(), "Geri yükleme başarısız.");
  // The closing dialogs belong to a store that was closed. Here the refusal comes earlier, so an
  // ordinary error is shown and the program carries on.
  EXPECT_TRUE(Texts(Kind::ConfirmCustom).empty());
  EXPECT_EQ(BusyNotice(), nullptr);
  EXPECT_EQ(Companies(), "Dolmira Petrol");
  EXPECT_EQ(Archives().size(), 1u);
  EXPECT_EQ(closes_.closes, 0);
  // The store is still usable: the rebuilt tab lists the safety backup.
  Build();
  ASSERT_EQ(tab_->Table()->RowCount(), 1);
  EXPECT_EQ(tab_->Table()->Model()->Rows()[0][3], "Geri yükleme öncesi otomatik güvenlik yedeği");
}

// What happens after a successful restore, by the user's answers.
struct EndCase {
  const char* name;
  // These are the answers to the closing dialogs in order, after the first question: true
  // restarts, false closes.
  std::vector<bool> answers;
  // Empty means the restart works; otherwise each attempt fails with this text.
  std::string restart_failure;
  // Attempts are counted whether they succeed or not, so one failed restart followed by closing
  // still gives 1.
  int restarts;
  // One title is expected for each closing dialog. The first tells of the finished restore, and
  // each failed restart adds another.
  std::vector<std::string> titles;
};

class RestoreEnd : public BackupScreen, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RestoreEnd, EndsOnTheClosingDialogAndNeverGoesOnOnAClosedStore) {
  const EndCase& c = GetParam();
  AddCompany("Eski");
  const fs::path archive = Backup();
  // This company is added after the archive was made, so it must be gone once the restore is done.
  AddCompany("Yeni");
  f_.Desktop().restart_failure = c.restart_failure;
  f_.DialogService().files.push_back(QString::fromStdString(PathText(archive)));
  // The first answer accepts the restore question. The case's own answers have to come after it,
  // because they are taken in order.
  f_.DialogService().answers.push_back(true);
  for (bool a : c.answers) f_.DialogService().answers.push_back(a);
  Click("Yedekten Geri Yükle");
  // The notice must be up as soon as the click returns, before the event loop runs again, so the
  // user gets no chance to change data in between.
  ASSERT_NE(BusyNotice(), nullptr);
  EXPECT_EQ(BusyNotice()->windowModality(), Qt::ApplicationModal);
  Finish();

  EXPECT_EQ(BusyNotice(), nullptr);
  EXPECT_EQ(Companies(), "Eski");  // the archived database is in place
  const fs::path safety = BackupDir() / "ZORVET_TAM_YEDEK_20260301_093000.zip";
  EXPECT_TRUE(fs::is_regular_file(safety));
  std::vector<std::string> titles;
  for (const auto& r : f_.DialogService().records) {
    if (r.kind == Kind::ConfirmCustom) {
      titles.push_back(r.title.toStdString());
      EXPECT_EQ(r.buttons, (QStringList{"Yeniden Başlat", "Kapat"}));
      // The leading line break checks that the path starts a line of its own. It must be in every
      // closing dialog, not just the first, since the user may need it after a failed restart too.
      EXPECT_NE(r.text.toStdString().find("\n" + ShownPath(safety)), std::string::npos) << r.text.toStdString();
    }
  }
  EXPECT_EQ(titles, c.titles);
  EXPECT_EQ(Texts(Kind::ConfirmCustom)[0], "Geri yükleme tamamlandı.\n\nGüvenlik yedeği:\n" + ShownPath(safety) +
                                               "\n\nVeritabanı yeniden yüklendiği için bu oturum kapatılmalıdır.");
  EXPECT_TRUE(Texts(Kind::Error).empty());
  EXPECT_EQ(f_.Desktop().restarts, c.restarts);
  // Whatever the answers, the main window is closed exactly once. Failed restarts in between do
  // not close it, and no answer leads back to work on the closed store.
  EXPECT_EQ(closes_.closes, 1);
  if (!c.restart_failure.empty()) {
    // The reason for a failed restart appears in the second dialog, which takes the place of an
    // error box. It must be in the log as well, possibly with other lines after it.
    EXPECT_NE(Texts(Kind::ConfirmCustom)[1].find("Yeniden başlatma başarısız: " + c.restart_failure),
              std::string::npos);
    const auto lines = f_.Shell().LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("Yeniden başlatma başarısız: " + c.restart_failure) != std::string::npos;
    }));
  }
}

// In "FailedRestartTwice", the first true answers the completion dialog and fails, the second true
// answers the follow-up dialog and fails, and false then closes. That makes 2 attempts and 3
// titles. The name given with each case becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Answers, RestoreEnd,
                         ::testing::Values(EndCase{"Restart", {true}, "", 1, {"Geri Yükleme Tamamlandı"}},
                                           EndCase{"Close", {false}, "", 0, {"Geri Yükleme Tamamlandı"}},
                                           EndCase{"FailedRestartThenClose",
                                                   {true, false},
                                                   "başlatılamadı",
                                                   1,
                                                   {"Geri Yükleme Tamamlandı", "Program Yeniden Başlatılmalı"}},
                                           EndCase{"FailedRestartTwice",
                                                   {true, true, false},
                                                   "başlatılamadı",
                                                   2,
                                                   {"Geri Yükleme Tamamlandı", "Program Yeniden Başlatılmalı",
                                                    "Program Yeniden Başlatılmalı"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupScreen, ARestoreFailingOnTheClosedStoreOffersOnlyRestartOrQuit) {
  const fs::path archive = Backup();
  // A folder where the journal goes: the restore fails after closing the database.
  fs::create_directories(f_.Folders().UserDataRoot / store::kRestoreJournalName / "engel");
  f_.DialogService().answers.push_back(true);   // the question
  f_.DialogService().answers.push_back(false);  // "Kapat"
  f_.DialogService().files.push_back(QString::fromStdString(PathText(archive)));
  Click("Yedekten Geri Yükle");
  Finish();

  EXPECT_TRUE(Texts(Kind::Error).empty());
  EXPECT_EQ(Status(), "Geri yükleme başarısız.");
  const auto texts = Texts(Kind::ConfirmCustom);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(f_.DialogService().records.back().title, "Program Yeniden Başlatılmalı");
  // Only the start is compared, because the path and the system's own words follow it. The safety
  // backup is then looked for anywhere in the text.
  EXPECT_EQ(texts[0].rfind("Geri yükleme başarısız: geri yükleme günlüğü yazılamadı", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find(ShownPath(BackupDir() / "ZORVET_TAM_YEDEK_20260301_093000.zip")), std::string::npos);
  EXPECT_EQ(closes_.closes, 1);
}

TEST_F(BackupScreen, ASecondLongJobIsRefusedWithTheRunningJobsName) {
  // This occupies the single job slot without doing any work, so the refusals can be tested
  // without timing. The slot stays taken until it is released at the end.
  auto held = f_.Shell().Context().TryBeginLongJob("Evrak yenileme");
  ASSERT_TRUE(held.ok());
  f_.Shell().Context().SetStatus("Hazır");
  Click("Tam Yedek Al");
  const fs::path zip = f_.Root() / "metin.zip";
  testing::WriteZip(zip, {{"okubeni.txt", "yalnızca metin"}});
  // The file and the answer queued here are never used, because the refusal comes before either
  // dialog.
  Restore(zip);
  f_.Drain();
  const std::string refusal = "Şu anda \"Evrak yenileme\" işlemi sürüyor. Bitmesini bekleyin.";
  // The text names the job that is running, not the one refused, so both buttons give the same
  // message.
  EXPECT_EQ(Texts(Kind::Information), (std::vector<std::string>{refusal, refusal}));
  EXPECT_TRUE(Texts(Kind::OpenFile).empty());  // refused before the archive is chosen
  EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "Evrak yenileme");
  // A refused job must leave the status line to the one that is running.
  EXPECT_EQ(Status(), "Hazır");
  EXPECT_EQ(BusyNotice(), nullptr);
  EXPECT_TRUE(Archives().empty());
  held->Release();
}

TEST_F(BackupScreen, WhileARestoreRunsTheProgramIsBlockedAndNoBackupStarts) {
  // The test holds the store's write lock, so the restore waits in its safety backup.
  std::mutex mu;
  std::condition_variable cv;
  bool locked = false, release = false;
  std::thread holder([&] {
    (void)f_.RecordStore().Locked([&](auto&) -> core::Status {
      std::unique_lock lock(mu);
      locked = true;
      cv.notify_all();
      // The condition is tested again after each wake-up, so a spurious one does not give the lock
      // back early. Waiting also lets go of the test's mutex, which the main thread needs for its
      // own check.
      cv.wait(lock, [&] { return release; });
      return core::Ok();
    });
  });
  {
    std::unique_lock lock(mu);
    // The restore must not start before the other thread really has the store. Otherwise it could
    // finish first, and the checks on a running restore would depend on luck.
    cv.wait(lock, [&] { return locked; });
  }
  const fs::path zip = f_.Root() / "metin.zip";
  testing::WriteZip(zip, {{"okubeni.txt", "yalnızca metin"}});
  Restore(zip);
  f_.Drain();
  EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "Geri yükleme");
  EXPECT_EQ(Status(), "Geri yükleme sürüyor...");
  QWidget* busy = BusyNotice();
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), busy);
  EXPECT_FALSE(busy->close());  // neither closing nor Esc removes it while the restore runs
  // Esc reaches a dialog through this call and not through closing, so both ways have to be tried.
  static_cast<QDialog*>(busy)->reject();
  EXPECT_TRUE(busy->isVisible());

  // The click is made from code and so gets past the modal notice. That leaves the job slot itself
  // as the thing that refuses the backup.
  Click("Tam Yedek Al");
  f_.Drain();
  EXPECT_EQ(Texts(Kind::Information),
            std::vector<std::string>{"Şu anda \"Geri yükleme\" işlemi sürüyor. Bitmesini bekleyin."});

  {
    // The flag changes under the mutex, so the waiting thread cannot miss it between testing the
    // condition and going to sleep.
    std::lock_guard lock(mu);
    release = true;
  }
  cv.notify_all();
  // The thread uses the mutex, the condition variable and both flags by reference, so it has to
  // end before they go out of scope.
  holder.join();
  Finish();
  EXPECT_EQ(BusyNotice(), nullptr);
  EXPECT_EQ(Texts(Kind::Error), std::vector<std::string>{"Seçilen ZIP geçerli bir ZORVET tam yedeği değil."});
  EXPECT_EQ(Archives().size(), 1u);  // the safety backup only
}

// Closing the program while a backup packs: "Hayır" keeps the window and the
// backup; "Evet" stops it between two files, keeps the window with the
// stopping status until the job has ended, and then ends the event loop,
// leaving no archive and no history row, with the job's start and end logged.
TEST_F(BackupScreen, ClosingDuringABackupAsksThenStopsItAndEndsTheProgram) {
  // Enough incompressible bytes to keep the packing busy for a while.
  std::uint64_t x = 88172645463325252ull;
  std::string block(1 << 20, '\0');
  // This writes 64 files of 1 MiB each, 64 MiB in total. The generator's state carries on from one
  // file to the next, so the files do not repeat each other. Having many files also matters
  // because the stop takes effect between two of them.
  for (int i = 0; i < 64; ++i) {
    for (std::size_t at = 0; at + 8 <= block.size(); at += 8) {
      // These three shifts are a xorshift step. A state that is not zero never becomes zero, so
      // the output does not collapse into zeros that would pack quickly.
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // Copying the bytes avoids writing through a cast pointer, which would raise alignment and
      // aliasing questions.
      std::memcpy(&block[at], &x, 8);
    }
    std::ofstream(f_.Folders().ExportDir / ("veri_" + std::to_string(i) + ".bin"), std::ios::binary) << block;
  }
  QMainWindow* win = f_.Shell().Context().MainWindow();
  // The window has to be shown, or the later checks that it stays visible would say nothing.
  win->show();
  f_.DialogService().answers = {false, true};
  Click("Tam Yedek Al");
  ASSERT_EQ(f_.Shell().Context().RunningLongJob(), "Tam yedek");

  // Closing returns false when the window ignores the event. The question is answered inside this
  // call, and the backup goes on.
  EXPECT_FALSE(win->close());  // "Hayır"
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "Tam yedek");

  // Both start at the opposite of what is expected, so the test fails if the timer's callback
  // never runs.
  bool closed = true, visible = false;
  std::string status;
  // The second close is delayed until the event loop started below is running, because the end of
  // the job must be able to stop that loop. The captured variables outlive the callback, as the
  // loop returns within this function.
  QTimer::singleShot(0, win, [&] {
    closed = win->close();  // "Evet"
    // Both values are taken right after the close request, while the job is still stopping. After
    // the loop has ended the window is gone and this state could no longer be seen.
    visible = win->isVisible();
    status = Status();
  });
  bool timed_out = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    // Quitting here also gives exit code 0, so this flag is what tells a hang of 120 seconds from
    // a proper end.
    timed_out = true;
    QCoreApplication::quit();
  });
  guard.start(120000);
  EXPECT_EQ(f_.Shell().Run(), 0);
  EXPECT_FALSE(timed_out);

  EXPECT_FALSE(closed);
  EXPECT_TRUE(visible);
  EXPECT_EQ(status, "Tam yedek durduruluyor...");
  // Both attempts ask the same question, so the earlier refusal is not remembered.
  EXPECT_EQ(Texts(Kind::Confirm), (std::vector<std::string>(2, "Tam yedek sürüyor. Durdurup çıkılsın mı?")));
  EXPECT_TRUE(f_.Shell().Context().RunningLongJob().empty());
  EXPECT_FALSE(win->isVisible());
  EXPECT_TRUE(Archives().empty());  // neither the archive nor a half-written one
  auto listed = f_.Shell().Context().VersionArchive()->ListBackups(0);
  ASSERT_TRUE(listed.ok());
  EXPECT_TRUE(listed->empty());
  f_.Drain();
  // A stop the user asked for is not a failure and not a success: it shows no dialog, only log
  // lines.
  EXPECT_TRUE(Texts(Kind::Error).empty());
  EXPECT_TRUE(Texts(Kind::Information).empty());
  std::vector<std::string> lines;
  // Everything up to and including the first double space is cut off, which leaves the message for
  // an exact comparison.
  for (const std::string& l : f_.Shell().LogLines()) lines.push_back(l.substr(l.find("  ") + 2));
  // Each line only has to be present; their order is not checked here.
  for (const char* line : {"İşlem başladı: Tam yedek", "Program kapatılıyor; Tam yedek durduruluyor...",
                           "Yedekleme durduruldu; yarım kalan arşiv silindi.", "İşlem durduruldu: Tam yedek"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// Every long job logs its start and how it ended: finished, or failed with its reason.
TEST_F(BackupScreen, ALongJobLogsItsStartAndItsEnd) {
  Click("Tam Yedek Al");
  Finish();
  fs::remove_all(BackupDir());
  // A file in the folder's place makes the second backup fail, so one run gives both a finished
  // and a failed ending.
  std::ofstream(BackupDir()) << "klasör yerine dosya";
  Click("Tam Yedek Al");
  Finish();
  std::vector<std::string> lines;
  for (const std::string& l : f_.Shell().LogLines()) {
    const std::string text = l.substr(l.find("  ") + 2);
    // Other log lines, such as the one naming the new archive, are left out, so exactly two lines
    // per job remain and their order can be compared.
    if (text.rfind("İşlem ", 0) == 0) lines.push_back(text);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "İşlem başladı: Tam yedek");
  EXPECT_EQ(lines[1], "İşlem bitti: Tam yedek");
  EXPECT_EQ(lines[2], "İşlem başladı: Tam yedek");
  ASSERT_EQ(Texts(Kind::Error).size(), 1u);
  // The log gives the same reason as the error dialog. The count is checked first because the
  // dialog's text is read by index.
  EXPECT_EQ(lines[3], "İşlem başarısız: Tam yedek: " + Texts(Kind::Error)[0]);
}

}  // namespace
}  // namespace zorvet::ui
