#pragma once
// The month calendar behind the date fields: Monday-first day grid, month
// navigation and "Bugün"; picking a day writes it as day.month.year.
#include <array>
#include <functional>
#include <string_view>

#include <QString>
#include <QWidget>

#include "core/clock.hpp"
#include "ui/shell/theme.hpp"
#include "ui/shell/widgets.hpp"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvet::ui {

class PageContext;

// Entry 0 empty, then "Ocak" ... "Aralık".
extern const std::array<std::string_view, 13> monthNamesTR;
// Monday first: "Pzt" ... "Paz".
extern const std::array<std::string_view, 7> weekdayNamesTR;

// Days in a month (leap years by the Gregorian rule).
int DaysInMonth(int year, int month);
// Blank cells before day 1 in a Monday-first week: 0 for a Monday, 6 for a Sunday.
int LeadingBlanks(int year, int month);

// The calendar content of one open dialog.
class DatePicker : public QWidget {
 public:
  // Starts on the month of `start` (the entry's date or today).
  DatePicker(const Palette& p, core::Date start, core::Date today, std::function<void(core::Date)> on_pick,
             QWidget* parent = nullptr);

  void ShiftMonth(int months);
  void render();
  void Pick(core::Date day);
  void SetOnPick(std::function<void(core::Date)> fn) { on_pick_ = std::move(fn); }

  int Year() const { return year_; }
  int Month() const { return month_; }
  QString HeaderText() const;
  // The day grid's cells in order: blanks (empty labels) then day buttons.
  QList<QWidget*> GridCells() const;
  QPushButton* DayButton(int day) const;
  QPushButton* TodayButton() const { return today_button_; }

 private:
  int year_;
  int month_;
  core::Date today_;
  QLabel* header_;
  QWidget* grid_host_;
  QGridLayout* grid_;
  QPushButton* today_button_;
  std::function<void(core::Date)> on_pick_;
};

// A date typed in another accepted form ("05/03/2026", "2026-03-05") is
// written back as day.month.year when the entry's editing ends.
void KeepDateShownTR(QLineEdit* entry);

// The date typed in the entry, or today when it reads as no date.
core::Date PickerStart(const QString& entry_text, core::Date today);

// Opens the calendar for an entry in a dialog over the main window; picking
// a day fills the entry, closes the dialog, then runs `changed`.
void ShowDatePicker(PageContext& app, const QString& title, QLineEdit* entry, std::function<void()> changed = {});
// The labelled entry with its calendar button (the "history" icon).
QWidget* DateField(PageContext& app, const QString& label, QLineEdit* entry, std::function<void()> changed = {});
// The same as a form field made in its place: `make` makes the entry under
// the row it is given.
FormField DateFormField(PageContext& app, const QString& label, std::function<QLineEdit*(QWidget* row)> make,
                        std::function<void()> changed = {});

}  // namespace zorvet::ui
