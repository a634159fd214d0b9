#include "ui/screens/prices/epdk_screen.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <map>
#include <memory>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/calendar.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_task.hpp"
#include "ui/screens/prices/price_csv.hpp"
#include "ui/windows/price_fetch_flow.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {

namespace {

constexpr const char* kFetchText = "Verileri Çek (EPDK)";
constexpr int kProgressSteps = 1000;

// What the page keeps between its builds, in the App's page state: the view
// mode, the stop slot and the running fetches, and the newest widgets.
struct EpdkState {
  std::string view_mode;
  QPointer<DataTable> table;
  QPointer<QLabel> status;
  QPointer<QProgressBar> progress;
  QPointer<QPushButton> fetch_button;
  QPointer<QWidget> holder;  // keeps the shared entries while no page shows them
  QMetaObject::Connection filter_changed;
  QMetaObject::Connection quitting;

  // The stop slot: the running fetch and its sequence number (0: empty).
  int64_t slot_seq = 0;
  int64_t last_seq = 0;
  std::map<int64_t, std::unique_ptr<PriceFetch>> fetches;

  ~EpdkState() {
    QObject::disconnect(quitting);
    for (auto& [seq, fetch] : fetches) fetch->Stop();
    fetches.clear();  // waits for the finishing tasks
  }
};

std::shared_ptr<EpdkState> State(App& app) {
  std::any& slot = app.PageState("epdk");
  if (auto* state = std::any_cast<std::shared_ptr<EpdkState>>(&slot)) return *state;
  auto state = std::make_shared<EpdkState>();
  // Closing the program stops the fetches at once; the page state waits for them.
  state->quitting = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                     [weak = std::weak_ptr<EpdkState>(state)] {
                                       if (auto s = weak.lock()) {
                                         for (auto& [seq, fetch] : s->fetches) fetch->Stop();
                                       }
                                     });
  slot = state;
  return state;
}

// The page; before it goes, the shared entries move to the holder, so they
// outlive every page that shows them.
class EpdkPage : public QWidget {
 public:
  EpdkPage(App& app, std::shared_ptr<EpdkState> state) : app_(app), state_(std::move(state)) {}
  ~EpdkPage() override {
    SharedSelection& shared = app_.shared();
    for (QWidget* w : {static_cast<QWidget*>(shared.startEntry.data()), static_cast<QWidget*>(shared.endEntry.data()),
                       static_cast<QWidget*>(shared.fuelSelect.data())}) {
      if (w && isAncestorOf(w) && state_->holder) {
        w->hide();
        w->setParent(state_->holder);
      }
    }
  }

 private:
  App& app_;
  std::shared_ptr<EpdkState> state_;
};

void SetStatusText(EpdkState& s, const std::string& text) {
  if (s.status) s.status->setText(Q(text));
}

// However the range ends (done, failed, stopped) the bar goes, and the next
// fetch starts it from nothing.
void ResetFetchWidgets(EpdkState& s) {
  if (s.fetch_button) s.fetch_button->setText(kFetchText);
  if (s.progress) {
    s.progress->hide();
    s.progress->setValue(0);
  }
}

void EnsureSharedEntries(App& app, EpdkState& state) {
  if (!state.holder) {
    state.holder = new QWidget(app.mainWindow());
    state.holder->hide();
  }
  SharedSelection& shared = app.shared();
  const core::Date today = app.clock().Today();
  if (!shared.startEntry) {
    shared.startEntry = entryWith(DefaultPeriodStart(today));
    shared.startEntry->setPlaceholderText("01.03.2026");
    nameControl(shared.startEntry, "Başlangıç Tarihi");
    shared.startEntry->setParent(state.holder);
  }
  if (!shared.endEntry) {
    shared.endEntry = entryWith(DefaultPeriodEnd(today));
    shared.endEntry->setPlaceholderText("31.03.2026");
    nameControl(shared.endEntry, "Bitiş Tarihi");
    shared.endEntry->setParent(state.holder);
  }
  if (!shared.fuelSelect) {
    auto* select = new QComboBox(state.holder);
    for (const std::string& option : FuelFilterOptions()) select->addItem(Q(option));
    select->setCurrentIndex(2);
    nameControl(select, "Yakıt Filtresi");
    shared.fuelSelect = select;
  }
}

}  // namespace

// ---- the shared selection ----

std::string PeriodStart(App& app) {
  return app.shared().startEntry ? core::TrimSpace(app.shared().startEntry->text().toStdString()) : std::string();
}

std::string PeriodEnd(App& app) {
  return app.shared().endEntry ? core::TrimSpace(app.shared().endEntry->text().toStdString()) : std::string();
}

std::string FuelFilter(App& app) {
  QComboBox* select = app.shared().fuelSelect;
  if (!select || select->currentIndex() < 0) return std::string(core::kFilterBoth);
  return select->currentText().toStdString();
}

void SetSharedPeriod(App& app, const std::string& start, const std::string& end) {
  if (app.shared().startEntry && !core::TrimSpace(start).empty())
    app.shared().startEntry->setText(Q(core::TrimSpace(start)));
  if (app.shared().endEntry && !core::TrimSpace(end).empty()) app.shared().endEntry->setText(Q(core::TrimSpace(end)));
}

void SelectSharedFuel(App& app, const std::string& filter) {
  QComboBox* select = app.shared().fuelSelect;
  if (!select) return;
  const int index = select->findText(Q(core::TrimSpace(filter)));
  if (index >= 0) select->setCurrentIndex(index);
}

bool SharedSelectionExists(App& app) { return app.shared().startEntry && app.shared().endEntry; }

void setPeriod(App& app, int month_offset) {
  const Period period = MonthPeriod(app.clock().Today(), month_offset);
  if (app.shared().startEntry) app.shared().startEntry->setText(Q(period.Start.TR()));
  if (app.shared().endEntry) app.shared().endEntry->setText(Q(period.End.TR()));
  app.SetStatus(PeriodChosenText(period));
}

core::Decimal currentKDVRate(App& app) {
  auto contract = app.ActiveContract();
  return contract ? contract->KDVRateDecimal() : core::DefaultKDVRate();
}

std::vector<core::FuelPrice> selectedPrices(App& app, const std::vector<core::FuelPrice>& prices) {
  return SelectedPrices(prices, FuelFilter(app));
}

// ---- the page's widgets ----

std::string EpdkViewMode(App& app) {
  const std::string& mode = State(app)->view_mode;
  return mode.empty() ? std::string(kViewGrouped) : mode;
}

void SetEpdkViewMode(App& app, const std::string& mode) {
  State(app)->view_mode = mode;
  renderPriceTable(app, app.Prices());
}

DataTable* EpdkTable(App& app) { return State(app)->table; }
QLabel* EpdkStatus(App& app) { return State(app)->status; }
QProgressBar* EpdkProgress(App& app) { return State(app)->progress; }
QPushButton* EpdkFetchButton(App& app) { return State(app)->fetch_button; }
bool EpdkFetchRunning(App& app) { return State(app)->slot_seq != 0; }

void RefreshDashboard(App& app) {
  if (app.ActivePage() == Destination::Dashboard) app.ShowDashboard();
}

void renderPriceTable(App& app, const std::vector<core::FuelPrice>& prices) {
  DataTable* table = State(app)->table;
  if (!table) return;
  TextTable texts = PriceTableTexts(prices, FuelFilter(app), currentKDVRate(app), EpdkViewMode(app));
  table->SetColumns(std::move(texts.Headers), std::vector<float>(texts.Widths.begin(), texts.Widths.end()));
  table->SetRows(std::move(texts.Rows));
}

void applyFuelFilterToTable(App& app) {
  auto state = State(app);
  if (!state->table) return;
  const std::vector<core::FuelPrice> prices = app.Prices();
  renderPriceTable(app, prices);
  SetStatusText(*state, FilterStatusText(prices, FuelFilter(app)));
}

void startFetch(App& app) {
  auto state = State(app);
  if (state->slot_seq != 0) {
    if (auto it = state->fetches.find(state->slot_seq); it != state->fetches.end()) it->second->Stop();
    state->slot_seq = 0;
    ResetFetchWidgets(*state);
    app.SetStatus(kStoppedText);
    return;
  }
  auto range = ReadFetchRange(PeriodStart(app), PeriodEnd(app));
  if (!range.ok()) {
    app.ShowError(range.error());
    return;
  }
  const std::string filter = FuelFilter(app);
  const int64_t seq = ++state->last_seq;
  state->slot_seq = seq;
  if (state->fetch_button) state->fetch_button->setText("Durdur");
  if (state->progress) {
    state->progress->setValue(0);
    state->progress->show();
  }
  app.Log(FetchStartText(*range));

  PriceFlowEnv env;
  env.Store = &app.store();
  env.Log = [&app](const std::string& line) { app.Log(line); };
  env.LoadOffline = [&app](std::string_view s, std::string_view e, std::string_view f) {
    return app.LoadPeriodPricesOffline(s, e, f);
  };
  env.SetPrices = [&app](std::vector<core::FuelPrice> prices) { app.SetPrices(std::move(prices)); };

  std::weak_ptr<EpdkState> weak = state;
  PriceFetch::Callbacks callbacks;
  callbacks.Progress = [&app, weak, seq](const epdk::FetchProgress& p) {
    app.Post([weak, seq, index = p.Index, total = p.Total, text = ProgressText(p)] {
      auto s = weak.lock();
      if (!s) return;
      // A stopped fetch's last steps move no bar: it is hidden, or a newer fetch's.
      if (total > 0 && s->progress && s->slot_seq == seq) s->progress->setValue(index * kProgressSteps / total);
      SetStatusText(*s, text);
    });
  };
  callbacks.Finished = [&app, weak, seq](const FetchOutcome& out) {
    app.Post([&app, weak, seq, out] {
      auto s = weak.lock();
      if (!s) return;
      // A stopped fetch that ends after a newer one started leaves that one's widgets alone.
      if (s->slot_seq == seq) {
        s->slot_seq = 0;
        ResetFetchWidgets(*s);
      }
      SetStatusText(*s, out.Summary);
      renderPriceTable(app, out.Merged);
      s->fetches.erase(seq);
      RefreshDashboard(app);
    });
  };
  state->fetches[seq] =
      std::make_unique<PriceFetch>(app.client(), std::move(env), std::move(*range), filter, std::move(callbacks));
}

void loadLocalPrices(App& app) {
  const std::string filter = FuelFilter(app);
  std::vector<core::FuelPrice> prices = app.LoadPeriodPricesOffline(PeriodStart(app), PeriodEnd(app), filter);
  const std::string text = LocalLoadText(prices.size(), filter);
  app.SetPrices(prices);
  renderPriceTable(app, prices);
  SetStatusText(*State(app), text);
  app.Log(text);
}

void clearPrices(App& app) {
  app.SetPrices({});
  renderPriceTable(app, {});
  SetStatusText(*State(app), std::string(kClearedText));
}

core::Status writePricesCSV(App& app, const std::filesystem::path& path) {
  const std::string bytes = PriceCsvBytes(app.Prices(), FuelFilter(app), currentKDVRate(app), EpdkViewMode(app));
  return WriteFileReplacing(path, bytes);
}

void exportPricesCSV(App& app) {
  if (app.Prices().empty()) {
    app.ShowWarning(kNothingToExport);
    return;
  }
  app.saveFileDialog(ProposedCsvName(PeriodStart(app), PeriodEnd(app)), ".csv", [&app](const std::filesystem::path& path) {
    // What the table shows is read here; the file is made on the task's thread.
    std::vector<QPointer<QWidget>> controls;
    if (QWidget* page = app.frame() ? app.frame()->currentPage() : nullptr)
      for (QPushButton* b : page->findChildren<QPushButton*>()) controls.emplace_back(b);
    RunWindowTask(app, nullptr, std::move(controls),
                  {"CSV dışa aktarımı", "Fiyat listesi CSV olarak yazılıyor...",
                   [&app, path, prices = app.Prices(), filter = FuelFilter(app), rate = currentKDVRate(app),
                    mode = EpdkViewMode(app)](std::stop_token) {
                     const std::string bytes = PriceCsvBytes(prices, filter, rate, mode);
                     if (auto st = WriteFileReplacing(path, bytes); !st.ok()) {
                       app.ShowError(st.error());
                       return;
                     }
                     app.Log("EPDK fiyatları dışa aktarıldı: " + core::PathText(path));
                     app.ShowInfo("Bilgi", kCsvSaved);
                   },
                   {}});
  });
}

// ---- building the page ----

void ShowEpdkScreen(App& app) {
  if (!app.requireFuelWork("EPDK fiyat sorgusu")) return;
  auto state = State(app);
  EnsureSharedEntries(app, *state);
  SharedSelection& shared = app.shared();
  QObject::disconnect(state->filter_changed);
  state->filter_changed = QObject::connect(shared.fuelSelect.data(), &QComboBox::currentIndexChanged,
                                           shared.fuelSelect.data(), [&app] { applyFuelFilterToTable(app); });
  const Palette p = app.Palette();

  auto* page = new EpdkPage(app, state);
  page->setObjectName("epdk");

  auto* status = new QLabel(QStringLiteral("Hazır. Dönem seçip 'Verileri Çek' düğmesine basın."));
  status->setObjectName("epdkStatus");
  status->setAccessibleDescription("Sorgu durumu");
  status->setWordWrap(true);
  auto* progress = new QProgressBar;
  progress->setObjectName("epdkProgress");
  progress->setRange(0, kProgressSteps);
  progress->setValue(0);
  progress->setTextVisible(false);
  progress->hide();

  QPushButton* fetch = newButton(kFetchText, "download", [&app] { startFetch(app); });
  setImportance(fetch, 1);
  nameControl(fetch, "Verileri Çek");
  QPushButton* local = newButton("Yerel Veriden Yükle", "document", [&app] { loadLocalPrices(app); });
  QPushButton* csv = newButton("CSV Dışa Aktar", "documentSave", [&app] { exportPricesCSV(app); });
  QPushButton* clear = newButton("Listeyi Temizle", "delete", [&app] { clearPrices(app); });
  QPushButton* next = newButton("Sıradaki Adım: Fiyat Farkı", "confirm", [&app] { app.Open(Destination::PriceDifference); });
  QPushButton* this_month = newButton("Bu Ay", "", [&app] { setPeriod(app, 0); });
  QPushButton* last_month = newButton("Geçen Ay", "", [&app] { setPeriod(app, -1); });
  QPushButton* two_ago = newButton("2 Ay Önce", "", [&app] { setPeriod(app, -2); });

  auto* table = new DataTable({}, {});
  table->setObjectName("epdkTable");
  if (state->view_mode.empty()) state->view_mode = std::string(kViewGrouped);

  state->table = table;
  state->status = status;
  state->progress = progress;
  state->fetch_button = fetch;
  // A fetch still running keeps its stop button on the new page.
  if (state->slot_seq != 0) {
    fetch->setText("Durdur");
    progress->show();
  }
  {
    TextTable empty = PriceTableTexts({}, FuelFilter(app), currentKDVRate(app), kViewGrouped);
    table->SetColumns(empty.Headers, std::vector<float>(empty.Widths.begin(), empty.Widths.end()));
  }
  table->SetEmptyText(
      "Henüz sorgu yapılmadı. Dönem seçip 'Verileri Çek' veya 'Yerel Veriden Yükle' düğmesini kullanın.");

  // The view choice.
  auto* views = new QWidget;
  auto* views_box = new QHBoxLayout(views);
  views_box->setContentsMargins(0, 0, 0, 0);
  views_box->addWidget(strongText(p, "Görünüm:", 12));
  auto* group = new QButtonGroup(views);
  for (std::string_view mode : {kViewGrouped, kViewDaily}) {
    auto* radio = new QRadioButton(Q(mode));
    nameControl(radio, Q(mode));
    radio->setChecked(EpdkViewMode(app) == mode);
    group->addButton(radio);
    views_box->addWidget(radio);
    QObject::connect(radio, &QRadioButton::toggled, radio, [&app, mode](bool on) {
      if (on) SetEpdkViewMode(app, std::string(mode));
    });
  }
  views_box->addStretch(1);

  // The query card.
  auto* query = new QWidget;
  auto* qbox = Column(query, 0);
  shared.startEntry->show();
  shared.endEntry->show();
  shared.fuelSelect->show();
  qbox->addWidget(
      formSection(p, "SORGU DÖNEMİ", 3,
                  {dateField(app, "Başlangıç Tarihi", shared.startEntry),
                   dateField(app, "Bitiş Tarihi", shared.endEntry), field(p, "Yakıt Filtresi", shared.fuelSelect)}));
  qbox->addWidget(layoutSpacer(8));
  auto* quick = new QWidget;
  auto* quick_box = new QHBoxLayout(quick);
  quick_box->setContentsMargins(0, 0, 0, 0);
  quick_box->addWidget(mutedText(p, "Hızlı seçim:", 11));
  for (QPushButton* b : {this_month, last_month, two_ago}) quick_box->addWidget(b);
  quick_box->addStretch(1);
  qbox->addWidget(quick);
  qbox->addWidget(layoutSpacer(12));
  qbox->addWidget(dividerLine(p));
  qbox->addWidget(layoutSpacer(8));
  qbox->addWidget(newWrapBox({fetch, local, next, csv, clear}));
  qbox->addWidget(progress);
  qbox->addWidget(status);

  // The results card.
  auto* results = new QWidget;
  auto* rbox = new QVBoxLayout(results);
  rbox->setContentsMargins(0, 0, 0, 0);
  rbox->addWidget(views);
  rbox->addWidget(table->Fill(160), 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(
      panelCard(p, "EPDK Fiyat Sorgusu",
                "Sorgular arka planda çalışır; internet kesilse bile uygulama yerel verilerle devam eder.", query));
  layout->addWidget(
      panelCard(p, "Sorgu Sonuçları",
                "Tarih aralığı görünümünde, fiyatın değişmediği ardışık günler tek satırda birleştirilir.", results),
      1);

  renderPriceTable(app, app.Prices());
  app.setContentFixed(Destination::Prices, page);
}

}  // namespace zorvet::ui
