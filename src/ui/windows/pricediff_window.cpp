#include "ui/windows/pricediff_window.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/paths.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/app.hpp"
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

PriceDifferenceWindow::PriceDifferenceWindow(App& app, PriceDiffOpening opening)
    : QWidget(app.mainWindow(), Qt::Window),
      app_(app),
      work_(app.store(), app, app.clock(), std::move(opening), app.paths().HistoryReportDir,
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
  work_.Reset(FuelFilter(app_));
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
  fuel_->setCurrentIndex(fuel_->findText(Q(work_.FuelFilter)));
  nameControl(fuel_, "Yakıt Filtresi");
  firma_ = entryWith(work_.Firma);
  firma_->setPlaceholderText("Yüklenici firma adı");
  nameControl(firma_, "Yüklenici");
  b_ = entryWith(std::string());
  nameControl(b_, "Sözleşme Fiyatı (B)");
  a1_ = entryWith(std::string());
  nameControl(a1_, "A1 (KDV Hariç)");
  kdv_ = entryWith(work_.KdvText);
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
  pushEntries();

  const PriceDiffOpening& opening = work_.Opening();
  const std::string file_line =
      opening.File ? "Dosya: " + opening.File->FileNo + " (" + opening.File->Status + ")" : std::string("Dosya: -");
  const std::string period_line = "Dönem: " + PeriodStart(app_) + " - " + PeriodEnd(app_);

  QPushButton* calc = newButton("Hesapla", "confirm", [this] {
    if (followSharedPeriod()) calculate(true);
  });
  setImportance(calc, 1);
  QPushButton* refresh = newButton("Tarih Aralıklarını Yenile", "viewRefresh", [this] { buildGroupRows(); });
  QPushButton* history = newButton("Geçmiş Çalışmalar", "search", [this] { showHistory(); });
  QPushButton* next = newButton("Sıradaki Adım: Hakediş", "confirm", [this] { goToHakedis(); });
  QPushButton* save = newButton("Çalışmayı Kaydet", "documentSave", [this] {
    if (followSharedPeriod()) saveWork(false, kStatusDraft);
  });
  QPushButton* excel = newButton("Excel Raporu", "document", [this] { exportExcel(); });
  QPushButton* pdf = newButton("PDF Raporu", "document", [this] { exportPDF(); });
  if (work_.ReadOnly()) {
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
  refreshLabels();

  QObject::connect(fuel_, &QComboBox::currentIndexChanged, this, [this] {
    pull();
    work_.LoadFuelSettings();
    pushEntries();
    buildGroupRows();
  });
}

void PriceDifferenceWindow::pull() {
  if (!fuel_) return;
  work_.FuelFilter = fuel_->currentText().toStdString();
  work_.Firma = firma_->text().toStdString();
  work_.BText = b_->text().toStdString();
  work_.A1Text = a1_->text().toStdString();
  work_.KdvText = kdv_->text().toStdString();
  for (std::size_t i = 0; i < liters_.size() && i < work_.Liters.size(); ++i) {
    work_.Liters[i] = liters_[i]->text().toStdString();
  }
}

void PriceDifferenceWindow::pushEntries() {
  firma_->setText(Q(work_.Firma));
  b_->setText(Q(work_.BText));
  b_->setPlaceholderText(Q(work_.BPlaceholder));
  a1_->setText(Q(work_.A1Text));
  a1_->setPlaceholderText(Q(work_.A1Placeholder));
  for (std::size_t i = 0; i < liters_.size() && i < work_.Liters.size(); ++i) liters_[i]->setText(Q(work_.Liters[i]));
}

void PriceDifferenceWindow::renderRows() {
  const Palette p = app_.Palette();
  ClearLayout(rows_box_);
  liters_.clear();
  diff_.clear();
  vat_.clear();
  total_.clear();
  QStringList titles;
  for (const std::string& t : PriceDiffWork::HeaderRow()) titles << Q(t);
  rows_box_->addWidget(tableHeaderRow(p, titles));
  const auto& groups = work_.Groups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::vector<std::string> cells = work_.GroupCells(i);
    auto* entry = entryWith(work_.Liters[i]);
    entry->setPlaceholderText("0");
    entry->setEnabled(!work_.ReadOnly());
    nameControl(entry, Q("Litre " + groups[i].Key()));
    entry->setMinimumWidth(120);
    liters_.push_back(entry);
    QLabel* diff = Cell(work_.ResultText(i, ResultField::PriceDiff), Qt::AlignRight);
    QLabel* vat = Cell(work_.ResultText(i, ResultField::VAT), Qt::AlignRight);
    QLabel* total = Cell(work_.ResultText(i, ResultField::Total), Qt::AlignRight);
    diff_.push_back(diff);
    vat_.push_back(vat);
    total_.push_back(total);
    rows_box_->addWidget(
        tableDataRow(p,
                     {Cell(cells[0], Qt::AlignLeft), Cell(cells[1], Qt::AlignLeft), Cell(cells[2], Qt::AlignRight),
                      Cell(cells[3], Qt::AlignRight), entry, diff, vat, total},
                     i % 2 == 1));
  }
  if (groups.empty()) rows_box_->addWidget(new QLabel(Q(kNoGroups)));
  rows_box_->addStretch(1);
}

void PriceDifferenceWindow::refreshLabels() {
  row_status_->setText(Q(work_.RowStatus()));
  save_status_->setText(Q(work_.SaveStatus()));
  total_label_->setText(Q(work_.TotalText()));
}

void PriceDifferenceWindow::refreshResultColumns() {
  for (std::size_t i = 0; i < diff_.size(); ++i) {
    diff_[i]->setText(Q(work_.ResultText(i, ResultField::PriceDiff)));
    vat_[i]->setText(Q(work_.ResultText(i, ResultField::VAT)));
    total_[i]->setText(Q(work_.ResultText(i, ResultField::Total)));
  }
  rows_host_->update();
}

void PriceDifferenceWindow::buildGroupRows() {
  pull();
  work_.BuildGroupRows(PeriodStart(app_), PeriodEnd(app_));
  renderRows();
  refreshLabels();
}

void PriceDifferenceWindow::restoreDraft() {
  pull();
  work_.RestoreDraft();
  pushEntries();
  refreshResultColumns();
  refreshLabels();
}

bool PriceDifferenceWindow::followSharedPeriod() {
  pull();
  if (!work_.PeriodDiffers(PeriodStart(app_), PeriodEnd(app_))) return true;
  work_.FollowSharedPeriod(PeriodStart(app_), PeriodEnd(app_));
  work_.RestoreDraft();
  renderRows();
  pushEntries();
  refreshLabels();
  return false;
}

bool PriceDifferenceWindow::calculate(bool save) {
  pull();
  const bool ok = work_.Calculate(save);
  refreshResultColumns();
  refreshLabels();
  return ok;
}

bool PriceDifferenceWindow::saveWork(bool silent, std::string_view status) {
  pull();
  const bool ok = work_.SaveWork(silent, status);
  refreshLabels();
  return ok;
}

// The period the window follows, with its results computed and shown.
bool PriceDifferenceWindow::readyForExport() {
  if (!followSharedPeriod()) return false;
  const bool ready = work_.EnsureResults();
  refreshResultColumns();
  refreshLabels();
  return ready;
}

void PriceDifferenceWindow::exportExcel() {
  if (work_.ReadOnly()) {
    app_.ShowWarning("Kilitli dosyada yeni rapor oluşturulamaz. Mevcut rapor arşivden açılabilir.");
    return;
  }
  if (!readyForExport()) return;
  QPointer<PriceDifferenceWindow> self(this);
  app_.saveFileDialog(work_.ProposedXlsxName(), ".xlsx", [self](const std::filesystem::path& path) {
    if (!self) return;
    self->pull();
    PriceDiffWork* work = &self->work_;
    self->runTask({"Fiyat farkı Excel raporu", "Fiyat farkı Excel raporu yazılıyor...",
                   [work, path](std::stop_token) { work->ExportWorkbook(path); },
                   [self] {
                     if (!self) return;
                     self->refreshLabels();
                     self->app_.StoreChanged();
                   }});
  });
}

void PriceDifferenceWindow::exportPDF() {
  if (!readyForExport()) return;
  QPointer<PriceDifferenceWindow> self(this);
  app_.saveFileDialog(work_.ProposedPdfName(), ".pdf", [self](const std::filesystem::path& path) {
    if (!self) return;
    self->pull();
    PriceDiffWork* work = &self->work_;
    self->runTask({"Fiyat farkı PDF raporu", "Fiyat farkı PDF raporu yazılıyor...",
                   [work, path](std::stop_token) { work->ExportPdf(path); }, {}});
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
  if (!followSharedPeriod()) return;
  if (!work_.ReadOnly()) saveWork(false, kStatusCalculated);
  app_.Open(Destination::Hakedis);
}

void PriceDifferenceWindow::showHistory() {
  QPointer<PriceDifferenceWindow> self(this);
  ShowPriceDiffHistory(app_, work_.Opening().FileID, [self](const store::PriceDiffHistoryItem& item) {
    if (self) self->loadHistoryItem(item);
  });
}

void PriceDifferenceWindow::loadHistoryItem(const store::PriceDiffHistoryItem& item) {
  if (item.FileID > 0 && item.FileID != work_.Opening().FileID) {
    App& app = app_;
    const store::PriceDiffHistoryItem chosen = item;
    close();
    OpenPriceDiffWork(app, chosen);
    return;
  }
  SetSharedPeriod(app_, item.StartDate, item.EndDate);
  SelectSharedFuel(app_, item.FuelFilter);
  build();
  buildGroupRows();
  restoreDraft();
  app_.Log("Geçmiş fiyat farkı çalışması yüklendi: " + item.PeriodLabel());
}

PriceDifferenceWindow* OpenPriceDifferenceWindow(App& app) {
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
  window->buildGroupRows();
  window->restoreDraft();
  PlaceSubWindow(window, app.mainWindow());
  window->show();
  return window;
}

}  // namespace zorvet::ui
