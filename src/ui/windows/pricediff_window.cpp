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
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/windows/price_fetch_flow.hpp"
#include "ui/windows/pricediff_history.hpp"

namespace zorvet::ui {

namespace {

constexpr const char* kXlsxJob = "Fiyat farkı Excel raporu";
constexpr const char* kPdfJob = "Fiyat farkı PDF raporu";

QLabel* Cell(const std::string& text, Qt::Alignment align) {
  auto* label = new QLabel(Q(text));
  label->setAlignment(align | Qt::AlignVCenter);
  label->setMinimumWidth(110);
  return label;
}

QLabel* NamedLabel(const QString& name, const QString& caption) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setAccessibleDescription(caption);
  return label;
}

void SetIfChanged(QLineEdit* entry, const std::string& text) {
  const QString shown = Q(text);
  if (entry->text() != shown) entry->setText(shown);
}

void ClearLayout(QVBoxLayout* box) {
  while (QLayoutItem* item = box->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

}  // namespace

PriceDifferenceWindow::PriceDifferenceWindow(PageContext& app, PriceDiffOpening opening)
    : QWidget(app.mainWindow(), Qt::Window),
      app_(app),
      session_(app.store(), app, app.clock(), std::move(opening), app.paths().HistoryReportDir,
               [&app](std::string_view s, std::string_view e, std::string_view f) {
                 return app.LoadPeriodPricesOffline(s, e, f);
               }) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("pricediff");
  setWindowTitle(Q(kPriceDiffTitle));
  setWindowIcon(ProgramIcon());
  const WindowSize size = fitSubWindowSize(app.platform(), 1280, 820);
  resize(static_cast<int>(size.width), static_cast<int>(size.height));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
}

PriceDifferenceWindow::~PriceDifferenceWindow() = default;

void PriceDifferenceWindow::build() {
  const PriceDiffForm typed = fuel_ ? readForm() : PriceDiffForm{};
  const PriceDiffForm form = session_.Start(typed, FuelFilter(app_), sharedPeriod());
  const Palette p = app_.Palette();
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  liters_.clear();
  diff_.clear();
  vat_.clear();
  total_.clear();

  fuel_ = new QComboBox;
  for (const std::string& option : FuelFilterOptions()) fuel_->addItem(Q(option));
  fuel_->setCurrentIndex(fuel_->findText(Q(form.FuelFilter)));
  nameControl(fuel_, "Yakıt Filtresi");
  firma_ = entryWith(form.Company);
  firma_->setPlaceholderText("Yüklenici firma adı");
  nameControl(firma_, "Yüklenici");
  b_ = entryWith(form.ContractPrice);
  nameControl(b_, "Sözleşme Fiyatı (B)");
  a1_ = entryWith(form.A1Net);
  nameControl(a1_, "A1 (KDV Hariç)");
  kdv_ = entryWith(form.VatRate);
  nameControl(kdv_, "KDV Oranı (%)");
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
      opening.File ? "Dosya: " + opening.File->FileNo + " (" + opening.File->Status + ")" : std::string("Dosya: -");
  const std::string period_line = "Dönem: " + PeriodStart(app_) + " - " + PeriodEnd(app_);

  QPushButton* calc = newButton("Hesapla", "confirm", [this] { calculate(); });
  setImportance(calc, 1);
  QPushButton* refresh = newButton("Tarih Aralıklarını Yenile", "viewRefresh", [this] { buildGroupRows(); });
  QPushButton* history = newButton("Geçmiş Çalışmalar", "search", [this] { showHistory(); });
  QPushButton* next = newButton("Sıradaki Adım: Hakediş", "confirm", [this] { goToHakedis(); });
  QPushButton* save = newButton("Çalışmayı Kaydet", "documentSave", [this] { saveWork(); });
  QPushButton* excel = newButton("Excel Raporu", "document", [this] { exportExcel(); });
  QPushButton* pdf = newButton("PDF Raporu", "document", [this] { exportPDF(); });
  if (session_.ReadOnly()) {
    for (QPushButton* b : {calc, save, excel, pdf}) b->setEnabled(false);
  }

  auto* content = new QScrollArea;
  content->setWidgetResizable(true);
  content->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* inner = new QWidget;
  auto* box = new QVBoxLayout(inner);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(windowHeader(p, "Fiyat Farkı Hesabı",
                              "F = (M × B) × [(A2 / A1) − 1]   •   A2 = EPDK güncel tutar / (1 + KDV)",
                              {Q(file_line), Q(period_line)}));

  auto* always = new QWidget;
  auto* abox = new QVBoxLayout(always);
  abox->setContentsMargins(0, 0, 0, 0);
  abox->addWidget(newAdaptiveGrid({field(p, "Yakıt Filtresi", fuel_), field(p, "Yüklenici", firma_)}, 2, 12, 300));
  abox->addWidget(layoutSpacer(8));
  abox->addWidget(dividerLine(p));
  abox->addWidget(layoutSpacer(8));
  // The buttons get the whole width; the save line sits on its own row below.
  auto* buttons_row = new QWidget;
  auto* brow = new QVBoxLayout(buttons_row);
  brow->setContentsMargins(0, 0, 0, 0);
  brow->addWidget(newWrapBox({calc, refresh, history, next, save, excel, pdf}));
  brow->addWidget(save_status_);
  abox->addWidget(buttons_row);
  QWidget* formula = formSection(
      p, "FORMÜL DEĞERLERİ", 3,
      {fieldWithHint(p, "Sözleşme Fiyatı (B)", "İhale birim fiyatı", b_),
       fieldWithHint(p, "A1 (KDV Hariç)", "İhale tarihi endeks fiyatı", a1_), field(p, "KDV Oranı (%)", kdv_)});
  auto* panel = new CollapsiblePanel(
      p, "Hesap Bilgileri", "Sözleşme fiyatı ve A1, satır bazında sözleşme ayarından okunur.", always, formula, false);
  auto* padded = new QWidget;
  auto* pbox = new QVBoxLayout(padded);
  pbox->setContentsMargins(Pad(), Pad(), Pad(), 0);
  pbox->addWidget(panel);
  box->addWidget(padded);

  rows_host_ = new QWidget;
  rows_box_ = new QVBoxLayout(rows_host_);
  rows_box_->setContentsMargins(0, 0, 0, 0);
  rows_box_->setSpacing(0);
  auto* rows_scroll = new QScrollArea;
  rows_scroll->setWidgetResizable(true);
  rows_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_scroll->setFrameShape(QFrame::NoFrame);
  rows_scroll->setWidget(rows_host_);
  rows_scroll->setMinimumHeight(220);
  auto* card_body = new QWidget;
  auto* cbox = new QVBoxLayout(card_body);
  cbox->setContentsMargins(0, 0, 0, 0);
  cbox->addWidget(row_status_);
  cbox->addWidget(rows_scroll, 1);
  auto* rows_card = new QWidget;
  auto* rcbox = new QVBoxLayout(rows_card);
  rcbox->setContentsMargins(Pad(), Pad(), Pad(), 0);
  rcbox->addWidget(panelCard(p, "Fiyat Farkı Satırları",
                             "Litre (M) alanlarını doldurun. Boş veya 0 litreli satırlar resmî çıktıya basılmaz.",
                             card_body));
  box->addWidget(rows_card, 1);

  auto* totals = new QWidget;
  auto* tbox = new QVBoxLayout(totals);
  tbox->setContentsMargins(Pad(), Pad(), Pad(), Pad());
  tbox->addWidget(totalsBar(p, total_label_));
  box->addWidget(totals);

  content->setWidget(inner);
  content_ = content;
  layout()->addWidget(content);
  shown_rows_build_ = -1;  // the rows card is new
  showState(form);

  QObject::connect(fuel_, &QComboBox::currentIndexChanged, this, [this] { changeFuel(); });
}

PriceDiffForm PriceDifferenceWindow::readForm() const {
  PriceDiffForm form;
  form.FuelFilter = fuel_->currentText().toStdString();
  form.Company = firma_->text().toStdString();
  form.ContractPrice = b_->text().toStdString();
  form.A1Net = a1_->text().toStdString();
  form.VatRate = kdv_->text().toStdString();
  form.Liters.reserve(liters_.size());
  for (QLineEdit* entry : liters_) form.Liters.push_back(entry->text().toStdString());
  return form;
}

PriceDiffPeriod PriceDifferenceWindow::sharedPeriod() const { return {PeriodStart(app_), PeriodEnd(app_)}; }

void PriceDifferenceWindow::showState(const PriceDiffForm& form) {
  const PriceDiffView view = session_.View();
  SetIfChanged(firma_, form.Company);
  SetIfChanged(b_, form.ContractPrice);
  SetIfChanged(a1_, form.A1Net);
  SetIfChanged(kdv_, form.VatRate);
  b_->setPlaceholderText(Q(view.ContractPricePlaceholder));
  a1_->setPlaceholderText(Q(view.A1Placeholder));
  if (view.RowsBuild != shown_rows_build_) {
    renderRows(form, view);
  } else {
    for (std::size_t i = 0; i < liters_.size() && i < form.Liters.size(); ++i) SetIfChanged(liters_[i], form.Liters[i]);
    for (std::size_t i = 0; i < diff_.size() && i < view.Rows.size(); ++i) {
      diff_[i]->setText(Q(view.Rows[i].PriceDiff));
      vat_[i]->setText(Q(view.Rows[i].VAT));
      total_[i]->setText(Q(view.Rows[i].Total));
    }
    rows_host_->update();
  }
  showLabels(view);
}

void PriceDifferenceWindow::renderRows(const PriceDiffForm& form, const PriceDiffView& view) {
  const Palette p = app_.Palette();
  ClearLayout(rows_box_);
  liters_.clear();
  diff_.clear();
  vat_.clear();
  total_.clear();
  QStringList titles;
  for (const std::string& t : PriceDiffSession::HeaderRow()) titles << Q(t);
  rows_box_->addWidget(tableHeaderRow(p, titles));
  for (std::size_t i = 0; i < view.Rows.size(); ++i) {
    const PriceDiffRowView& row = view.Rows[i];
    auto* entry = entryWith(i < form.Liters.size() ? form.Liters[i] : std::string());
    entry->setPlaceholderText("0");
    entry->setEnabled(!session_.ReadOnly());
    nameControl(entry, Q("Litre " + row.Key));
    entry->setMinimumWidth(120);
    liters_.push_back(entry);
    QLabel* diff = Cell(row.PriceDiff, Qt::AlignRight);
    QLabel* vat = Cell(row.VAT, Qt::AlignRight);
    QLabel* total = Cell(row.Total, Qt::AlignRight);
    diff_.push_back(diff);
    vat_.push_back(vat);
    total_.push_back(total);
    rows_box_->addWidget(
        tableDataRow(p,
                     {Cell(row.Cells[0], Qt::AlignLeft), Cell(row.Cells[1], Qt::AlignLeft),
                      Cell(row.Cells[2], Qt::AlignRight), Cell(row.Cells[3], Qt::AlignRight), entry, diff, vat, total},
                     i % 2 == 1));
  }
  if (view.Rows.empty()) rows_box_->addWidget(new QLabel(Q(kNoGroups)));
  rows_box_->addStretch(1);
  shown_rows_build_ = view.RowsBuild;
}

void PriceDifferenceWindow::showLabels(const PriceDiffView& view) {
  row_status_->setText(Q(view.RowStatus));
  save_status_->setText(Q(view.SaveStatus));
  total_label_->setText(Q(view.TotalText));
}

void PriceDifferenceWindow::changeFuel() {
  PriceDiffForm form = readForm();
  session_.ChangeFuel(form, sharedPeriod());
  showState(form);
}

void PriceDifferenceWindow::buildGroupRows() {
  PriceDiffForm form = readForm();
  session_.BuildRows(form, sharedPeriod());
  showState(form);
}

bool PriceDifferenceWindow::calculate() {
  PriceDiffForm form = readForm();
  const bool ok = session_.Calculate(form, sharedPeriod());
  showState(form);
  return ok;
}

void PriceDifferenceWindow::saveWork() {
  PriceDiffForm form = readForm();
  session_.Save(form, sharedPeriod());
  showState(form);
}

// The results are made ready (the rows of a moved period rebuilt, a first
// calculation saved) on the task's thread; the window reads its form before
// and shows what came after, then `then` runs when the document may follow.
void PriceDifferenceWindow::prepareExport(const char* job, Prepare prepare, std::function<void()> then) {
  auto form = std::make_shared<PriceDiffForm>(readForm());
  auto ready = std::make_shared<bool>(false);
  PriceDiffSession* session = &session_;
  QPointer<PriceDifferenceWindow> self(this);
  runTask({job, "Fiyat farkı hesaplanıyor...",
           [session, prepare, form, period = sharedPeriod(), ready](std::stop_token) {
             *ready = (session->*prepare)(*form, period);
           },
           [self, form, ready, then = std::move(then)] {
             if (!self) return;
             self->showState(*form);
             if (*ready) then();
           }});
}

void PriceDifferenceWindow::exportExcel() {
  QPointer<PriceDifferenceWindow> self(this);
  prepareExport(kXlsxJob, &PriceDiffSession::PrepareWorkbook, [self] {
    self->app_.saveFileDialog(self->session_.ProposedXlsxName(), ".xlsx", [self](const std::filesystem::path& path) {
      if (!self) return;
      // The entries as they are once the file is chosen, for the worker to keep.
      PriceDiffSession* session = &self->session_;
      self->runTask({kXlsxJob, "Fiyat farkı Excel raporu yazılıyor...",
                     [session, form = self->readForm(), path](std::stop_token) { session->ExportWorkbook(form, path); },
                     [self] {
                       if (!self) return;
                       self->showLabels(self->session_.View());
                       self->app_.StoreChanged();
                     }});
    });
  });
}

void PriceDifferenceWindow::exportPDF() {
  QPointer<PriceDifferenceWindow> self(this);
  prepareExport(kPdfJob, &PriceDiffSession::PreparePdf, [self] {
    self->app_.saveFileDialog(self->session_.ProposedPdfName(), ".pdf", [self](const std::filesystem::path& path) {
      if (!self) return;
      PriceDiffSession* session = &self->session_;
      self->runTask({kPdfJob, "Fiyat farkı PDF raporu yazılıyor...",
                     [session, form = self->readForm(), path](std::stop_token) { session->ExportPdf(form, path); },
                     {}});
    });
  });
}

void PriceDifferenceWindow::runTask(WindowTask task) {
  // Every control of the window reaches the work the task is using.
  std::vector<QPointer<QWidget>> controls;
  for (QPushButton* b : findChildren<QPushButton*>()) controls.emplace_back(b);
  if (fuel_) controls.emplace_back(fuel_);
  RunWindowTask(app_, this, std::move(controls), std::move(task));
}

void PriceDifferenceWindow::goToHakedis() {
  PriceDiffForm form = readForm();
  const bool next = session_.NextStep(form, sharedPeriod());
  showState(form);
  if (next) app_.Open(Destination::Hakedis);
}

void PriceDifferenceWindow::showHistory() {
  QPointer<PriceDifferenceWindow> self(this);
  ShowPriceDiffHistory(app_, session_.Opening().FileID, [self](const store::PriceDiffHistoryItem& item) {
    if (self) self->loadHistoryItem(item);
  });
}

void PriceDifferenceWindow::loadHistoryItem(const store::PriceDiffHistoryItem& item) {
  if (item.FileID > 0 && item.FileID != session_.Opening().FileID) {
    PageContext& app = app_;
    const store::PriceDiffHistoryItem chosen = item;
    close();
    OpenPriceDiffWork(app, chosen);
    return;
  }
  SetSharedPeriod(app_, item.StartDate, item.EndDate);
  SelectSharedFuel(app_, item.FuelFilter);
  build();
  app_.Log("Geçmiş fiyat farkı çalışması yüklendi: " + item.PeriodLabel());
}

PriceDifferenceWindow* OpenPriceDifferenceWindow(PageContext& app) {
  if (!app.requireFuelWork("Fiyat farkı hesabı")) return nullptr;
  PriceDiffOpening opening;
  if (auto file = app.EnsureActiveFile()) {
    opening.FileID = file->ID;
    opening.ReadOnly = !store::IsFileEditable(app.store(), file->ID);
    opening.File = std::move(file);
  }
  if (auto contract = app.ActiveContract()) {
    opening.ContractID = contract->ID;
    opening.CompanyName = contract->CompanyName;
  }
  opening.ContractKdvRate = currentKDVRate(app);
  auto* window = new PriceDifferenceWindow(app, std::move(opening));
  window->build();
  PlaceSubWindow(window, app.mainWindow());
  window->show();
  return window;
}

}  // namespace zorvet::ui
