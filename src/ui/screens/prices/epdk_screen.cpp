/*
 * Runs the official-price page: its entries and select feed the shell's shared selection, and
 * fetching, local loading, clearing and export work on the shell's cached prices. The view mode,
 * running fetches and newest widgets sit in one state object kept by the shell, so a fetch can
 * outlast the page that started it. Fetch callbacks are posted with a sequence number, which
 * decides whether that fetch may still change the button and bar. Drawing goes through
 * RenderPriceTable, which reads the filter, VAT rate and view mode afresh on each call.
 */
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
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <map>
#include <memory>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "ui/shell/page_context.hpp"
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
// The bar has a fixed range, whatever the number of steps in a fetch. Step 3 of 8 puts it at 3 *
// 1000 / 8 = 375; the multiplication comes first because 3 / 8 in integers would be 0.
constexpr int kProgressSteps = 1000;

// What the page keeps between its builds, in the shell's page state: the view
// mode, the stop slot and the running fetches, and the newest widgets.
struct EpdkState {
  // Empty until a page is built or a mode is chosen; EpdkViewMode reads empty as the grouped view.
  std::string view_mode;
  // These guarded pointers turn null when Qt destroys the widget, so a callback arriving after the
  // page is gone has something to test instead of a dangling pointer.
  QPointer<DataTable> table;
  QPointer<QLabel> status;
  QPointer<QProgressBar> progress;
  QPointer<QPushButton> fetch_button;
  QPointer<QLineEdit> start_entry;
  QPointer<QLineEdit> end_entry;
  QPointer<QComboBox> fuel_select;
  QMetaObject::Connection quitting;

  // The stop slot: the running fetch and its sequence number (0: empty).
  int64_t slot_seq = 0;
  // Only grows, so a late callback can't match a newer fetch. If fetch 1 is stopped and fetch 2
  // started, the end of 1 finds slot_seq at 2 and leaves the button alone.
  int64_t last_seq = 0;
  // Holds stopped fetches too, until their end is handled, so it can have several entries while
  // the slot names one at most.
  std::map<int64_t, std::unique_ptr<PriceFetch>> fetches;

  // Every fetch is told to stop before the map is cleared. Stopping and destroying them one by one
  // would make each wait begin only after the one before it had ended.
  ~EpdkState() {
    QObject::disconnect(quitting);
    for (auto& [seq, fetch] : fetches) fetch->Stop();
    fetches.clear();  // waits for the finishing tasks
  }
};

// Creates the state on first use and hands out the same shared object afterwards. The pointer form
// of any_cast gives null for an empty slot instead of throwing, which is how the first use is
// noticed.
std::shared_ptr<EpdkState> State(PageContext& app) {
  std::any& slot = app.PageState("epdk");
  if (auto* state = std::any_cast<std::shared_ptr<EpdkState>>(&slot)) return *state;
  auto state = std::make_shared<EpdkState>();
  // Closing the program stops the fetches at once; the page state waits for them.
  state->quitting = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                     [weak = std::weak_ptr<EpdkState>(state)] {
                                       // The handler holds the state weakly. A shared pointer
                                       // stored in the connection would keep the state alive, and
                                       // the destructor that removes the connection would not be
                                       // reached.
                                       if (auto s = weak.lock()) {
                                         for (auto& [seq, fetch] : s->fetches) fetch->Stop();
                                       }
                                     });
  slot = state;
  return state;
}

// The page; it follows the shared selection while it lives.
class EpdkPage : public QWidget {
 public:
  explicit EpdkPage(QWidget* parent) : QWidget(parent) {}
  // The listener captures the page, entries and select as raw pointers, so it must end with the
  // page. Members are destroyed before QWidget deletes its children, so the subscription goes
  // before the entries do.
  Subscription selection_changed;
  // The filter the table was last shown with. Kept here, not in the listener:
  // the listeners are told through copies, which would forget it.
  std::string shown_fuel;
};

// Entries and select show the selection; what the user picks goes to it.
// An entry whose text already means the selected day keeps the text typed.
void BindSelection(PageContext& app, EpdkPage* page, QLineEdit* start, QLineEdit* end, QComboBox* fuel) {
  // Sends both texts whichever entry was edited, because the selection takes the period as a pair.
  auto typed = [&app, start, end] {
    app.Selection().SetPeriodText(start->text().toStdString(), end->text().toStdString());
  };
  QObject::connect(start, &QLineEdit::textChanged, page, typed);
  QObject::connect(end, &QLineEdit::textChanged, page, typed);
  QObject::connect(fuel, &QComboBox::currentIndexChanged, page,
                   [&app, fuel] { app.Selection().SetFuel(fuel->currentText().toStdString()); });
  // Recorded before the listener is added, so the first notice is compared with the filter the
  // page was built with.
  page->shown_fuel = app.Selection().Fuel();
  page->selection_changed =
      app.Selection().OnChanged([&app, page, start, end, fuel] {
        const PeriodSelection& sel = app.Selection();
        // Shown, not typed: one end must not go back to the selection with the other's old text.
        auto show_day = [](QLineEdit* entry, const core::Date& day) {
          // Compares days, not texts. An entry that doesn't parse counts as different and is
          // overwritten with the selected day.
          auto typed_day = core::ParseTRDate(entry->text().toStdString());
          if (typed_day.ok() && *typed_day == day) return;
          // With March shown and April selected, an unblocked setText on the start entry would
          // fire the typed handler and send 01.04 together with the old 31.03 back to the
          // selection.
          const QSignalBlocker quiet(entry);
          entry->setText(Q(day.TR()));
        };
        show_day(start, sel.Period().Start);
        show_day(end, sel.Period().End);
        // A change of period alone ends here: the rows drawn depend on the cached prices and the
        // filter, not on the dates in the entries.
        if (sel.Fuel() == page->shown_fuel) return;
        page->shown_fuel = sel.Fuel();
        {
          const QSignalBlocker quiet(fuel);
          // findText gives -1 for a fuel that is not among the options, which leaves the select
          // with nothing chosen. The blocker keeps that empty text from being sent to SetFuel.
          fuel->setCurrentIndex(fuel->findText(Q(page->shown_fuel)));
        }
        ApplyFuelFilterToTable(app);
      });
}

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

QLineEdit* DateEntry(const std::string& text, const char* example, const char* name, QWidget* parent) {
  QLineEdit* entry = EntryWith(text, parent);
  entry->setPlaceholderText(example);
  NameControl(entry, name);
  return entry;
}

// What the page's entry says, else (no page) the selection's day.
std::string TypedOr(const QPointer<QLineEdit>& entry, const std::string& selected) {
  // An existing entry wins even when it is blank, so the caller judges what the user sees and not
  // the selection behind it.
  return entry ? core::TrimSpace(entry->text().toStdString()) : selected;
}

std::string TypedStart(PageContext& app) { return TypedOr(State(app)->start_entry, app.Selection().StartText()); }
std::string TypedEnd(PageContext& app) { return TypedOr(State(app)->end_entry, app.Selection().EndText()); }

}  // namespace

// ---- the shared selection ----

void SetPeriod(PageContext& app, int month_offset) {
  // Changes only the selection and the status line. An open page fills its entries through its own
  // listener, and no fetch is started.
  const core::Period period = MonthPeriod(app.TimeSource().Today(), month_offset);
  app.Selection().SetPeriod(period);
  app.SetStatus(PeriodChosenText(period));
}

core::Decimal CurrentVATRate(PageContext& app) {
  // Asked anew on each call, so the next drawing or export follows a change of the active
  // contract.
  auto contract = app.ActiveContract();
  return contract ? contract->KDVRateDecimal() : core::DefaultKDVRate();
}

std::vector<core::FuelPrice> SelectedPrices(PageContext& app, const std::vector<core::FuelPrice>& prices) {
  // Not a recursion: the arguments pick the overload that takes a price list and a filter text.
  return SelectedPrices(prices, app.Selection().Fuel());
}

// ---- the page's widgets ----

std::string EpdkViewMode(PageContext& app) {
  const std::string& mode = State(app)->view_mode;
  return mode.empty() ? std::string(kViewGrouped) : mode;
}

void SetEpdkViewMode(PageContext& app, const std::string& mode) {
  State(app)->view_mode = mode;
  // Redraws from the cached prices, so changing the view needs no new query.
  RenderPriceTable(app, app.Prices());
}

DataTable* EpdkTable(PageContext& app) { return State(app)->table; }
QLabel* EpdkStatus(PageContext& app) { return State(app)->status; }
QProgressBar* EpdkProgress(PageContext& app) { return State(app)->progress; }
QPushButton* EpdkFetchButton(PageContext& app) { return State(app)->fetch_button; }
QLineEdit* EpdkStartEntry(PageContext& app) { return State(app)->start_entry; }
QLineEdit* EpdkEndEntry(PageContext& app) { return State(app)->end_entry; }
QComboBox* EpdkFuelSelect(PageContext& app) { return State(app)->fuel_select; }
bool EpdkFetchRunning(PageContext& app) { return State(app)->slot_seq != 0; }

// Does nothing while no page exists, so actions and late callbacks may call it at any time; the
// next page build draws the cached prices. Columns and rows come from the same texts and are set
// together, since the view mode decides both.
void RenderPriceTable(PageContext& app, const std::vector<core::FuelPrice>& prices) {
  DataTable* table = State(app)->table;
  if (!table) return;
  TextTable texts = PriceTableTexts(prices, app.Selection().Fuel(), CurrentVATRate(app), EpdkViewMode(app));
  table->SetColumns(std::move(texts.headers), std::vector<float>(texts.widths.begin(), texts.widths.end()));
  table->SetRows(std::move(texts.rows));
}

// Adds the filter's status line to a redraw. Without a table it returns before either.
void ApplyFuelFilterToTable(PageContext& app) {
  auto state = State(app);
  if (!state->table) return;
  const std::vector<core::FuelPrice> prices = app.Prices();
  RenderPriceTable(app, prices);
  SetStatusText(*state, FilterStatusText(prices, app.Selection().Fuel()));
}

// One button starts and stops. When the slot is taken, the call stops that fetch and returns; it
// does not start another. The slot is emptied at once, so the next press can start a new fetch
// while the stopped one is still winding down.
void StartFetch(PageContext& app) {
  auto state = State(app);
  if (state->slot_seq != 0) {
    // Stop is only a request. The fetch stays in the map until its finished callback has been
    // handled, because erasing it here would make this call wait for its task.
    if (auto it = state->fetches.find(state->slot_seq); it != state->fetches.end()) it->second->Stop();
    state->slot_seq = 0;
    ResetFetchWidgets(*state);
    app.SetStatus(kStoppedText);
    return;
  }
  // Read before the slot is taken, so a bad date leaves the button, bar and sequence numbers
  // untouched.
  auto range = ReadFetchRange(TypedStart(app), TypedEnd(app));
  if (!range.ok()) {
    app.ShowError(range.error());
    return;
  }
  // Copied at the start: changing the select later does not change what the running fetch was
  // given.
  const std::string filter = app.Selection().Fuel();
  const int64_t seq = ++state->last_seq;
  state->slot_seq = seq;
  if (state->fetch_button) state->fetch_button->setText("Durdur");
  if (state->progress) {
    state->progress->setValue(0);
    state->progress->show();
  }
  app.Log(FetchStartText(*range));

  // The hooks below hold the shell by reference, so it has to outlive every fetch.
  PriceFlowEnv env;
  env.store = &app.RecordStore();
  env.log = [&app](const std::string& line) { app.Log(line); };
  env.load_offline = [&app](std::string_view s, std::string_view e, std::string_view f) {
    return app.LoadPeriodPricesOffline(s, e, f);
  };
  env.set_prices = [&app](std::vector<core::FuelPrice> prices) { app.SetPrices(std::move(prices)); };

  // The state owns the fetch and the fetch owns its callbacks. A shared pointer in them would
  // close that circle and keep the state from being destroyed.
  std::weak_ptr<EpdkState> weak = state;
  PriceFetch::Callbacks callbacks;
  callbacks.progress = [&app, weak, seq](const epdk::FetchProgress& p) {
    // The numbers and the text are copied out, since the progress object belongs to the caller and
    // may be gone when the posted call runs.
    app.Post([weak, seq, index = p.Index, total = p.Total, text = ProgressText(p)] {
      auto s = weak.lock();
      if (!s) return;
      // A stopped fetch's last steps move no bar: it is hidden, or a newer fetch's.
      if (total > 0 && s->progress && s->slot_seq == seq) s->progress->setValue(index * kProgressSteps / total);
      SetStatusText(*s, text);
    });
  };
  callbacks.finished = [&app, weak, seq](const FetchOutcome& out) {
    app.Post([&app, weak, seq, out] {
      auto s = weak.lock();
      if (!s) return;
      // A stopped fetch that ends after a newer one started leaves that one's widgets alone.
      if (s->slot_seq == seq) {
        // Emptied before the widgets are reset, so the button's next press starts a fetch instead
        // of stopping one that has ended.
        s->slot_seq = 0;
        ResetFetchWidgets(*s);
      }
      SetStatusText(*s, out.summary);
      RenderPriceTable(app, out.merged);
      // Destroys the fetch from the posted call. Doing so inside the finished callback would
      // destroy the object whose callback is still running.
      s->fetches.erase(seq);
      app.StoreChanged();
    });
  };
  // No separate start call follows, so the slot, button and bar have to be ready before the fetch
  // is constructed.
  state->fetches[seq] =
      std::make_unique<PriceFetch>(app.EpdkClient(), std::move(env), std::move(*range), filter, std::move(callbacks));
}

void LoadLocalPrices(PageContext& app) {
  const std::string filter = app.Selection().Fuel();
  std::vector<core::FuelPrice> prices = app.LoadPeriodPricesOffline(TypedStart(app), TypedEnd(app), filter);
  const std::string text = LocalLoadText(prices.size(), filter);
  // Cached as well as drawn: filter changes, view changes and the export read the shell's prices
  // again and would otherwise bring back the earlier list.
  app.SetPrices(prices);
  RenderPriceTable(app, prices);
  SetStatusText(*State(app), text);
  app.Log(text);
}

void ClearPrices(PageContext& app) {
  // Without this, the next change of filter or view would draw the old rows again.
  app.SetPrices({});
  RenderPriceTable(app, {});
  SetStatusText(*State(app), std::string(kClearedText));
}

// Builds and writes the file on the calling thread and returns the status; ExportPricesCSV makes
// the same bytes within a window task and reports by dialog.
core::Status WritePricesCSV(PageContext& app, const std::filesystem::path& path) {
  const std::string bytes = PriceCsvBytes(app.Prices(), app.Selection().Fuel(), CurrentVATRate(app), EpdkViewMode(app));
  return WriteFileReplacing(path, bytes);
}

void ExportPricesCSV(PageContext& app) {
  // Looks at the whole cached list, not the filtered one. A filter that matches nothing still
  // gives a file, holding just its header line.
  if (app.Prices().empty()) {
    app.ShowWarning(kNothingToExport);
    return;
  }
  app.SaveFileDialog(ProposedCsvName(TypedStart(app), TypedEnd(app)), ".csv",
                     [&app](const std::filesystem::path& path) {
                       // What the table shows is read here; the file is made on the task's thread.
                       std::vector<QPointer<QWidget>> controls;
                       // Gathered after the path is chosen, from the page current at that moment.
                       // Guarded pointers cover a page that is replaced while the file is being
                       // written.
                       if (QWidget* page = app.CurrentPage())
                         for (QPushButton* b : page->findChildren<QPushButton*>()) controls.emplace_back(b);
                       RunWindowTask(app, nullptr, std::move(controls),
                                     {"CSV dışa aktarımı",
                                      "Fiyat listesi CSV olarak yazılıyor...",
                                      [&app, path, prices = app.Prices(), filter = app.Selection().Fuel(),
                                       rate = CurrentVATRate(app), mode = EpdkViewMode(app)](std::stop_token) {
                                        const std::string bytes = PriceCsvBytes(prices, filter, rate, mode);
                                        if (auto st = WriteFileReplacing(path, bytes); !st.ok()) {
                                          app.ShowError(st.error());
                                          return;
                                        }
                                        app.Log("EPDK fiyatları dışa aktarıldı: " + core::ShownPath(path));
                                        app.ShowInfo("Bilgi", kCsvSaved);
                                      },
                                      {}});
                     });
}

// ---- building the page ----

void ShowEpdkScreen(PageContext& app) {
  // Each call that passes this check builds a new page and points the shared state at its widgets;
  // the view mode, cached prices and running fetches carry over from the page before.
  if (!app.RequireFuelWork("EPDK fiyat sorgusu")) return;
  auto state = State(app);
  const Palette p = app.Palette();

  // Built in its place in the frame, the cards in place before they are
  // filled and each part made in its card: each level a filled widget is
  // added to walks all of it again.
  auto* page = new EpdkPage(app.PageParent(true));
  page->setObjectName("epdk");
  auto* layout = new QVBoxLayout(page);
  QVBoxLayout* qbox =
      PlacedCard(layout, p, "EPDK Fiyat Sorgusu",
                 "Sorgular arka planda çalışır; internet kesilse bile uygulama yerel verilerle devam eder.");
  qbox->setSpacing(0);
  QVBoxLayout* rbox =
      PlacedCard(layout, p, "Sorgu Sonuçları",
                 "Tarih aralığı görünümünde, fiyatın değişmediği ardışık günler tek satırda birleştirilir.", 1);
  QWidget* query = qbox->parentWidget();
  QWidget* results = rbox->parentWidget();

  // The query card.
  const PeriodSelection& sel = app.Selection();
  // Set by the field builders inside the TitledFormGrid call. They capture these locals by
  // reference, so they must run within it, and BindSelection has to come after.
  QLineEdit* start = nullptr;
  QLineEdit* end = nullptr;
  QComboBox* fuel = nullptr;
  qbox->addWidget(TitledFormGrid(
      p, "SORGU DÖNEMİ", 3,
      {DateFormField(
           app, "Başlangıç Tarihi",
           [&](QWidget* at) { return start = DateEntry(sel.StartText(), "01.03.2026", "Başlangıç Tarihi", at); }),
       DateFormField(app, "Bitiş Tarihi",
                     [&](QWidget* at) { return end = DateEntry(sel.EndText(), "31.03.2026", "Bitiş Tarihi", at); }),
       FormField{"Yakıt Filtresi", QString(),
                 [&](QWidget* at) {
                   fuel = new QComboBox(at);
                   for (const std::string& option : FuelFilterOptions()) fuel->addItem(Q(option));
                   fuel->setCurrentIndex(fuel->findText(Q(sel.Fuel())));
                   NameControl(fuel, "Yakıt Filtresi");
                   return fuel;
                 }}},
      query));
  // Connected only once the entries and select are filled, so building the page writes nothing
  // back to the selection.
  BindSelection(app, page, start, end, fuel);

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

  QPushButton* fetch = NewButton(kFetchText, "download", [&app] { StartFetch(app); });
  SetImportance(fetch, 1);
  NameControl(fetch, "Verileri Çek");
  QPushButton* local = NewButton("Yerel Veriden Yükle", "document", [&app] { LoadLocalPrices(app); });
  QPushButton* csv = NewButton("CSV Dışa Aktar", "documentSave", [&app] { ExportPricesCSV(app); });
  QPushButton* clear = NewButton("Listeyi Temizle", "delete", [&app] { ClearPrices(app); });
  QPushButton* next =
      NewButton("Sıradaki Adım: Fiyat Farkı", "confirm", [&app] { app.Open(Destination::PriceDifference); });
  QPushButton* this_month = NewButton("Bu Ay", "", [&app] { SetPeriod(app, 0); });
  QPushButton* last_month = NewButton("Geçen Ay", "", [&app] { SetPeriod(app, -1); });
  QPushButton* two_ago = NewButton("2 Ay Önce", "", [&app] { SetPeriod(app, -2); });

  qbox->addWidget(LayoutSpacer(8));
  auto* quick = new QWidget(query);
  auto* quick_box = new QHBoxLayout(quick);
  quick_box->setContentsMargins(0, 0, 0, 0);
  quick_box->addWidget(MutedText(p, "Hızlı seçim:", 11));
  for (QPushButton* b : {this_month, last_month, two_ago}) quick_box->addWidget(b);
  quick_box->addStretch(1);
  qbox->addWidget(quick);
  qbox->addWidget(LayoutSpacer(12));
  qbox->addWidget(DividerLine(p));
  qbox->addWidget(LayoutSpacer(8));
  qbox->addWidget(NewWrapBox({fetch, local, next, csv, clear}, query));
  qbox->addWidget(progress);
  qbox->addWidget(status);

  // The results card: the view choice above the table.
  auto* views = new QWidget(results);
  auto* views_box = new QHBoxLayout(views);
  views_box->setContentsMargins(0, 0, 0, 0);
  views_box->addWidget(StrongText(p, "Görünüm:", 12));
  auto* group = new QButtonGroup(views);
  for (std::string_view mode : {kViewGrouped, kViewDaily}) {
    auto* radio = new QRadioButton(Q(mode));
    NameControl(radio, Q(mode));
    // Checked before toggled is connected. Otherwise restoring the mode would call SetEpdkViewMode
    // while the state still points at the previous page's table.
    radio->setChecked(EpdkViewMode(app) == mode);
    group->addButton(radio);
    views_box->addWidget(radio);
    QObject::connect(radio, &QRadioButton::toggled, radio, [&app, mode](bool on) {
      // A switch toggles both buttons, one off and one on; reacting only to the one turned on
      // gives a single redraw.
      if (on) SetEpdkViewMode(app, std::string(mode));
    });
  }
  views_box->addStretch(1);
  rbox->addWidget(views);

  auto* table = new DataTable({}, {}, results);
  table->setObjectName("epdkTable");
  if (state->view_mode.empty()) state->view_mode = std::string(kViewGrouped);

  // From here on, actions and posted fetch callbacks reach this page's widgets instead of the
  // previous one's.
  state->table = table;
  state->status = status;
  state->progress = progress;
  state->fetch_button = fetch;
  state->start_entry = start;
  state->end_entry = end;
  state->fuel_select = fuel;
  // A fetch still running keeps its stop button on the new page.
  if (state->slot_seq != 0) {
    // The new bar stands at 0 until the running fetch reports its next step.
    fetch->setText("Durdur");
    progress->show();
  }
  {
    TextTable empty = PriceTableTexts({}, app.Selection().Fuel(), CurrentVATRate(app), kViewGrouped);
    table->SetColumns(empty.headers, std::vector<float>(empty.widths.begin(), empty.widths.end()));
  }
  table->SetEmptyText(
      "Henüz sorgu yapılmadı. Dönem seçip 'Verileri Çek' veya 'Yerel Veriden Yükle' düğmesini kullanın.");
  rbox->addWidget(table->Fill(160), 1);

  // Shows the cached list on returning to the page; it needs the table already stored in the
  // state.
  RenderPriceTable(app, app.Prices());
  app.SetContentFixed(Destination::Prices, page);
}

}  // namespace zorvet::ui
