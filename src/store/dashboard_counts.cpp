// The five counts of the dashboard and the status line.
#include "core/statuses.hpp"
#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

// Gives the number in the first column of the first row, or 0 when the query fails or has no row,
// so one failed count leaves the other figures standing.
template <class... A>
int64_t CountOrZero(Db& db, std::string_view sql, const A&... binds) {
  auto row = QueryRow(db, sql, binds...);
  return row && *row ? (*row)->Int(0) : 0;
}

}  // namespace

DashboardFigures Archive::DashboardCounts() {
  const core::Date today = store_.clock().Today();
  const std::string day = today.ISO();
  // The first seven characters of the ISO day are its year and month: 2025-03-09 gives 2025-03.
  const std::string month = day.substr(0, 7);
  return store_.Read([&](Db& db) {
    DashboardFigures f;
    f.AllFiles = CountOrZero(db, "SELECT COUNT(*) FROM work_files");
    f.OpenFiles = CountOrZero(db, "SELECT COUNT(*) FROM work_files WHERE status IN (?, ?, ?, ?, ?)", core::kStatusDraft,
                              "Devam Ediyor", "Hesaplandı", "Onay Bekliyor", "Revize Açıldı");
    f.ClosedFiles = CountOrZero(db, "SELECT COUNT(*) FROM work_files WHERE status IN (?, ?)", "Onaylandı", "Kilitli");
    f.StatementsThisMonth = CountOrZero(
        db, "SELECT COUNT(*) FROM hakedis_records WHERE substr(COALESCE(updated_at, created_at), 1, 7) = ?", month);
    // An event without a status counts as waiting, and today's events are included. ISO dates sort
    // as text in date order, so >= works on strings.
    f.PendingEvents = CountOrZero(
        db, "SELECT COUNT(*) FROM calendar_events WHERE COALESCE(status, 'Bekliyor') = ? AND event_date >= ?",
        "Bekliyor", day);
    return f;
  });
}

}  // namespace zorvet::store
