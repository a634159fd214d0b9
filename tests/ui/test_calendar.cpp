// The month calendar: Monday-first grid, leap Februaries, month steps, the
// typed date it opens on and the date it writes back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/support/app_fixture.hpp"
#include "ui/shell/calendar.hpp"

namespace zorvet::ui {
namespace {

// The checks run from the pure date helpers up to the calendar as a user meets it: month
// arithmetic and typed-date parsing first, then a DatePicker built directly, then a DateField that
// opens one in a dialog. A picker gets its start date, today's date and a callback separately, so
// the tests can tell the month shown from the day marked as today. In the last test the dialog is
// driven by callbacks queued before the button is clicked, and the result is read from the entry
// afterwards.
TEST(MonthMath, DaysAndLeadingBlanks) {
  struct Case {
    int year, month, days, blanks;
  } cases[] = {
      {2026, 3, 31, 6},  // starts on a Sunday
      {2026, 6, 30, 0},  // starts on a Monday
      {2026, 2, 28, 6},  {2028, 2, 29, 1}, {2000, 2, 29, 1}, {1900, 2, 28, 3},
      {2025, 12, 31, 0}, {2026, 1, 31, 3}, {2026, 4, 30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    EXPECT_EQ(LeadingBlanks(c.year, c.month), c.blanks);
  }
  EXPECT_EQ(monthNamesTR[0], "");
  EXPECT_EQ(monthNamesTR[2], "Şubat");
  EXPECT_EQ(monthNamesTR[12], "Aralık");
  EXPECT_EQ(weekdayNamesTR[0], "Pzt");
  EXPECT_EQ(weekdayNamesTR[6], "Paz");
}

// The three accepted spellings give the same date. Empty text, words and an impossible day such as
// 31 February fall back to today instead of failing or rolling over into March.
TEST(PickerStart, TypedDateOrToday) {
  const core::Date today{2026, 5, 20};
  EXPECT_EQ(PickerStart("2026-03-15", today), (core::Date{2026, 3, 15}));
  EXPECT_EQ(PickerStart("15.03.2026", today), (core::Date{2026, 3, 15}));
  EXPECT_EQ(PickerStart("15/03/2026", today), (core::Date{2026, 3, 15}));
  EXPECT_EQ(PickerStart("", today), today);
  EXPECT_EQ(PickerStart("yarın", today), today);
  EXPECT_EQ(PickerStart("31.02.2026", today), today);
}

class CalendarTest : public ::testing::Test {
 protected:
  // Widgets cannot be built before a QApplication exists, so it is brought up ahead of each test
  // body.
  void SetUp() override { testing::TestApplication(); }
  std::vector<core::Date> picked_;
};

// The padding cells before day 1 are labels and the days are buttons, so counting labels gives the
// leading blanks.
int Blanks(const DatePicker& p) {
  int n = 0;
  for (QWidget* w : p.GridCells()) {
    if (qobject_cast<QLabel*>(w) != nullptr) ++n;
  }
  return n;
}

TEST_F(CalendarTest, MonthGrid) {
  // The start date chooses the month shown and the second date is today. Here both fall in March
  // 2026, so day 1, not the start day 15, carries the highlight.
  DatePicker p(LightPalette(), {2026, 3, 15}, {2026, 3, 1}, [&](core::Date d) { picked_.push_back(d); });
  EXPECT_EQ(p.HeaderText(), "Mart 2026");
  EXPECT_EQ(Blanks(p), 6);
  EXPECT_EQ(p.GridCells().size(), 6 + 31);
  EXPECT_EQ(p.DayButton(1)->text(), "1");
  EXPECT_EQ(p.DayButton(31)->text(), "31");
  // Only today's button is high.
  EXPECT_EQ(p.DayButton(1)->property("importance").toString(), "high");
  EXPECT_EQ(p.DayButton(2)->property("importance").toString(), "low");
  p.ShiftMonth(-1);
  EXPECT_EQ(p.HeaderText(), "Şubat 2026");
  EXPECT_EQ(p.GridCells().size(), 6 + 28);
  // Today is 1 March, so in February even day 1 must be low: the highlight compares the whole
  // date, not just the day number.
  for (int d = 1; d <= 28; ++d) EXPECT_EQ(p.DayButton(d)->property("importance").toString(), "low") << d;
  // Two more steps back go from February through January into December, which must also lower the
  // year.
  p.ShiftMonth(-1);
  p.ShiftMonth(-1);
  EXPECT_EQ(p.HeaderText(), "Aralık 2025");
  p.ShiftMonth(1);
  EXPECT_EQ(p.HeaderText(), "Ocak 2026");
  EXPECT_EQ(p.Year(), 2026);
  EXPECT_EQ(p.Month(), 1);
}

TEST_F(CalendarTest, LeapFebruary) {
  DatePicker p(LightPalette(), {2028, 2, 10}, {2026, 3, 1}, nullptr);
  // February 2028 starts on a Tuesday: one blank, then 29 days.
  EXPECT_EQ(p.GridCells().size(), 1 + 29);
  EXPECT_NE(p.DayButton(29), nullptr);
  EXPECT_EQ(p.DayButton(30), nullptr);
}

TEST_F(CalendarTest, PickAndToday) {
  DatePicker p(LightPalette(), {2026, 3, 15}, {2026, 5, 20}, [&](core::Date d) { picked_.push_back(d); });
  p.DayButton(5)->click();
  ASSERT_EQ(picked_.size(), 1u);
  EXPECT_EQ(picked_[0], (core::Date{2026, 3, 5}));
  // Seven months back from March 2026 is August 2025. The today button must still report 20 May
  // 2026, whatever month is on show.
  p.ShiftMonth(-7);
  p.TodayButton()->click();
  EXPECT_EQ(picked_.back(), (core::Date{2026, 5, 20}));
  EXPECT_EQ(p.TodayButton()->text(), "Bugün");
}

// Through the App: the dialog over the main window, the entry written back.
TEST(DateField, PickWritesTheEntryAndRunsTheChange) {
  testing::AppFixtureOptions opts;
  opts.now = {{2026, 3, 1}, 9, 0, 0, 0};
  testing::AppFixture f(std::move(opts));
  auto* entry = new QLineEdit("2026-03-15");
  int changes = 0;
  QWidget* field = DateField(f.Shell(), "Başlangıç Tarihi", entry, [&] { ++changes; });
  // The calendar button is found by its object name, the field's label followed by "takvimi".
  auto* button = field->findChild<QPushButton*>("Başlangıç Tarihi takvimi");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->text().isEmpty() || !button->icon().isNull());
  QString header;
  f.DialogService().fills.push_back([&](QWidget* content) {
    auto* picker = dynamic_cast<DatePicker*>(content);
    // A failed assertion here leaves only the lambda; the test itself goes on and then fails on
    // the empty header below.
    ASSERT_NE(picker, nullptr);
    header = picker->HeaderText();
    picker->DayButton(5)->click();
  });
  button->click();
  f.Drain();
  EXPECT_EQ(header, "Mart 2026");
  // The entry held the year-first form, but a pick is written back day first.
  EXPECT_EQ(entry->text(), "05.03.2026");
  EXPECT_EQ(changes, 1);
  ASSERT_FALSE(f.DialogService().records.empty());
  EXPECT_EQ(f.DialogService().records.back().title, "Başlangıç Tarihi");
  EXPECT_EQ(f.DialogService().records.back().buttons, QStringList{"Kapat"});

  // Closing without a pick leaves the entry as it is; "Bugün" writes today.
  entry->setText("not a date");
  // This fill only reads the header and picks nothing. The unreadable text makes the picker open
  // on today's month, March 2026.
  f.DialogService().fills.push_back(
      [&](QWidget* content) { header = dynamic_cast<DatePicker*>(content)->HeaderText(); });
  button->click();
  f.Drain();
  EXPECT_EQ(header, "Mart 2026");
  EXPECT_EQ(entry->text(), "not a date");
  f.DialogService().fills.push_back([&](QWidget* content) {
    auto* picker = dynamic_cast<DatePicker*>(content);
    picker->ShiftMonth(5);
    picker->TodayButton()->click();
  });
  button->click();
  f.Drain();
  EXPECT_EQ(entry->text(), "01.03.2026");
  // One change from the first pick and one from the today button; the dialog closed without a pick
  // added none.
  EXPECT_EQ(changes, 2);
  delete field;
}

}  // namespace
}  // namespace zorvet::ui
