// Calendar events with their accepted date forms and messages, and the
// dashboard counts.
#include <gtest/gtest.h>

#include "archive_fixture.hpp"

namespace zorvet::store {
namespace {

// These three texts are compared whole with what the service returns, so a change of wording there
// must be repeated here.
constexpr char kBadDate[] = "Tarih GG.AA.YYYY biçiminde olmalıdır.";
constexpr char kBlankDate[] = "Takvim tarihi boş bırakılamaz.";
constexpr char kBlankTitle[] = "Takvim başlığı boş bırakılamaz.";

TEST(NormalizeEventDate, AcceptsThreeFormsWithTwoDigitDayAndMonth) {
  struct Case {
    std::string text, want;
  };
  // The accepted forms are DD.MM.YYYY, DD/MM/YYYY and YYYY-MM-DD, with spaces and tabs around them
  // ignored. Each separator belongs to its own order, so 2026/03/05 and 05-03-2026 fail. The day
  // must also exist: 29.02.2024 passes in a leap year, while 29.02.2025 fails. A text of blanks
  // alone gets the blank message, not the format one.
  const Case cases[] = {
      {"05.03.2026", "2026-03-05"},   {"2026-03-05", "2026-03-05"},
      {"05/03/2026", "2026-03-05"},   {"  05.03.2026\t", "2026-03-05"},
      {"29.02.2024", "2024-02-29"},   {"31.12.2026", "2026-12-31"},
      {"5.3.2026", kBadDate},         {"31.02.2026", kBadDate},
      {"29.02.2025", kBadDate},       {"2026/03/05", kBadDate},
      {"05-03-2026", kBadDate},       {"05.03.26", kBadDate},
      {"05.13.2026", kBadDate},       {"00.03.2026", kBadDate},
      {"05.03.2026 10:00", kBadDate}, {"", kBlankDate},
      {" \t ", kBlankDate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    auto got = NormalizeEventDate(c.text);
    // Ten bytes with a hyphen mark an expected date; neither message contains a hyphen, so those
    // cases fall to the error branch.
    if (c.want.find('-') != std::string::npos && c.want.size() == 10) {
      ASSERT_TRUE(got.ok()) << got.error().Text();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_TRUE(got.error().Is(core::ErrorKind::Archive));
      EXPECT_EQ(got.error().Text(), c.want);
    }
  }
}

class CalendarTest : public ArchiveFixture {
 public:
  // Adds a contract and a work file on it and returns the file's id. The contract's new id also
  // serves as file_seq, which keeps the sequence distinct for each call, while the file number
  // comes from the argument: "4" gives "2026/4" and the work name "İş 4".
  int64_t AddFile(const std::string& no, const std::string& status) {
    auto c = store->Write([&](auto& db) {
      return store::Exec(db, "INSERT INTO contracts(work_name, created_at, updated_at) VALUES(?, 'x', 'x')",
                         "İş " + no);
    });
    EXPECT_TRUE(c.ok()) << c.error().Text();
    auto f = store->Write([&](auto& db) {
      return store::Exec(db,
                         "INSERT INTO work_files(file_year, file_seq, file_no, contract_id, status, created_at, "
                         "updated_at) VALUES(2026, ?, ?, ?, ?, 'x', 'x')",
                         c->last_insert_id, "2026/" + no, c->last_insert_id, status);
    });
    EXPECT_TRUE(f.ok()) << f.error().Text();
    return f->last_insert_id;
  }
  // Adds an event that must succeed, with an empty type and fixed number and notes, so tests state
  // just the date, title, status and file. An empty status leaves the choice to the service, and
  // file id 0 means no file.
  int64_t Add(const std::string& date, const std::string& title, const std::string& status = "", int64_t file_id = 0) {
    auto id = service->AddCalendarEvent(date, title, "", file_id, "3", "not", status);
    EXPECT_TRUE(id.ok()) << id.error().Text();
    return id.ok() ? *id : 0;
  }
  std::vector<std::string> Titles(const std::string& month, const std::string& status) {
    auto list = service->ListCalendarEvents(month, status);
    EXPECT_TRUE(list.ok()) << list.error().Text();
    std::vector<std::string> out;
    for (const auto& e : *list) out.push_back(e.Title);
    return out;
  }
};

TEST_F(CalendarTest, TitleIsCheckedBeforeTheDate) {
  struct Case {
    std::string date, title, want;
  };
  // The first two cases have both a bad title and a bad date, and the title's message must win.
  // The last two have a good title, so the date's own message comes through.
  const Case cases[] = {{"bozuk", "   ", kBlankTitle},
                        {"", "", kBlankTitle},
                        {"  ", "Teslim", kBlankDate},
                        {"5.3.2026", "Teslim", kBadDate}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date + "|" + c.title);
    auto id = service->AddCalendarEvent(c.date, c.title, "", 0, "", "", "");
    ASSERT_FALSE(id.ok());
    EXPECT_TRUE(id.error().Is(core::ErrorKind::Archive));
    EXPECT_EQ(id.error().Text(), c.want);
  }
  // A refused event must leave no row behind.
  EXPECT_TRUE(Titles("", "").empty());
}

TEST_F(CalendarTest, StoresNormalisedDateTrimmedTitleAndDefaults) {
  const int64_t file = AddFile("4", "Taslak");
  auto id = service->AddCalendarEvent("05/03/2026", "  Ödeme günü ", "", file, "2", "", "");
  ASSERT_TRUE(id.ok());
  // The type and status here are one space each, not empty, to show where the default stops
  // applying.
  auto blanks = service->AddCalendarEvent("06.03.2026", "Boşluklu tür", " ", 0, "", "n", " ");
  ASSERT_TRUE(blanks.ok());

  auto list = service->ListCalendarEvents("", "Tümü");
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  const CalendarEvent& e = (*list)[0];
  EXPECT_EQ(e.ID, *id);
  EXPECT_EQ(e.EventDate, "2026-03-05");
  EXPECT_EQ(e.Title, "Ödeme günü");
  EXPECT_EQ(e.EventType, "Hatırlatma");
  EXPECT_EQ(e.Status, "Bekliyor");
  EXPECT_EQ(e.FileID, file);
  EXPECT_EQ(e.HakedisNo, "2");
  EXPECT_EQ(e.CreatedAt, "2026-03-05T10:15:30");
  EXPECT_EQ(e.UpdatedAt, e.CreatedAt);
  EXPECT_EQ(e.FileNo, "2026/4");
  EXPECT_EQ(e.WorkName, "İş 4");
  const CalendarEvent& b = (*list)[1];
  EXPECT_EQ(b.FileID, 0);
  EXPECT_EQ(b.EventType, " ");  // only an empty text takes the default
  EXPECT_EQ(b.Status, " ");
  EXPECT_EQ(b.Notes, "n");
}

TEST_F(CalendarTest, ListsByMonthAndStatusInDateOrder) {
  // April is added first and 1 March third, so a list in order of insertion would not pass. The
  // two events of 20 March keep the order they were added in.
  Add("10.04.2026", "nisan");
  Add("20.03.2026", "mart-2", "Tamamlandı");
  Add("01.03.2026", "mart-1");
  Add("20.03.2026", "mart-3", "İptal");
  EXPECT_EQ(Titles("", ""), (std::vector<std::string>{"mart-1", "mart-2", "mart-3", "nisan"}));
  // "Tümü" as a status filter means the same as an empty one, and both leave the list unfiltered.
  EXPECT_EQ(Titles("", "Tümü"), Titles("", ""));
  EXPECT_EQ(Titles("2026-03", ""), (std::vector<std::string>{"mart-1", "mart-2", "mart-3"}));
  EXPECT_EQ(Titles("2026-03", "Bekliyor"), (std::vector<std::string>{"mart-1"}));
  EXPECT_EQ(Titles("", "İptal"), (std::vector<std::string>{"mart-3"}));
  EXPECT_TRUE(Titles("2026-05", "").empty());
}

TEST_F(CalendarTest, StatusChangeAndDeletionNeedNoExistingEvent) {
  const int64_t id = Add("05.03.2026", "olay");
  // The clock moves two days so that the status change can be seen to renew UpdatedAt and leave
  // CreatedAt alone.
  clock.Set(core::DateTime{{2026, 3, 7}, 9, 0, 0});
  ASSERT_TRUE(service->SetCalendarStatus(id, "Tamamlandı").ok());
  auto list = service->ListCalendarEvents("", "");
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().Status, "Tamamlandı");
  EXPECT_EQ(list->front().UpdatedAt, "2026-03-07T09:00:00");
  EXPECT_EQ(list->front().CreatedAt, "2026-03-05T10:15:30");
  // An id that matches no event is still a success for both calls, so callers cannot use the
  // result to learn whether the event existed.
  EXPECT_TRUE(service->SetCalendarStatus(id + 100, "İptal").ok());
  EXPECT_TRUE(service->DeleteCalendarEvent(id + 100).ok());
  ASSERT_TRUE(service->DeleteCalendarEvent(id).ok());
  EXPECT_TRUE(Titles("", "").empty());
}

TEST_F(CalendarTest, EventOutlivesItsWorkFile) {
  const int64_t file = AddFile("9", "Taslak");
  Add("05.03.2026", "dosyalı", "", file);
  // Deleting the file must leave the event listed, with its file id read as 0 and the joined file
  // number as an empty text.
  Exec("DELETE FROM work_files WHERE id = " + std::to_string(file));
  auto list = service->ListCalendarEvents("", "");
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().FileID, 0);
  EXPECT_EQ(list->front().FileNo, "");
}

TEST_F(CalendarTest, DashboardCountsFilesStatementsAndPendingEvents) {
  // The first five statuses count as open and the next three as closed. "Başka" belongs to neither
  // group and appears in the total alone: 5 + 3 + 1 = 9.
  const char* statuses[] = {"Taslak",    "Devam Ediyor", "Hesaplandı", "Onay Bekliyor", "Revize Açıldı",
                            "Onaylandı", "Kilitli",      "Kilitli",    "Başka"};
  int n = 0;
  for (const char* st : statuses) AddFile(std::to_string(++n), st);
  // Statement 2 is stamped in the last second of March, so the month must reach to its very end.
  // Statement 4 lies in March of another year, so matching the month without the year would give 3
  // instead of 2.
  Exec(
      "INSERT INTO hakedis_records(hakedis_no, created_at, updated_at) VALUES"
      "('1', '2026-02-01T00:00:00', '2026-03-01T00:00:00'),"
      "('2', '2026-03-31T23:59:59', '2026-03-31T23:59:59'),"
      "('3', '2026-03-02T00:00:00', '2026-04-01T00:00:00'),"
      "('4', '2025-03-02T00:00:00', '2025-03-02T00:00:00')");
  clock.Set(core::DateTime{{2026, 3, 5}, 1, 0, 0});  // one o'clock in the night
  // Pending events count from the clock's day onwards: today's and the one in 2027 make 2.
  // Yesterday's is past, and the one for 6 March is already completed.
  Add("04.03.2026", "dün");
  Add("05.03.2026", "bugün");
  Add("01.01.2027", "gelecek");
  Add("06.03.2026", "bitti", "Tamamlandı");

  const DashboardFigures f = service->DashboardCounts();
  EXPECT_EQ(f.AllFiles, 9);
  EXPECT_EQ(f.OpenFiles, 5);
  EXPECT_EQ(f.ClosedFiles, 3);
  EXPECT_EQ(f.StatementsThisMonth, 2);
  EXPECT_EQ(f.PendingEvents, 2);

  // DashboardCounts returns plain figures with no error, so with a closed store the caller sees
  // zeros and cannot tell them from an empty database.
  ASSERT_TRUE(store->Close().ok());
  const DashboardFigures closed = service->DashboardCounts();
  EXPECT_EQ(closed.AllFiles + closed.OpenFiles + closed.ClosedFiles + closed.StatementsThisMonth + closed.PendingEvents,
            0);
}

}  // namespace
}  // namespace zorvet::store
