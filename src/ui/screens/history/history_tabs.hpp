#pragma once
// The tabs of the history centre; each builds a new tab widget.
class QWidget;

namespace zorvet::ui {

class App;

QWidget* HakedisRecordsTab(App& app);  // "Hakediş Kayıtları"
QWidget* ReportArchiveTab(App& app);   // "Rapor Arşivi"
QWidget* VersionsTab(App& app);        // "Sürüm Arşivi"
QWidget* CalendarTab(App& app);        // "Takvim"
QWidget* FileEventsTab(App& app);      // "Dosya Hareketleri"
QWidget* BackupTab(App& app);          // "Yedekleme"

}  // namespace zorvet::ui
