#pragma once
// What the interface benches share: opening a page by its stored key, waiting
// for what a page reads beside the UI thread, a quiet Qt message handler, the
// resident memory, and a data root filled with the ten-year store.
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "bench_store_fill.hpp"
#include "config/paths.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/destination.hpp"

namespace zorvet::bench {

// The page a key names, as the remembered page stores it.
inline void OpenByKey(ui::App& app, std::string_view key) {
  for (const ui::DestinationRow& row : ui::Destinations())
    if (row.key == key) return app.Context().Open(row.destination);
}

// Until the page's reads beside the UI thread have ended and what they found
// is shown: a page counts as complete only then.
// A page that reads nothing beside is left as it was: no extra turn of
// posted events is counted in its time.
inline void AwaitReadsBeside(ui::App& app) {
  while (app.ReadsBesideRunning() > 0) {
    while (app.ReadsBesideRunning() > 0) std::this_thread::yield();
    QCoreApplication::sendPostedEvents();  // what the read hands over; it may start another
  }
}

// The offscreen platform's note on every window shown says nothing here.
inline void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (text.contains(QStringLiteral("propagateSizeHints"))) return;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "Qt: ", text.toLocal8Bit().constData());
}

// The process's resident memory in KB.
inline long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A fresh data root under the temporary folder, its store filled to `sizes`.
inline config::Paths FilledRoot(const std::string& name, const FillSizes& sizes) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root / "data");
  const config::Paths paths = config::InitFor(root, "");
  Generate(paths.DBPath, sizes);
  return paths;
}

}  // namespace zorvet::bench
