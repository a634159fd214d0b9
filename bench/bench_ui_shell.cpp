// The shell's two budgets: a data table of 100,000 rows (model reset and
// first paint) and a rebuild of the main frame (theme change), both well
// under 100 ms. Offscreen, at 1366 x 768.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTableView>

#include "ui/shell/icons.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/theme_apply.hpp"

namespace zorvet::ui {
namespace {

std::vector<TableRow> Rows(int n) {
  std::vector<TableRow> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Values follow from i, so each run gets the same rows: i = 0 gives "2026/1", "Hata", "Evet"
    // and "0,50"; i = 1 gives "2026/2", "Kesinleşti", "Hayır" and "17,50".
    rows.push_back({std::to_string(2026) + "/" + std::to_string(i + 1), "Vexal Akaryakıt Ltd. Şti.",
                    "01.03.2026 - 31.03.2026", i % 7 == 0 ? "Hata" : "Kesinleşti", i % 3 == 0 ? "Evet" : "Hayır",
                    std::to_string(i * 17) + ",50"});
  }
  return rows;
}

void BM_DataTableResetAndPaint(benchmark::State& state) {
  DataTable table({"Dosya No", "Firma", "Dönem", "Durum", "Kilitli", "Toplam"}, {90, 220, 190, 110, 70, 120});
  // Indexes 3 and 4 are "Durum" and "Kilitli" in the header list above; reordering the headers
  // means changing them here too.
  table.column_tone = [](int column, const std::string& text) {
    return column == 3 ? StatusWordImportance(text) : column == 4 ? LockWordImportance(text) : 0;
  };
  table.resize(1366, 600);
  table.show();
  const std::vector<TableRow> source = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // SetRows takes the rows by move, so each round needs a fresh copy; making it is kept out of
    // the measured time.
    state.PauseTiming();
    std::vector<TableRow> rows = source;
    state.ResumeTiming();
    table.SetRows(std::move(rows));
    // repaint() paints before it returns; update() would only queue the paint, and it would escape
    // the measurement.
    table.Table()->viewport()->repaint();
    benchmark::DoNotOptimize(table.RowCount());
  }
}
BENCHMARK(BM_DataTableResetAndPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

class BenchHost final : public FrameHost {
 public:
  // Set after construction, since the frame itself needs the host first; FrameOpen dereferences
  // it.
  MainFrame* frame = nullptr;
  Palette FramePalette() const override { return PaletteFor("light"); }
  bool FrameFuelWork() override { return true; }
  std::string FrameOpenFileNo() override { return "2026/3"; }
  void FrameOpen(Destination where) override { frame->ShowPlaceholder(where); }
  void FrameAfterFirstPaint(QObject*, std::function<void()> fn) override { fn(); }
};

void BM_FrameRebuild(benchmark::State& state) {
  QMainWindow win;
  win.resize(1366, 768);
  // Declared before the frame, which is handed this host, so that it is destroyed after it.
  BenchHost host;
  MainFrame frame(&win, host);
  host.frame = &frame;
  frame.Build();
  frame.ShowPlaceholder(Destination::Files);
  win.show();
  for (auto _ : state) {
    frame.RebuildInterface();
    // No event loop runs here, so objects given to deleteLater would pile up from round to round
    // unless their deletion is asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    win.repaint();
  }
}
BENCHMARK(BM_FrameRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvet::ui

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin while being constructed. A
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zorvet::ui::LoadIconFont();
  zorvet::ui::InstallTheme(app, "light", 1.0f);
  // QApplication has by now taken its own options out of argc and argv; the benchmark library
  // reads what is left.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
