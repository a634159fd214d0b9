#pragma once
// The report archive, file events, version archive and calendar tabs without
// widgets: what each table row shows, what is read from the store, and what
// the buttons do to it. The tabs show the returned feedback.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "store/archive.hpp"
#include "store/priceflow.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

class Platform;

using Cells = std::vector<std::string>;

// The table cells show stamps through StampTR; OrDash is that of the file lookup.

// Hands a stored path to the system. A refused path (missing, a link, not a
// document, a network or scheme path) is a warning; a handler that cannot
// start is an error. A folder is opened only when `folder` is set (the
// program's own folders); a path from the store must be a document.
Feedbacks OpenStoredPath(Platform& platform, const std::filesystem::path& path, bool folder);

// ---- report archive ----
inline constexpr std::string_view kReportArchiveEmpty = "Henüz rapor üretilmedi.";
// "EPDK Sorgusu", "Hakediş Raporu", "Fiyat Farkı Raporu"; any other type unchanged.
std::string OperationTypeText(std::string_view type);
Cells ReportArchiveCells(const store::Operation& op);

struct OperationIdsRead {
  std::vector<int64_t> ids;
  Feedbacks messages;  // the logged failure, if any
};
// The ids of the newest 500 operations, newest first; a failed read is
// logged and gives none. The table reads the rows it shows (ReadOperations).
OperationIdsRead ReadReportArchive(store::Store& store);
// The operations of `ids` in that order; a failed read is logged and gives none.
std::vector<store::Operation> ReadOperations(store::Store& store, const std::vector<int64_t>& ids, Feedbacks& messages);
// "Dosyayı Aç" on the chosen operation (none: nothing is selected).
Feedbacks OpenOperationFile(Platform& platform, const store::Operation* chosen);

// ---- file events ----
inline constexpr std::string_view kFileEventsEmpty = "Bu dosya için hareket kaydı yok.";
Cells FileEventCells(const store::WorkFileEvent& event);
struct EventsRead {
  std::vector<store::WorkFileEvent> events;
  Feedbacks messages;
};
// The newest 200 events of the file; none for an id of 0 or less, or when
// the read fails (logged).
EventsRead ReadFileEvents(store::Store& store, int64_t file_id);
// "Dosya <no> hareketleri", or "Aktif dosya seçilmedi." without a file.
std::string FileEventsSubtitle(const std::optional<store::WorkFile>& file);

// ---- version archive ----
inline constexpr std::string_view kVersionsEmpty = "Henüz sürüm arşivi oluşmadı.";
Cells VersionCells(const store::HakedisVersion& version);
struct VersionIdsRead {
  std::optional<std::vector<int64_t>> ids;  // absent when the read failed
  Feedbacks messages;
};
// The ids of at most 500 versions matching the trimmed text, newest first.
// The table reads the rows it shows (ReadVersions).
VersionIdsRead SearchVersionIds(store::Archive& archive, std::string_view text);
// The versions of `ids` in that order; a failed read is logged and gives none.
std::vector<store::HakedisVersion> ReadVersions(store::Archive& archive, const std::vector<int64_t>& ids,
                                                Feedbacks& messages);

// ---- calendar ----
inline constexpr std::string_view kCalendarEmpty = "Seçilen ay ve duruma uygun takvim kaydı yok.";
inline constexpr std::string_view kMonthFormatMessage = "Ay biçimi YYYY-AA olmalıdır (örnek: 2026-03).";
inline constexpr std::string_view kPendingStatus = "Bekliyor";
inline constexpr std::string_view kAllStatuses = "Tümü";
inline constexpr std::array<std::string_view, 5> kEventTypes = {"Hatırlatma", "Hakediş Raporu", "Ödeme", "Onay",
                                                                "Teslim"};
// The status filter's options; "Tümü" first.
inline constexpr std::array<std::string_view, 4> kStatusFilter = {"Tümü", "Bekliyor", "Tamamlandı", "İptal"};

// The month of the date as "2026-03".
std::string MonthText(core::Date day);
// Year and month of a trimmed "YYYY-MM" text; absent for any other text.
std::optional<std::pair<int, int>> ParseMonth(std::string_view text);
// Events per day of the month; events whose date does not read or lies in
// another month are not counted.
std::map<int, int> DayCounts(int year, int month, const std::vector<store::CalendarEvent>& events);
// The day number, or "day  •count" for a day with events.
std::string DayCellText(int day, int count);

Cells CalendarCells(const store::CalendarEvent& event);
struct CalendarRead {
  std::optional<std::vector<store::CalendarEvent>> events;  // absent when the read failed
  Feedbacks messages;
};
// The events of the trimmed month text and status ("Tümü": every status).
CalendarRead LoadCalendar(store::Archive& archive, std::string_view month, std::string_view status);

// What the event dialog's fields hold when "Kaydet" is pressed.
struct CalendarEntry {
  std::string date, title, type, hakedis_no, notes;
};
// "Bağlanacak dosya: <no> — <work>", or "... Aktif dosya yok".
std::string CalendarFileLine(const std::optional<store::WorkFile>& file);
// Adds the event as "Bekliyor" bound to the file (0: none). `added` tells
// whether it was stored.
Feedbacks AddCalendarEntry(store::Archive& archive, const CalendarEntry& entry, int64_t file_id, bool& added);

// The warning when `index` is not a row of the loaded list, else nothing.
std::optional<std::string> CalendarSelectionProblem(const std::vector<store::CalendarEvent>& events, int index);
// The delete question: the title in straight double quotes, " kaydı silinsin mi?".
std::string DeleteEventQuestion(const store::CalendarEvent& event);
// Status change and deletion of one event; a failure is an error, a success
// is logged ("Takvim kaydı güncellendi: <title> — <status>",
// "Takvim kaydı silindi: <title>").
Feedbacks SetEventStatus(store::Archive& archive, const store::CalendarEvent& event, std::string_view status);
Feedbacks DeleteEvent(store::Archive& archive, const store::CalendarEvent& event);

}  // namespace zorvet::ui
