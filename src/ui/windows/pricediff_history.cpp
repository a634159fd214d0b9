/*
 * Lists the saved price-difference works in a dialog and reopens a chosen work or its report. The
 * content builder reads the list once into a state shared by the table and both buttons, so a
 * button acts on the row the table last reported. Opening a work closes the dialog and then runs
 * the caller's callback, both in a posted step. Reopening moves the shared period and fuel filter
 * first, then the active file, and opens the window last, since the window takes all of these from
 * the context.
 */
#include "ui/windows/pricediff_history.hpp"

#include <QMainWindow>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "core/text.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/period_selection.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/util.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_size.hpp"
#include "ui/windows/pricediff_flow.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {

namespace {

// The listed works and the selected row of one open dialog.
struct HistoryState {
  std::vector<store::PriceDiffHistoryItem> items;
  int selected = -1;
  // Null for -1 and for a row past the list: with 3 items, rows 0 to 2 give an item and 3 gives
  // null. The pointer aims into `items`, so it holds only while the list stays unchanged.
  const store::PriceDiffHistoryItem* Selected() const {
    return selected >= 0 && selected < static_cast<int>(items.size()) ? &items[static_cast<size_t>(selected)] : nullptr;
  }
};

}  // namespace

QWidget* BuildPriceDiffHistoryContent(PageContext& app, int64_t file_id,
                                      std::function<void(const store::PriceDiffHistoryItem&)> chosen) {
  auto listed = store::ListPriceDifferenceHistory(app.RecordStore(), file_id, 200);
  if (!listed.ok()) {
    app.ShowError(listed.error());
    return nullptr;
  }
  const Palette p = app.Palette();
  // Held by the lambdas below, which outlive this function.
  auto state = std::make_shared<HistoryState>();
  state->items = std::move(*listed);

  auto* content = new QWidget;
  content->setObjectName("pricediffHistory");
  const WindowSize size = FitSubWindowSize(app.Desktop(), 1100, 620);
  content->setMinimumSize(static_cast<int>(size.width), static_cast<int>(size.height));
  auto* box = new QVBoxLayout(content);
  box->setContentsMargins(Pad(), Pad(), Pad(), Pad());
  QLabel* count = MutedText(p, Q(HistoryCountText(state->items.size())), 11);
  count->setObjectName("historyCount");
  box->addWidget(count);

  auto* table = new DataTable({"Dosya", "Dönem", "Yakıt", "Durum", "Litre", "Fiyat Farkı", "Genel Toplam", "Rapor"},
                              {90, 190, 170, 120, 130, 150, 150, 90});
  table->setObjectName("historyTable");
  table->SetEmptyText("Bu dosyada kayıtlı fiyat farkı çalışması yok.");
  std::vector<TableRow> rows;
  rows.reserve(state->items.size());
  // Row i of the table is items[i], which lets on_select store a bare row number.
  for (const auto& item : state->items) rows.push_back(HistoryCells(item));
  table->SetRows(std::move(rows));
  box->addWidget(table->Fill(220), 1);

  auto* detail = new QLabel("Listeden bir çalışma seçin.");
  detail->setObjectName("historyDetail");
  detail->setAccessibleDescription("Seçilen çalışma");
  detail->setWordWrap(true);
  table->on_select = [state, detail](int row) {
    state->selected = row;
    if (const auto* item = state->Selected()) detail->setText(Q(HistoryDetail(*item)));
  };

  QPushButton* open = NewButton("Çalışmayı Aç", "document", [&app, state, content, chosen] {
    const auto* item = state->Selected();
    if (!item) {
      app.ShowWarning("Önce listeden bir çalışma seçin.");
      return;
    }
    // A copy, since the posted step runs after this handler and closing the dialog may take the
    // state with it.
    const store::PriceDiffHistoryItem picked = *item;
    // Close first; the callback rebuilds windows and must not run inside the dialog.
    QPointer<QWidget> dialog = content->window();
    PageContext::Post(app.MainWindow(), [dialog, chosen, picked] {
      if (dialog) dialog->close();
      if (chosen) chosen(picked);
    });
  });
  SetImportance(open, 1);
  QPushButton* report = NewButton("Raporu Aç", "folderOpen", [&app, state] {
    const auto* item = state->Selected();
    if (!item) {
      app.ShowWarning("Önce listeden bir çalışma seçin.");
      return;
    }
    OpenHistoryReport(*item, app,
                      [&app](const std::filesystem::path& path) { return OpenStoredDocument(app.Desktop(), path); });
  });
  box->addWidget(LayoutSpacer(8));
  box->addWidget(NewWrapBox({open, report}));
  box->addWidget(LayoutSpacer(8));
  box->addWidget(detail);
  return content;
}

void ShowPriceDiffHistory(PageContext& app, int64_t file_id,
                          std::function<void(const store::PriceDiffHistoryItem&)> chosen) {
  QWidget* content = BuildPriceDiffHistoryContent(app, file_id, std::move(chosen));
  // Null means the builder has already shown the error, so no empty dialog follows.
  if (content)
    app.DialogService().ShowCustom(app.MainWindow(), "Geçmiş Fiyat Farkı Çalışmaları", content, "Kapat", [] {});
}

void FollowWork(PeriodSelection& selection, const store::PriceDiffHistoryItem& item) {
  const std::string start = core::TrimSpace(item.StartDate), end = core::TrimSpace(item.EndDate);
  // Each end falls back by itself: a work with a start but a blank end takes its own start and the
  // end selected now. Both texts are ready before the call, so neither sees a half-changed
  // selection.
  selection.SetPeriodText(start.empty() ? selection.StartText() : start, end.empty() ? selection.EndText() : end);
  selection.SetFuel(item.FuelFilter);
}

void OpenPriceDiffWork(PageContext& app, const store::PriceDiffHistoryItem& item) {
  // Asked before anything is moved, so a refusal leaves the selection and the active file as they
  // were.
  if (!app.RequireFuelWork("Fiyat farkı hesabı")) return;
  FollowWork(app.Selection(), item);
  // Comes before the window opens, as that takes the active file for its own. A work without a
  // file, or one of the file already active, needs no switch.
  if (item.FileID > 0 && item.FileID != store::GetActiveFileID(app.RecordStore())) {
    auto switched = app.SetActiveFile(item.FileID);
    if (!switched.ok()) app.Log("Çalışma dosyası değiştirilemedi: " + switched.error().Text());
  }
  OpenPriceDifferenceWindow(app);
  app.Log("Geçmiş fiyat farkı çalışması açıldı: " + item.PeriodLabel());
}

}  // namespace zorvet::ui
