// The official-price page on a real App, offscreen, against the loopback
// SOAP server: fetch, stop, no connection, refusals, filter, quick periods,
// views, the shared entries kept across builds, and the CSV export.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "epdk/fake_soap_server.hpp"
#include "store/contracts.hpp"
#include "store/priceflow.hpp"
#include "store/workfiles.hpp"
#include "ui/pages.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/table.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/screens/prices/epdk_screen.hpp"

namespace zorvet::ui {
namespace {

using namespace std::chrono_literals;
using Kind = ScriptedDialogs::Kind;
using zorvet::testing::AppFixture;
using zorvet::testing::AppFixtureOptions;
using zorvet::testing::ContractBuilder;
using zorvet::testing::FakeSoapServer;
using zorvet::testing::Received;

// Answers one day's request with two records. The diesel price is the day number and a half, so 3
// March gives "03,5", while unleaded is 50 on every day. A range therefore has one fuel that
// changes daily and one that can be grouped into a single row.
void DayPrices(const Received& r, httplib::Response& res) {
  const std::string day = zorvet::testing::DayOf(r.body).substr(0, 2);
  res.set_content(zorvet::testing::SoapAnswer(zorvet::testing::RecordsXml(
                      {{"Motorin", "TL/lt", day + ",5"}, {"Kurşunsuz Benzin 95 Oktan", "TL/lt", "50"}})),
                  "text/xml");
}

// Binary mode keeps the byte order mark and the line ends as they were written, so the CSV checks
// compare exact bytes.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Answers like DayPrices but holds the third day until released (or 10 s).
struct HeldServer {
  // Guards released, which the test thread sets while a server thread waits on it.
  std::mutex mu;
  std::condition_variable cv;
  bool released = false;
  // Atomic because the server counts here while the test thread polls. A test waits for it to
  // reach 1 or 2 to know that a fetch is now stuck on the held day.
  std::atomic<int> third_asked{0};
  // Declared last, so it is destroyed first: its handler uses the mutex, the condition variable
  // and the flag above.
  FakeSoapServer server{[this](const Received& r, httplib::Response& res) {
    if (zorvet::testing::DayOf(r.body).substr(0, 2) == "03") {
      ++third_asked;
      std::unique_lock lock(mu);
      // The predicate covers a release that came before the wait. Once released is set it stays
      // set, so later requests for the third day pass straight through.
      cv.wait_for(lock, 10s, [this] { return released; });
    }
    DayPrices(r, res);
  }};
  void Release() {
    {
      std::lock_guard lock(mu);
      // Set under the lock, so a handler that has just checked the flag cannot go to sleep and
      // miss the notification.
      released = true;
    }
    cv.notify_all();
  }
  // Wakes a handler that is still waiting before the members are destroyed; otherwise taking the
  // server down could last as long as the hold.
  ~HeldServer() { Release(); }
};

class EpdkScreenTest : public ::testing::Test {
 protected:
  // The CSV file is written off the UI thread: starts what was posted, waits
  // for the writing, then runs what it posted.
  void Settle() {
    fx_->Drain();
    EXPECT_TRUE(
        zorvet::testing::AppFixture::WaitUntil([this] { return fx_->Shell().Context().RunningLongJob().empty(); }));
    fx_->Drain();
  }
  // Builds the App around a client that asks the given addresses. It must run first in each test,
  // since the other helpers use fx_. The clock is fixed, so quick periods such as last month have
  // known dates.
  void Make(std::vector<std::string> addresses, core::DateTime now = {{2026, 3, 14}, 9, 5, 7, 0}) {
    AppFixtureOptions o;
    o.now = now;
    o.show_dashboard = false;
    o.register_actions = RegisterAllPages;
    auto client = zorvet::testing::ClientFor(std::move(addresses), &pauses_);
    // A failed request is not repeated, so a refused connection is reported at once and each fetch
    // asks for the held day once.
    client->Retries = 0;
    o.client = std::move(client);
    fx_ = std::make_unique<AppFixture>(std::move(o));
  }
  App& Shell() { return fx_->Shell(); }
  PeriodSelection& Selection() { return Shell().Context().Selection(); }

  // Makes a work with its file active and returns the file's id. The default type is a fuel
  // purchase, which the price page requires; another type lets a test see the page refused.
  int64_t ActiveFile(const char* type = "Akaryakıt Mal Alımı") {
    return fx_
        ->ActivateWork(ContractBuilder().Number("S-1").Work("Akaryakıt Alımı").Company("Deneme Petrol").Type(type))
        .ID;
  }

  // Opens the page and types the dates as a user would. The entries exist only once the page has
  // been built, hence the check after Drain. A failed ASSERT here leaves only this helper, not the
  // test that called it.
  void Show(const char* start, const char* end) {
    ShowEpdkScreen(Shell());
    fx_->Drain();
    ASSERT_TRUE(EpdkStartEntry(Shell()));
    EpdkStartEntry(Shell())->setText(start);
    EpdkEndEntry(Shell())->setText(end);
  }
  // Looks for the object name, not the caption. The fetch button's caption changes to "Durdur" and
  // back, but its name stays "Verileri Çek", so the same lookup serves for starting and stopping.
  QPushButton* Button(const char* name) { return Shell().Frame()->CurrentPage()->findChild<QPushButton*>(name); }
  void Click(const char* name) {
    QPushButton* b = Button(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Waits until no fetch holds the stop slot and every finishing step ran.
  void WaitIdle() {
    // The macro keeps the event loop running while it polls, which the fetch needs to deliver its
    // steps to the UI thread. After 20 seconds it fails and returns without draining.
    QTRY_VERIFY_WITH_TIMEOUT(!EpdkFetchRunning(Shell()), 20000);
    fx_->Drain();
  }
  // A price of 48 TL/lt of the fuel on the day.
  static core::FuelPrice Price(const char* fuel, core::Date day) {
    core::FuelPrice p;
    p.Tarih = day;
    p.YakitTipi = fuel;
    p.Birim = "TL/lt";
    p.Fiyat = core::Decimal(48);
    return p;
  }
  std::string ScreenStatus() { return EpdkStatus(Shell())->text().toStdString(); }
  std::string MainStatus() { return Shell().Frame()->StatusLabel()->text().toStdString(); }
  int Rows() { return EpdkTable(Shell())->RowCount(); }
  // Declared before fx_, so it outlives the App whose client was given its address.
  zorvet::testing::PauseRecorder pauses_;
  // Null until Make runs. Resetting it closes the program, which one test does in the middle of a
  // fetch.
  std::unique_ptr<AppFixture> fx_;
};

TEST_F(EpdkScreenTest, FetchesStoresAndShowsARange) {
  FakeSoapServer server(DayPrices);
  Make({server.Url()});
  const int64_t file_id = ActiveFile();
  Show("01.03.2026", "03.03.2026");
  EXPECT_EQ(Shell().Frame()->ActivePage(), Destination::Prices);
  EXPECT_EQ(ScreenStatus(), "Hazır. Dönem seçip 'Verileri Çek' düğmesine basın.");
  EXPECT_TRUE(EpdkTable(Shell())->EmptyShown());

  Click("Verileri Çek");
  // Checked before any events are processed: the click itself switches the caption and shows the
  // progress bar.
  EXPECT_EQ(EpdkFetchButton(Shell())->text(), "Durdur");
  EXPECT_FALSE(EpdkProgress(Shell())->isHidden());
  WaitIdle();
  // Three days with two records each.
  EXPECT_EQ(ScreenStatus(), "6 kayıt alındı, 0 gün hatalı.");
  EXPECT_EQ(EpdkFetchButton(Shell())->text(), "Verileri Çek (EPDK)");
  EXPECT_TRUE(EpdkProgress(Shell())->isHidden());
  // Grouped: diesel changes every day, unleaded stays at 50.
  EXPECT_EQ(Rows(), 4);
  // The unleaded price is the same on all three days, so they form one row with a day count of 3.
  // The first amount is without VAT: 50 / 1.2 = 41,66667. Diesel differs each day and adds three
  // rows, four in total.
  EXPECT_EQ(EpdkTable(Shell())->Model()->Rows()[0],
            (TableRow{"01.03.2026 - 03.03.2026", "3", "Kurşunsuz Benzin 95 Oktan", "TL/lt", "41,66667", "50"}));
  Shell().Frame()->CurrentPage()->findChild<QRadioButton*>("Günlük")->click();
  // The daily view does not group, so each of the six records has its own row.
  EXPECT_EQ(Rows(), 6);
  EXPECT_EQ(EpdkTable(Shell())->Model()->Headers()[0], "Tarih");

  // Stored: the price table, the snapshot, the query record, the file's progress.
  auto stored = store::LoadPricesBetween(fx_->RecordStore(), "01.03.2026", "03.03.2026", "");
  EXPECT_EQ(stored->size(), 6u);
  auto snap = store::LoadLatestEpdkSnapshot(fx_->RecordStore(), file_id);
  ASSERT_TRUE(snap.ok() && snap->has_value());
  EXPECT_EQ((*snap)->RecordCount, 6);
  auto ops = store::ListOperations(fx_->RecordStore(), 10);
  ASSERT_EQ(ops->size(), 1u);
  EXPECT_EQ(ops->front().OperationType, "price_query");
  EXPECT_EQ(ops->front().FileID, file_id);
  auto file = store::GetFile(fx_->RecordStore(), file_id);
  EXPECT_EQ((*file)->LastAction, "EPDK fiyatları çekildi");
  EXPECT_EQ(Shell().Context().Prices().size(), 6u);
}

TEST_F(EpdkScreenTest, AStopKeepsTheDaysBeforeAndANewerFetchKeepsItsButton) {
  HeldServer held;
  Make({held.server.Url()});
  ActiveFile();
  Show("01.03.2026", "05.03.2026");
  Click("Verileri Çek");
  // By now days one and two have been answered and the third is held. Stopping earlier would make
  // the record count below depend on timing.
  QTRY_VERIFY_WITH_TIMEOUT(held.third_asked.load() == 1, 20000);
  Click("Verileri Çek");  // the same button now stops
  fx_->Drain();
  EXPECT_EQ(MainStatus(), "Sorgu durduruldu.");
  EXPECT_EQ(EpdkFetchButton(Shell())->text(), "Verileri Çek (EPDK)");
  // A new fetch before the stopped one has shown its summary.
  Click("Verileri Çek");
  EXPECT_EQ(EpdkFetchButton(Shell())->text(), "Durdur");
  // This is the stopped fetch's summary, arriving while the second one runs: two days with two
  // records each, and the held day counted as failed. Days four and five were never asked, so they
  // are not counted as errors.
  QTRY_VERIFY_WITH_TIMEOUT(ScreenStatus() == "4 kayıt alındı, 1 gün hatalı.", 20000);
  // The late summary must not reset the button or the stop slot, because both now belong to the
  // second fetch.
  EXPECT_EQ(EpdkFetchButton(Shell())->text(), "Durdur");
  EXPECT_TRUE(EpdkFetchRunning(Shell()));
  // The second fetch has reached the held day too, so the next stop meets it at the same point as
  // the first.
  QTRY_VERIFY_WITH_TIMEOUT(held.third_asked.load() == 2, 20000);
  Click("Verileri Çek");
  WaitIdle();
  // The stop frees the slot at once; the stopped fetch's last steps and summary come after.
  QTRY_COMPARE_WITH_TIMEOUT(ScreenStatus(), std::string("4 kayıt alındı, 1 gün hatalı."), 20000);
  // Both fetches stored the same two days, yet there are still four records: storing the same
  // price again replaces it and does not add a row.
  EXPECT_EQ(store::LoadPricesBetween(fx_->RecordStore(), "01.03.2026", "05.03.2026", "")->size(), 4u);
}

TEST_F(EpdkScreenTest, AStopHidesTheProgressBarAndItsLateStepsLeaveItHidden) {
  HeldServer held;
  Make({held.server.Url()});
  ActiveFile();
  Show("01.03.2026", "05.03.2026");
  QProgressBar* bar = EpdkProgress(Shell());
  Click("Verileri Çek");
  QTRY_VERIFY_WITH_TIMEOUT(held.third_asked.load() == 1, 20000);
  // The bar must have moved first; otherwise the zero checked after the stop would prove nothing.
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 20000);
  EXPECT_FALSE(bar->isHidden());

  Click("Verileri Çek");  // stops
  fx_->Drain();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(bar->value(), 0);
  // Lets the held request answer, so the stopped fetch finishes its late steps now. Those must
  // neither show the bar again nor move it.
  held.Release();
  QTRY_VERIFY_WITH_TIMEOUT(ScreenStatus().find("kayıt alındı") != std::string::npos, 20000);
  fx_->Drain();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(bar->value(), 0);

  Click("Verileri Çek");  // the next fetch starts from nothing
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->value(), 0);
  // The third day is no longer held, so this fetch runs through to its end.
  WaitIdle();
  EXPECT_TRUE(bar->isHidden());
}

TEST_F(EpdkScreenTest, ClosingTheProgramDuringAFetchStopsIt) {
  HeldServer held;
  Make({held.server.Url()});
  Show("01.03.2026", "05.03.2026");
  Click("Verileri Çek");
  QTRY_VERIFY_WITH_TIMEOUT(held.third_asked.load() == 1, 20000);
  const auto started = std::chrono::steady_clock::now();
  fx_.reset();  // the held day is abandoned, not waited for
  // The held answer can take up to 10 seconds, so finishing in under 5 shows that closing did not
  // wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(EpdkScreenTest, NoConnectionFallsBackToLocalRecords) {
  Make({zorvet::testing::RefusingUrl()});
  ActiveFile();
  core::FuelPrice p;
  p.Tarih = {2026, 3, 2};
  p.YakitTipi = "Motorin";
  p.Birim = "TL/lt";
  p.Fiyat = core::Decimal(48);
  // Stored before the fetch and dated inside the range, so the fallback has exactly one record to
  // find and count.
  ASSERT_TRUE(store::UpsertMany(fx_->RecordStore(), {p}).ok());
  Show("01.03.2026", "03.03.2026");
  Click("Verileri Çek");
  WaitIdle();
  EXPECT_EQ(ScreenStatus(), "İnternet erişimi sağlanamadı. Yerel kayıtlarla devam ediliyor. Kullanılabilir kayıt: 1");
  EXPECT_EQ(Rows(), 1);
}

TEST_F(EpdkScreenTest, RangeRefusalsStartNothing) {
  Make({zorvet::testing::RefusingUrl()});
  struct Case {
    const char *start, *end, *error;
  };
  // The first range is one day too long: counting both ends, 01.01.2026 to 02.01.2027 is 367 days.
  // The second ends a day before it starts, and the third puts the year first.
  const Case cases[] = {
      {"01.01.2026", "02.01.2027", "Tek seferde en fazla 366 günlük veri çekilebilir."},
      {"10.03.2026", "09.03.2026", "Bitiş tarihi başlangıç tarihinden küçük olamaz."},
      {"2026.03.01", "09.03.2026", "Tarih formatı hatalı. Örnek: 01.05.2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Show(c.start, c.end);
    // Drops what earlier rounds recorded, so the error list holds only the message from this
    // click.
    fx_->DialogService().Clear();
    Click("Verileri Çek");
    fx_->Drain();
    EXPECT_FALSE(EpdkFetchRunning(Shell()));
    EXPECT_EQ(fx_->DialogService().Texts(Kind::Error), QStringList{c.error});
    EXPECT_EQ(EpdkFetchButton(Shell())->text(), "Verileri Çek (EPDK)");
  }
}

TEST_F(EpdkScreenTest, FilterStatusQuickPeriodsAndEntriesKeptAcrossBuilds) {
  // A clock in January makes last month fall in the previous year, so the year has to step back
  // together with the month.
  Make({zorvet::testing::RefusingUrl()}, {{2026, 1, 15}, 10, 0, 0, 0});
  Show("01.03.2026", "03.03.2026");
  EXPECT_EQ(Selection().StartText(), "01.03.2026");  // typed dates go to the selection
  EXPECT_EQ(Selection().EndText(), "03.03.2026");
  // Tracks the widget itself, to show later that the entry was deleted along with its page.
  QPointer<QLineEdit> start = EpdkStartEntry(Shell());

  Click("Geçen Ay");
  fx_->Drain();
  EXPECT_EQ(Selection().StartText(), "01.12.2025");
  EXPECT_EQ(Selection().EndText(), "31.12.2025");
  EXPECT_EQ(start->text(), "01.12.2025");  // and the selection to the entries
  EXPECT_EQ(MainStatus(), "Dönem seçildi: 01.12.2025 - 31.12.2025");
  Click("Bu Ay");
  EXPECT_EQ(Selection().EndText(), "31.01.2026");
  EXPECT_EQ(EpdkEndEntry(Shell())->text(), "31.01.2026");

  const core::FuelPrice diesel = Price("Motorin", {2026, 1, 2});
  Shell().Context().SetPrices({diesel, Price("Kurşunsuz Benzin 95 Oktan", {2026, 1, 2}), diesel});
  // Item 0 is diesel. The list contains the same diesel record twice, and both are counted, giving
  // 2 of the 3 records.
  EpdkFuelSelect(Shell())->setCurrentIndex(0);
  EXPECT_EQ(ScreenStatus(), "Filtre: Motorin — 2 kayıt listeleniyor.");
  SetEpdkViewMode(Shell(), "Günlük");

  // Another page, then this one again: the old entries went with their page,
  // the new ones show the selection, the same view.
  Shell().Context().Open(Destination::Settings);
  // Lets the old page's deletion take place, so the pointer below is null.
  fx_->Drain();
  EXPECT_FALSE(start);
  EXPECT_EQ(Selection().Fuel(), "Motorin");
  ShowEpdkScreen(Shell());
  fx_->Drain();
  EXPECT_EQ(EpdkStartEntry(Shell())->text(), "01.01.2026");
  EXPECT_EQ(EpdkFuelSelect(Shell())->currentText(), "Motorin");
  EXPECT_EQ(Selection().StartText(), "01.01.2026");
  EXPECT_EQ(Selection().Fuel(), "Motorin");
  EXPECT_TRUE(Shell().Frame()->CurrentPage()->findChild<QRadioButton*>("Günlük")->isChecked());
  // Filter and daily view both survived the rebuild: grouped, the two diesel records of the same
  // day would not be expected as separate rows.
  EXPECT_EQ(Rows(), 2);
}

// The third filter item, "Benzin & Motorin", applies at once however it is
// chosen after another item: the selection, the table and the status follow.
TEST_F(EpdkScreenTest, EveryFilterItemAppliesWhateverWayItIsChosen) {
  Make({zorvet::testing::RefusingUrl()}, {{2026, 1, 15}, 10, 0, 0, 0});
  Show("01.01.2026", "31.01.2026");
  Shell().Context().SetPrices({Price("Motorin", {2026, 1, 2}), Price("Kurşunsuz Benzin 95 Oktan", {2026, 1, 2}),
                               Price("Motorin", {2026, 1, 3})});
  SetEpdkViewMode(Shell(), "Günlük");

  using Choose = std::function<void(QComboBox*)>;
  // Picks the third item with a real mouse click. The popup needs a Drain to be laid out before
  // the item's rectangle can be trusted, and the click goes to the viewport because that is where
  // an item view receives mouse events.
  auto click_item = [this](QComboBox* select) {
    select->showPopup();
    fx_->Drain();
    QAbstractItemView* list = select->view();
    const QRect item = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  };
  // From item 1, each of these must end on item 2, the last one. Keys, mouse and program calls
  // reach the combo box by different routes, so a handler tied to only one of them would fail
  // here.
  const std::pair<const char*, Choose> ways[] = {
      {"mouse", click_item},
      {"End", [](QComboBox* s) { QTest::keyClick(s, Qt::Key_End); }},
      {"Down", [](QComboBox* s) { QTest::keyClick(s, Qt::Key_Down); }},
      {"Page Down", [](QComboBox* s) { QTest::keyClick(s, Qt::Key_PageDown); }},
      {"program", [](QComboBox* s) { s->setCurrentIndex(2); }},
      {"program by text", [](QComboBox* s) { s->setCurrentText("Benzin & Motorin"); }},
  };
  for (int round = 0; round < 2; ++round) {  // the second time on a page built again
    for (const auto& [name, choose] : ways) {
      SCOPED_TRACE(std::string(name) + (round ? " (rebuilt)" : ""));
      QComboBox* select = EpdkFuelSelect(Shell());
      // Every round starts from the same item, so choosing the third is a real change each time.
      // The two ASSERTs confirm that the table was narrowed to one record first.
      select->setCurrentIndex(1);
      fx_->Drain();
      ASSERT_EQ(ScreenStatus(), "Filtre: Kurşunsuz Benzin — 1 kayıt listeleniyor.");
      ASSERT_EQ(Rows(), 1);
      choose(select);
      fx_->Drain();
      EXPECT_EQ(select->currentText(), "Benzin & Motorin");
      EXPECT_EQ(Selection().Fuel(), "Benzin & Motorin");
      EXPECT_EQ(ScreenStatus(), "Filtre: Benzin & Motorin — 3 kayıt listeleniyor.");
      EXPECT_EQ(Rows(), 3);
    }
    // Leaving the page and returning builds a new combo box, whose connections are then tested in
    // the second round.
    Shell().Context().Open(Destination::Settings);
    fx_->Drain();
    ShowEpdkScreen(Shell());
    fx_->Drain();
  }
}

TEST_F(EpdkScreenTest, NotAFuelWorkLeavesTheEntriesAbsent) {
  Make({zorvet::testing::RefusingUrl()});
  ActiveFile("Yapım İşi");
  ShowEpdkScreen(Shell());
  fx_->Drain();
  EXPECT_FALSE(EpdkStartEntry(Shell()));
  // The page does not open for a work that is not a fuel purchase: the dashboard stays active and
  // a single dialog is shown.
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Dashboard);
  EXPECT_EQ(fx_->DialogService().records.size(), 1u);
}

TEST_F(EpdkScreenTest, CsvExportOfBothViewsAndTheNameRules) {
  Make({zorvet::testing::RefusingUrl()});
  Show("01.03.2026", "31.03.2026");
  std::vector<core::FuelPrice> prices;
  for (int day = 1; day <= 3; ++day) {
    core::FuelPrice p;
    p.Tarih = {2026, 3, day};
    p.YakitTipi = "Motorin";
    // The unit contains the field separator on purpose, so the export has to put it in quotes to
    // keep the columns intact.
    p.Birim = "TL;lt";
    p.Fiyat = *core::Decimal::Parse("48.5");
    prices.push_back(p);
  }
  Shell().Context().SetPrices(prices);
  const auto dir = fx_->Root() / "cikti";
  std::filesystem::create_directories(dir);

  SetEpdkViewMode(Shell(), "Günlük");
  // A name without an extension gets ".csv" added, as the file read below shows.
  fx_->DialogService().files.push_back(QString::fromStdString((dir / "gunluk").string()));
  Click("CSV Dışa Aktar");
  Settle();
  // The proposed name carries the period, with the dots of the dates turned into dashes.
  ASSERT_EQ(fx_->DialogService().records.front().proposed, "epdk_fiyatlari_01-03-2026_31-03-2026.csv");
  // The daily view exports one line per record with the price without VAT: 48.5 / 1.2 = 40,41667,
  // written with a decimal comma.
  EXPECT_EQ(ReadAll(dir / "gunluk.csv"),
            "\xEF\xBB\xBFTarih;Yakıt Tipi;Birim;Fiyat (KDV Hariç)\n"
            "01.03.2026;Motorin;\"TL;lt\";40,41667\n"
            "02.03.2026;Motorin;\"TL;lt\";40,41667\n"
            "03.03.2026;Motorin;\"TL;lt\";40,41667\n");
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information).back(), "Fiyat listesi CSV olarak kaydedildi.");

  // In the range view the three equal days become one line with a day count of 3, showing the
  // price both without and with VAT.
  SetEpdkViewMode(Shell(), "Tarih Aralığı");
  // An extension in capitals is accepted as it is, so no second one is added.
  fx_->DialogService().files.push_back(QString::fromStdString((dir / "aralik.CSV").string()));
  ExportPricesCSV(Shell());
  Settle();
  EXPECT_EQ(ReadAll(dir / "aralik.CSV"),
            "\xEF\xBB\xBF"
            "Başlangıç;Bitiş;Gün;Yakıt Tipi;Birim;A2 (KDV Hariç);Güncel Tutar (KDV Dahil)\n"
            "01.03.2026;03.03.2026;3;Motorin;\"TL;lt\";40,41667;48,5\n");
  // Another extension is not replaced: ".csv" is added after it, giving "liste.txt.csv".
  fx_->DialogService().files.push_back(QString::fromStdString((dir / "liste.txt").string()));
  ExportPricesCSV(Shell());
  Settle();
  EXPECT_TRUE(std::filesystem::exists(dir / "liste.txt.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir / "liste.txt"));

  Click("Listeyi Temizle");
  EXPECT_EQ(ScreenStatus(), "Liste temizlendi.");
  EXPECT_EQ(Rows(), 0);
  fx_->DialogService().Clear();
  ExportPricesCSV(Shell());
  Settle();
  EXPECT_EQ(fx_->DialogService().Texts(Kind::Information), QStringList{"Dışa aktarılacak kayıt yok."});
  // With an empty list the export stops before it asks for a file name.
  EXPECT_EQ(fx_->DialogService().Texts(Kind::SaveFile).size(), 0);
}

TEST_F(EpdkScreenTest, LocalLoadReportsItsCount) {
  Make({zorvet::testing::RefusingUrl()});
  Show("01.03.2026", "03.03.2026");
  // Nothing is stored yet, so the first load explains that there are no local records. The same
  // click after the insert finds the diesel record, because the default filter covers both fuels.
  Click("Yerel Veriden Yükle");
  EXPECT_EQ(ScreenStatus(),
            "Bu dönem ve yakıt türü için yerel kayıt bulunamadı. İnternet erişimi olduğunda EPDK sorgusu yapın.");
  core::FuelPrice p;
  p.Tarih = {2026, 3, 2};
  p.YakitTipi = "Motorin";
  p.Birim = "TL/lt";
  p.Fiyat = core::Decimal(48);
  ASSERT_TRUE(store::UpsertMany(fx_->RecordStore(), {p}).ok());
  Click("Yerel Veriden Yükle");
  EXPECT_EQ(ScreenStatus(), "Yerel kayıtlardan 1 satır yüklendi (Benzin & Motorin).");
  EXPECT_EQ(Rows(), 1);
}

}  // namespace
}  // namespace zorvet::ui
