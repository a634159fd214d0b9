#include "ui/screens/history/history_screen.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/screens/history/history_tabs.hpp"
#include "store/archive.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"

namespace zorvet::ui {

namespace {

struct TabSpec {
  const char* key;
  const char* title;
  QWidget* (*build)(PageContext&, QWidget* parent);
  bool needs_archive;
};

// In the order the page shows them.
constexpr TabSpec kTabs[] = {
    {"records", "Hakediş Kayıtları", HakedisRecordsTab, false},
    {"reports", "Rapor Arşivi", ReportArchiveTab, false},
    {"versions", "Sürüm Arşivi", VersionsTab, true},
    {"calendar", "Takvim", CalendarTab, true},
    {"events", "Dosya Hareketleri", FileEventsTab, false},
    {"backup", "Yedekleme", BackupTab, true},
};

// The archive's five figures as the status line shows them.
std::string ArchiveCountsText(const store::DashboardFigures& f) {
  char text[256];
  std::snprintf(
      text, sizeof text, "Dosya: %lld (aktif %lld, onaylı %lld)  |  Bu ay hakediş: %lld  |  Bekleyen takvim: %lld",
      static_cast<long long>(f.AllFiles), static_cast<long long>(f.OpenFiles), static_cast<long long>(f.ClosedFiles),
      static_cast<long long>(f.StatementsThisMonth), static_cast<long long>(f.PendingEvents));
  return text;
}

// They count the whole store: a ten-year one takes them longer than a frame,
// so they are read beside the UI thread and shown while the page stays.
void LogArchiveCounts(PageContext& app, QObject* page) {
  store::Archive* archive = app.VersionArchive();
  app.ReadBeside(page, [&app, archive]() -> std::function<void()> {
    const store::DashboardFigures figures = archive->DashboardCounts();
    return [&app, figures] { app.SetStatus(ArchiveCountsText(figures)); };
  });
}

}  // namespace

// Each tab is built the first time it is shown: a ten-year store makes every
// tab's reading noticeable, and most visits look at one tab only.
void ShowHistoryScreen(PageContext& app, std::string_view tab) {
  const bool archive = app.VersionArchive() != nullptr;
  auto* tabs = new QTabWidget(app.PageParent(true));
  tabs->setObjectName(QStringLiteral("historyTabs"));
  tabs->setDocumentMode(true);
  int chosen = -1;
  std::vector<const TabSpec*> specs;
  for (const TabSpec& spec : kTabs) {
    if (spec.needs_archive && !archive) continue;
    auto* holder = new QWidget;
    holder->setObjectName(QString::fromLatin1(spec.key) + "TabHolder");
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    int index = tabs->addTab(holder, Q(spec.title));
    specs.push_back(&spec);
    if (chosen < 0 && tab == spec.key) chosen = index;
  }
  if (chosen >= 0) tabs->setCurrentIndex(chosen);
  auto build = [&app, tabs, specs](int index) {
    if (index < 0 || index >= static_cast<int>(specs.size())) return;
    QWidget* holder = tabs->widget(index);
    if (!holder || holder->layout()->count() > 0) return;
    QWidget* content = specs[static_cast<size_t>(index)]->build(app, holder);
    if (content->objectName().isEmpty())
      content->setObjectName(QString::fromLatin1(specs[static_cast<size_t>(index)]->key) + "Tab");
    holder->layout()->addWidget(content);
  };
  // Built in place: a filled tab added later would be walked again at every level.
  app.SetContentFixed(Destination::History, tabs);
  build(tabs->currentIndex());
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, build);
  if (archive) LogArchiveCounts(app, tabs);
}

}  // namespace zorvet::ui
