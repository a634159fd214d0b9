// Calendar events and the dates they are entered with.
#include <array>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

// Keeps calendar events in calendar_events and lists them joined with their file, contract and
// company. A typed date goes through NormalizeEventDate before an insert, so an added row holds
// ISO text, and the list relies on that form for its month filter and its order by date. ScanEvent
// reads columns by position, so its indexes must follow the SELECT in ListCalendarEvents. Errors
// come back in the result.
CalendarEvent ScanEvent(const SqlRow& r) {
  CalendarEvent e;
  e.ID = r.Int(0);
  e.FileID = r.Int(1);
  e.HakedisNo = r.Text(2);
  e.EventDate = r.Text(3);
  e.Title = r.Text(4);
  e.EventType = r.Text(5);
  e.Status = r.Text(6);
  e.Notes = r.Text(7);
  e.CreatedAt = r.Text(8);
  e.UpdatedAt = r.Text(9);
  e.FileNo = r.Text(10);
  e.WorkName = r.Text(11);
  e.CompanyName = r.Text(12);
  return e;
}

// The accepted forms, tried in this order: 'D', 'M' and 'Y' stand for one
// digit each, anything else for itself.
constexpr std::array<std::string_view, 3> kLayouts{"DD.MM.YYYY", "YYYY-MM-DD", "DD/MM/YYYY"};

// Succeeds only when the whole text fits the pattern and the date exists: "05.03.2024" gives day
// 5, month 3, year 2024, while "5.3.2024" fails on length. `out` is also set for an impossible
// date such as 31.02.2024, so it counts only when the return is true.
bool ParseWith(std::string_view text, std::string_view pattern, core::Date& out) {
  // Equal lengths keep text[i] in range below.
  if (text.size() != pattern.size()) return false;
  int day = 0, month = 0, year = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i], c = text[i];
    if (p != 'D' && p != 'M' && p != 'Y') {
      if (c != p) return false;
      continue;
    }
    if (c < '0' || c > '9') return false;
    int& field = p == 'D' ? day : p == 'M' ? month : year;
    // Digits add up from the left: "2024" goes 2, 20, 202, 2024.
    field = field * 10 + (c - '0');
  }
  out = core::Date{year, month, day};
  return out.Valid();
}

}  // namespace

// The separators differ between the layouts, so a text fits one at most, and "05/03/2024" is 5
// March. An impossible date gets the same message as a wrong form.
core::Result<std::string> NormalizeEventDate(std::string_view text) {
  const std::string trimmed = core::TrimSpace(text);
  if (trimmed.empty()) return core::NewArchiveError("Takvim tarihi boş bırakılamaz.");
  for (const auto& layout : kLayouts) {
    core::Date date;
    if (ParseWith(trimmed, layout, date)) return date.ISO();
  }
  return core::NewArchiveError("Tarih GG.AA.YYYY biçiminde olmalıdır.");
}

core::Result<int64_t> Archive::AddCalendarEvent(std::string_view date, std::string_view title,
                                                std::string_view event_type, int64_t file_id,
                                                std::string_view hakedis_no, std::string_view notes,
                                                std::string_view status) {
  const std::string trimmed_title = core::TrimSpace(title);
  if (trimmed_title.empty()) return core::NewArchiveError("Takvim başlığı boş bırakılamaz.");
  auto day = NormalizeEventDate(date);
  if (!day) return day.error();
  // Read once, so both stamps of a new row are equal.
  const std::string now = store_.NowText();
  auto inserted = store_.Write([&](Db& db) {
    return Exec(db,
                "INSERT INTO calendar_events(file_id, hakedis_no, event_date, title, event_type, status, notes, "
                "created_at, updated_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                IdOrNull(file_id), hakedis_no, *day, trimmed_title,
                event_type.empty() ? std::string_view("Hatırlatma") : event_type,
                status.empty() ? std::string_view("Bekliyor") : status, notes, now, now);
  });
  if (!inserted) return inserted.error();
  return inserted->last_insert_id;
}

core::Result<std::vector<CalendarEvent>> Archive::ListCalendarEvents(std::string_view month, std::string_view status) {
  std::string sql =
      "SELECT e.id, COALESCE(e.file_id, 0), COALESCE(e.hakedis_no, ''), e.event_date, e.title, "
      "COALESCE(e.event_type, 'Hatırlatma'), COALESCE(e.status, 'Bekliyor'), COALESCE(e.notes, ''), e.created_at, "
      "e.updated_at, COALESCE(w.file_no, ''), COALESCE(c.work_name, ''), COALESCE(co.name, '') "
      "FROM calendar_events e "
      "LEFT JOIN work_files w ON w.id = e.file_id "
      "LEFT JOIN contracts c ON c.id = w.contract_id "
      "LEFT JOIN companies co ON co.id = c.company_id WHERE 1 = 1";
  std::vector<SqlValue> binds;
  const std::string m = core::TrimSpace(month), st = core::TrimSpace(status);
  // The month is compared with the first seven characters of the date, so "2024-03" finds
  // "2024-03-05". Values must join `binds` in the order their placeholders join the SQL.
  if (!m.empty()) {
    sql += " AND substr(e.event_date, 1, 7) = ?";
    binds.emplace_back(m);
  }
  // "Tümü" lists every status, as an empty text does. A NULL status is found under 'Bekliyor', the
  // value it is shown with.
  if (!st.empty() && st != "Tümü") {
    sql += " AND COALESCE(e.status, 'Bekliyor') = ?";
    binds.emplace_back(st);
  }
  sql += " ORDER BY e.event_date, e.id";
  auto rows = store_.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows) return rows.error();
  std::vector<CalendarEvent> out;
  out.reserve(rows->size());
  for (const auto& r : *rows) out.push_back(ScanEvent(r));
  return out;
}

core::Status Archive::SetCalendarStatus(int64_t event_id, std::string_view status) {
  const std::string now = store_.NowText();
  return StatusOf(store_.Write([&](Db& db) {
    return Exec(db, "UPDATE calendar_events SET status = ?, updated_at = ? WHERE id = ?", status, now, event_id);
  }));
}

core::Status Archive::DeleteCalendarEvent(int64_t event_id) {
  // The row is removed for good, with no mark left behind.
  return StatusOf(store_.Write([&](Db& db) { return Exec(db, "DELETE FROM calendar_events WHERE id = ?", event_id); }));
}

}  // namespace zorvet::store
