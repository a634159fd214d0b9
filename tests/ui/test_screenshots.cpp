// Pictures for people: every page and window, light and dark, at 1366 x 768,
// grabbed into <build>/screenshots/<name>-<theme>.png. Nothing is compared;
// a shot fails only when its page cannot be built.
//
// To add a page: append a row to Shots() below. The builder gets a fresh App
// (fixed clock, scripted dialogs, the theme already installed) and returns
// the widget to grab: usually the main window after opening the page through
// its key, or the page's own top-level window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "store/contracts.hpp"
#include "store/db.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/work_items.hpp"
#include "store/workfiles.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_repair.hpp"
#include "store/store_fixture.hpp"
#include "ui/screens/history/chain_dialogs.hpp"
#include "ui/screens/contracts/contracts_screen.hpp"
#include "ui/screens/files/file_lookup.hpp"
#include "ui/screens/files/files_screen.hpp"
#include "ui/screens/open_by_number/open_by_number.hpp"
#include "ui/screens/history/history_screen.hpp"
#include "ui/screens/history/backup_logic.hpp"
#include "ui/screens/history/backup_restore.hpp"
#include "ui/screens/contracts/contracts_screen.hpp"
#include "store/db.hpp"
#include "ui/screens/history/calendar_tab.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/dashboard/dashboard_screen.hpp"
#include "ui/screens/drafts/drafts_screen.hpp"
#include "ui/screens/workflow/workflow_screen.hpp"
#include "ui/screens/newwork/newwork_screen.hpp"
#include "ui/screens/settings/settings_screen.hpp"
#include "ui/shell/calendar.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/theme_apply.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_place.hpp"
#include "store/contracts.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/support/hakedis_rows.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/windows/pricediff_history.hpp"
#include "ui/windows/pricediff_rows_model.hpp"
#include "ui/windows/pricediff_window.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "store/contracts.hpp"
#include "store/work_items.hpp"

namespace zorvet::ui {
namespace {

using Builder = std::function<QWidget*(testing::AppFixture&)>;

// One picture to take. The name goes into the PNG's file name and, with hyphens turned to
// underscores, into the test's name, so it must stay unique after that change and use only
// letters, digits and hyphens. The builder runs against a fixture made for that one picture, so
// rows can't affect each other through the store.
struct Shot {
  const char* name;
  Builder build;
  bool window_size = true;  // resized to 1366 x 768; false: the widget's own size (dialogs)
};

// Opens the page through the page context, as a navigation would. The window returned belongs to
// the shell, which is why RendersThePage compares against it and doesn't close it.
QWidget* MainWindowOn(testing::AppFixture& f, Destination where) {
  f.Shell().Context().Open(where);
  return f.Shell().Context().MainWindow();
}

// A dialog opened over the main window with the program's own Qt dialogs, so
// the picture shows the real buttons.
QWidget* OpenDialog(testing::AppFixture& f, const std::function<void(Dialogs&)>& open) {
  // Static because the dialog is still on screen when this function returns, and the object that
  // opened it must not be gone by then. Dialog shots in the same process share this one instance.
  static QtDialogs real;
  // The main window is shown first so that the dialog opens over a visible parent.
  f.Shell().Context().MainWindow()->show();
  open(real);
  // The callback hands back no widget, so the dialog is looked up among the application's
  // top-level windows. This works only when the callback returns while its dialog is still open.
  // With several visible dialogs the last one in the list wins; with none the result is null and
  // the test fails on it.
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible()) found = w;
  }
  return found;
}

// Every shared component on one page, as the pages use them.
QWidget* ComponentGallery(PageContext& app) {
  // The page is built from literal texts and reads nothing from the store, so it changes only when
  // a shared component changes. The palette is taken once, and the components that take one are
  // handed this same palette.
  const Palette p = app.Palette();
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(14);

  std::vector<QWidget*> kpis = {
      KpiCard(p, "Aktif sözleşme", "document", KpiValue(p, "12"), "kayıtlı iş"),
      KpiCard(p, "Açık dosya", "folderOpen", KpiValue(p, "4"), "bu yıl"),
      KpiCard(p, "Taslak", "history", KpiValue(p, "3"), "bekleyen hakediş"),
      KpiCard(p, "Bu ay ödenecek", "checked", KpiValue(p, "184.250,00"), "TL, KDV dahil"),
      KpiCard(p, "Fiyat kaydı", "list", KpiValue(p, "1.096"), "EPDK günlük fiyat"),
  };
  box->addWidget(MetricGrid(kpis));

  // One pill for each tone number from 0 to 4, so a tone that is hard to read in either theme
  // shows up side by side with the others.
  auto* pills = new QWidget;
  auto* pl = new QHBoxLayout(pills);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(StatusPill(p, "Kesinleşti", 1));
  pl->addWidget(StatusPill(p, "Taslak", 2));
  pl->addWidget(StatusPill(p, "Hata", 3));
  pl->addWidget(StatusPill(p, "Devam Ediyor", 4));
  pl->addWidget(StatusPill(p, "Arşiv", 0));
  pl->addStretch(1);
  auto* steps = new QWidget;
  auto* sl = new QHBoxLayout(steps);
  sl->setContentsMargins(0, 0, 0, 0);
  // The chips cover the states "done", "current" and "next". Equal stretch factors share the row's
  // width evenly, and the empty callbacks make a tap do nothing.
  sl->addWidget(StepChip(p, "1. Sözleşme", "done", [] {}), 1);
  sl->addWidget(StepChip(p, "2. Fiyatlar", "done", [] {}), 1);
  sl->addWidget(StepChip(p, "3. Hakediş", "current", [] {}), 1);
  sl->addWidget(StepChip(p, "4. Arşiv", "next", [] {}), 1);
  auto* status_body = new QWidget;
  auto* sb = new QVBoxLayout(status_body);
  sb->setContentsMargins(0, 0, 0, 0);
  sb->addWidget(pills);
  sb->addWidget(steps);
  sb->addWidget(
      NumberedStep(p, "1", "Dönemi seçin", "Başlangıç ve bitiş tarihini girin; fiyatlar dönem için yüklenir."));
  sb->addWidget(WarningNote(p, "Bu dönem için kayıtlı EPDK fiyatı bulunamadı; önce fiyatları sorgulayın."));
  sb->addStretch(1);

  // The two date entries are made before the field list because DateField takes an existing entry
  // and wraps it, unlike FieldWithHint, which gets its entry inline.
  auto* start = EntryWith("01.03.2026");
  auto* end = EntryWith("31.03.2026");
  std::vector<QWidget*> fields = {
      FieldWithHint(p, "Firma Adı", "", EntryWith("Vexal Akaryakıt Ltd. Şti.")),
      FieldWithHint(p, "Sözleşme No", "Örn: 2026/15", EntryWith("2026/7")),
      FieldWithHint(p, "KDV Oranı (%)", "", EntryWith("20")),
      DateField(app, "Başlangıç Tarihi", start),
      DateField(app, "Bitiş Tarihi", end),
      FieldWithHint(p, "Sözleşme Bedeli", "Örn: 1.250.000,00", EntryWith("")),
  };
  auto* form_body = new QWidget;
  auto* fb = new QVBoxLayout(form_body);
  fb->setContentsMargins(0, 0, 0, 0);
  fb->addWidget(TitledFormGrid(p, "SÖZLEŞME BİLGİLERİ", 3, fields));
  fb->addWidget(ActionBar({PrimaryButton("Kaydet", "documentSave", [] {}), NewButton("Yeni", "contentAdd", [] {}),
                           NewButton("Yenile", "viewRefresh", [] {}), NewButton("Klasörü Aç", "folderOpen", [] {}), [] {
                             // The delete button needs a second call to set its importance, which
                             // doesn't fit into an initializer list. The lambda is called on the
                             // spot and yields the finished button as the last item of the bar.
                             auto* b = NewButton("Sil", "delete", [] {});
                             SetImportance(b, 3);
                             return b;
                           }()}));
  std::vector<QWidget*> cards = {PanelCard(p, "Durum ve adımlar", "Rozetler, adımlar ve uyarılar", status_body),
                                 PanelCard(p, "Sözleşme formu", "", form_body)};
  box->addWidget(FormGrid(cards, 2));

  auto* table =
      new DataTable({"Dosya No", "Firma", "Dönem", "Durum", "Kilitli", "Toplam"}, {90, 220, 190, 110, 70, 120});
  // Tones are chosen by column position, counted from 0 in the header list: 3 is "Durum" and 4 is
  // "Kilitli". Moving or inserting a column means changing these numbers too; the other columns
  // get tone 0.
  table->column_tone = [](int column, const std::string& text) {
    if (column == 3) return StatusWordImportance(text);
    if (column == 4) return LockWordImportance(text);
    return 0;
  };
  table->SetRows(
      {{"2026/1", "Vexal Akaryakıt Ltd. Şti.", "01.01.2026 - 31.01.2026", "Kesinleşti", "Evet", "125.400,00"},
       {"2026/2", "Dolmira Petrol A.Ş.", "01.02.2026 - 28.02.2026", "Devam Ediyor", "Hayır", "98.112,35"},
       {"2026/3", "Yıldız Temizlik", "01.03.2026 - 31.03.2026", "Hata", "", "-"},
       {"2026/4", "Kuzey Yapı", "-", "Taslak", "Hayır", "0,00"}});
  box->addWidget(PanelCard(p, "Dosyalar", "Durum ve kilit sütunları tonlarıyla", table->Fill(180)));
  // No rows are ever set on this table, so the picture shows the text for an empty list inside the
  // collapsible panel.
  auto* empty = new DataTable({"Tarih", "Yakıt", "Fiyat"}, {120, 260, 100});
  empty->SetEmptyText("Bu dönem için fiyat kaydı yok.");
  auto* header = new QLabel("Son sorgu: 01.03.2026 09:05");
  box->addWidget(new CollapsiblePanel(p, "Fiyat geçmişi", "Açılır kart: başlık her zaman görünür", header,
                                      empty->Fill(140), true));
  box->addStretch(1);
  return page;
}

// A list page: a filling table with tones, a selected row, and an empty one.
QWidget* TablePageOn(testing::AppFixture& f) {
  const Palette p = f.Shell().Context().Palette();
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(12);
  box->addWidget(ActionBar({PrimaryButton("Yeni Dosya", "contentAdd", [] {}), NewButton("Yenile", "viewRefresh", [] {}),
                            NewButton("Ara", "search", [] {}), NewButton("Dışa Aktar", "download", [] {})}));
  auto* table =
      new DataTable({"Dosya No", "Firma", "İş", "Durum", "Kilitli", "Son İşlem"}, {90, 220, 260, 120, 70, 150});
  // Same column positions as in the gallery's table: 3 holds the status word and 4 the lock word,
  // so these numbers must follow the header list above.
  table->column_tone = [](int column, const std::string& text) {
    if (column == 3) return StatusWordImportance(text);
    if (column == 4) return LockWordImportance(text);
    return 0;
  };
  const char* firms[] = {"Vexal Akaryakıt Ltd. Şti.", "Dolmira Petrol A.Ş.", "Yıldız Temizlik", "Kuzey Yapı"};
  const char* states[] = {"Aktif", "Kesinleşti", "Devam Ediyor", "Taslak", "Hata", "İptal"};
  std::vector<TableRow> rows;
  // Forty rows, enough to make the table scroll in its panel, with texts picked by remainders. For
  // i = 7 the row is "2026/8", firm 3 "Kuzey Yapı", state 1 "Kesinleşti", not locked, at
  // "2026-03-08 10:17". The day stays between 1 and 9, so the fixed "0" before it always gives a
  // two-digit day.
  for (int i = 0; i < 40; ++i) {
    rows.push_back({"2026/" + std::to_string(i + 1), firms[i % 4], i % 2 ? "Araç akaryakıt alımı" : "Jeneratör yakıtı",
                    states[i % 6], i % 5 == 0 ? "Evet" : "Hayır",
                    "2026-03-0" + std::to_string(i % 9 + 1) + " 10:1" + std::to_string(i % 10)});
  }
  table->SetRows(std::move(rows));
  // The selection is made after the rows are set, since there is nothing to select before that.
  table->SelectRow(2);
  // Stretch 3 here against 1 for the events panel below shares the spare height three to one.
  box->addWidget(PanelCard(p, "Dosyalar", "Kayıtlı iş dosyaları", table->Fill(220)), 3);
  auto* empty = new DataTable({"Tarih", "Olay", "Açıklama"}, {120, 200, 400});
  empty->SetEmptyText("Bu dosya için kayıtlı olay yok.");
  box->addWidget(PanelCard(p, "Dosya Olayları", "", empty->Fill(140)), 1);
  f.Shell().Frame()->SetContentFixed(Destination::Files, "Dosyalar", page);
  return f.Shell().Context().MainWindow();
}

// The gallery has no destination of its own, so it borrows the dashboard's place in the frame
// under another title. The dashboard screen itself is not opened.
QWidget* GalleryOn(testing::AppFixture& f) {
  f.Shell().Frame()->SetContent(Destination::Dashboard, "Bileşenler", ComponentGallery(f.Shell()));
  return f.Shell().Context().MainWindow();
}

// Builds a separate top-level window from the shared calculation components, with no calculation
// behind it. As it is not the main window, RendersThePage resizes it to the full picture size and
// closes it after the grab.
QWidget* CalculationRows(testing::AppFixture& f) {
  const Palette p = f.Shell().Context().Palette();
  auto* win = new QWidget(nullptr, Qt::Window);
  // The window has no parent to delete it, so closing it at the end of the test is what frees it.
  win->setAttribute(Qt::WA_DeleteOnClose);
  auto* box = new QVBoxLayout(win);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(WindowHeader(p, "Fiyat Farkı Hesabı", "EPDK endeksli akaryakıt fiyat farkı",
                              {"Dosya: 2026/3", "Dönem: 01.03.2026 - 31.03.2026", ""}));
  auto* body = new QWidget;
  auto* bb = new QVBoxLayout(body);
  bb->setContentsMargins(16, 16, 16, 16);
  bb->setSpacing(0);
  bb->addWidget(TableHeaderRow(p, {"Yakıt", "Miktar (L)", "B (TL)", "A1 (TL)", "Fark (TL)"}));
  // The figures are literals but agree with each other: 12.500 x (43,10 - 41,25) = 23.125,00, then
  // 3.680,00 and 25.200,00, which add up to 52.005,00. With 20 percent VAT that makes the
  // 62.406,00 in the bar below. Change a row and both totals must be changed by hand.
  const char* rows[][5] = {{"Motorin", "12.500", "41,25000", "43,10000", "23.125,00"},
                           {"Kurşunsuz Benzin 95", "3.200", "42,90000", "44,05000", "3.680,00"},
                           {"Motorin", "8.000", "41,25000", "44,40000", "25.200,00"}};
  // Flips after each row, so the second of the three rows gets the alternate look.
  bool alt = false;
  for (const auto& r : rows) {
    std::vector<QWidget*> cells;
    for (const char* c : r) cells.push_back(new QLabel(QString::fromUtf8(c)));
    bb->addWidget(TableDataRow(p, cells, alt));
    alt = !alt;
  }
  bb->addSpacing(10);
  bb->addWidget(TotalsRow(p, {StrongText(p, "Toplam", 12), new QLabel(""), new QLabel(""), new QLabel(""),
                              StrongText(p, "52.005,00", 12)}));
  bb->addSpacing(10);
  bb->addWidget(TotalsBar(p, AccentText(p, "KDV dahil ödenecek fiyat farkı: 62.406,00 TL", true, 13)));
  bb->addStretch(1);
  box->addWidget(body, 1);
  return win;
}

// A few companies and works, one of them active, for the management pages.
int64_t SeedWorks(testing::AppFixture& f, bool fuel_active) {
  // Adds four works of three companies and returns the ID of the one made active. Later seeding
  // steps build on these literals: SeedDesk finds works by their names, and ContractsOn selects by
  // row position.
  store::Store& s = f.RecordStore();
  (void)store::UpsertCompany(s, {0, "Vexal Akaryakıt Ltd. Şti.", "1234567890", "Çankaya / Ankara", "0312 555 48 20",
                                 "info@vexal.com.tr", "Ayşe Demir", ""});
  using testing::ContractBuilder;
  // The company name is the same text as in the company record saved just above, which carries the
  // tax number, address and contact.
  int64_t fuel = ContractBuilder()
                     .Company("Vexal Akaryakıt Ltd. Şti.")
                     .Work("2026 Yılı Akaryakıt Alımı İşi")
                     .Number("2026/15")
                     .Fuel()
                     .VATRate("0.2")
                     .Status("Aktif")
                     .Add(s);
  // The construction work, which becomes the active one when the caller doesn't ask for the fuel
  // work.
  int64_t build = ContractBuilder()
                      .Company("Kuzey Yapı A.Ş.")
                      .Work("Hizmet Binası Onarımı")
                      .Number("2026/22")
                      .Type("Yapım İşi")
                      .VATRate("0.2")
                      .Status("Aktif")
                      .Add(s);
  // Added without a contract number and with a rate of 18.5 percent, so that the lists also show a
  // work with no number given and a VAT rate that isn't whole.
  ContractBuilder()
      .Company("Kuzey Yapı A.Ş.")
      .Work("Bahçe Düzenlemesi")
      .Type("Bakım / Onarım")
      .VATRate("0.185")
      .Status("Aktif")
      .Add(s);
  ContractBuilder()
      .Company("Yıldız Temizlik")
      .Work("Temizlik Hizmeti")
      .Number("2026/8")
      .Type("Hizmet Alımı")
      .VATRate("0.2")
      .Status("Aktif")
      .Add(s);
  // Only the chosen work gets a work file here. The file must exist before it can be made active,
  // so a failed creation leaves the active file unset. SeedFiles and SeedDesk create the files of
  // the remaining works themselves.
  int64_t active = fuel_active ? fuel : build;
  if (auto file = store::EnsureFileForContract(s, active, 0); file.ok()) (void)store::SetActiveFile(s, file->ID);
  // The details go to the same contract that was made active: a single fuel item for the fuel
  // work, or three priced work items for the construction work. The contract page therefore has
  // something to list in both cases.
  if (fuel_active) {
    (void)store::UpsertContractFuelItem(s,
                                        {0, fuel, "Motorin", "Litre", "49,90000", "48,05000", "Motorin", 2, true, ""});
  } else {
    (void)store::ReplaceContractWorkItems(s, build,
                                          {{0, 0, "Y.16.050/03", "Kazı", "m³", "845,75", "1.250,00"},
                                           {0, 0, "Y.21.001/01", "Beton Dökümü", "m³", "2.310,00", "320,00"},
                                           {0, 0, "", "İskele Kurulumu", "m²", "145,50", "600,00"}});
  }
  // SeedDesk uses this ID to leave out the work that already has its file.
  return active;
}

// The flag decides both which work is active and which row is selected. The row numbers are
// positions in the registry table, so adding or removing a work in SeedWorks can move the
// selection to another contract.
QWidget* ContractsOn(testing::AppFixture& f, bool fuel_active) {
  SeedWorks(f, fuel_active);
  ContractsScreen* page = ShowContractsScreen(f.Shell());
  page->RegistryTable()->SelectRow(fuel_active ? 4 : 2);
  return f.Shell().Context().MainWindow();
}

// The whole page, below the fold too: the page widget at its laid-out height.
QWidget* WholePage(testing::AppFixture& f, const std::function<void()>& show) {
  // The callback is one of the other builders, run for its effect; the main window it returns is
  // not used. The page is asked for from the frame at the end, because the builder is what puts it
  // there.
  show();
  f.Drain();  // a page read beside the UI thread is put in place once read
  // The page takes its width from the window, so the window gets its final size and is shown
  // before the page is handed out.
  f.Shell().Context().MainWindow()->resize(1366, 768);
  f.Shell().Context().MainWindow()->show();
  // Table rows that use this function set window_size to false. Otherwise RendersThePage would
  // squeeze the page itself to a height of 768 and cut off what this picture is for.
  return f.Shell().Frame()->CurrentPage();
}

// Every seeded work numbered; one locked, one reopened, the fuel work's file
// typed into the lookup card.
void SeedFiles(testing::AppFixture& f) {
  // Starts from the fuel work as the active one, then gives the listed contracts a file each. A
  // contract whose file can't be created is left out of the ID list, so positions in that list
  // need not match positions in the contract list.
  SeedWorks(f, true);
  store::Store& s = f.RecordStore();
  auto contracts = store::ListContracts(s, 0, "");
  // Without the contract list the seeding stops quietly, and the picture shows only what SeedWorks
  // stored.
  if (!contracts.ok()) return;
  std::vector<int64_t> ids;
  for (const auto& c : *contracts) {
    if (auto file = store::EnsureFileForContract(s, c.ID, 0); file.ok()) ids.push_back(file->ID);
  }
  // Positions 0 to 2 are used below, so three files are the minimum. File 0 records progress, file
  // 1 stays locked, and file 2 is locked first and then opened for a revision, in that order. With
  // fewer files none of these states is set.
  if (ids.size() < 3) return;
  (void)store::LockFile(s, ids[1]);
  (void)store::LockFile(s, ids[2]);
  (void)store::OpenRevision(s, ids[2]);
  (void)store::UpdateFileProgress(s, ids[0], "hakedis", "2", "Hakediş kaydedildi", "");
}

// Looks up the card by its object name as a plain widget and then checks its real type. A null
// page, a missing card or a widget of another type leaves everything as it is, so a renamed card
// shows up as an empty entry in the picture and not as a failure.
void TypeLookupCode(QWidget* page, const char* code) {
  QWidget* found = page ? page->findChild<QWidget*>(QStringLiteral("fileLookupCard")) : nullptr;
  if (auto* card = dynamic_cast<FileLookupCard*>(found)) card->CodeEntry()->setText(code);
}

// The store is filled before the screen is shown, so the first read of the page already finds the
// files. The lookup code and the selected row are then set on the page itself.
QWidget* FilesOn(testing::AppFixture& f) {
  SeedFiles(f);
  FilesScreen* page = ShowFilesScreen(f.Shell());
  TypeLookupCode(page, "1");
  page->Table()->SelectRow(1);
  return f.Shell().Context().MainWindow();
}

// The works and the administration's name are stored before the page is opened; the form's own
// values are typed in afterwards and never saved here.
QWidget* NewWorkOn(testing::AppFixture& f) {
  SeedWorks(f, true);
  (void)store::SaveAppSetting(f.RecordStore(), "idare_name", "Karayolları 4. Bölge Müdürlüğü");
  NewWorkScreen* page = ShowNewWorkScreen(f.Shell());
  // Fields are found by object name. A name that matches no line edit is skipped, so a renamed
  // field appears empty in the picture while the test still passes.
  auto set = [page](const char* name, const char* text) {
    if (auto* e = page->findChild<QLineEdit*>(name)) e->setText(QString::fromUtf8(text));
  };
  set("CompanyName", "Dolmira Petrol A.Ş.");
  set("CompanyTaxNo", "9876543210");
  set("WorkName", "2026 Yılı Jeneratör Yakıtı Alımı");
  set("ContractNo", "2026/31");
  set("ContractDate", "02.03.2026");
  set("ContractAmount", "4.750.000,00");
  return f.Shell().Context().MainWindow();
}

// The settings are stored before the screen is opened, so that its fields come up filled from the
// store with no typing on the page.
QWidget* SettingsOn(testing::AppFixture& f) {
  (void)store::SaveAppSetting(f.RecordStore(), "prepared_by", "Mehmet Kaya");
  (void)store::SaveAppSetting(f.RecordStore(), "spending_officer", "Zeynep Arslan");
  (void)store::SaveAppSetting(f.RecordStore(), "idare_name", "Karayolları 4. Bölge Müdürlüğü");
  (void)store::SaveAppSetting(f.RecordStore(), "report_place", "Ankara");
  ShowSettingsScreen(f.Shell());
  return f.Shell().Context().MainWindow();
}

// A fuel contract "2026/7" of the work with its work file, made active.
store::WorkFile ActiveFuelWork(testing::AppFixture& f, const char* work) {
  // The returned file carries both its own ID and the contract's, which TabsHistoryData needs for
  // its SQL.
  return f.ActivateWork(
      testing::ContractBuilder().Number("2026/7").Work(work).Company("Vexal Akaryakıt Ltd. Şti.").Fuel());
}

// A fuel contract with its active work file, the diesel setting, and a
// fetched March of both fuels in the price cache.
void FuelWorkWithPrices(testing::AppFixture& f) {
  // Shared by the price screen and the price difference window. It leaves the price page open with
  // March 2026 as its period, so both callers go on from the same prices and dates.
  ActiveFuelWork(f, "Akaryakıt Alımı");
  (void)store::SaveFuelSetting(f.RecordStore(), "Motorin", core::Decimal(40), core::Decimal(35));
  (void)store::SaveFuelSetting(f.RecordStore(), "Kurşunsuz Benzin 95 Oktan", core::Decimal(42), core::Decimal(37));
  // Two fuels on each of 31 days give 62 records, the count that EpdkScreenOn writes into its
  // status line.
  std::vector<core::FuelPrice> prices;
  for (int day = 1; day <= 31; ++day) {
    for (const char* fuel : {"Motorin", "Kurşunsuz Benzin 95 Oktan"}) {
      core::FuelPrice p;
      p.Tarih = {2026, 3, day};
      p.YakitTipi = fuel;
      p.Birim = "TL/LT";
      // Each fuel has price steps within the month. Diesel costs 48.5 through day 11, 49.12 from
      // day 12 and 50.3 from day 24; petrol costs 51.06 through day 17 and 52.4 after that. On day
      // 12, for example, the records are 49.12 and 51.06.
      const bool diesel = std::string_view(fuel) == "Motorin";
      // The parsed value is taken without a check, so the literals must be valid decimals with a
      // point, not a comma.
      p.Fiyat = *core::Decimal::Parse(diesel ? (day < 12   ? "48.5"
                                                : day < 24 ? "49.12"
                                                           : "50.3")
                                             : (day < 18 ? "51.06" : "52.4"));
      p.Kaynak = "EPDK";
      prices.push_back(p);
    }
  }
  // The prices go into the context before the page opens, so it starts with the whole month and no
  // query has to run.
  f.Shell().Context().SetPrices(prices);
  ShowEpdkScreen(f.Shell());
  // Lets the page's pending work finish before its date entries are looked up and filled.
  f.Drain();
  EpdkStartEntry(f.Shell())->setText("01.03.2026");
  EpdkEndEntry(f.Shell())->setText("31.03.2026");
}

QWidget* EpdkScreenOn(testing::AppFixture& f) {
  FuelWorkWithPrices(f);
  ShowEpdkScreen(f.Shell());
  // Typed on the page shown, as a user would (the cursor stays at the end).
  EpdkStartEntry(f.Shell())->setText("01.03.2026");
  EpdkEndEntry(f.Shell())->setText("31.03.2026");
  // No query runs in this picture, so the status text is put in by hand. Its 62 is the 31 days
  // times two fuels from FuelWorkWithPrices and has to be changed along with that data.
  if (QLabel* status = EpdkStatus(f.Shell())) status->setText("62 kayıt alındı, 0 gün hatalı.");
  return f.Shell().Context().MainWindow();
}

// Also used by the history dialog's shot, which needs a calculated window to learn the file's ID.
PriceDifferenceWindow* CalculatedWindow(testing::AppFixture& f) {
  FuelWorkWithPrices(f);
  PriceDifferenceWindow* w = OpenPriceDifferenceWindow(f.Shell());
  const char* liters[] = {"12500", "8.250,5", "9100", "6400", "7300"};
  PriceDiffRowsModel* rows = w->RowsTable()->Rows();
  // Bounded by the model's rows and by the five literals, so a model with more rows leaves the
  // rest without litres and one with fewer never gets an index out of range. The values go in
  // under the edit role, the role a cell editor writes with.
  for (int i = 0; i < rows->rowCount() && i < 5; ++i)
    rows->setData(rows->index(i, PriceDiffRowsModel::kLitersColumn), QString(liters[i]), Qt::EditRole);
  // The calculation runs on the window's task.
  w->Calculate();
  // Calculate returns before the result is there. An empty job name means the job has ended, and
  // the drain that follows handles what it left for the UI thread, so the grab doesn't catch a
  // half-filled window.
  testing::AppFixture::WaitUntil([&f] { return f.Shell().Context().RunningLongJob().empty(); });
  f.Drain();
  return w;
}

// The hakediş window of a work without fuel pricing, calculated: the form
// closed, the rows with their quantities and the summary A ... NET.
QWidget* HakedisWindowOn(testing::AppFixture& f) {
  // Adds the contract and makes it active in one step, so that the window opened later finds its
  // work. The ID is still needed to attach the work items.
  const int64_t id = testing::ContractBuilder()
                         .Company("Kuzey Yapı Ltd. Şti.")
                         .Number("2026/7")
                         .Work("Okul bahçesi düzenleme işi")
                         .Type("Yapım İşi")
                         .AddActive(f.RecordStore());
  const char* items[][4] = {{"15.001", "Kazı", "m3", "12,50"},
                            {"15.140", "Beton", "m3", "1.850"},
                            {"15.275", "Parke taşı döşeme", "m2", "420"}};
  std::vector<store::ContractWorkItem> list;
  // Each item's contract quantity is 1000, well above the quantities entered later. The items are
  // stored before the window is opened, since the window's rows come from them.
  for (const auto& i : items) {
    store::ContractWorkItem item;
    item.PozNo = i[0];
    item.ItemName = i[1];
    item.Unit = i[2];
    item.UnitPrice = i[3];
    item.ContractQuantity = "1000";
    list.push_back(item);
  }
  (void)store::ReplaceContractWorkItems(f.RecordStore(), id, list);
  HakedisWindow* w = OpenHakedisWindow(f.Shell());
  const char* quantities[] = {"240", "36,5", "180"};
  // Stops at the smaller of the window's row count and the three literals. The quantities must be
  // in place before Calculate is called, as the summary is worked out from them.
  for (int i = 0; i < testing::RowCount(w) && i < 3; ++i) testing::SetRowEntry(w, i, quantities[i]);
  w->Calculate();
  // The calculation runs in the window's task; its end shows the summary.
  EXPECT_TRUE(testing::AppFixture::WaitUntil([&f] { return f.Shell().Context().RunningLongJob().empty(); }));
  // The job's end is only half of it: whatever it posted to the UI thread must also be handled
  // before the window is grabbed.
  f.Drain();
  return w;
}

// Two companies' statements; the active contract's chain has a wrong
// cumulative and a period stored twice, and one statement has its workbook.
void HistoryData(testing::AppFixture& f) {
  using testing::ContractBuilder;
  // This contract carries the faulty chain and becomes the active one at the end; the other
  // company's contract has a single consistent statement for contrast.
  const int64_t fuel = ContractBuilder()
                           .Company("Vexal Akaryakıt Ltd. Şti.")
                           .Work("Araç ve jeneratör akaryakıt alımı")
                           .Number("2026/14")
                           .Add(f.RecordStore());
  const int64_t clean = ContractBuilder()
                            .Company("Yıldız Temizlik")
                            .Work("Hizmet binası temizliği")
                            .Number("2026/3")
                            .Add(f.RecordStore());
  // The first statement points at this file, which is really created, while the second names a
  // workbook in the same folder that is never written. The list thus holds a path that exists, one
  // that doesn't, and statements with no path.
  const std::string doc = (f.Folders().ExportDir / "hakedis_1.xlsx").string();
  std::filesystem::create_directories(f.Folders().ExportDir);
  std::ofstream(doc) << "x";
  // The nets 125400 + 98112.35 make 223512.35, but statement 2 stores 230000, which is the wrong
  // cumulative. Statement 3 has the right one, 224512.35, yet repeats February's dates. The
  // payables are net times 1.14: 125400 gives 142956. Keep these relations when changing a figure,
  // or the chain dialogs will show something else.
  struct Row {
    int64_t contract;
    const char *no, *start, *end, *status, *net, *cumulative, *payable;
    std::string path;
  } rows[] = {
      {fuel, "1", "01.01.2026", "31.01.2026", "Kesinleşti", "125400", "125400", "142956", doc},
      {fuel, "2", "01.02.2026", "28.02.2026", "Excel Oluşturuldu", "98112.35", "230000", "111848.08",
       (f.Folders().ExportDir / "silinmis.xlsx").string()},
      {fuel, "3", "01.02.2026", "28.02.2026", "Taslak", "1000", "224512.35", "1140", ""},
      {clean, "1", "01.03.2026", "31.03.2026", "Devam Ediyor", "45000", "45000", "51300", ""},
  };
  // Rows are written with plain SQL so that the inconsistent figures reach the table exactly as
  // given. The values are pasted between single quotes, so none of them may contain an apostrophe.
  // The net is used twice, for net_total and for contract_total.
  for (const Row& r : rows) {
    store::testing::Raw(f.RecordStore().Path(),
                        "INSERT INTO hakedis_records (contract_id, contract_no, hakedis_no, period_start, period_end, "
                        "status, net_total, cumulative_net_total, contract_total, payable_total, file_path, "
                        "contractor_name, payload, created_at, updated_at) VALUES (" +
                            std::to_string(r.contract) + ", 'S', '" + r.no + "', '" + r.start + "', '" + r.end +
                            "', '" + r.status + "', '" + r.net + "', '" + r.cumulative + "', '" + r.net + "', '" +
                            r.payable + "', '" + r.path + "', '', '{}', 'x', 'x')");
  }
  (void)store::SaveAppSetting(f.RecordStore(), "active_contract_id", std::to_string(fuel));
}

QWidget* HistoryOn(testing::AppFixture& f, const char* key, bool select_row) {
  HistoryData(f);
  ShowHistoryScreen(f.Shell(), key);
  if (select_row) {
    // The table is found by its object name. If the opened tab has no such table, nothing is
    // selected and the picture is taken all the same.
    if (auto* table = f.Shell().Context().MainWindow()->findChild<DataTable*>("recordsTable")) table->SelectRow(0);
  }
  return f.Shell().Context().MainWindow();
}

// The backup tab with three backups in the history, in the content area.
QWidget* BackupTabOn(testing::AppFixture& f) {
  // One backup is made for each note; the empty one shows how the list looks for a backup without
  // a note.
  const char* notes[] = {"Ay sonu yedeği", "", "Hakediş 3 öncesi"};
  int minute = 0;
  for (const char* note : notes) {
    // The clock is moved forward before each backup, to 09:10, 09:20 and 09:30, so the three have
    // different times. It stays at 09:30 for the rest of the test.
    f.TimeSource().Set(core::DateTime{{2026, 3, 1}, 9, minute += 10, 0, 0});
    if (f.Shell().Context().VersionArchive()) (void)f.Shell().Context().VersionArchive()->CreateBackup(note);
  }
  // Puts the tab straight into the content area. The shot "history-backup" shows the same subject
  // inside the history centre, without these backups.
  f.Shell().Frame()->SetContent(Destination::Backup, "Yedekleme", BackupTab(f.Shell()));
  return f.Shell().Context().MainWindow();
}

// A closing dialog of the restore with the program's own Qt dialogs.
QWidget* RestoreEndDialog(testing::AppFixture& f, bool restored) {
  // This path only appears in the dialog's text. No restore runs and no archive is written, so
  // both endings can be shown without touching the store.
  const std::filesystem::path safety = f.Folders().UserDataRoot / "backups" / "ZORVET_TAM_YEDEK_20260301_090507.zip";
  return OpenDialog(f, [&](Dialogs& d) {
    // One flag chooses the title and the text together: the message for a finished restore, or the
    // one for a closed store with its reason. The callback ignores the answer, so no restart can
    // follow from the picture.
    d.ConfirmCustom(
        f.Shell().Context().MainWindow(), restored ? "Geri Yükleme Tamamlandı" : "Program Yeniden Başlatılmalı",
        Q(restored
              ? RestoreDoneText(safety)
              : StoreClosedText("Geri yükleme başarısız: geri yükleme günlüğü yazılamadı: Erişim engellendi", safety)),
        nullptr, "Yeniden Başlat", "Kapat", [](bool) {});
  });
}

// Three more files beside the seeded one, a locked one among them, an open
// draft of two works and one logged price query.
void SeedDesk(testing::AppFixture& f) {
  // Builds on SeedWorks with the fuel work active, and serves the dashboard, workflow and drafts
  // shots.
  store::Store& s = f.RecordStore();
  const int64_t fuel = SeedWorks(f, true);
  if (auto list = store::ListContracts(s, 0, ""); list.ok()) {
    // The fuel work is passed over because SeedWorks has already created its file.
    for (const store::Contract& c : *list)
      if (c.ID != fuel) (void)store::EnsureFileForContract(s, c.ID, 0);
  }
  // These run after the files exist, since the first statement updates one by its sequence number.
  // The drafts are selected from the contracts table, so each gets its contract's real ID:
  // contract 4 would get the key "ID4::3". The two work names must match the texts in SeedWorks
  // exactly; a name that doesn't match simply adds no draft.
  for (const char* sql :
       {"UPDATE work_files SET status = 'Kilitli', is_locked = 1 WHERE file_seq = 3",
        "INSERT INTO operations (operation_type, title, created_at) VALUES ('price_query', 'EPDK sorgusu', "
        "'2026-03-01T09:00:00')",
        "INSERT INTO hakedis_drafts (draft_key, contract_id, contract_no, hakedis_no, status, period_start, "
        "period_end, last_action, payload, created_at, updated_at) SELECT 'ID' || id || '::3', id, contract_no, '3', "
        "'Hesaplandı', '01.02.2026', '28.02.2026', 'Hesapla', '{}', '2026-03-01T08:40:00', '2026-03-01T08:40:00' "
        "FROM contracts WHERE work_name IN ('2026 Yılı Akaryakıt Alımı İşi', 'Temizlik Hizmeti')"}) {
    (void)s.Write([sql](store::Db& db) { return store::Exec(db, sql); });
  }
}

// Everything is stored before the screen is opened, so its figures and lists come from SeedDesk's
// data.
QWidget* DashboardOn(testing::AppFixture& f) {
  SeedDesk(f);
  ShowDashboardScreen(f.Shell());
  return f.Shell().Context().MainWindow();
}

// Shows the same work open or locked, depending on the flag. Both variants get the same price
// snapshot, so the two pictures differ only by the lock.
QWidget* WorkflowOn(testing::AppFixture& f, bool locked) {
  SeedDesk(f);
  if (auto file = f.Shell().Context().ActiveFile()) {
    // A single diesel price on 2 February is enough to give the file a stored snapshot for the
    // whole of that month.
    core::FuelPrice p;
    p.Tarih = {2026, 2, 2};
    p.YakitTipi = "Motorin";
    p.Birim = "TL/lt";
    p.Fiyat = *core::Decimal::Parse("45.10");
    p.Kaynak = "EPDK";
    (void)store::SaveEpdkSnapshot(f.RecordStore(), file->ID, "2026-02-01", "2026-02-28", "Motorin", 0, {p});
    // Locked last, so that the snapshot is written while the file is still open.
    if (locked) (void)store::LockFile(f.RecordStore(), file->ID);
  }
  ShowWorkflowScreen(f.Shell());
  return f.Shell().Context().MainWindow();
}

QWidget* DraftsOn(testing::AppFixture& f) {
  SeedDesk(f);
  ShowDraftsScreen(f.Shell());
  return f.Shell().Context().MainWindow();
}

// An active work file with its events, logged reports, archived versions
// and calendar events of the shown month, for the history centre's tabs.
void TabsHistoryData(testing::AppFixture& f) {
  // The statements below refer to this file and its contract by ID, so the work has to be created
  // before the SQL texts are put together.
  const store::WorkFile file = ActiveFuelWork(f, "Araç Akaryakıt Alımı");
  const std::string fid = std::to_string(file.ID), cid = std::to_string(file.ContractID);
  const std::string reports = f.Folders().HistoryReportDir.string();
  // The order matters: the archived versions take their record ID from the newest row of
  // hakedis_records, so that row must be inserted first. Joining with the values 1 and 2 and
  // grouping by them gives two versions, dated 1 and 2 March, with different hashes. Among the
  // calendar events two share 12 March, and one has no file, so a crowded day and an unattached
  // event are both covered.
  for (const std::string& sql : {
           "INSERT INTO work_file_events (file_id, action, details, created_at) VALUES (" + fid +
               ", 'EPDK sorgusu', '01.02.2026 - 28.02.2026 Motorin', '2026-02-28T16:40:12'), (" + fid +
               ", 'Hakediş 2 Excel raporu', 'Hakediş_2_20260301.xlsx', '2026-03-01T08:55:40')",
           "INSERT INTO operations (operation_type, title, record_count, grand_total, price_diff_total, file_path, "
           "created_at) VALUES ('price_query', 'EPDK fiyat sorgusu 01.02.2026 - 28.02.2026', 56, '', '', '', "
           "'2026-02-28T16:40:12'), ('price_diff_report', 'Fiyat farkı Şubat 2026', 5, '', '18450.255', '" +
               reports +
               "/20260228_164500_fiyat_farki.xlsx', '2026-02-28T16:45:00'), ('hakedis_report', "
               "'Hakediş 2 - Araç Akaryakıt Alımı', 2, '1284350.4', '', '" +
               reports + "/20260301_085540_hakedis_2.xlsx', '2026-03-01T08:55:40')",
           "INSERT INTO hakedis_records (contract_id, hakedis_no, payload, created_at, updated_at) VALUES (" + cid +
               ", '2', '{}', '2026-03-01T08:55:40', '2026-03-01T08:55:40')",
           "INSERT INTO hakedis_versions (record_id, file_id, contract_id, hakedis_no, version_no, status, "
           "payload_hash, source_action, created_at) SELECT MAX(id), " +
               fid + ", " + cid +
               ", '2', v, 'Excel Oluşturuldu', "
               "printf('%d3f9a0c71be2d845e6a0f1c2b3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5', v), "
               "'Excel hakediş raporu oluşturuldu', printf('2026-03-0%dT08:55:40', v) FROM hakedis_records, "
               "(SELECT 1 AS v UNION SELECT 2) GROUP BY v",
           "INSERT INTO calendar_events (file_id, hakedis_no, event_date, title, event_type, status, notes, "
           "created_at, updated_at) VALUES (" +
               fid +
               ", '2', '2026-03-05', '2 no.lu hakediş teslimi', 'Teslim', "
               "'Tamamlandı', '', 'x', 'x'), (" +
               fid +
               ", '2', '2026-03-12', '2 no.lu hakediş onayı', 'Onay', "
               "'Bekliyor', 'Muhasebe onayı', 'x', 'x'), (" +
               fid +
               ", '2', '2026-03-12', 'Ödeme talimatı', "
               "'Ödeme', 'Bekliyor', '', 'x', 'x'), (NULL, '', '2026-03-27', 'Yakıt sayacı kontrolü', "
               "'Hatırlatma', 'İptal', 'Depo sorumlusu ile', 'x', 'x')",
       }) {
    // Each statement is written on its own. A failure is reported with the database's message but
    // doesn't stop the loop, so a changed schema shows all its failing statements in one run.
    auto done = f.RecordStore().Write([&](store::Db& db) { return store::Exec(db, sql); });
    if (!done.ok()) ADD_FAILURE() << done.error().Text();
  }
}

// The history centre opened on one of its tabs.
QWidget* HistoryTabOn(testing::AppFixture& f, const char* tab) {
  TabsHistoryData(f);
  ShowHistoryScreen(f.Shell(), tab);
  return f.Shell().Context().MainWindow();
}

// Built on first use and kept for the whole run. Tests hold positions in this list and not copies,
// so the order must not change while the program runs. Appending a row is enough to get both
// themes.
const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"main-window", [](testing::AppFixture& f) { return MainWindowOn(f, Destination::Dashboard); }},
      {"main-window-system-open",
       [](testing::AppFixture& f) {
         QWidget* w = MainWindowOn(f, Destination::Dashboard);
         // The group is found by an object name that includes its visible title, so renaming the
         // group in the navigation means changing this text as well.
         f.Shell().Frame()->NavColumn()->findChild<TappableRow*>("navgroup_SİSTEM")->Tap();
         f.Shell().Context().Log("Tema güncellendi: light");
         f.Shell().Context().Log("Yedek alındı: zorvet_yedek_20260301.zip");
         // Lets the two log lines arrive before the log is unfolded, so that they are in the
         // picture.
         f.Drain();
         if (auto* log = w->findChild<CollapsibleSection*>("logAccordion")) log->SetOpen(0, true);
         return w;
       }},
      {"components", GalleryOn},
      {"data-table", TablePageOn},
      {"calculation-rows", CalculationRows},
      {"contracts-fuel", [](testing::AppFixture& f) { return ContractsOn(f, true); }},
      {"contracts-workitems", [](testing::AppFixture& f) { return ContractsOn(f, false); }},
      {"contracts-fuel-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { ContractsOn(f, true); }); },
       false},
      {"contracts-workitems-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { ContractsOn(f, false); }); },
       false},
      {"newwork", [](testing::AppFixture& f) { return NewWorkOn(f); }},
      {"newwork-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { NewWorkOn(f); }); }, false},
      {"settings", [](testing::AppFixture& f) { return SettingsOn(f); }},
      {"settings-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { SettingsOn(f); }); }, false},
      {"files", FilesOn},
      {"files-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { FilesOn(f); }); }, false},
      {"files-empty",
       [](testing::AppFixture& f) -> QWidget* {
         // Nothing is seeded, so the screen shows how it looks with a fresh store.
         ShowFilesScreen(f.Shell());
         return f.Shell().Context().MainWindow();
       }},
      {"openbyno-dialog",
       [](testing::AppFixture& f) {
         SeedFiles(f);
         return OpenDialog(f, [&](Dialogs& d) {
           // The code is typed while the content is still a loose widget, before the dialog takes
           // it in.
           QWidget* content = NewOpenByFileNoContent(f.Shell());
           TypeLookupCode(content, "1");
           d.ShowCustom(f.Shell().Context().MainWindow(), "Dosya No ile İş Aç", content, "Kapat", nullptr);
           // Works only after ShowCustom: by then the content sits in the dialog and window()
           // gives the dialog, whereas before it would give the content itself. The row sets
           // window_size to false, so this size is the one in the picture.
           content->window()->resize(980, 720);
         });
       },
       false},
      {"hakedis-window", HakedisWindowOn},
      {"theme-dialog",
       [](testing::AppFixture& f) {
         return OpenDialog(f, [&](Dialogs& d) {
           auto choice = std::make_shared<ThemeChoice>();
           // The dialog starts from the theme and scale the shell is running with, so the light
           // and dark pictures show different choices. The callback is empty, so nothing is
           // applied.
           d.ConfirmCustom(f.Shell().Context().MainWindow(), "Tema ve Ölçek", "",
                           BuildThemeDialogContent(f.Shell().ThemeName(), f.Shell().Scale(), choice), "Uygula",
                           "Vazgeç", [](bool) {});
         });
       },
       false},
      {"dashboard", DashboardOn},
      {"dashboard-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { DashboardOn(f); }); }, false},
      {"dashboard-empty",
       [](testing::AppFixture& f) {
         ShowDashboardScreen(f.Shell());
         return f.Shell().Context().MainWindow();
       }},
      {"workflow", [](testing::AppFixture& f) { return WorkflowOn(f, false); }},
      {"workflow-page", [](testing::AppFixture& f) { return WholePage(f, [&f] { WorkflowOn(f, false); }); }, false},
      {"workflow-locked", [](testing::AppFixture& f) { return WorkflowOn(f, true); }},
      {"workflow-empty",
       [](testing::AppFixture& f) {
         ShowWorkflowScreen(f.Shell());
         return f.Shell().Context().MainWindow();
       }},
      {"drafts", DraftsOn},
      {"drafts-empty",
       [](testing::AppFixture& f) {
         ShowDraftsScreen(f.Shell());
         return f.Shell().Context().MainWindow();
       }},
      {"epdk-screen", EpdkScreenOn},
      {"pricediff-window", [](testing::AppFixture& f) -> QWidget* { return CalculatedWindow(f); }},
      {"pricediff-history",
       [](testing::AppFixture& f) {
         PriceDifferenceWindow* w = CalculatedWindow(f);
         // The ID is read while the window is still open; after close() the pointer must not be
         // used, as closing may free the window.
         const int64_t file_id = w->Calculation().Opening().file_id;
         w->close();
         return OpenDialog(f, [&](Dialogs& d) {
           QWidget* content = BuildPriceDiffHistoryContent(f.Shell(), file_id, nullptr);
           d.ShowCustom(f.Shell().Context().MainWindow(), "Geçmiş Fiyat Farkı Çalışmaları", content, "Kapat", nullptr);
         });
       },
       false},
      {"backup-tab", BackupTabOn},
      {"backup-restore-done", [](testing::AppFixture& f) { return RestoreEndDialog(f, true); }, false},
      {"backup-store-closed", [](testing::AppFixture& f) { return RestoreEndDialog(f, false); }, false},
      {"backup-restore-busy",
       [](testing::AppFixture& f) -> QWidget* {
         // This notice is a widget of its own and not one opened through Dialogs, so it is shown
         // and returned directly without OpenDialog's search. No restore is running behind it.
         f.Shell().Context().MainWindow()->show();
         auto* notice = new RestoreBusyDialog(f.Shell().Context().MainWindow());
         notice->show();
         return notice;
       },
       false},
      {"date-picker",
       [](testing::AppFixture& f) {
         return OpenDialog(f, [&](Dialogs& d) {
           // The marked day, 15 March 2026, is fixed, while today comes from the fixture's clock
           // and not from the system, so the picture doesn't change from day to day.
           auto* picker = new DatePicker(f.Shell().Context().Palette(), {2026, 3, 15},
                                         f.Shell().Context().TimeSource().Today(), nullptr);
           // The size is asked for before the dialog is opened, unlike in the open-by-number shot,
           // which resizes the finished window.
           RequestDialogSize(f.Shell().Context().Desktop(), picker, 360, 420);
           d.ShowCustom(f.Shell().Context().MainWindow(), "Başlangıç Tarihi", picker, "Kapat", nullptr);
         });
       },
       false},
      {"history-records", [](testing::AppFixture& f) { return HistoryOn(f, "records", true); }},
      {"history-records-page",
       [](testing::AppFixture& f) { return WholePage(f, [&f] { HistoryOn(f, "records", true); }); }, false},
      {"chain-report-dialog",
       [](testing::AppFixture& f) {
         HistoryData(f);
         return OpenDialog(f, [&](Dialogs& d) {
           // The check runs on HistoryData's stored rows, so the content is a real report and not
           // sample text. It is used without testing for an error, so the data must be readable by
           // the check.
           auto report = store::CheckHakedisChain(f.Shell().Context().RecordStore(), 0);
           d.ShowCustom(f.Shell().Context().MainWindow(), "Hakediş Zinciri Tutarlılık Denetimi",
                        BuildChainReportContent(f.Shell(), *report), "Kapat", nullptr);
         });
       },
       false},
      {"chain-repair-dialog",
       [](testing::AppFixture& f) {
         HistoryData(f);
         return OpenDialog(f, [&](Dialogs& d) {
           // Only the plan is worked out and shown. The callback does nothing with the answer, so
           // neither the backup nor the repair is carried out and the stored chain stays as
           // seeded.
           auto plan = store::PlanHakedisChainRepair(f.Shell().Context().RecordStore(), 0);
           d.ConfirmCustom(f.Shell().Context().MainWindow(), "Hakediş Zinciri Onarımı", "",
                           BuildChainRepairContent(f.Shell(), *plan), "Yedek Al ve Uygula", "Vazgeç", [](bool) {});
         });
       },
       false},
      {"history-reports", [](testing::AppFixture& f) { return HistoryTabOn(f, "reports"); }},
      {"history-events", [](testing::AppFixture& f) { return HistoryTabOn(f, "events"); }},
      {"history-versions", [](testing::AppFixture& f) { return HistoryTabOn(f, "versions"); }},
      {"history-calendar", [](testing::AppFixture& f) { return HistoryTabOn(f, "calendar"); }},
      {"history-backup", [](testing::AppFixture& f) { return HistoryTabOn(f, "backup"); }},
      {"calendar-event-dialog",
       [](testing::AppFixture& f) {
         // The form opens over the main window without going to the calendar tab. The seeding
         // gives it an active work file, and the empty callback means that no event is saved.
         TabsHistoryData(f);
         return OpenDialog(f, [&](Dialogs& d) {
           d.ConfirmCustom(f.Shell().Context().MainWindow(), "Takvim Kaydı", "", CalendarEventForm(f.Shell()), "Kaydet",
                           "Vazgeç", [](bool) {});
         });
       },
       false},
  };
  return shots;
}

// With the program in /b/tests/ui, the two steps up lead to /b and the result is /b/screenshots.
// Creating the folder again is harmless, so each test can call this without caring which one runs
// first.
QString ShotDir() {
  // <build>/tests/ui/<this program>  ->  <build>/screenshots
  QDir dir(QCoreApplication::applicationDirPath());
  dir.cdUp();
  dir.cdUp();
  dir.mkpath("screenshots");
  return dir.absoluteFilePath("screenshots");
}

// Handling an event can post new ones, as when a layout change leads to a repaint, so one pass
// could leave the page half laid out. The number of rounds is fixed; it doesn't wait for work on
// other threads, which is what Drain and WaitUntil are for in the builders.
void Settle() {
  for (int i = 0; i < 6; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The parameter is a position in Shots() and a theme name. The theme points to a string literal
// from AllShots, so it stays valid for the whole run.
class ScreenshotTest : public ::testing::TestWithParam<std::pair<size_t, const char*>> {};

TEST_P(ScreenshotTest, RendersThePage) {
  const auto [index, theme] = GetParam();
  const Shot& shot = Shots()[index];
  testing::AppFixtureOptions opts;
  // Theme and scale are handed to the fixture as stored settings, so the program starts with them
  // and no theme change happens during the shot. The fixed scale keeps the pictures comparable
  // between runs.
  opts.settings = {{"ui_theme", theme}, {"ui_scale", "1.0"}};
  testing::AppFixture f(std::move(opts));
  // Done before the builder runs, so pages are built for the final width and not laid out again
  // afterwards.
  f.Shell().Context().MainWindow()->resize(1366, 768);
  f.Shell().Frame()->RebuildInterface();                   // the split follows the final window width
  f.Shell().Frame()->SetClockText(f.Shell().ClockText());  // the running program's clock
  QWidget* w = shot.build(f);
  // A null widget means that the builder couldn't produce its page, for instance when OpenDialog
  // found no visible dialog.
  ASSERT_NE(w, nullptr) << shot.name;
  if (shot.window_size) w->resize(1366, 768);
  w->show();
  // Showing and resizing only queue layout and paint work, which has to be done before the grab.
  Settle();
  // Renders the widget and its children into a pixmap instead of copying the screen, so other
  // windows lying over it don't get into the picture.
  const QPixmap pm = w->grab();
  ASSERT_FALSE(pm.isNull());
  // The file keeps the hyphens that the test name loses, as in "files-empty-dark.png". A picture
  // from an earlier run is overwritten.
  const QString path = ShotDir() + "/" + shot.name + "-" + theme + ".png";
  EXPECT_TRUE(pm.save(path, "PNG")) << path.toStdString();
  // The main window goes with the fixture. Dialogs and separate windows are closed here, so that
  // none is left visible for OpenDialog to find in a later test of the same process.
  if (w != f.Shell().Context().MainWindow()) w->close();
  // Work left over from the page or from closing a window is handled while the fixture still
  // exists.
  f.Drain();
}

// Gives two entries for each shot, so shot i is at 2i in light and at 2i + 1 in dark. Shots()
// builds its list on first call, so it is ready whenever the test framework asks for the
// parameters.
std::vector<std::pair<size_t, const char*>> AllShots() {
  std::vector<std::pair<size_t, const char*>> out;
  for (size_t i = 0; i < Shots().size(); ++i) {
    out.emplace_back(i, "light");
    out.emplace_back(i, "dark");
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Pages, ScreenshotTest, ::testing::ValuesIn(AllShots()), [](const auto& info) {
  std::string name = std::string(Shots()[info.param.first].name) + "_" + info.param.second;
  // GoogleTest accepts only letters, digits and underscores in these names and refuses duplicates.
  // "files-empty" in dark becomes "files_empty_dark", so two shots whose names differ only in a
  // hyphen and an underscore would clash.
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
});

}  // namespace
}  // namespace zorvet::ui
