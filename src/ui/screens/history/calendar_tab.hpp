#pragma once
// The calendar tab's month view and its "Takvim Kaydı" dialog.
#include <functional>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "store/archive.hpp"

class QWidget;

namespace zorvet::ui {

class PageContext;

// The month's name and year, the weekday header and the Monday-first day
// grid with the number of events per day (today bold in the current month);
// only the format message for a text that is not "YYYY-MM". Made under
// `parent` when given (to be added to its layout).
QWidget* MonthGrid(std::string_view month, const std::vector<store::CalendarEvent>& events, core::Date today,
                   QWidget* parent = nullptr);

// The dialog's fields: "Tarih (GG.AA.YYYY)" (today), "Başlık", "Tür", "Hakediş
// No", "Not" and the line naming the active work file the event is bound to.
QWidget* CalendarEventForm(PageContext& app);
// Asks for a new event bound to the active work file; `saved` (may be empty)
// runs after it was stored.
void ShowCalendarEventDialog(PageContext& app, std::function<void()> saved);

}  // namespace zorvet::ui
