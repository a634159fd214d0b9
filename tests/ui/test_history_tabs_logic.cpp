// The report archive, file events, version archive and calendar tabs' rows,
// reads and actions on a temporary store with its archive service.
#include <gtest/gtest.h>

#include <fstream>

#include "store/archive.hpp"
#include "ui/logic_fixture.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a temporary store with an archive on top. The functions under test return their
// messages as data and show nothing themselves, so the tests compare those messages directly.
// Tables may be dropped freely, since the store is not shared between tests.
class HistoryTabsLogicTest : public LogicTest {
 protected:
  void SetUp() override {
    // The base has to be set up first, because the archive is built on its store and its folder.
    LogicTest::SetUp();
    auto made = store::NewArchive(store(), dir_.path());
    // A fatal failure in SetUp keeps the test body from running, so VersionArchive() can use the
    // pointer without a check.
    ASSERT_TRUE(made.ok()) << made.error().Text();
    archive_ = std::move(*made);
  }
  // The title and the count of 7 are the same in each row. The amounts and the path are bound as
  // given, so "" is stored as an empty text and not as null.
  int64_t AddOperation(const std::string& type, const std::string& grand, const std::string& diff,
                       const std::string& path, const std::string& at = "2026-03-05T14:02:11") {
    return Run(
        "INSERT INTO operations (operation_type, title, record_count, grand_total, price_diff_total, file_path, "
        "created_at) VALUES (?, 'Başlık', 7, ?, ?, ?, ?)",
        type, grand, diff, path, at);
  }
  store::Archive& VersionArchive() { return *archive_; }
  // As a member of the derived class it is destroyed before the base's members, so the archive
  // does not outlive the store it works on.
  std::unique_ptr<store::Archive> archive_;
};

TEST_F(HistoryTabsLogicTest, ReportArchiveRowsNewestFirst) {
  // The rows go in oldest first, so the expected order has to come from sorting. A path of blanks
  // counts as no file and gives "-" for both name and folder.
  AddOperation("price_query", "", "", "  ", "2026-03-01T08:00:00");
  // The grand total is blank, so the amount falls back to the price difference: 1234.567 is
  // rounded and shown as "1.234,57".
  AddOperation("price_diff_report", " ", "1234.567", "/x/ff.xlsx", "2026-03-02T08:00:00");
  // Both amounts are given and the grand total wins, even though it is negative: "-12,00", not
  // "99,00".
  AddOperation("hakedis_report", "-12", "99", "/x/h.pdf", "2026-03-03T08:00:00");
  // This type has no display name and is shown as stored.
  AddOperation("backup_note", "", "", "", "2026-03-05T14:02:11");
  OperationIdsRead read = ReadReportArchive(store());
  EXPECT_TRUE(read.messages.Empty());
  // The rows as a table reads them, a block at a time: each block in the ids' order.
  Feedbacks messages;
  std::vector<Cells> rows;
  // Four ids in blocks of three make one full block and a rest of one. The end of a block is cut
  // to the size of the list, or the last one would read past it.
  for (size_t from = 0; from < read.ids.size(); from += 3) {
    const std::vector<int64_t> block(
        read.ids.begin() + static_cast<std::ptrdiff_t>(from),
        read.ids.begin() + static_cast<std::ptrdiff_t>(std::min(from + 3, read.ids.size())));
    for (const auto& op : ReadOperations(store(), block, messages)) rows.push_back(ReportArchiveCells(op));
  }
  EXPECT_TRUE(messages.Empty());
  const std::vector<Cells> want = {
      {"05.03.2026 14:02", "backup_note", "Başlık", "7", "0,00", "-", "-"},
      {"03.03.2026 08:00", "Hakediş Raporu", "Başlık", "7", "-12,00", "h.pdf", "/x"},
      {"02.03.2026 08:00", "Fiyat Farkı Raporu", "Başlık", "7", "1.234,57", "ff.xlsx", "/x"},
      {"01.03.2026 08:00", "EPDK Sorgusu", "Başlık", "7", "0,00", "-", "-"},
  };
  EXPECT_EQ(rows, want);
}

TEST_F(HistoryTabsLogicTest, UnreadableListsAreLoggedAndEmpty) {
  Sql("DROP TABLE operations");
  OperationIdsRead ops = ReadReportArchive(store());
  EXPECT_TRUE(ops.ids.empty());
  ASSERT_EQ(ops.messages.Items().size(), 1u);
  EXPECT_EQ(ops.messages.Items()[0].kind, K::Log);
  EXPECT_EQ(ops.messages.Items()[0].text.rfind("Rapor arşivi okunamadı: ", 0), 0u) << ops.messages.Items()[0].text;
  Feedbacks block;
  // A failed block gives one message for the whole block, not one for each id in it.
  EXPECT_TRUE(ReadOperations(store(), {1, 2}, block).empty());
  ASSERT_EQ(block.Items().size(), 1u);
  EXPECT_EQ(block.Items()[0].text.rfind("Rapor arşivi okunamadı: ", 0), 0u) << block.Items()[0].text;

  Sql("DROP TABLE work_file_events");
  EventsRead events = ReadFileEvents(store(), 3);
  ASSERT_EQ(events.messages.Items().size(), 1u);
  EXPECT_EQ(events.messages.Items()[0].text.rfind("Dosya hareketleri okunamadı: ", 0), 0u);
  // The table is gone, so any read would have left a message. An empty list of messages shows that
  // id 0 is answered without asking the store.
  EXPECT_TRUE(ReadFileEvents(store(), 0).messages.Empty());  // no file: nothing is read

  Sql("DROP TABLE calendar_events");
  CalendarRead calendar = LoadCalendar(VersionArchive(), "2026-03", "Tümü");
  // An absent value means that the read failed. A month without entries gives a list that is
  // present but empty, so a caller can tell the two apart.
  EXPECT_FALSE(calendar.events);
  ASSERT_EQ(calendar.messages.Items().size(), 1u);
  EXPECT_EQ(calendar.messages.Items()[0].text.rfind("Takvim okunamadı: ", 0), 0u);

  Sql("DROP TABLE hakedis_versions");
  VersionIdsRead versions = SearchVersionIds(VersionArchive(), "");
  // As with the calendar, the missing value marks the failure, while the block read below gives an
  // empty list and leaves it to the message.
  EXPECT_FALSE(versions.ids);
  ASSERT_EQ(versions.messages.Items().size(), 1u);
  EXPECT_EQ(versions.messages.Items()[0].text.rfind("Sürüm arşivi okunamadı: ", 0), 0u);
  Feedbacks version_block;
  EXPECT_TRUE(ReadVersions(VersionArchive(), {1, 2}, version_block).empty());
  ASSERT_EQ(version_block.Items().size(), 1u);
  EXPECT_EQ(version_block.Items()[0].text.rfind("Sürüm arşivi okunamadı: ", 0), 0u);
}

TEST_F(HistoryTabsLogicTest, OpeningTheSelectedOperationsFile) {
  fs::path report = dir_ / "rapor.xlsx";
  std::ofstream(report) << "x";
  fs::path program = dir_ / "zorvet.exe";
  // The program file exists, so it is refused for its type and not because it is missing.
  std::ofstream(program) << "x";
  std::vector<store::Operation> ops(4);
  ops[0].FilePath = report.string();
  ops[1].FilePath = "   ";
  ops[2].FilePath = program.string();
  ops[3].FilePath = "https://example.com/rapor.xlsx";
  zorvet::testing::RecordingPlatform platform;

  struct Case {
    int index;
    Expected said;
  } cases[] = {
      {-1, {{K::Warning, "Önce bir kayıt seçin."}}},
      {4, {{K::Warning, "Önce bir kayıt seçin."}}},
      {1, {{K::Warning, "Bu işlemde dosya bulunmuyor."}}},
      {2, {{K::Warning, "Bu dosya türü sistem ile açılamaz: " + program.string()}}},
      {3, {{K::Warning, "Ağ yolları ve adresler sistem ile açılmaz: https://example.com/rapor.xlsx"}}},
      {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // An index outside the list becomes a null pointer, which the function takes as no selection.
    // Both -1 and 4, one past the last of four, go this way.
    const bool listed = c.index >= 0 && c.index < static_cast<int>(ops.size());
    EXPECT_EQ(OpenOperationFile(platform, listed ? &ops[static_cast<size_t>(c.index)] : nullptr).Items(), c.said);
  }
  // One opening for six cases: the refused paths were stopped before they reached the platform.
  EXPECT_EQ(platform.opened, std::vector<fs::path>{report});
}

TEST_F(HistoryTabsLogicTest, FileEventsOfTheFileNewestFirst) {
  const int64_t contract = AddContract("Okul Yakıtı");
  const int64_t file = AddWorkFile(contract, 2026, 4);
  const int64_t other = AddWorkFile(AddContract("Başka"), 2026, 5);
  // The event of the other file has the latest date, so it would stand first if the list were not
  // limited to the file asked for. The tags in the details have to come through unchanged.
  Run("INSERT INTO work_file_events (file_id, action, details, created_at) VALUES (?, 'Açıldı', '', "
      "'2026-03-01T09:00:00'), (?, 'Kilitlendi', '<b>son</b>', '2026-03-05T14:02:11'), (?, 'Diğer', '', "
      "'2026-03-06T10:00:00')",
      file, file, other);
  EventsRead read = ReadFileEvents(store(), file);
  std::vector<Cells> rows;
  for (const auto& e : read.events) rows.push_back(FileEventCells(e));
  EXPECT_EQ(rows, (std::vector<Cells>{{"05.03.2026 14:02", "Kilitlendi", "<b>son</b>"},
                                      {"01.03.2026 09:00", "Açıldı", ""}}));
  store::WorkFile wf;
  wf.FileNo = "2026/4";
  EXPECT_EQ(FileEventsSubtitle(wf), "Dosya 2026/4 hareketleri");
  EXPECT_EQ(FileEventsSubtitle(std::nullopt), "Aktif dosya seçilmedi.");
}

TEST(VersionCells, ShowVersionShortDigestAndDashes) {
  store::HakedisVersion v;
  v.CreatedAt = "2026-03-05T14:02:11";
  v.HakedisNo = "3";
  v.VersionNo = 3;
  v.Status = "Excel Oluşturuldu";
  v.SourceAction = "Excel hakediş raporu oluşturuldu";
  // Sixty-four characters whose first twelve differ from the rest, so the expected cell shows
  // exactly where the digest is cut. The "abc" below is shorter than that and stays whole.
  v.PayloadHash = std::string(64, 'a').replace(0, 12, "0123456789ab");
  EXPECT_EQ(VersionCells(v), (Cells{"05.03.2026 14:02", "-", "3", "v3", "Excel Oluşturuldu",
                                    "Excel hakediş raporu oluşturuldu", "0123456789ab"}));
  // Nearly nothing is set: the number, status and action turn into "-", but the date stays empty
  // and the version reads "v0".
  store::HakedisVersion bare;
  bare.PayloadHash = "abc";
  bare.FileNo = "2026/7";
  EXPECT_EQ(VersionCells(bare), (Cells{"", "2026/7", "-", "v0", "-", "-", "abc"}));
}

// Blanks around the text are accepted. The month needs two digits and has to lie between 01 and
// 12, so "2026-3", "2026-13" and "2026-00" are all refused.
TEST(CalendarMonth, ParsedOnlyAsYearDashTwoDigitMonth) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> want;
  } cases[] = {
      {"2026-03", std::make_pair(2026, 3)},
      {" 2026-12 ", std::make_pair(2026, 12)},
      {"2026-3", std::nullopt},
      {"2026-13", std::nullopt},
      {"2026-00", std::nullopt},
      {"", std::nullopt},
      {"26-03-01", std::nullopt},
      {"2026/03", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseMonth(c.text), c.want);
  }
  EXPECT_EQ(MonthText({2026, 3, 14}), "2026-03");
}

TEST(CalendarMonth, CountsOnlyReadableDaysOfTheMonth) {
  std::vector<store::CalendarEvent> events(5);
  events[0].EventDate = "2026-03-05";
  events[1].EventDate = "2026-03-05";
  events[2].EventDate = "2026-04-05";
  events[3].EventDate = "2026-03-5";
  events[4].EventDate = "2026-03-31";
  // Two events share day 5 and one falls on day 31. The April event belongs to another month, and
  // "2026-03-5" is left out because its day has one digit, so it is not counted for day 5 either.
  EXPECT_EQ(DayCounts(2026, 3, events), (std::map<int, int>{{5, 2}, {31, 1}}));
  EXPECT_EQ(DayCellText(5, 2), "5  •2");
  // A day without events shows its number alone, not a count of 0.
  EXPECT_EQ(DayCellText(6, 0), "6");
}

TEST_F(HistoryTabsLogicTest, CalendarAddListChangeAndDelete) {
  const int64_t file = AddWorkFile(AddContract("Okul Yakıtı"), 2026, 4);
  bool added = false;
  // The date is typed with slashes and stored as 2026-03-05; the title, number and note are stored
  // without their outer blanks. The outcome comes back twice: as a message for the log and in
  // "added" for the caller.
  EXPECT_EQ(
      AddCalendarEntry(VersionArchive(), {"05/03/2026", "  Ödeme günü ", "Ödeme", " 3 ", " not "}, file, added).Items(),
      (Expected{{K::Log, "Takvim kaydı eklendi: Ödeme günü"}}));
  EXPECT_TRUE(added);
  // File id 0 means no file and is stored as null, which later shows as "-" in the file column.
  AddCalendarEntry(VersionArchive(), {"01.04.2026", "Nisan", "Onay", "", ""}, 0, added);
  ASSERT_TRUE(added);

  // Adding refused: the title is checked before the date.
  struct Refusal {
    CalendarEntry entry;
    std::string said;
  } refusals[] = {
      {{"", " ", "Hatırlatma", "", ""}, "Takvim başlığı boş bırakılamaz."},
      {{"", "Başlık", "Hatırlatma", "", ""}, "Takvim tarihi boş bırakılamaz."},
      {{"2026-3-5", "Başlık", "Hatırlatma", "", ""}, "Tarih GG.AA.YYYY biçiminde olmalıdır."},
  };
  // The first entry lacks both title and date and is refused for its title, which shows the order
  // of the checks. "added" is still true from the entry above, so a refusal has to set it to false
  // itself.
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.said);
    EXPECT_EQ(AddCalendarEntry(VersionArchive(), r.entry, 0, added).Items(), (Expected{{K::Error, r.said}}));
    EXPECT_FALSE(added);
  }
  EXPECT_EQ(Count("calendar_events"), 2);
  EXPECT_EQ(
      Sql("SELECT event_date, title, event_type, status, file_id, hakedis_no, notes FROM calendar_events "
          "ORDER BY id"),
      (store::testing::RawRows{{"2026-03-05", "Ödeme günü", "Ödeme", "Bekliyor", std::to_string(file), "3", "not"},
                               {"2026-04-01", "Nisan", "Onay", "Bekliyor", store::testing::kNull, "", ""}}));

  // Blanks around the month are dropped, and "Tümü" leaves the status unfiltered.
  CalendarRead march = LoadCalendar(VersionArchive(), " 2026-03 ", "Tümü");
  ASSERT_TRUE(march.events);
  ASSERT_EQ(march.events->size(), 1u);
  EXPECT_EQ(CalendarCells(march.events->front()),
            (Cells{"05.03.2026", "Ödeme günü", "Ödeme", "Bekliyor", "2026/4", "3", "not"}));
  EXPECT_EQ(LoadCalendar(VersionArchive(), "", "Tümü").events->size(), 2u);
  // A month that cannot be parsed gives an empty list, whereas an empty month lifts the limit and
  // gives both entries.
  EXPECT_EQ(LoadCalendar(VersionArchive(), "2026-3", "Tümü").events->size(), 0u);

  // An empty status filters nothing, just like "Tümü". The entry is copied, so it can still be
  // used after the list it came from is gone.
  const store::CalendarEvent april = LoadCalendar(VersionArchive(), "2026-04", "").events->front();
  EXPECT_EQ(CalendarCells(april)[4], "-");
  // The change is stored in the database but not in the copy held here. The counts below show it:
  // one entry done, one still waiting.
  EXPECT_EQ(SetEventStatus(VersionArchive(), april, "Tamamlandı").Items(),
            (Expected{{K::Log, "Takvim kaydı güncellendi: Nisan — Tamamlandı"}}));
  EXPECT_EQ(LoadCalendar(VersionArchive(), "", "Tamamlandı").events->size(), 1u);
  EXPECT_EQ(LoadCalendar(VersionArchive(), "", "Bekliyor").events->size(), 1u);
  EXPECT_EQ(DeleteEventQuestion(april), "\"Nisan\" kaydı silinsin mi?");
  EXPECT_EQ(DeleteEvent(VersionArchive(), april).Items(), (Expected{{K::Log, "Takvim kaydı silindi: Nisan"}}));
  EXPECT_EQ(Count("calendar_events"), 1);

  // The March entry was read before and is the one row left. With updates refused the change has
  // to end as an error, and its status stays as it was.
  RefuseUpdates("calendar_events");
  EXPECT_EQ(SetEventStatus(VersionArchive(), march.events->front(), "İptal").Items().at(0).kind, K::Error);
  EXPECT_EQ(SqlOne("SELECT status FROM calendar_events"), "Bekliyor");
}

TEST(CalendarSelection, NeedsARowOfTheLoadedList) {
  std::vector<store::CalendarEvent> events(2);
  // The list has two rows, so 0 and 1 are valid and 2 is the first index past the end. No value
  // means that the selection can be used.
  for (int index : {-1, 2, 7}) EXPECT_EQ(CalendarSelectionProblem(events, index), "Önce bir takvim kaydı seçin.");
  EXPECT_EQ(CalendarSelectionProblem(events, 1), std::nullopt);
  store::WorkFile wf;
  wf.FileNo = "2026/4";
  wf.WorkName = "Okul Yakıtı";
  EXPECT_EQ(CalendarFileLine(wf), "Bağlanacak dosya: 2026/4 — Okul Yakıtı");
  EXPECT_EQ(CalendarFileLine(std::nullopt), "Bağlanacak dosya: Aktif dosya yok");
}

}  // namespace
}  // namespace zorvet::ui::testing
