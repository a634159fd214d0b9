/*
 * Reads the report archive, file events, version archive and calendar for their tabs, and carries
 * out the calendar changes and file openings asked for there. Reads pass through TakeOrLog, which
 * turns a failure into a log line, while failed changes become errors by way of ErrorOf or
 * directly. The id lists are read first and the full rows later by id, so a long list does not
 * load every row at once. Nothing is kept between calls: the store, archive or platform comes in
 * as an argument, and results and messages go back to the caller.
 */
#include "ui/screens/history/history_tabs_logic.hpp"

#include <algorithm>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "ui/screens/files/file_lookup_logic.hpp"
#include "ui/shell/format.hpp"
#include "ui/shell/util.hpp"

namespace zorvet::ui {

namespace {

constexpr int kOperationLimit = 500;
constexpr int kEventLimit = 200;
constexpr int kVersionLimit = 500;
constexpr std::string_view kVersionsUnread = "Sürüm arşivi okunamadı";

bool Blank(std::string_view text) { return core::TrimSpace(text).empty(); }

// Two digits at `at` as a number, or -1.
int TwoDigits(std::string_view s, size_t at) {
  // Reads two characters without checking the length, so callers must test the size of the text
  // first, as ReadISODay and ParseMonth do.
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

std::optional<core::Date> ReadISODay(std::string_view text) {
  const std::string t = core::TrimSpace(text);
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  // The first seven characters go through ParseMonth and the last two through TwoDigits:
  // "2026-03-15" gives 2026 and 3, then 15.
  auto ym = ParseMonth(std::string_view(t).substr(0, 7));
  const int day = TwoDigits(t, 8);
  if (!ym || day < 0) return std::nullopt;
  const core::Date d{ym->first, ym->second, day};
  // TwoDigits lets 00 to 99 through, so a day the month does not have, such as 2026-02-30, is
  // stopped only here.
  if (!d.Valid()) return std::nullopt;
  return d;
}

// The listed items into `items`, or the failure logged as "<what>: <error>".
template <class T, class Items>
void TakeOrLog(core::Result<T> listed, Items& items, Feedbacks& messages, std::string_view what) {
  // On failure `items` is left untouched: a vector stays empty, while an optional stays absent and
  // so lets the caller tell a failed read from an empty one.
  if (listed.ok()) {
    items = std::move(*listed);
  } else {
    messages.Log(std::string(what) + ": " + listed.error().message);
  }
}

Feedbacks ErrorOf(const core::Status& status) {
  Feedbacks out;
  if (!status.ok()) out.Error(status.error().message);
  return out;
}

}  // namespace

Feedbacks OpenStoredPath(Platform& platform, const std::filesystem::path& path, bool folder) {
  Feedbacks out;
  auto opened = folder ? OpenWithSystem(platform, path) : OpenStoredDocument(platform, path);
  if (opened.ok()) return out;
  // A UserInput error means the path itself was refused, which the user can act on; other kinds
  // are reported as errors.
  if (opened.error().Is(core::ErrorKind::UserInput)) {
    out.Warning(opened.error().message);
  } else {
    out.Error(opened.error().message);
  }
  return out;
}

// ---- report archive ----

std::string OperationTypeText(std::string_view type) {
  if (type == "price_query") return "EPDK Sorgusu";
  if (type == "hakedis_report") return "Hakediş Raporu";
  if (type == "price_diff_report") return "Fiyat Farkı Raporu";
  return std::string(type);
}

Cells ReportArchiveCells(const store::Operation& op) {
  // Only a blank grand total falls back to the price difference; a total of "0" is not blank and
  // is shown as it is.
  const std::string& total = Blank(op.GrandTotal) ? op.PriceDiffTotal : op.GrandTotal;
  NameAndFolder file = SplitStoredPath(op.FilePath);
  return {StampTR(op.CreatedAt),
          OperationTypeText(op.OperationType),
          op.Title,
          std::to_string(op.RecordCount),
          Money(total),
          std::move(file.name),
          std::move(file.folder)};
}

OperationIdsRead ReadReportArchive(store::Store& store) {
  OperationIdsRead out;
  TakeOrLog(store::ListOperationIds(store, kOperationLimit), out.ids, out.messages, "Rapor arşivi okunamadı");
  return out;
}

std::vector<store::Operation> ReadOperations(store::Store& store, const std::vector<int64_t>& ids,
                                             Feedbacks& messages) {
  std::vector<store::Operation> out;
  TakeOrLog(store::GetOperations(store, ids), out, messages, "Rapor arşivi okunamadı");
  return out;
}

Feedbacks OpenOperationFile(Platform& platform, const store::Operation* chosen) {
  Feedbacks out;
  if (chosen == nullptr) {
    out.Warning("Önce bir kayıt seçin.");
    return out;
  }
  // Trimmed first, so a path of spaces alone counts as no file instead of being handed to the
  // system.
  const std::string path = core::TrimSpace(chosen->FilePath);
  if (path.empty()) {
    out.Warning("Bu işlemde dosya bulunmuyor.");
    return out;
  }
  // `false` keeps a path read from the store on the document route; it must not open a folder.
  return OpenStoredPath(platform, core::PathFromText(path), false);
}

// ---- file events ----

Cells FileEventCells(const store::WorkFileEvent& event) {
  return {StampTR(event.CreatedAt), event.Action, event.Details};
}

EventsRead ReadFileEvents(store::Store& store, int64_t file_id) {
  EventsRead out;
  // Having no file is not a failure, so this returns without a message, unlike a failed read.
  if (file_id <= 0) return out;
  TakeOrLog(store::ListFileEvents(store, file_id, kEventLimit), out.events, out.messages,
            "Dosya hareketleri okunamadı");
  return out;
}

std::string FileEventsSubtitle(const std::optional<store::WorkFile>& file) {
  if (!file) return "Aktif dosya seçilmedi.";
  return "Dosya " + file->FileNo + " hareketleri";
}

// ---- version archive ----

Cells VersionCells(const store::HakedisVersion& v) {
  // The hash is cut to its first 12 characters to fit the column; a shorter one is shown whole.
  return {StampTR(v.CreatedAt),
          OrDash(v.FileNo),
          OrDash(v.HakedisNo),
          "v" + std::to_string(v.VersionNo),
          OrDash(v.Status),
          OrDash(v.SourceAction),
          v.PayloadHash.substr(0, std::min<size_t>(12, v.PayloadHash.size()))};
}

VersionIdsRead SearchVersionIds(store::Archive& archive, std::string_view text) {
  // A search without matches gives a present but empty list; after a failure `ids` stays absent.
  VersionIdsRead out;
  TakeOrLog(archive.ListVersionIds(core::TrimSpace(text), kVersionLimit), out.ids, out.messages,
            kVersionsUnread);
  return out;
}

std::vector<store::HakedisVersion> ReadVersions(store::Archive& archive, const std::vector<int64_t>& ids,
                                                Feedbacks& messages) {
  std::vector<store::HakedisVersion> out;
  TakeOrLog(archive.GetVersions(ids), out, messages, kVersionsUnread);
  return out;
}

// ---- calendar ----

std::string MonthText(core::Date day) { return day.ISO().substr(0, 7); }

std::optional<std::pair<int, int>> ParseMonth(std::string_view text) {
  const std::string t = core::TrimSpace(text);
  if (t.size() != 7 || t[4] != '-') return std::nullopt;
  // The year is read as two pairs of digits: "2026-03" gives 20, 26 and 3, and 20 * 100 + 26 makes
  // 2026. "2026-3" already failed on its length, and "2026-13" fails on the month range below.
  const int hi = TwoDigits(t, 0), lo = TwoDigits(t, 2), month = TwoDigits(t, 5);
  if (hi < 0 || lo < 0 || month < 1 || month > 12) return std::nullopt;
  return std::make_pair(hi * 100 + lo, month);
}

std::map<int, int> DayCounts(int year, int month, const std::vector<store::CalendarEvent>& events) {
  std::map<int, int> counts;
  for (const auto& e : events) {
    // Days without events get no key: two events on 2026-03-05 and one in April give {5: 2} for
    // March 2026.
    auto day = ReadISODay(e.EventDate);
    if (day && day->year == year && day->month == month) ++counts[day->day];
  }
  return counts;
}

std::string DayCellText(int day, int count) {
  std::string out = std::to_string(day);
  if (count > 0) out += "  •" + std::to_string(count);
  return out;
}

Cells CalendarCells(const store::CalendarEvent& e) {
  return {FormatISODate(e.EventDate), e.Title, e.EventType, e.Status, OrDash(e.FileNo), OrDash(e.HakedisNo), e.Notes};
}

CalendarRead LoadCalendar(store::Archive& archive, std::string_view month, std::string_view status) {
  CalendarRead out;
  const std::string chosen = core::TrimSpace(status);
  // The filter word "Tümü" is not a stored status, so it is swapped for an empty text before the
  // call. The month is only trimmed; its form is not checked here.
  TakeOrLog(archive.ListCalendarEvents(core::TrimSpace(month), chosen == kAllStatuses ? std::string() : chosen),
            out.events, out.messages, "Takvim okunamadı");
  return out;
}

std::string CalendarFileLine(const std::optional<store::WorkFile>& file) {
  if (!file) return "Bağlanacak dosya: Aktif dosya yok";
  return "Bağlanacak dosya: " + file->FileNo + " — " + file->WorkName;
}

Feedbacks AddCalendarEntry(store::Archive& archive, const CalendarEntry& entry, int64_t file_id, bool& added) {
  Feedbacks out;
  // Date, title and type are passed as entered; only the statement number and the notes are
  // trimmed here.
  auto id = archive.AddCalendarEvent(entry.date, entry.title, entry.type, file_id, core::TrimSpace(entry.hakedis_no),
                                     core::TrimSpace(entry.notes), kPendingStatus);
  // Set on both outcomes, so the caller's earlier value of `added` does not matter.
  added = id.ok();
  if (!added) {
    out.Error(id.error().message);
  } else {
    out.Log("Takvim kaydı eklendi: " + core::TrimSpace(entry.title));
  }
  return out;
}

std::optional<std::string> CalendarSelectionProblem(const std::vector<store::CalendarEvent>& events, int index) {
  // Valid rows run from 0 to size - 1, so an empty list refuses every index, 0 included, and -1
  // fails the first test.
  if (index >= 0 && index < static_cast<int>(events.size())) return std::nullopt;
  return std::string("Önce bir takvim kaydı seçin.");
}

std::string DeleteEventQuestion(const store::CalendarEvent& event) {
  return "\"" + event.Title + "\" kaydı silinsin mi?";
}

// The failure as an error, else `done` logged: the status line then tells the last action.
Feedbacks ErrorOrLog(const core::Status& status, std::string done) {
  // ErrorOf gives an empty list on success, so the result holds exactly one message: the error or
  // the `done` line.
  Feedbacks out = ErrorOf(status);
  if (status.ok()) out.Log(std::move(done));
  return out;
}

Feedbacks SetEventStatus(store::Archive& archive, const store::CalendarEvent& event, std::string_view status) {
  // The success text is built before the outcome is known, from the title as it was loaded, and is
  // dropped if the change fails.
  return ErrorOrLog(archive.SetCalendarStatus(event.ID, status),
                    "Takvim kaydı güncellendi: " + event.Title + " — " + std::string(status));
}

Feedbacks DeleteEvent(store::Archive& archive, const store::CalendarEvent& event) {
  return ErrorOrLog(archive.DeleteCalendarEvent(event.ID), "Takvim kaydı silindi: " + event.Title);
}

}  // namespace zorvet::ui
