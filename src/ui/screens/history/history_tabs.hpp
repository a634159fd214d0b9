#pragma once
// The tabs of the history centre; each builds a new tab widget.
class QWidget;

namespace zorvet::ui {

class PageContext;

QWidget* HakedisRecordsTab(PageContext& app);  // "Hakediş Kayıtları"
QWidget* ReportArchiveTab(PageContext& app);   // "Rapor Arşivi"
QWidget* VersionsTab(PageContext& app);        // "Sürüm Arşivi"
QWidget* CalendarTab(PageContext& app);        // "Takvim"
QWidget* FileEventsTab(PageContext& app);      // "Dosya Hareketleri"
QWidget* BackupTab(PageContext& app);          // "Yedekleme"

}  // namespace zorvet::ui
