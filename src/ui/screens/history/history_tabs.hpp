#pragma once
// The tabs of the history centre; each builds a new tab widget, in the parent
// given: a filled tab put into its place later is walked again at every level.
class QWidget;

namespace zorvet::ui {

class PageContext;

QWidget* HakedisRecordsTab(PageContext& app, QWidget* parent = nullptr);  // "Hakediş Kayıtları"
QWidget* ReportArchiveTab(PageContext& app, QWidget* parent = nullptr);   // "Rapor Arşivi"
QWidget* VersionsTab(PageContext& app, QWidget* parent = nullptr);        // "Sürüm Arşivi"
QWidget* CalendarTab(PageContext& app, QWidget* parent = nullptr);        // "Takvim"
QWidget* FileEventsTab(PageContext& app, QWidget* parent = nullptr);      // "Dosya Hareketleri"
QWidget* BackupTab(PageContext& app, QWidget* parent = nullptr);          // "Yedekleme"

}  // namespace zorvet::ui
