#include "ui/screens/history/history_screen.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/kept_read.hpp"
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

constexpr const char* kCountsState = "history.counts";

// They count the whole store, so they are read beside the UI thread and shown
// while the page stays. Kept while the store and the day stay as they were:
// most visits change nothing, and a status line changed after the page's
// first layout lays the page out again.
void LogArchiveCounts(PageContext& app, QObject* page) {
  const std::string day = app.TimeSource().Today().ISO();
  if (const std::string* kept = KeptFor<std::string>(app, kCountsState, day)) {
    app.SetStatus(*kept);
    return;
  }
  store::Archive* archive = app.VersionArchive();
  const uint64_t generation = app.RecordStore().Generation();  // before the read it stands for
  app.ReadBeside(page, [&app, archive, day, generation]() -> std::function<void()> {
    std::string text = ArchiveCountsText(archive->DashboardCounts());
    return [&app, day, generation, text = std::move(text)] {
      app.SetStatus(*Keep(app, kCountsState, day, generation, text));
    };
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
