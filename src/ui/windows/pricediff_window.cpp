/*
 * Shows the price-difference calculation of one work file and passes the user's actions to a
 * session that holds the results. An action reads the widgets into a form, lets the session work
 * on it, and shows the form and the session's view again. Calculations and exports run as window
 * tasks: they get the form as read beforehand, and their closing step touches the widgets only if
 * the window still exists. The constructor makes just the empty frame, so Build has to run before
 * anything reads the form; it runs again, replacing the whole content, when a saved work of the
 * same file is loaded.
 */
#include "ui/windows/pricediff_window.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "store/workfiles.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/window_task.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_place.hpp"
#include "ui/shell/window_size.hpp"
#include "ui/windows/price_fetch_flow.hpp"
#include "ui/windows/pricediff_history.hpp"
#include "ui/windows/pricediff_rows_model.hpp"

namespace zorvet::ui {

namespace {

constexpr const char* kXlsxJob = "Fiyat farkı Excel raporu";
constexpr const char* kPdfJob = "Fiyat farkı PDF raporu";

QLabel* NamedLabel(const QString& name, const QString& caption) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setAccessibleDescription(caption);
  return label;
}

// Setting even the same text would move the cursor to the end and drop the selection, so an entry
// that already matches is left alone.
void SetIfChanged(QLineEdit* entry, const std::string& text) {
  const QString shown = Q(text);
  if (entry->text() != shown) entry->setText(shown);
}

}  // namespace

PriceDifferenceWindow::PriceDifferenceWindow(PageContext& app, PriceDiffOpening opening)
    : QWidget(app.MainWindow(), Qt::Window),
      app_(app),
      session_(app.RecordStore(), app, app.TimeSource(), std::move(opening), app.Folders().HistoryReportDir,
               app.Folders().TempDir,
               [&app](const core::Period& period, std::string_view fuel) {
                 // Prices are asked for by the period's two ends as text, through the context's
                 // offline lookup. The lambda keeps a reference to the context, which must
                 // therefore outlive the session.
                 return app.LoadPeriodPricesOffline(period.Start.TR(), period.End.TR(), fuel);
               }) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("pricediff");
  setWindowTitle(Q(kPriceDiffTitle));
  setWindowIcon(ProgramIcon());
  const WindowSize size = FitSubWindowSize(app.Desktop(), 1280, 820);
  resize(static_cast<int>(size.width), static_cast<int>(size.height));
  // Build adds its content to this layout, so it has to exist before the first Build.
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
}

PriceDifferenceWindow::~PriceDifferenceWindow() = default;

void PriceDifferenceWindow::Build() {
  // On the first run there are no widgets to read, so the session starts from an empty form. On a
  // later run the old widgets are read here, before they are replaced below.
  const PriceDiffForm typed = fuel_ ? ReadForm() : PriceDiffForm{};
  const PriceDiffForm form = session_.Start(typed, app_.Selection().Fuel(), SharedPeriod());
  const Palette p = app_.Palette();
  // Taken out of the layout and hidden at once, but deleted only when control is back in the event
  // loop, so a handler of an old widget that is still running does not lose its object.
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }

  row_status_ = NamedLabel("rowStatus", "Dönem tanısı");
  // Elided: a long "Son kayıt" line keeps to its row.
  save_status_ = new ElidedLabel;
  save_status_->setObjectName("saveStatus");
  save_status_->setAccessibleDescription("Kayıt durumu");
  total_label_ = NamedLabel("totalLabel", "Genel toplam");
  QFont bold = total_label_->font();
  bold.setBold(true);
  total_label_->setFont(bold);
  total_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  const PriceDiffOpening& opening = session_.Opening();
  const std::string file_line =
      opening.file ? "Dosya: " + opening.file->FileNo + " (" + opening.file->Status + ")" : std::string("Dosya: -");
  const std::string period_line = "Dönem: " + SharedPeriod().Start.TR() + " - " + SharedPeriod().End.TR();

  QPushButton* calc = NewButton("Hesapla", "confirm", [this] { Calculate(); });
  SetImportance(calc, 1);
  QPushButton* refresh = NewButton("Tarih Aralıklarını Yenile", "viewRefresh", [this] { BuildGroupRows(); });
  QPushButton* history = NewButton("Geçmiş Çalışmalar", "search", [this] { ShowHistory(); });
  QPushButton* next = NewButton("Sıradaki Adım: Hakediş", "confirm", [this] { GoToHakedis(); });
  QPushButton* save = NewButton("Çalışmayı Kaydet", "documentSave", [this] { SaveWork(); });
  QPushButton* excel = NewButton("Excel Raporu", "document", [this] { ExportExcel(); });
  QPushButton* pdf = NewButton("PDF Raporu", "document", [this] { ExportPDF(); });
  // A read-only work can still refresh its rows, show the history and go on to the next step; what
  // calculates, saves or exports is off.
  if (session_.ReadOnly()) {
    for (QPushButton* b : {calc, save, excel, pdf}) b->setEnabled(false);
  }

  // The grand total stays under the scrolling part, always in view.
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  content_ = content;
  layout()->addWidget(content);
  auto* scroll = new QScrollArea(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column->addWidget(scroll, 1);
  auto* inner = new QWidget;
  auto* box = new QVBoxLayout(inner);
  box->setContentsMargins(0, 0, 0, 0);
  // In the window before it is filled, and each part in its place before
  // its own parts: each level a filled widget is added to walks all of it again.
  scroll->setWidget(inner);
  box->addWidget(WindowHeader(p, "Fiyat Farkı Hesabı",
                              "F = (M × B) × [(A2 / A1) − 1]   •   A2 = EPDK güncel tutar / (1 + KDV)",
                              {Q(file_line), Q(period_line)}));

  auto* padded = new QWidget(inner);
  auto* pbox = new QVBoxLayout(padded);
  pbox->setContentsMargins(Pad(), Pad(), Pad(), 0);
  box->addWidget(padded);
  auto* panel =
      new CollapsiblePanel(p, "Hesap Bilgileri", "Sözleşme fiyatı ve A1, satır bazında sözleşme ayarından okunur.",
                           nullptr, nullptr, false, padded);
  pbox->addWidget(panel);
  QWidget* in_panel = panel->Container();

  auto* always = new QWidget(in_panel);
  auto* abox = new QVBoxLayout(always);
  abox->setContentsMargins(0, 0, 0, 0);
  QWidget* choice = NewAdaptiveGrid({}, 2, 12, 300, always);
  abox->addWidget(choice);
  // Gives back a builder that makes the entry under the parent it is handed and stores it in the
  // member passed as `slot`. The member is captured by reference, so it points to the new entry as
  // soon as the builder has run; ShowState at the end of Build relies on all four being set.
  auto entry = [](QLineEdit*& slot, const std::string& text, const char* name, const char* placeholder = "") {
    return [&slot, text, name, placeholder](QWidget* at) -> QWidget* {
      slot = EntryWith(text, at);
      if (*placeholder != '\0') slot->setPlaceholderText(placeholder);
      NameControl(slot, name);
      return slot;
    };
  };
  choice->layout()->addWidget(FieldWithHint(p,
                                            {"Yakıt Filtresi", QString(),
                                             [this, &form](QWidget* at) -> QWidget* {
                                               fuel_ = new QComboBox(at);
                                               for (const std::string& option : FuelFilterOptions())
                                                 fuel_->addItem(Q(option));
                                               // A filter that is not among the options is found at
                                               // -1, which leaves the box with nothing chosen.
                                               fuel_->setCurrentIndex(fuel_->findText(Q(form.fuel_filter)));
                                               NameControl(fuel_, "Yakıt Filtresi");
                                               return fuel_;
                                             }},
                                            choice));
  choice->layout()->addWidget(FieldWithHint(
      p, {"Yüklenici", QString(), entry(company_, form.company, "Yüklenici", "Yüklenici firma adı")}, choice));
  abox->addWidget(LayoutSpacer(8));
  abox->addWidget(DividerLine(p));
  abox->addWidget(LayoutSpacer(8));
  // The buttons get the whole width; the save line sits on its own row below.
  auto* buttons_row = new QWidget(always);
  auto* brow = new QVBoxLayout(buttons_row);
  brow->setContentsMargins(0, 0, 0, 0);
  brow->addWidget(NewWrapBox({calc, refresh, history, next, save, excel, pdf}, buttons_row));
  brow->addWidget(save_status_);
  abox->addWidget(buttons_row);
  QWidget* formula = TitledFormGrid(
      p, "FORMÜL DEĞERLERİ", 3,
      {{"Sözleşme Fiyatı (B)", "İhale birim fiyatı", entry(b_, form.contract_price, "Sözleşme Fiyatı (B)")},
       {"A1 (KDV Hariç)", "İhale tarihi endeks fiyatı", entry(a1_, form.a1_net, "A1 (KDV Hariç)")},
       {"KDV Oranı (%)", QString(), entry(vat_rate_, form.vat_rate, "KDV Oranı (%)")}},
      in_panel);
  panel->SetParts(always, formula);

  auto* rows_card = new QWidget(inner);
  auto* rcbox = new QVBoxLayout(rows_card);
  rcbox->setContentsMargins(Pad(), Pad(), Pad(), 0);
  box->addWidget(rows_card, 1);
  QVBoxLayout* cbox = PlacedCard(rcbox, p, "Fiyat Farkı Satırları",
                                 "Litre (M) alanlarını doldurun. Boş veya 0 litreli satırlar resmî çıktıya basılmaz.", 1);
  cbox->addWidget(row_status_);
  // One table for every group; it scrolls its rows itself.
  rows_ = new PriceDiffRowsView(p, cbox->parentWidget());
  rows_->setMinimumHeight(220);
  cbox->addWidget(rows_, 1);
  rows_empty_ = new QLabel(Q(kNoGroups), cbox->parentWidget());
  rows_empty_->setObjectName("rowsEmpty");
  rows_empty_->setWordWrap(true);
  rows_empty_->hide();
  cbox->addWidget(rows_empty_);

  auto* totals = new QWidget(content);
  auto* tbox = new QVBoxLayout(totals);
  tbox->setContentsMargins(Pad(), Pad(), Pad(), Pad());
  column->addWidget(totals);
  tbox->addWidget(TotalsBar(p, total_label_));

  // No build number matches -1, so ShowState fills the new table through SetRows. Update would not
  // do: against a table with 0 rows it changes min(n, 0) = 0 of them.
  shown_rows_build_ = -1;  // the rows card is new
  ShowState(form);

  // Connected last, so choosing the form's filter while building does not count as the user
  // changing the fuel.
  QObject::connect(fuel_, &QComboBox::currentIndexChanged, this, [this] { ChangeFuel(); });
}

PriceDiffForm PriceDifferenceWindow::ReadForm() const {
  PriceDiffForm form;
  form.fuel_filter = fuel_->currentText().toStdString();
  form.company = company_->text().toStdString();
  form.contract_price = b_->text().toStdString();
  form.a1_net = a1_->text().toStdString();
  form.vat_rate = vat_rate_->text().toStdString();
  // Comes before the liters are read, so the text of an entry still being edited is counted too.
  // Reading the form can therefore change the model, although this method is const.
  rows_->CommitOpenEditor();
  form.liters = rows_->Rows()->Liters();
  return form;
}

core::Period PriceDifferenceWindow::SharedPeriod() const { return app_.Selection().Period(); }

// Puts a form and the session's present view on the widgets. `read` is the form as it was before a
// task began; with it, liters that the task left alone do not overwrite what was typed meanwhile.
// Without it, each row whose liters differ from the form takes the form's text.
void PriceDifferenceWindow::ShowState(const PriceDiffForm& form, const PriceDiffForm* read) {
  const PriceDiffView view = session_.View();
  SetIfChanged(company_, form.company);
  SetIfChanged(b_, form.contract_price);
  SetIfChanged(a1_, form.a1_net);
  SetIfChanged(vat_rate_, form.vat_rate);
  b_->setPlaceholderText(Q(view.contract_price_placeholder));
  a1_->setPlaceholderText(Q(view.a1_placeholder));
  PriceDiffRowsModel* rows = rows_->Rows();
  // The build number tells whether the rows are still the same set: shown 3 against 4 in the view
  // means a rebuild and a reset, 4 against 4 just new figures.
  if (view.rows_build != shown_rows_build_) {
    // Set before the rows, so the reset already finds the right editable state.
    rows->SetReadOnly(session_.ReadOnly());
    rows->SetRows(view.rows, form.liters);
    rows_empty_->setVisible(view.rows.empty());
    shown_rows_build_ = view.rows_build;
  } else {
    // The same rows: the figures change in place, an entry being typed in stays.
    rows->Update(view.rows, form.liters, read ? &read->liters : nullptr);
  }
  ShowLabels(view);
  FocusRefused();
}

// Brings the user to the entry the session refused. Called last in ShowState, when the rows are in
// place and the entry can be opened.
void PriceDifferenceWindow::FocusRefused() {
  const std::optional<PriceDiffRefusal>& refused = session_.Refused();
  if (!refused) return;
  QLineEdit* entry = nullptr;
  switch (refused->entry) {
    case PriceDiffRefusal::Entry::ContractPrice:
      entry = b_;
      break;
    case PriceDiffRefusal::Entry::A1:
      entry = a1_;
      break;
    case PriceDiffRefusal::Entry::Liters:
      // The row's entry opens with the text as typed.
      rows_->EditEntry(static_cast<int>(refused->row));
      return;
  }
  // Null when the refusal names none of the entries above; the focus then stays where it is.
  if (entry != nullptr) entry->setFocus();
}

void PriceDifferenceWindow::ShowLabels(const PriceDiffView& view) {
  row_status_->setText(Q(view.row_status));
  save_status_->setText(Q(view.save_status));
  total_label_->setText(Q(view.total_text));
}

// The session gets the form itself and not a copy, so what it puts in there is what ShowState then
// shows. The row refresh and the save below work the same way.
void PriceDifferenceWindow::ChangeFuel() {
  PriceDiffForm form = ReadForm();
  session_.ChangeFuel(form, SharedPeriod());
  ShowState(form);
}

void PriceDifferenceWindow::BuildGroupRows() {
  PriceDiffForm form = ReadForm();
  session_.BuildRows(form, SharedPeriod());
  ShowState(form);
}

// A thousand groups take longer than a frame to calculate and to save as the
// draft: both run on the task's thread.
bool PriceDifferenceWindow::Calculate() {
  // The button is off for a read-only work as well; this covers calls that do not come from it.
  if (session_.ReadOnly()) return false;
  // Shared by the work, which changes it on the task's thread, and the closing step, which shows
  // it afterwards.
  auto form = std::make_shared<PriceDiffForm>(ReadForm());
  // An untouched copy, against which ShowState tells the session's changes from the user's.
  auto read = std::make_shared<const PriceDiffForm>(*form);
  // The work gets the session and the form but no widget, as widgets may be used on the window's
  // own thread only. The shared period is read here too, while the task is put together.
  PriceDiffSession* session = &session_;
  QPointer<PriceDifferenceWindow> self(this);
  return RunTask({"Fiyat farkı hesabı", "Fiyat farkı hesaplanıyor...",
                  [session, form, period = SharedPeriod()](std::stop_token) { session->Calculate(*form, period); },
                  [self, form, read] {
                    if (!self) return;
                    self->ShowState(*form, read.get());
                  }});
}

void PriceDifferenceWindow::SaveWork() {
  PriceDiffForm form = ReadForm();
  session_.Save(form, SharedPeriod());
  ShowState(form);
}

// The results are made ready (the rows of a moved period rebuilt, a first
// calculation saved) on the task's thread; the window reads its form before
// and shows what came after, then `then` runs when the document may follow.
void PriceDifferenceWindow::PrepareExport(const char* job, Prepare prepare, std::function<void()> then) {
  auto form = std::make_shared<PriceDiffForm>(ReadForm());
  auto read = std::make_shared<const PriceDiffForm>(*form);
  // Carries the answer from the work to the closing step; it stays false unless `prepare` says the
  // document may follow.
  auto ready = std::make_shared<bool>(false);
  // `prepare` is a member function of the session, called through this pointer; that is how the
  // workbook and the PDF share one path.
  PriceDiffSession* session = &session_;
  QPointer<PriceDifferenceWindow> self(this);
  RunTask({job, "Fiyat farkı hesaplanıyor...",
           [session, prepare, form, period = SharedPeriod(), ready](std::stop_token) {
             *ready = (session->*prepare)(*form, period);
           },
           [self, form, read, ready, then = std::move(then)] {
             if (!self) return;
             // Shown whether or not the document may follow, so a refusal gets its focus. It also
             // comes before `then`, because the export reads the form from the widgets again and
             // has to find the prepared values there.
             self->ShowState(*form, read.get());
             if (*ready) then();
           }});
}

void PriceDifferenceWindow::ExportExcel() {
  // Export takes two tasks with a file dialog between them: prepare the results, ask for the path,
  // write the workbook. The window can close at each gap, so each later step looks at `self`
  // again.
  QPointer<PriceDifferenceWindow> self(this);
  PrepareExport(kXlsxJob, &PriceDiffSession::PrepareWorkbook, [self] {
    // PrepareExport has checked the window just before it calls this, so `self` is used here
    // without a second look.
    self->app_.SaveFileDialog(self->session_.ProposedXlsxName(), ".xlsx", [self](const std::filesystem::path& path) {
      if (!self) return;
      // The entries as they are once the file is chosen, for the worker to keep.
      PriceDiffSession* session = &self->session_;
      self->RunTask({kXlsxJob, "Fiyat farkı Excel raporu yazılıyor...",
                     [session, form = self->ReadForm(), path](std::stop_token) { session->ExportWorkbook(form, path); },
                     [self] {
                       if (!self) return;
                       // Just the labels are renewed: the entries are not written back, so what
                       // was typed during the export stays.
                       self->ShowLabels(self->session_.View());
                       self->app_.StoreChanged();
                     }});
    });
  });
}

void PriceDifferenceWindow::ExportPDF() {
  QPointer<PriceDifferenceWindow> self(this);
  PrepareExport(kPdfJob, &PriceDiffSession::PreparePdf, [self] {
    self->app_.SaveFileDialog(self->session_.ProposedPdfName(), ".pdf", [self](const std::filesystem::path& path) {
      if (!self) return;
      PriceDiffSession* session = &self->session_;
      // There is no closing step here: unlike the workbook, a PDF is followed neither by new
      // labels nor by StoreChanged.
      self->RunTask({kPdfJob,
                     "Fiyat farkı PDF raporu yazılıyor...",
                     [session, form = self->ReadForm(), path](std::stop_token) { session->ExportPdf(form, path); },
                     {}});
    });
  });
}

bool PriceDifferenceWindow::RunTask(WindowTask task) {
  // Every control of the window reaches the work the task is using.
  std::vector<QPointer<QWidget>> controls;
  // Buttons are searched for rather than listed, so a button added in Build is covered by itself.
  // They are held as QPointer, which turns null once Build or closing the window deletes them.
  for (QPushButton* b : findChildren<QPushButton*>()) controls.emplace_back(b);
  // The filter box is no push button, so the search above misses it, yet changing it would work on
  // the same session.
  if (fuel_) controls.emplace_back(fuel_);
  return RunWindowTask(app_, this, std::move(controls), std::move(task));
}

void PriceDifferenceWindow::GoToHakedis() {
  // The form is shown again even when the session says no, so a refusal becomes visible; the next
  // page opens only on a yes.
  PriceDiffForm form = ReadForm();
  const bool next = session_.NextStep(form, SharedPeriod());
  ShowState(form);
  if (next) app_.Open(Destination::Hakedis);
}

void PriceDifferenceWindow::ShowHistory() {
  // The callback runs in a posted step after the dialog closes, by which time this window may be
  // gone as well.
  QPointer<PriceDifferenceWindow> self(this);
  ShowPriceDiffHistory(app_, session_.Opening().file_id, [self](const store::PriceDiffHistoryItem& item) {
    if (self) self->LoadHistoryItem(item);
  });
}

void PriceDifferenceWindow::LoadHistoryItem(const store::PriceDiffHistoryItem& item) {
  // The session's file is fixed when the window is made, so a work of another file needs a new
  // window. With file 7 open, a work of file 9 closes this window and opens another; a work of
  // file 7, or one without a file, is loaded here.
  if (item.FileID > 0 && item.FileID != session_.Opening().file_id) {
    PageContext& app = app_;
    // The context and the item are put in locals first, because close() starts the end of this
    // window and nothing after it should lean on its members.
    const store::PriceDiffHistoryItem chosen = item;
    close();
    OpenPriceDiffWork(app, chosen);
    return;
  }
  // Has to precede Build, which takes the period and the fuel from the shared selection.
  FollowWork(app_.Selection(), item);
  Build();
  app_.Log("Geçmiş fiyat farkı çalışması yüklendi: " + item.PeriodLabel());
}

// Gathers what the window needs to know about the file and the contract, then makes, builds,
// places and shows it. Returns null when RequireFuelWork refuses.
PriceDifferenceWindow* OpenPriceDifferenceWindow(PageContext& app) {
  if (!app.RequireFuelWork("Fiyat farkı hesabı")) return nullptr;
  PriceDiffOpening opening;
  // Without an active file the opening keeps its defaults, and the header shows a dash for the
  // file.
  if (auto file = app.EnsureActiveFile()) {
    opening.file_id = file->ID;
    opening.read_only = !store::IsFileEditable(app.RecordStore(), file->ID);
    // Moved last, as the two lines above still read the file's ID.
    opening.file = std::move(file);
  }
  // Stands only when there is no active contract; otherwise the contract's own rate replaces it
  // below.
  opening.contract_vat_rate = core::DefaultKDVRate();
  if (auto contract = app.ActiveContract()) {
    opening.contract_id = contract->ID;
    opening.company_name = contract->CompanyName;
    opening.contract_vat_rate = contract->KDVRateDecimal();
  }
  // The window deletes itself when closed, so a caller that keeps the returned pointer must not
  // use it beyond that.
  auto* window = new PriceDifferenceWindow(app, std::move(opening));
  window->Build();
  PlaceSubWindow(window, app.MainWindow());
  window->show();
  return window;
}

}  // namespace zorvet::ui
