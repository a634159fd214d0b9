// "Hakediş Merkezi / Arşiv" and its statements tab driven as a user would,
// with the chain check and repair dialogs; the store and the disk are
// checked afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "store/contracts.hpp"
#include "store/db.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/held_writer.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/history/history_screen.hpp"
#include "ui/shell/table.hpp"

namespace zorvet::ui::testing {
namespace {

namespace fs = std::filesystem;

// rfind with position 0 can match at the very start alone, so the rest of a long text is not
// searched. An empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Statement() and Sql() write past the store, while Activate() goes through it. The screen keeps
// what it has read until the store itself changes, so a test that alters rows after opening a page
// has to pick the right way.
class HistoryScreenTest : public ScreenTest {
 protected:
  // The values are joined into the SQL text as they are, so a quote in one of them would break the
  // insert. The net amount also fills payable_total, and an empty path stands for a statement
  // without a document. The contract has to exist already, as its number is looked up from it.
  int64_t Statement(int64_t contract, const std::string& no, const std::string& start, const std::string& end,
                    const std::string& net, const std::string& cumulative, const std::string& path = "",
                    const std::string& status = "Excel Oluşturuldu") {
    Sql("INSERT INTO hakedis_records (contract_id, contract_no, hakedis_no, period_start, period_end, status, "
        "net_total, cumulative_net_total, payable_total, file_path, payload, created_at, updated_at) VALUES (" +
        std::to_string(contract) + ", (SELECT contract_no FROM contracts WHERE id = " + std::to_string(contract) +
        "), '" + no + "', '" + start + "', '" + end + "', '" + status + "', '" + net + "', '" + cumulative + "', '" +
        net + "', '" + path + "', '{}', 'x', 'x')");
    // The highest id belongs to the row just inserted, because the ids are given out by the
    // database.
    return std::stoll(SqlOne("SELECT MAX(id) FROM hakedis_records"));
  }
  // A failed ASSERT here leaves this helper but not the calling test, which goes on with no active
  // contract.
  void Activate(int64_t contract) {
    ASSERT_TRUE(store::SaveAppSetting(RecordStore(), "active_contract_id", std::to_string(contract)).ok());
  }
  // Another page, so that the next Open builds the centre again.
  void Leave() {
    Shell().Context().Open(Destination::Settings);
    f_.Drain();
  }
  // Drain runs after the page is opened, so reads started by the page are in by the time the tabs
  // are returned. A test that wants the page before that has to call Context().Open itself.
  QTabWidget* Open(Destination where) {
    Shell().Context().Open(where);
    f_.Drain();
    auto* tabs = dynamic_cast<QTabWidget*>(Shell().Frame()->CurrentPage());
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The null
    // goes to the caller, who has to check it.
    EXPECT_NE(tabs, nullptr) << RowOf(where).key;
    return tabs;
  }
  static std::vector<std::string> Titles(QTabWidget* tabs) {
    std::vector<std::string> out;
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->tabText(i).toStdString());
    return out;
  }
  DataTable* Table(QWidget* page) { return Find<DataTable>(page, "recordsTable"); }
  std::string Label(QWidget* page, const char* name) {
    auto* l = Find<QLabel>(page, name);
    return l ? l->text().toStdString() : "<none>";
  }
  // Every label text of a dialog's content, in order.
  static std::vector<std::string> Labels(QWidget* content) {
    std::vector<std::string> out;
    for (QLabel* l : content->findChildren<QLabel*>()) out.push_back(l->text().toStdString());
    return out;
  }
  // period_start is text in day-first form, so this order is by day, then month. It follows the
  // calendar here because the periods start on day 01: "01.02.2026" sorts before "01.03.2026", but
  // "15.01.2026" would come after both.
  std::vector<std::string> Cumulatives(int64_t contract) {
    std::vector<std::string> out;
    for (const auto& r : Sql("SELECT cumulative_net_total FROM hakedis_records WHERE contract_id = " +
                             std::to_string(contract) + " ORDER BY period_start"))
      out.push_back(r[0]);
    return out;
  }
  // Needs an App with its archive service, as VersionArchive() is used without a null check, and
  // an existing backup folder, since directory_iterator throws on a missing one. Each .zip adds
  // one to the count and other files add nothing.
  int Backups() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(Shell().Context().VersionArchive()->BackupDir()))
      n += e.path().extension() == ".zip";
    return n;
  }
};

TEST_F(HistoryScreenTest, TabsInTheirOrderAndTheKeyChoosesExactly) {
  // Four destinations lead to one and the same centre and differ in the tab that is in front.
  struct Case {
    Destination where;
    const char* current;
  } cases[] = {{Destination::History, "Hakediş Kayıtları"},
               {Destination::Reports, "Rapor Arşivi"},
               {Destination::Calendar, "Takvim"},
               {Destination::Backup, "Yedekleme"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(RowOf(c.where).key);
    QTabWidget* tabs = Open(c.where);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(Titles(tabs), (std::vector<std::string>{"Hakediş Kayıtları", "Rapor Arşivi", "Sürüm Arşivi", "Takvim",
                                                      "Dosya Hareketleri", "Yedekleme"}));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()).toStdString(), c.current);
    // Whichever of the four was asked for, the shell counts the centre as History, so code that
    // compares ActivePage with Calendar, Reports or Backup would not match.
    EXPECT_EQ(Shell().Context().ActivePage(), Destination::History);
  }
  EXPECT_EQ(Status(), "Dosya: 0 (aktif 0, onaylı 0)  |  Bu ay hakediş: 0  |  Bekleyen takvim: 0");
  // "Calendar" is no key the screen knows for a tab, though Destination::Calendar does open
  // "Takvim". An unmatched key falls back to the first tab and does not fail.
  ShowHistoryScreen(Shell(), "Calendar");
  f_.Drain();
  auto* tabs = dynamic_cast<QTabWidget*>(Shell().Frame()->CurrentPage());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->currentIndex(), 0);
}

// The counts are read again only after the store changed through it: a row
// written past it is not seen until then.
TEST_F(HistoryScreenTest, ArchiveCountsAreKeptUntilTheStoreChanges) {
  int64_t first = ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
  int64_t second = ContractBuilder().Company("Boş Firma").Work("Başka iş").Number("S-2").Add(RecordStore());
  ASSERT_NE(Open(Destination::History), nullptr);
  EXPECT_EQ(Status(), "Dosya: 0 (aktif 0, onaylı 0)  |  Bu ay hakediş: 0  |  Bekleyen takvim: 0");
  // This row goes past the store, so the counts shown before have to stay at 0 on the next visit
  // even though the table now holds a file.
  Sql("INSERT INTO work_files (file_year, file_seq, file_no, contract_id, status, created_at, updated_at) VALUES "
      "(2026, 9, '2026/9', " + std::to_string(first) + ", 'Onaylandı', 'x', 'x')");
  Leave();
  ASSERT_NE(Open(Destination::History), nullptr);
  EXPECT_EQ(Status(), "Dosya: 0 (aktif 0, onaylı 0)  |  Bu ay hakediş: 0  |  Bekleyen takvim: 0");
  // This write goes through the store and makes the kept counts stale. The next visit then counts
  // both files: the approved one inserted above and the one made here for the second contract,
  // which gives 2 in all, 1 active and 1 approved.
  ASSERT_TRUE(store::EnsureFileForContract(RecordStore(), second, 2026).ok());
  Leave();
  ASSERT_NE(Open(Destination::History), nullptr);
  EXPECT_EQ(Status(), "Dosya: 2 (aktif 1, onaylı 1)  |  Bu ay hakediş: 0  |  Bekleyen takvim: 0");
}

TEST_F(HistoryScreenTest, StatementsWithTheirDocumentStateDetailAndOpening) {
  fs::path doc = f_.Root() / "exports" / "hakedis_1.xlsx";
  fs::create_directories(doc.parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the screen looks for it.
  std::ofstream(doc) << "x";
  int64_t acar = ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
  ContractBuilder().Company("Boş Firma").Work("Başka iş").Number("S-2").Add(RecordStore());
  // The blanks around the status are deliberate: the cell has to show them unchanged, while the
  // tone is chosen as if they were not there.
  Statement(acar, "1", "01.01.2026", "31.01.2026", "1000", "1000", doc.string(), " Kesinleşti ");
  // Empty amounts and an empty path are the other end of the range: the amounts are shown as
  // "0,00" and the document state as "Yok".
  Statement(acar, "2", "01.02.2026", "28.02.2026", "", "", "", "Taslak");

  QWidget* page = Open(Destination::History);
  ASSERT_NE(page, nullptr);
  DataTable* table = Table(page);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->RowCount(), 2);
  // The amounts are stored as "1000" and shown in Turkish form, "1.000,00". The last cell is the
  // document state, "Var" because the path is recorded and the file exists.
  EXPECT_EQ(table->Model()->Rows()[0],
            (std::vector<std::string>{"1", "Acar Petrol", "Akaryakıt alımı", "01.01.2026 - 31.01.2026", " Kesinleşti ",
                                      "1.000,00", "1.000,00", "Var"}));
  EXPECT_EQ(table->Model()->Rows()[1][5], "0,00");
  EXPECT_EQ(table->Model()->Rows()[1][7], "Yok");
  // Column 4 is the status. " Kesinleşti " gets tone 5 despite its blanks, and the draft stays at
  // 0.
  EXPECT_EQ(table->Model()->CellTone(0, 4), 5);
  EXPECT_EQ(table->Model()->CellTone(1, 4), 0);
  EXPECT_EQ(Label(page, "recordsCount"), "2 hakediş listeleniyor.");
  // The detail holds stored text, and with PlainText a tag in a company name or a note is shown as
  // typed and not rendered.
  EXPECT_EQ(Find<QLabel>(page, "recordsDetail")->textFormat(), Qt::PlainText);

  Click(page, "Evrakı Aç");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce listeden bir hakediş seçin."});
  table->SelectRow(0);
  // Just the start is compared because more lines follow. The contractor was not given to the
  // builder and appears as "-".
  EXPECT_TRUE(StartsWith(Label(page, "recordsDetail"),
                         "Hakediş No: 1   |   Dönem: 01.01.2026 - 31.01.2026\nYüklenici: -   |   Sözleşme: S-1\n"))
      << Label(page, "recordsDetail");
  Click(page, "Evrakı Aç");
  EXPECT_EQ(f_.Desktop().opened, (std::vector<fs::path>{doc}));
  // Said hands over the messages since it was last asked: the earlier hint was already taken
  // above, so an empty answer means that opening the document raised no new one.
  EXPECT_TRUE(Said(Kind::Information).empty());

  // The file goes away: the refreshed list says so and opening explains it.
  fs::remove(doc);
  Click(Find(page, "hakedisRecordsTab"), "Yenile");  // the calendar tab has a "Yenile" too
  // Refreshing drops the selection, so the buttons ask for a row again until one is selected anew.
  EXPECT_EQ(Label(page, "recordsDetail"), "Listeden bir hakediş seçin.");
  Click(page, "Evrakı Aç");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce listeden bir hakediş seçin."});
  // "Eksik" is the third document state: a path is recorded but the file is not on disk, as
  // against "Yok", where no path was recorded.
  EXPECT_EQ(table->Model()->Rows()[0][7], "Eksik");
  table->SelectRow(0);
  Click(page, "Evrakı Aç");
  EXPECT_EQ(Said(Kind::Information),
            std::vector<std::string>{"Evrak kaydı var fakat dosya bulunamadı:\n" + doc.string()});
  // The count is still 1 from the first opening, so the missing file was noticed before the
  // desktop was asked.
  EXPECT_EQ(f_.Desktop().opened.size(), 1u);

  // A statement deleted under the list cannot show its details.
  Sql("DELETE FROM hakedis_records WHERE hakedis_no = '2'");
  // The delete went past the screen, so the row is still in the table. Its details are read when
  // it is selected, and that read finds no record.
  table->SelectRow(1);
  EXPECT_EQ(Label(page, "recordsDetail"), "Kayıt ayrıntısı okunamadı.");

  // This company has a contract but no statement, so the empty text speaks of the company and not
  // of a failed read.
  Choose(page, "Firma", "Boş Firma");
  f_.Drain();  // the listing is read beside the UI thread
  EXPECT_TRUE(table->EmptyShown());
  EXPECT_EQ(table->EmptyText().toStdString(), "Bu firmaya ait hakediş kaydı yok.");
  EXPECT_EQ(Label(page, "recordsCount"), "0 hakediş listeleniyor.");
}

TEST_F(HistoryScreenTest, EditingOpensTheStatementWindow) {
  int64_t acar = ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
  Statement(acar, "7", "01.01.2026", "31.01.2026", "1000", "1000");
  QWidget* page = Open(Destination::History);
  Click(page, "Seçili Hakedişi Düzenle");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce listeden bir hakediş seçin."});
  Table(page)->SelectRow(0);
  Click(page, "Seçili Hakedişi Düzenle");
  QWidget* window = nullptr;
  // The edit window is a top-level window and not a child of the page, so it is looked for among
  // all windows of the application. The title carries the statement number, 7.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Hakediş Düzenle: 7 - Zorvet")) window = w;
  }
  ASSERT_NE(window, nullptr);
  window->close();
  // deleteLater acts when events are next handled, so the Drain below is needed to let the window
  // go before the fixture does.
  window->deleteLater();
  f_.Drain();
}

TEST_F(HistoryScreenTest, WarningChainIsCheckedAndRepairedAfterItsBackup) {
  int64_t id = ContractBuilder().Company("Acar Petrol").Work("Zincir işi").Number("S-1").Add(RecordStore());
  Statement(id, "1", "01.01.2026", "31.01.2026", "100", "100");
  // Each statement adds 100, so the second total should be 100 + 100 = 200, not 250. The third,
  // 350, agrees with the wrong 250 but not with the chain, whose right total is 200 + 100 = 300.
  // One wrong row therefore makes two rows to correct.
  Statement(id, "2", "01.02.2026", "28.02.2026", "100", "250");
  Statement(id, "3", "01.03.2026", "31.03.2026", "100", "350");
  Activate(id);
  QTabWidget* page = Open(Destination::Calendar);
  ASSERT_NE(page, nullptr);
  page->setCurrentIndex(0);  // the statements tab is built when first shown
  auto* strip_text = Find<QLabel>(page, "chainStripText");
  ASSERT_NE(strip_text, nullptr);
  EXPECT_NE(strip_text->text().indexOf(QStringLiteral("uyarı")), -1);
  EXPECT_TRUE(strip_text->text().endsWith(QStringLiteral("  Ayrıntı için Tutarlılık Denetimi.")));

  std::vector<std::string> check, repair;
  // The dialog service runs one queued fill for each dialog, in order, so both have to be in place
  // before the click. The first acts as the user in the check dialog and presses the repair
  // button; the second gets the repair dialog and notes its labels.
  f_.DialogService().fills.push_back([&](QWidget* content) {
    check = Labels(content);
    auto* button = content->findChild<QPushButton*>(QStringLiteral("Zinciri Onar…"));
    ASSERT_NE(button, nullptr);
    button->click();
  });
  f_.DialogService().fills.push_back([&](QWidget* content) { repair = Labels(content); });
  // Stands for the user's yes. Without a queued answer a question counts as answered no, and the
  // repair would not start.
  f_.DialogService().answers.push_back(true);
  // The check, the plan and the repair run in the long-job slot in turn;
  // the backup of the repair waits here until the writer is free.
  auto writer = std::make_unique<zorvet::testing::HeldWriter>(RecordStore());
  // A repair rebuilds the page, which can delete this button. The QPointer then turns null, where
  // a plain pointer would dangle at the check after Settle.
  QPointer<QPushButton> button = Find<QPushButton>(page, "Tutarlılık Denetimi");
  button->click();
  EXPECT_FALSE(button->isEnabled());  // until its end runs on this thread
  // Both conditions are needed: the slot has to belong to the repair, not to the check or the plan
  // before it, and the status has to say that the backup has begun. From then on the repair is
  // stuck behind the held writer.
  ASSERT_TRUE(zorvet::testing::AppFixture::WaitUntil([&] {
    return Shell().Context().RunningLongJob() == "Hakediş zinciri onarımı" &&
           Status() == "Yedek alınıyor, hakediş zinciri onarılıyor...";
  }));
  // With the writer held, there is neither a backup nor a changed total, so nothing of the repair
  // has got ahead of its backup.
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(Cumulatives(id), (std::vector<std::string>{"100", "250", "350"}));
  // Releasing the writer has to come before Settle, because the repair cannot end while it is
  // held.
  writer.reset();
  Settle();
  EXPECT_TRUE(button.isNull() || button->isEnabled());

  // Guards the fixed positions read below: check[1] is the first finding and check[3] its
  // suggestion.
  ASSERT_GE(check.size(), 4u);
  EXPECT_TRUE(StartsWith(check[1], "1) UYARI — ")) << check[1];
  EXPECT_TRUE(StartsWith(check[3], "Öneri: ")) << check[3];
  // The first label is left out of the comparison. The January statement is not listed because its
  // total of 100 was right already.
  EXPECT_EQ(std::vector<std::string>(repair.begin() + 1, repair.end()),
            (std::vector<std::string>{"Aşağıdaki değişiklikler uygulanacak. Uygulamadan önce tam yedek alınır.",
                                      "DÜZELT 01.02.2026 - 28.02.2026\n      kümülatif 250,00 → 200,00 TL",
                                      "DÜZELT 01.03.2026 - 31.03.2026\n      kümülatif 350,00 → 300,00 TL"}));
  EXPECT_EQ(Cumulatives(id), (std::vector<std::string>{"100", "200", "300"}));
  EXPECT_EQ(Backups(), 1);
  // SqlOne reads one value, so this note belongs to the single backup counted above and ties it to
  // the repair.
  EXPECT_EQ(SqlOne("SELECT notes FROM backup_history"), "Hakediş zinciri onarımı öncesi");
  bool logged = false;
  // One matching line anywhere in the log is enough. Its numbers fit the plan: no row deleted, no
  // number changed, two totals computed again.
  for (const auto& line : Shell().LogLines())
    logged |= line.find("Hakediş zinciri onarıldı: 0 silindi, 0 numara değişti, 2 kümülatif yeniden hesaplandı.") !=
              std::string::npos;
  EXPECT_TRUE(logged);
  auto infos = Said(Kind::Information);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_TRUE(StartsWith(infos[0], "Hakediş zinciri onarıldı.\n\n")) << infos[0];

  // The page is built again on its first tab, without the strip.
  auto* tabs = dynamic_cast<QTabWidget*>(Shell().Frame()->CurrentPage());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->findChild<QLabel*>(QStringLiteral("chainStripText")), nullptr);
}

TEST_F(HistoryScreenTest, ConsistentChainOffersNoRepair) {
  int64_t id = ContractBuilder().Company("Acar Petrol").Work("Zincir işi").Number("S-1").Add(RecordStore());
  Statement(id, "1", "01.01.2026", "31.01.2026", "100", "100");
  Activate(id);
  QWidget* page = Open(Destination::History);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("chainStrip")), nullptr);
  std::vector<std::string> check;
  // Starts as true so that the test fails if the dialog never comes up and the fill is not run.
  bool has_button = true;
  f_.DialogService().fills.push_back([&](QWidget* content) {
    check = Labels(content);
    has_button = content->findChild<QPushButton*>(QStringLiteral("Zinciri Onar…")) != nullptr;
  });
  Click(page, "Tutarlılık Denetimi");
  // The check runs in the long-job slot, so its dialog is not up yet when Click returns. Without
  // this wait the labels would be compared too early.
  Settle();
  EXPECT_EQ(check, (std::vector<std::string>{"Hakediş zinciri tutarlı (1 kayıt).",
                                             "Dönemler tekrar etmiyor, kümülatif toplamlar zincirle uyumlu."}));
  EXPECT_FALSE(has_button);
}

TEST_F(HistoryScreenTest, WithoutAnActiveContractTheCheckRefuses) {
  int64_t id = ContractBuilder().Company("Acar Petrol").Work("Zincir işi").Number("S-1").Add(RecordStore());
  // The total of 999 against a net of 100 would be reported for an active contract. No contract is
  // active, so neither the strip nor the check looks at it.
  Statement(id, "1", "01.01.2026", "31.01.2026", "100", "999");
  QWidget* page = Open(Destination::History);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("chainStrip")), nullptr);
  Click(page, "Tutarlılık Denetimi");
  Settle();
  EXPECT_EQ(Said(Kind::Error),
            std::vector<std::string>{"Hakediş zincirini denetlemek için önce bir iş / sözleşme seçin."});
}

TEST_F(HistoryScreenTest, ARepairWaitsForTheRunningJob) {
  int64_t id = ContractBuilder().Company("Acar Petrol").Work("Zincir işi").Number("S-1").Add(RecordStore());
  Statement(id, "1", "01.01.2026", "31.01.2026", "100", "150");
  Activate(id);
  QWidget* page = Open(Destination::History);
  // Declared outside the fill so that the job outlives it. Kept inside, it would end with the fill
  // and the slot would be free again by the time the repair asks for it.
  std::optional<LongJob> held;
  f_.DialogService().fills.push_back([&](QWidget* content) {
    // The slot is taken from within the check dialog and not before the click, because the check
    // needs it first. By the time its dialog is shown the check has given it back, or this would
    // fail.
    auto job = Shell().Context().TryBeginLongJob("Yedekleme");
    ASSERT_TRUE(job.ok());
    held = std::move(*job);
    if (auto* b = content->findChild<QPushButton*>(QStringLiteral("Zinciri Onar…"))) b->click();
  });
  f_.DialogService().answers.push_back(true);
  Click(page, "Tutarlılık Denetimi");
  // The dialog is raised by the end of a background check, so the test waits for the fill to have
  // taken the slot before it looks for the refusal.
  ASSERT_TRUE(zorvet::testing::AppFixture::WaitUntil([&] { return held.has_value(); }));
  f_.Drain();
  EXPECT_EQ(Said(Kind::Information),
            std::vector<std::string>{"Şu anda \"Yedekleme\" işlemi sürüyor. Bitmesini bekleyin."});
  // The wrong total of 150 stays and no backup is made: a refused repair is dropped and not queued
  // for later.
  EXPECT_EQ(Cumulatives(id), std::vector<std::string>{"150"});
  EXPECT_EQ(Backups(), 0);
}

TEST_F(HistoryScreenTest, ChainActionsOfTheTabRunTheirRegisteredActions) {
  QWidget* page = Open(Destination::History);
  // No contract is active in this test, so the action stops at its own precondition.
  Click(page, "Evrakları Yenile");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce bir iş / sözleşme seçin."});
  Click(page, "Dolmira 2026 Entegrasyonu");  // asked, answered no: nothing starts
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].kind, Kind::Confirm);
  EXPECT_EQ(Shell().Context().RunningLongJob(), "");
}

// The listing is kept between visits while the store is unchanged: a statement
// saved since, or another company chosen, is read again.
TEST_F(HistoryScreenTest, AStatementSavedSinceTheLastVisitIsListedOnTheNext) {
  int64_t acar = ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
  ContractBuilder().Company("Boş Firma").Work("Başka iş").Number("S-2").Add(RecordStore());
  Statement(acar, "1", "01.01.2026", "31.01.2026", "1000", "1000");
  QWidget* page = Open(Destination::History);
  ASSERT_NE(Table(page), nullptr);
  EXPECT_EQ(Label(page, "recordsCount"), "1 hakediş listeleniyor.");
  Leave();

  // Unlike Statement(), this goes through the store's writer, so the kept listing is no longer
  // valid and the next visit reads it again. The amounts, the file path and contract_no are left
  // out, so the listing also has to cope with nulls.
  auto saved = RecordStore().Write([&](store::Db& db) {
    return store::StatusOf(
        store::Exec(db,
                    "INSERT INTO hakedis_records (contract_id, hakedis_no, period_start, period_end, status, payload, "
                    "created_at, updated_at) VALUES (?, '2', '01.02.2026', '28.02.2026', 'Taslak', '{}', 'x', 'x')",
                    acar));
  });
  ASSERT_TRUE(saved.ok()) << saved.error().Text();
  page = Open(Destination::History);
  DataTable* table = Table(page);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Label(page, "recordsCount"), "2 hakediş listeleniyor.");
  ASSERT_EQ(table->RowCount(), 2);
  // The February statement comes second, after the January one that was there before.
  EXPECT_EQ(table->Model()->Rows()[1][0], "2");

  Choose(page, "Firma", "Boş Firma");
  f_.Drain();  // the listing is read beside the UI thread
  EXPECT_EQ(Label(page, "recordsCount"), "0 hakediş listeleniyor.");
  // The chosen company belongs to the page and not to the store, so leaving forgets it and the
  // rebuilt page starts with all companies.
  Leave();
  page = Open(Destination::History);
  EXPECT_EQ(Label(page, "recordsCount"), "2 hakediş listeleniyor.");  // all companies again
}

// The listing is read beside the UI thread: the page is up at once and says
// so; when the choice changes meanwhile, the last choice is what is listed.
TEST_F(HistoryScreenTest, TheListingIsReadBesideThePageAndTheLastChoiceIsListed) {
  int64_t acar = ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
  ContractBuilder().Company("Boş Firma").Work("Başka iş").Number("S-2").Add(RecordStore());
  Statement(acar, "1", "01.01.2026", "31.01.2026", "1000", "1000");
  // The Open helper is avoided here because it drains, and the read would be over before the page
  // could be looked at.
  Shell().Context().Open(Destination::History);
  QWidget* page = Shell().Frame()->CurrentPage();
  ASSERT_NE(Table(page), nullptr);
  EXPECT_EQ(Label(page, "recordsCount"), "Hakediş kayıtları okunuyor...");
  EXPECT_EQ(Table(page)->EmptyText().toStdString(), "Hakediş kayıtları okunuyor...");
  // The read for all companies is still under way at this point. It would find 1 statement, so a
  // late result that overwrote the newer choice would show up as 1 instead of 0 below.
  Choose(page, "Firma", "Boş Firma");
  f_.Drain();
  EXPECT_EQ(Label(page, "recordsCount"), "0 hakediş listeleniyor.");
  EXPECT_EQ(Table(page)->RowCount(), 0);
  EXPECT_EQ(Table(page)->EmptyText().toStdString(), "Bu firmaya ait hakediş kaydı yok.");

  // Leaving before the read ends drops what it found.
  Choose(page, "Firma", "Tüm Firmalar");
  Leave();
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Settings);
  page = Open(Destination::History);
  EXPECT_EQ(Label(page, "recordsCount"), "1 hakediş listeleniyor.");
}

TEST_F(HistoryScreenTest, AnUnreadableListKeepsTheFormerRowsAndIsLogged) {
  int64_t acar = ContractBuilder().Company("Acar Petrol").Work("Akaryakıt alımı").Number("S-1").Add(RecordStore());
  Statement(acar, "1", "01.01.2026", "31.01.2026", "1000", "1000");
  QWidget* page = Open(Destination::History);
  DataTable* table = Table(page);
  ASSERT_NE(table, nullptr);
  table->SelectRow(0);
  // The renamed table makes the refresh fail while its rows stay intact, so it is a read error and
  // not an empty result that the screen has to handle.
  Sql("ALTER TABLE hakedis_records RENAME TO hakedis_records_gone");
  Click(Find(page, "hakedisRecordsTab"), "Yenile");  // the calendar tab has a "Yenile" too
  // The former row and its count stay: after a failed read the user is not told that there are no
  // statements.
  EXPECT_EQ(table->RowCount(), 1);
  EXPECT_EQ(Label(page, "recordsCount"), "1 hakediş listeleniyor.");
  bool logged = false;
  for (const auto& line : Shell().LogLines()) logged |= line.find("Firma evrakları okunamadı: ") != std::string::npos;
  EXPECT_TRUE(logged);
  // Puts the name back so that whatever runs while the fixture ends finds the table again.
  Sql("ALTER TABLE hakedis_records_gone RENAME TO hakedis_records");
}

// An App whose archive service could not be prepared: the first versions of
// the stored statements cannot be written.
TEST(HistoryWithoutArchive, ThreeTabsNoCountsAndTheRepairIsRefused) {
  int64_t contract = 0;
  zorvet::testing::AppFixtureOptions o = WithPages();
  // Leaves one statement without a stored version, and a trigger that aborts each insert into
  // hakedis_versions. Writing that first version at startup therefore fails, and the App goes on
  // without the service. The total of 150 against a net of 100 gives the repair something to do.
  o.prepare_store = [&contract](store::Store& s) {
    contract = ContractBuilder().Company("Acar Petrol").Work("Zincir işi").Number("S-1").Add(s);
    ASSERT_TRUE(store::SaveAppSetting(s, "active_contract_id", std::to_string(contract)).ok());
    store::testing::Raw(s.Path(),
                        "INSERT INTO hakedis_records (contract_id, hakedis_no, period_start, period_end, net_total, "
                        "cumulative_net_total, payload, created_at, updated_at) VALUES (" +
                            std::to_string(contract) +
                            ", '1', '01.01.2026', '31.01.2026', '100', '150', '{}', 'x', "
                            "'x'); CREATE TRIGGER no_versions BEFORE INSERT ON hakedis_versions BEGIN "
                            "SELECT RAISE(ABORT, 'engel'); END");
  };
  zorvet::testing::AppFixture f(std::move(o));
  ASSERT_EQ(f.Shell().Context().VersionArchive(), nullptr);
  // The calendar tab does not exist without the archive, so this destination also ends on the
  // first tab.
  f.Shell().Context().Open(Destination::Calendar);
  f.Drain();
  auto* tabs = dynamic_cast<QTabWidget*>(f.Shell().Frame()->CurrentPage());
  ASSERT_NE(tabs, nullptr);
  std::vector<std::string> titles;
  for (int i = 0; i < tabs->count(); ++i) titles.push_back(tabs->tabText(i).toStdString());
  // The version archive, the calendar and the backup tab are missing, as they depend on the
  // archive service; the other three read the store alone.
  EXPECT_EQ(titles, (std::vector<std::string>{"Hakediş Kayıtları", "Rapor Arşivi", "Dosya Hareketleri"}));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(f.Shell().Frame()->StatusLabel()->text().indexOf(QStringLiteral("Dosya:")), -1);

  f.DialogService().fills.push_back([](QWidget* content) {
    if (auto* b = content->findChild<QPushButton*>(QStringLiteral("Zinciri Onar…"))) b->click();
  });
  f.DialogService().answers.push_back(true);
  if (auto* b = tabs->findChild<QPushButton*>(QStringLiteral("Tutarlılık Denetimi"))) b->click();
  // The check, the plan and the refused repair run in the long-job slot in turn; between two of them the slot is
  // free for a moment, so wait for the refusal itself.
  ASSERT_TRUE(zorvet::testing::AppFixture::WaitUntil(
      [&f] {
        // Draining inside the condition lets results posted to this thread be handled while it
        // waits. The empty slot is asked for as well, so that no job is still running when the
        // results are checked.
        f.Drain();
        return !f.DialogService().Texts(Kind::Error).isEmpty() && f.Shell().Context().RunningLongJob().empty();
      },
      15000));
  f.Drain();
  EXPECT_EQ(f.DialogService().Texts(Kind::Error),
            QStringList{QStringLiteral("Yedek alınamadı, onarım yapılmadı: yedekleme hizmeti kullanılamıyor.")});
  // The total is still the wrong one: without a backup the repair does not touch the rows.
  EXPECT_EQ(store::testing::RawOne(f.RecordStore().Path(), "SELECT cumulative_net_total FROM hakedis_records"), "150");
  EXPECT_EQ(f.Shell().Frame()->CurrentPage(), tabs);  // nothing was rebuilt
}

}  // namespace
}  // namespace zorvet::ui::testing
