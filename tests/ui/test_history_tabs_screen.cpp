// The report archive, file events, version archive and calendar tabs built
// in a real App, driven as a user would, with the store checked afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "core/paths.hpp"
#include "store/archive.hpp"
#include "store/db.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/history/calendar_tab.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"

namespace zorvet::ui::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for the history tabs. A test seeds rows through SQL, builds one tab with its real
// builder inside the App, then finds tables and labels by object name and compares what they show.
// The seeding has to come before Build, because a tab reads the store when it is built.
class HistoryTabsTest : public ScreenTest {
 protected:
  // The builder gets no parent, so the returned pointer is the tab's sole owner and resetting it
  // destroys the tab. Drain lets reads done beside the UI thread arrive, so rows can be checked as
  // soon as this returns.
  std::unique_ptr<QWidget> Build(QWidget* (*builder)(PageContext&, QWidget*)) {
    std::unique_ptr<QWidget> tab(builder(Shell(), nullptr));
    tab->resize(1180, 640);
    f_.Drain();
    return tab;
  }
  DataTable* Table(QWidget* tab, const std::string& name) { return Find<DataTable>(tab, name); }
  // A row past the end gives an empty vector, so a comparison fails with readable output instead
  // of reading out of bounds. A caller that indexes into the result still needs the row to exist.
  static std::vector<std::string> Row(DataTable* t, int row) {
    return row < t->RowCount() ? t->Model()->Rows()[static_cast<size_t>(row)] : std::vector<std::string>{};
  }
  // Keeps the table's own order, so comparing the result checks sorting as well as content.
  static std::vector<std::string> Column(DataTable* t, int column) {
    std::vector<std::string> out;
    for (const auto& r : t->Model()->Rows()) out.push_back(r[static_cast<size_t>(column)]);
    return out;
  }
  // Matches the whole text of a label at any depth below the tab; part of a text is not enough.
  bool HasLabel(QWidget* tab, const std::string& text) {
    for (QLabel* l : tab->findChildren<QLabel*>())
      if (l->text().toStdString() == text) return true;
    return false;
  }
  // Qt labels guess rich text by default, so a stored name such as "<b>sorgusu</b>" would be
  // rendered as markup. One label left on another format is enough to return false.
  static bool AllLabelsPlain(QWidget* tab) {
    for (QLabel* l : tab->findChildren<QLabel*>())
      if (l->textFormat() != Qt::PlainText) return false;
    return true;
  }
  // Builds the chain company, contract, work file and returns the file's id. Each insert links to
  // the row before it through MAX(id), so nothing else may be inserted in between. With seq 4 the
  // contract is "S-4" and the file "2026/4". The work name goes into the SQL unescaped and must
  // hold no single quote; it is also part of the company name.
  int64_t AddFile(const std::string& work, int seq) {
    Sql("INSERT INTO companies (name, created_at, updated_at) VALUES ('Firma " + work + "', 'x', 'x')");
    Sql("INSERT INTO contracts (company_id, contract_no, work_name, created_at, updated_at) VALUES ((SELECT MAX(id) "
        "FROM companies), 'S-" +
        std::to_string(seq) + "', '" + work + "', 'x', 'x')");
    Sql("INSERT INTO work_files (file_year, file_seq, file_no, contract_id, created_at, updated_at) VALUES (2026, " +
        std::to_string(seq) + ", '2026/" + std::to_string(seq) + "', (SELECT MAX(id) FROM contracts), 'x', 'x')");
    return std::stoll(SqlOne("SELECT MAX(id) FROM work_files"));
  }
};

TEST_F(HistoryTabsTest, ReportArchiveListsTheLogAndOpensOnlyStoredDocuments) {
  // This is the one path of the four rows below that really exists on disk, so it is the one that
  // can be opened.
  const fs::path report = f_.Folders().HistoryReportDir / "20260305_140211_hakedis.xlsx";
  std::ofstream(report) << "x";
  const std::string report_text = core::PathText(report);
  // The rows cover no path, a stored file, a path that does not exist and a network path. They are
  // inserted out of date order, so the order in the table shows that the list sorts newest first:
  // 5, 4, 3, then 1 March.
  Sql("INSERT INTO operations (operation_type, title, record_count, grand_total, price_diff_total, file_path, "
      "created_at) VALUES "
      "('price_query', 'EPDK <b>sorgusu</b>', 31, '', '', '', '2026-03-01T08:00:00'), "
      "('hakedis_report', 'Hakediş 3', 2, '1234.567', '', '" +
      report_text +
      "', '2026-03-05T14:02:11'), "
      "('price_diff_report', 'Fark', 4, '', '250.5', '/yok/fark.xlsx', '2026-03-04T10:00:00'), "
      "('price_diff_report', 'Ağ', 1, '', '', '\\\\sunucu\\rapor.pdf', '2026-03-03T10:00:00')");
  auto tab = Build(ReportArchiveTab);
  DataTable* t = Table(tab.get(), "reportArchiveTable");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->RowCount(), 4);
  // The amount is rounded and written the Turkish way: 1234.567 becomes "1.234,57". The path is
  // split into file name and folder.
  EXPECT_EQ(Row(t, 0), (std::vector<std::string>{"05.03.2026 14:02", "Hakediş Raporu", "Hakediş 3", "2", "1.234,57",
                                                 "20260305_140211_hakedis.xlsx",
                                                 core::PathText(f_.Folders().HistoryReportDir)}));
  // With no grand total the amount column shows the price difference, 250.5 as "250,50". A file
  // that does not exist is still listed.
  EXPECT_EQ(Row(t, 1), (std::vector<std::string>{"04.03.2026 10:00", "Fiyat Farkı Raporu", "Fark", "4", "250,50",
                                                 "fark.xlsx", "/yok"}));
  // Unescaped, the stored path is \\sunucu\rapor.pdf. It has to be split at the backslash on every
  // platform, although a POSIX path would take the whole text as one file name.
  EXPECT_EQ(Row(t, 2)[5], "rapor.pdf");
  EXPECT_EQ(Row(t, 2)[6], "\\\\sunucu");
  // Both totals are empty here, which gives "0,00", and the empty path gives a dash for name and
  // folder. The tags in the title stay visible as typed.
  EXPECT_EQ(Row(t, 3), (std::vector<std::string>{"01.03.2026 08:00", "EPDK Sorgusu", "EPDK <b>sorgusu</b>", "31",
                                                 "0,00", "-", "-"}));
  EXPECT_TRUE(HasLabel(tab.get(), "Oluşturulan tüm Excel ve PDF raporları"));
  EXPECT_TRUE(AllLabelsPlain(tab.get()));

  // No row is selected yet, so the button has to answer with a hint.
  Click(tab.get(), "Dosyayı Aç");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce bir kayıt seçin."});
  // The numbers are positions in the sorted table, not the order of insertion: 3 is the query
  // without a file, 1 the file that does not exist, 2 the network path.
  struct Case {
    int row;
    std::string warning;
  } cases[] = {
      {3, "Bu işlemde dosya bulunmuyor."},
      {1, "Açılacak dosya veya klasör bulunamadı: /yok/fark.xlsx"},
      {2, "Ağ yolları ve adresler sistem ile açılmaz: \\\\sunucu\\rapor.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    t->SelectRow(c.row);
    Click(tab.get(), "Dosyayı Aç");
    // One message is expected per pass, so the comparison relies on Said giving just what was said
    // since it was last asked.
    EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{c.warning});
  }
  // None of the refusals above may have reached the desktop; checked before the real opening adds
  // entries.
  EXPECT_TRUE(f_.Desktop().opened.empty());
  t->SelectRow(0);
  Click(tab.get(), "Dosyayı Aç");
  Click(tab.get(), "Arşiv Klasörünü Aç");
  // The exact list shows that each click opened one thing, in order: the stored report, then the
  // archive folder.
  EXPECT_EQ(f_.Desktop().opened, (std::vector<fs::path>{report, f_.Folders().HistoryReportDir}));
  EXPECT_TRUE(Said(Kind::Error).empty());
}

TEST_F(HistoryTabsTest, ReportArchiveWithoutOperationsShowsItsEmptyText) {
  auto tab = Build(ReportArchiveTab);
  DataTable* t = Table(tab.get(), "reportArchiveTable");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->EmptyShown());
  EXPECT_EQ(t->EmptyText().toStdString(), "Henüz rapor üretilmedi.");
}

TEST_F(HistoryTabsTest, FileEventsFollowTheActiveFile) {
  {
    // The inner scope destroys this tab before a file is made active; the second tab below is
    // built afresh and reads the new state.
    auto tab = Build(FileEventsTab);
    EXPECT_TRUE(HasLabel(tab.get(), "Aktif dosya seçilmedi."));
    DataTable* t = Table(tab.get(), "fileEventsTable");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->EmptyShown());
    EXPECT_EQ(t->EmptyText().toStdString(), "Bu dosya için hareket kaydı yok.");
  }
  const int64_t file = AddFile("Okul <i>Yakıtı</i>", 4);
  Sql("INSERT INTO work_file_events (file_id, action, details, created_at) VALUES (" + std::to_string(file) +
      ", 'Dosya açıldı', '', '2026-03-01T09:00:00'), (" + std::to_string(file) +
      ", 'Kilitlendi', 'Hakediş 2', '2026-03-05T14:02:11')");
  // Has to come before Build, since the tab takes its heading and rows from the active file.
  // Activating also writes an event of its own, which makes three rows out of the two inserted.
  ASSERT_TRUE(Shell().Context().SetActiveFile(file).ok());
  auto tab = Build(FileEventsTab);
  EXPECT_TRUE(HasLabel(tab.get(), "Dosya 2026/4 hareketleri"));
  EXPECT_TRUE(AllLabelsPlain(tab.get()));
  DataTable* t = Table(tab.get(), "fileEventsTable");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->RowCount(), 3);  // the activation itself is the newest event
  // The time comes from the App's clock, which the fixture holds at 14 March 2026, 09:05. The
  // calendar tests below rely on the same moment for today and for the date filled in.
  EXPECT_EQ(Row(t, 0)[0], "14.03.2026 09:05");
  EXPECT_EQ(Row(t, 1), (std::vector<std::string>{"05.03.2026 14:02", "Kilitlendi", "Hakediş 2"}));
  EXPECT_EQ(Row(t, 2)[1], "Dosya açıldı");
}

TEST_F(HistoryTabsTest, VersionSearchFiltersByFileCompanyWorkOrNumber) {
  const int64_t file = AddFile("Araç Akaryakıt", 7);
  const std::string contract = SqlOne("SELECT contract_id FROM work_files WHERE id = " + std::to_string(file));
  // As long as a SHA-256 digest in hex. The table is expected to cut it to its first twelve
  // characters, while the short "abc" of the other row stays whole.
  const std::string digest(64, 'f');
  Sql("INSERT INTO hakedis_records (contract_id, hakedis_no, payload, created_at, updated_at) VALUES (" + contract +
      ", '3', '{}', 'x', 'x')");
  const std::string record = SqlOne("SELECT MAX(id) FROM hakedis_records");
  // The second version has neither file nor contract, so the list must keep rows that join to
  // nothing. Its number "10_0" holds an underscore on purpose, for the wildcard searches below.
  Sql("INSERT INTO hakedis_versions (record_id, file_id, contract_id, hakedis_no, version_no, status, payload_hash, "
      "source_action, created_at) VALUES (" +
      record + ", " + std::to_string(file) + ", " + contract + ", '3', 3, 'Excel Oluşturuldu', '" + digest +
      "', 'Excel hakediş raporu oluşturuldu', '2026-03-05T14:02:11'), (" + record +
      ", NULL, NULL, '10_0', 1, '', 'abc', '', '2026-03-01T08:00:00')");
  auto tab = Build(VersionsTab);
  DataTable* t = Table(tab.get(), "versionsTable");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->RowCount(), 2);
  EXPECT_EQ(Row(t, 0), (std::vector<std::string>{"05.03.2026 14:02", "2026/7", "3", "v3", "Excel Oluşturuldu",
                                                 "Excel hakediş raporu oluşturuldu", "ffffffffffff"}));
  // Absent file, status and action each show as a dash.
  EXPECT_EQ(Row(t, 1), (std::vector<std::string>{"01.03.2026 08:00", "-", "10_0", "v1", "-", "-", "abc"}));

  // "2026/" is found in the file number, "Araç" in the company and work names. "_" and "%" must
  // count as plain characters: as SQL wildcards they would match both rows, but "_" finds just
  // "10_0" and "%" nothing. Blanks alone lift the filter. The flag switches between the Return key
  // and the button, so both ways are covered.
  struct Case {
    std::string search;
    bool enter;
    std::vector<std::string> numbers;
  } cases[] = {
      {"2026/", true, {"3"}}, {"Benzin", false, {}}, {"Araç", false, {"3"}},
      {"_", true, {"10_0"}},  {"%", false, {}},      {"  ", true, {"3", "10_0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    auto* entry = Find<QLineEdit>(tab.get(), "versionSearch");
    ASSERT_NE(entry, nullptr);
    entry->setText(QString::fromStdString(c.search));
    if (c.enter) {
      QTest::keyClick(entry, Qt::Key_Return);
    } else {
      Click(tab.get(), "Ara");
    }
    f_.Drain();  // read beside the UI thread
    EXPECT_EQ(Column(t, 2), c.numbers);
  }
}

// The listed ids are kept for the next visit while the store stays as it
// was; a write through the store makes the next visit read them again.
TEST_F(HistoryTabsTest, VersionsListKeptUntilTheStoreChanges) {
  const int64_t file = AddFile("Araç Akaryakıt", 7);
  const std::string contract = SqlOne("SELECT contract_id FROM work_files WHERE id = " + std::to_string(file));
  Sql("INSERT INTO hakedis_records (contract_id, hakedis_no, payload, created_at, updated_at) VALUES (" + contract +
      ", '3', '{}', 'x', 'x')");
  const std::string record = SqlOne("SELECT MAX(id) FROM hakedis_records");
  // Returns the SQL text, so the same statement can go through Sql or through the store. The
  // number doubles as the day of the month, so version 2 is newer than version 1; it must stay a
  // single digit for the date to be valid.
  auto add_version = [&](int no) {
    return "INSERT INTO hakedis_versions (record_id, hakedis_no, version_no, created_at) VALUES (" + record +
           ", '3', " + std::to_string(no) + ", '2026-03-0" + std::to_string(no) + "T08:00:00')";
  };
  Sql(add_version(1));
  auto first = Build(VersionsTab);
  ASSERT_EQ(Table(first.get(), "versionsTable")->RowCount(), 1);

  // Shown at once, nothing read beside.
  std::unique_ptr<QWidget> again(VersionsTab(Shell(), nullptr));
  // The tab is built without Build here, because its Drain would let a read finish unseen and hide
  // that one had been started.
  EXPECT_EQ(Shell().ReadsBesideRunning(), 0);
  EXPECT_EQ(Table(again.get(), "versionsTable")->RowCount(), 1);

  // The statement's result is passed back out of the lambda, so a failed insert shows up in the
  // check below rather than as an unchanged list.
  auto wrote = RecordStore().Write([&](store::Db& db) { return store::Exec(db, add_version(2)); });
  ASSERT_TRUE(wrote.ok()) << wrote.error().Text();
  auto later = Build(VersionsTab);
  DataTable* t = Table(later.get(), "versionsTable");
  ASSERT_EQ(t->RowCount(), 2);
  // The newer date puts version 2 first, so the new row was read and sorted in, not just appended.
  EXPECT_EQ(Column(t, 3), (std::vector<std::string>{"v2", "v1"}));
}

// Adds a scripted event dialog and readers for the month grid. Fill has to be called before the
// click that opens the dialog, because the answer is taken from a queue while the dialog is open.
class CalendarTabTest : public HistoryTabsTest {
 protected:
  // Answers the next "Takvim Kaydı" dialog with the typed fields.
  void Fill(const std::string& date, const std::string& title, const std::string& type, const std::string& no,
            const std::string& note, bool save = true) {
    // Runs later, when the dialog opens, so the arguments are captured by copy; references to the
    // caller's temporaries would be dead by then. The file line and the date offered are read
    // first, before the date is overwritten.
    f_.DialogService().fills.push_back([=, this](QWidget* content) {
      auto* line = Find<QLabel>(content, "calendarFileLine");
      file_line_ = line->text().toStdString();
      file_line_plain_ = line->textFormat() == Qt::PlainText;
      auto* day = Find<QLineEdit>(content, "Tarih (GG.AA.YYYY)");
      prefilled_date_ = day->text().toStdString();
      day->setText(Q(date));
      Find<QLineEdit>(content, "Başlık")->setText(Q(title));
      auto* types = Find<QComboBox>(content, "Tür");
      // findText gives -1 for an unknown text, which would clear the selection, so the type must
      // match an entry of the list.
      types->setCurrentIndex(types->findText(Q(type)));
      Find<QLineEdit>(content, "Hakediş No")->setText(Q(no));
      Find<QPlainTextEdit>(content, "Not")->setPlainText(Q(note));
    });
    // Fills and answers are separate queues. Adding one to each per call keeps them in step over
    // several dialogs.
    f_.DialogService().answers.push_back(save);
  }
  static QString Q(const std::string& s) { return QString::fromStdString(s); }
  // Gives -1 when there is no grid, to tell that apart from a month that starts on a Monday and
  // has 0 blanks.
  int Blanks(QWidget* tab) {
    QWidget* days = tab->findChild<QWidget*>("monthDays");
    return days ? static_cast<int>(days->findChildren<QLabel*>("blankDay").size()) : -1;
  }
  int Days(QWidget* tab) {
    QWidget* days = tab->findChild<QWidget*>("monthDays");
    if (!days) return -1;
    int n = 0;
    // The blank cells are labels too, but their name "blankDay" does not start with "day", so they
    // are left out of the count.
    for (QLabel* l : days->findChildren<QLabel*>())
      if (l->objectName().startsWith("day")) ++n;
    return n;
  }
  // A day with events carries their number after a dot, as in "5  •2"; the marker text for an
  // absent cell cannot be mistaken for an empty one.
  std::string DayText(QWidget* tab, int day) {
    auto* l = tab->findChild<QLabel*>(QStringLiteral("day%1").arg(day));
    return l ? l->text().toStdString() : "<none>";
  }
  // The typed month takes effect on Return; the Drain then waits for its events to be loaded.
  void ShowMonth(QWidget* tab, const std::string& month) {
    auto* entry = Find<QLineEdit>(tab, "Ay (YYYY-AA)");
    entry->setText(Q(month));
    QTest::keyClick(entry, Qt::Key_Return);
    f_.Drain();
  }
  // What the dialog showed before anything was typed into it; filled in when a scripted dialog has
  // run.
  std::string file_line_, prefilled_date_;
  bool file_line_plain_ = false;
};

TEST_F(CalendarTabTest, MonthGridOfTheShownMonth) {
  auto tab = Build(CalendarTab);
  EXPECT_EQ(EntryText(tab.get(), "Ay (YYYY-AA)"), "2026-03");
  EXPECT_EQ(Find<QLabel>(tab.get(), "monthTitle")->text().toStdString(), "Mart 2026");
  // Weeks start on Monday, so a month beginning on a Sunday needs six empty cells in front.
  EXPECT_EQ(Blanks(tab.get()), 6);  // 1 March 2026 is a Sunday
  EXPECT_EQ(Days(tab.get()), 31);
  // The 14th is today by the fixture's clock, and today is marked in bold.
  auto* today = tab->findChild<QLabel*>("day14");
  ASSERT_NE(today, nullptr);
  EXPECT_TRUE(today->font().bold());
  EXPECT_FALSE(tab->findChild<QLabel*>("day13")->font().bold());

  ShowMonth(tab.get(), "2026-06");
  EXPECT_EQ(Find<QLabel>(tab.get(), "monthTitle")->text().toStdString(), "Haziran 2026");
  EXPECT_EQ(Blanks(tab.get()), 0);  // a Monday
  EXPECT_EQ(Days(tab.get()), 30);
  // The same day number in another month stays plain, so the mark depends on the whole date.
  EXPECT_FALSE(tab->findChild<QLabel*>("day14")->font().bold());
  EXPECT_TRUE(AllLabelsPlain(tab.get()));

  // A month without its leading zero is refused. The message replaces the grid, so the container
  // of the days is gone and not just empty.
  ShowMonth(tab.get(), "2026-3");
  EXPECT_EQ(Find<QLabel>(tab.get(), "monthFormatMessage")->text().toStdString(),
            "Ay biçimi YYYY-AA olmalıdır (örnek: 2026-03).");
  EXPECT_EQ(tab->findChild<QWidget*>("monthDays"), nullptr);
  EXPECT_TRUE(Table(tab.get(), "calendarTable")->EmptyShown());
  EXPECT_EQ(Table(tab.get(), "calendarTable")->EmptyText().toStdString(),
            "Seçilen ay ve duruma uygun takvim kaydı yok.");
}

TEST_F(CalendarTabTest, AddingAnEventStoresItAndShowsItInGridAndTable) {
  const int64_t file = AddFile("Okul <b>Yakıtı</b>", 4);
  ASSERT_TRUE(Shell().Context().SetActiveFile(file).ok());
  auto tab = Build(CalendarTab);
  // Slashes in the date and spaces around the texts are there to show that the input is normalised
  // before it is stored.
  Fill("05/03/2026", "  3 no.lu ödeme ", "Ödeme", " 3 ", " banka ");
  Click(tab.get(), "Yeni Hatırlatma");
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].title.toStdString(), "Takvim Kaydı");
  EXPECT_EQ(f_.DialogService().records[0].buttons, (QStringList{"Kaydet", "Vazgeç"}));
  EXPECT_EQ(file_line_, "Bağlanacak dosya: 2026/4 — Okul <b>Yakıtı</b>");
  EXPECT_TRUE(file_line_plain_);
  EXPECT_EQ(prefilled_date_, "14.03.2026");
  // The date is stored as year-month-day and the texts are trimmed. The status is not a field
  // filled in here; a new event starts as "Bekliyor".
  EXPECT_EQ(Sql("SELECT event_date, title, event_type, status, file_id, hakedis_no, notes FROM calendar_events"),
            (store::testing::RawRows{
                {"2026-03-05", "3 no.lu ödeme", "Ödeme", "Bekliyor", std::to_string(file), "3", "banka"}}));
  EXPECT_EQ(Shell().LogLines().back(), "09:05:07  Takvim kaydı eklendi: 3 no.lu ödeme");
  DataTable* t = Table(tab.get(), "calendarTable");
  EXPECT_EQ(Row(t, 0),
            (std::vector<std::string>{"05.03.2026", "3 no.lu ödeme", "Ödeme", "Bekliyor", "2026/4", "3", "banka"}));

  // A second event on the same day, to see the grid count them; the day after stays a bare number.
  Fill("05.03.2026", "İkinci", "Onay", "", "");
  Click(tab.get(), "Yeni Hatırlatma");
  EXPECT_EQ(DayText(tab.get(), 5), "5  •2");
  EXPECT_EQ(DayText(tab.get(), 6), "6");
  EXPECT_EQ(t->RowCount(), 2);

  // Dismissed: nothing stored.
  Fill("06.03.2026", "Vazgeçilen", "Hatırlatma", "", "", false);
  Click(tab.get(), "Yeni Hatırlatma");
  EXPECT_EQ(Count("calendar_events"), 2);
}

TEST_F(CalendarTabTest, TheDialogsDateReadsDayMonthYearOnceTyped) {
  // The form is built on its own, without a dialog, so what happens while typing can be checked
  // apart from saving.
  std::unique_ptr<QWidget> content(CalendarEventForm(Shell()));
  auto* day = Find<QLineEdit>(content.get(), "Tarih (GG.AA.YYYY)");
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"05/03/2026", "05.03.2026"},
      {"2026-03-05", "05.03.2026"},
      {" 05.03.2026 ", "05.03.2026"},
      {"2026-3-5", "2026-3-5"},  // no date: left for the refusal on "Kaydet"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    day->setText(c.typed);
    // setText alone does not finish an edit in Qt; the Return key does, and that is when the field
    // rewrites the date.
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_EQ(day->text().toStdString(), c.shown);
  }
}

TEST_F(CalendarTabTest, TheDialogsRefusalsAndTheUnboundEvent) {
  auto tab = Build(CalendarTab);
  // The first case leaves both fields without content and gets the title's error, so the title is
  // checked before the date. A title of blanks counts as empty.
  struct Case {
    std::string date, title, error;
  } cases[] = {
      {"", " ", "Takvim başlığı boş bırakılamaz."},
      {"", "Başlık", "Takvim tarihi boş bırakılamaz."},
      {"2026-3-5", "Başlık", "Tarih GG.AA.YYYY biçiminde olmalıdır."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Fill(c.date, c.title, "Hatırlatma", "", "");
    Click(tab.get(), "Yeni Hatırlatma");
    EXPECT_EQ(Said(Kind::Error), std::vector<std::string>{c.error});
  }
  // Each dialog above was answered with save, so the refusals are what kept the table empty.
  EXPECT_EQ(Count("calendar_events"), 0);

  Fill("14.03.2026", "Dosyasız", "Teslim", "", "");
  Click(tab.get(), "Yeni Hatırlatma");
  EXPECT_EQ(file_line_, "Bağlanacak dosya: Aktif dosya yok");
  // Without an active file the event is stored with a real NULL, not 0 or an empty text, and the
  // table shows a dash.
  EXPECT_EQ(SqlOne("SELECT file_id FROM calendar_events"), store::testing::kNull);
  EXPECT_EQ(Row(Table(tab.get(), "calendarTable"), 0)[4], "-");
}

TEST_F(CalendarTabTest, StatusChangesDeletionAndTheStatusFilter) {
  // Two events in March and one in April; the tab opens on March, so two rows are expected.
  Sql("INSERT INTO calendar_events (event_date, title, event_type, status, created_at, updated_at) VALUES "
      "('2026-03-02', 'Teslim <b>günü</b>', 'Teslim', 'Bekliyor', 'x', 'x'), "
      "('2026-03-20', 'Ödeme', 'Ödeme', 'Bekliyor', 'x', 'x'), "
      "('2026-04-01', 'Nisan', 'Onay', 'Bekliyor', 'x', 'x')");
  auto tab = Build(CalendarTab);
  DataTable* t = Table(tab.get(), "calendarTable");
  ASSERT_EQ(t->RowCount(), 2);
  for (const char* button : {"Tamamlandı İşaretle", "İptal Et", "Sil"}) {
    SCOPED_TRACE(button);
    Click(tab.get(), button);
    EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce bir takvim kaydı seçin."});
  }

  t->SelectRow(0);
  Click(tab.get(), "Tamamlandı İşaretle");
  f_.Drain();
  EXPECT_EQ(Shell().Frame()->StatusLabel()->text().toStdString(),
            "Takvim kaydı güncellendi: Teslim <b>günü</b> — Tamamlandı");
  // The change before this loaded the list again, but the order by date is the same, so row 1 is
  // still the event of 20 March.
  t->SelectRow(1);
  Click(tab.get(), "İptal Et");
  // Read from the store, to show that each change hit its own row and the April event, absent from
  // the list, was left alone.
  EXPECT_EQ(Sql("SELECT title, status FROM calendar_events ORDER BY id"),
            (store::testing::RawRows{{"Teslim <b>günü</b>", "Tamamlandı"}, {"Ödeme", "İptal"}, {"Nisan", "Bekliyor"}}));
  // The list was loaded again: no row stays selected.
  Click(tab.get(), "Sil");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Önce bir takvim kaydı seçin."});

  // The list must follow the filter: one of the two March events is completed, the other
  // cancelled.
  Choose(tab.get(), "Durum", "Tamamlandı");
  f_.Drain();
  EXPECT_EQ(Column(t, 1), std::vector<std::string>{"Teslim <b>günü</b>"});
  Choose(tab.get(), "Durum", "Tümü");
  f_.Drain();
  EXPECT_EQ(t->RowCount(), 2);

  t->SelectRow(0);
  // Answering no first: the question names the event with its tags as typed, and all three rows
  // remain.
  f_.DialogService().answers.push_back(false);
  Click(tab.get(), "Sil");
  ASSERT_EQ(f_.DialogService().records.size(), 1u);
  EXPECT_EQ(f_.DialogService().records[0].title.toStdString(), "Zorvet");
  EXPECT_EQ(f_.DialogService().records[0].text.toStdString(), "\"Teslim <b>günü</b>\" kaydı silinsin mi?");
  EXPECT_EQ(Count("calendar_events"), 3);
  f_.DialogService().Clear();
  f_.DialogService().answers.push_back(true);
  // The row is not selected again: a declined deletion leaves the list and its selection as they
  // were.
  Click(tab.get(), "Sil");
  f_.Drain();
  // The status tells the deletion, not an action before it.
  EXPECT_EQ(Shell().Frame()->StatusLabel()->text().toStdString(), "Takvim kaydı silindi: Teslim <b>günü</b>");
  EXPECT_EQ(Count("calendar_events WHERE title LIKE 'Teslim%'"), 0);
  EXPECT_EQ(Column(t, 1), std::vector<std::string>{"Ödeme"});
  // The cancelled event still counts in the grid, while the 2nd has lost its number along with the
  // deleted event.
  EXPECT_EQ(DayText(tab.get(), 20), "20  •1");
  EXPECT_EQ(DayText(tab.get(), 2), "2");

  // An empty month lists every month while the grid shows the format message.
  ShowMonth(tab.get(), "");
  // The two left are the cancelled one in March and the one in April.
  EXPECT_EQ(t->RowCount(), 2);
  EXPECT_NE(tab->findChild<QLabel*>("monthFormatMessage"), nullptr);
}

TEST_F(CalendarTabTest, ATabRebuiltUnderTheOpenDialogIsNotTouchedByTheSave) {
  auto tab = Build(CalendarTab);
  Fill("20.03.2026", "Geç kayıt", "Hatırlatma", "", "");
  // The queued fill is moved out before its place is taken, so the wrapper can type the fields
  // first and then destroy the tab. Capturing by reference works because the dialog runs inside
  // the click below, while these locals exist.
  auto fill = std::move(f_.DialogService().fills.front());
  f_.DialogService().fills.front() = [&](QWidget* content) {
    fill(content);
    tab.reset();  // the history centre was built again while the dialog was open
  };
  // The tab owns this button, so the pointer is dangling once the click returns and must not be
  // used again.
  QPushButton* add = Find<QPushButton>(tab.get(), "Yeni Hatırlatma");
  ASSERT_NE(add, nullptr);
  add->click();
  f_.Drain();
  EXPECT_EQ(tab, nullptr);
  // The save outlives the tab: the event is stored although the widget that started it is gone.
  EXPECT_EQ(Count("calendar_events WHERE title = 'Geç kayıt'"), 1);
}

}  // namespace
}  // namespace zorvet::ui::testing
