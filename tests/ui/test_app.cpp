// The App object on a real store: log, theme settings, price cache and the
// offline period prices, the active work, the fuel-work gate, dialogs from
// other threads, the save dialog and the long-job slot.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "epdk/curl_library.hpp"
#include "store/contracts.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"
#include "ui/pages.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/theme.hpp"
#include "ui/support/app_fixture.hpp"

namespace fs = std::filesystem;
using namespace zorvet;
using zorvet::testing::AppFixture;
using zorvet::testing::AppFixtureOptions;
using zorvet::testing::ContractBuilder;
using Kind = ui::ScriptedDialogs::Kind;

namespace {

// The contract's first file of 2026, made the active one; its id.
int64_t ActiveFileOf(store::Store& s, int64_t contract) {
  // Works on the store directly, without telling the App. A failed creation gives 0, which callers
  // rule out with an assertion before using the id; a failed activation is reported but the id is
  // still returned.
  auto file = store::EnsureFileForContract(s, contract, 2026);
  EXPECT_TRUE(file.ok());
  if (!file.ok()) return 0;
  EXPECT_TRUE(store::SetActiveFile(s, file->ID).ok());
  return file->ID;
}

// Leaves out the frame and the dashboard for tests that need only the App's logic. The main window
// exists all the same, as the first test shows.
AppFixtureOptions Bare() {
  AppFixtureOptions o;
  o.build_frame = false;
  o.show_dashboard = false;
  return o;
}

// The day falls in March 2026. `source` ends up in Kaynak, which is how the merge tests tell whose
// price won. `gross` must be a valid decimal, because the parse result is dereferenced unchecked.
core::FuelPrice Price(int day, const char* fuel, const char* gross, const char* source) {
  core::FuelPrice p;
  p.Tarih = core::Date{2026, 3, day};
  p.YakitTipi = fuel;
  p.Birim = "TL/LT";
  p.Fiyat = *core::Decimal::Parse(gross);
  p.Kaynak = source;
  return p;
}

}  // namespace

// Needs no frame: the title and the size belong to the window itself. 1600 x 940 fits within the
// work area the recording platform reports.
TEST(App, MainWindowTitleAndFittedSize) {
  AppFixture f(Bare());
  QMainWindow* win = f.Shell().Context().MainWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->windowTitle().toStdString(), "Zorvet 4.8.2 - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi");
  // The recording platform's screen is 1920 x 1017 at 100 %.
  EXPECT_EQ(win->size(), QSize(1600, 940));
  EXPECT_NE(f.Shell().Context().VersionArchive(), nullptr);
  EXPECT_TRUE(fs::is_directory(f.Root() / "backups"));
}

// A suite of its own (a process of its own): no other test may have fetched.
TEST(AppStart, BuildsThePriceClientWithoutLoadingLibcurl) {
  AppFixtureOptions options;
  options.register_actions = ui::RegisterAllPages;
  options.after_first_paint = true;
  // Passed explicitly so that the App holds the client the program itself would build, and its
  // construction is part of what is tested.
  options.client = ui::NewAppClient();
  AppFixture f(std::move(options));
  QMainWindow* win = f.Shell().Context().MainWindow();
  win->show();
  // after_first_paint holds some start-up work back until the window paints. Without the show, the
  // repaint and the drain, that work would not run and a libcurl load inside it would go
  // unnoticed.
  win->repaint();
  f.Drain();  // and what waited for the paint
  EXPECT_FALSE(epdk::CurlLoaded());
}

TEST(App, LogKeepsTheLast500LinesWithTheirTime) {
  AppFixture f(Bare());
  f.Shell().Context().Log("Tema güncellendi: dark");
  auto lines = f.Shell().LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "09:05:07  Tema güncellendi: dark");

  // With the theme line already kept, these 500 lines make 501, so the oldest one drops out and
  // "satır 2" becomes the first.
  for (int i = 2; i <= 501; ++i) f.Shell().Context().Log("satır " + std::to_string(i));
  lines = f.Shell().LogLines();
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.front(), "09:05:07  satır 2");
  EXPECT_EQ(lines.back(), "09:05:07  satır 501");
  // AppendLog adds a line and returns the whole log joined by newlines. The log is full, so "satır
  // 2" leaves and the text starts at "satır 3".
  const std::string joined = f.Shell().AppendLog("son");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(joined.rfind("09:05:07  satır 3\n09:05:07  satır 4\n", 0), 0u);
  // 13 is the length of the last line: 8 for the time, 2 spaces and 3 for "son".
  EXPECT_EQ(joined.substr(joined.size() - 13), "09:05:07  son");
}

// The two calls take different paths from a worker: the log line is stored during the call, while
// the warning is queued for the UI thread. Joining the worker first, with no events run, lets the
// test see the state between the two.
TEST(App, LogFromABackgroundTaskIsKeptAtOnceAndShownLater) {
  AppFixture f(Bare());
  std::thread worker([&] {
    f.Shell().Context().Log("arka plan");
    f.Shell().Context().ShowWarning("uyarı");
  });
  worker.join();
  ASSERT_EQ(f.Shell().LogLines().size(), 1u);
  EXPECT_TRUE(f.DialogService().records.empty());  // the dialog waits for the UI thread
  f.Drain();
  ASSERT_EQ(f.DialogService().records.size(), 1u);
  EXPECT_EQ(f.DialogService().records[0].title, "Zorvet");
  EXPECT_EQ(f.DialogService().records[0].text, "uyarı");
}

// The first two messages show that posting works while the App lives; the third is left in the
// queue on purpose when the fixture goes.
TEST(App, MessagesPostedAfterTheAppIsGoneAreDropped) {
  auto f = std::make_unique<AppFixture>(Bare());
  f->Shell().Context().ShowInfo("Başlık", "metin");
  f->Shell().Context().ShowError(core::NewError("hata metni"));
  f->Drain();
  ASSERT_EQ(f->DialogService().records.size(), 2u);
  EXPECT_EQ(f->DialogService().records[1].kind, Kind::Error);
  EXPECT_EQ(f->DialogService().records[1].text, "hata metni");
  f->Shell().Context().ShowInfo("geç", "geç");
  // The fixture destroys the App, then drains, so a message still tied to the App would run
  // against dialogs that no longer exist.
  f.reset();  // must not reach the destroyed dialogs
  // Sends anything that is still queued after the fixture's own drain.
  QCoreApplication::sendPostedEvents();
}

// Both a comma and a dot serve as the decimal mark. A value out of range is not clamped: "0.5" and
// "2" give 1.0, the same as text that is no number. Each case is checked twice, on the parser
// alone and through an App that reads the stored setting, so a fault in either shows separately.
TEST(App, InterfaceScaleFromTheStoredSetting) {
  struct Case {
    const char* stored;
    float want;
  } cases[] = {{"1,25", 1.25f}, {"1.6", 1.6f}, {"1.60", 1.6f}, {"0.8", 0.8f},
               {"0.5", 1.0f},   {"2", 1.0f},   {"abc", 1.0f},  {"", 1.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(ui::ParseUiScale(c.stored), c.want) << c.stored;
    AppFixtureOptions o = Bare();
    o.settings = {{"ui_scale", c.stored}, {"ui_theme", "dark"}};
    AppFixture f(std::move(o));
    EXPECT_FLOAT_EQ(f.Shell().Scale(), c.want) << c.stored;
    EXPECT_EQ(f.Shell().ThemeName(), "dark");
  }
  // With no settings stored, the App falls back to the system theme and a scale of 1.
  AppFixture defaults(Bare());
  EXPECT_EQ(defaults.Shell().ThemeName(), "system");
  EXPECT_FLOAT_EQ(defaults.Shell().Scale(), 1.0f);
}

TEST(App, OfflinePeriodPricesMergeSnapshotTableAndCacheInThatOrder) {
  AppFixture f(Bare());
  store::Store& s = f.RecordStore();
  const int64_t contract =
      ContractBuilder().Number("2026/15").Company("Deneme Petrol").Work("Akaryakıt Alımı").Fuel().Add(s);
  // The snapshot is stored under a file, and the App looks it up through the active one, so the
  // file has to be active before the merge.
  const int64_t file = ActiveFileOf(s, contract);
  ASSERT_GT(file, 0);

  // Day 1 everywhere, day 2 in the snapshot and the table, day 3 in the snapshot only.
  ASSERT_TRUE(store::SaveEpdkSnapshot(s, file, "01.03.2026", "03.03.2026", "Motorin", 0,
                                      {Price(1, "Motorin", "40", "snapshot"), Price(2, "Motorin", "41", "snapshot"),
                                       Price(3, "Motorin", "42", "snapshot")})
                  .ok());
  ASSERT_TRUE(store::UpsertMany(s, {Price(1, "Motorin", "50", "table"), Price(2, "Motorin", "51", "table")}).ok());
  f.Shell().Context().SetPrices({Price(1, "Motorin", "60", "cache")});

  // A later source replaces an earlier one for the same day and fuel. Day 1 has 40, 50 and 60 and
  // keeps the cache's 60; day 2 has 41 and 51 and keeps the table's 51; day 3 has just the
  // snapshot's 42.
  auto merged = f.Shell().Context().LoadPeriodPricesOffline("01.03.2026", "03.03.2026", "Motorin");
  ASSERT_EQ(merged.size(), 3u);
  const char* want[][2] = {{"60", "cache"}, {"51", "table"}, {"42", "snapshot"}};
  for (int i = 0; i < 3; ++i) {
    // The result is also expected in ascending date order, since the index gives the day.
    EXPECT_EQ(merged[i].Tarih, (core::Date{2026, 3, i + 1}));
    EXPECT_EQ(merged[i].Fiyat, *core::Decimal::Parse(want[i][0])) << i;
    EXPECT_EQ(merged[i].Kaynak, want[i][1]) << i;
  }

  // Any typed form of the dates; a date that cannot be gives nothing.
  EXPECT_EQ(f.Shell().Context().LoadPeriodPricesOffline("2026-03-01", "03/03/2026", "").size(), 3u);
  // 31 February has the right form but is no date, so it is treated like the plain word in the
  // next line: an empty result, no error.
  EXPECT_TRUE(f.Shell().Context().LoadPeriodPricesOffline("31.02.2026", "03.03.2026", "").empty());
  EXPECT_TRUE(f.Shell().Context().LoadPeriodPricesOffline("01.03.2026", "sonra", "").empty());
}

// Holds the App's result against core::MergePeriodPrices run on the three sources loaded in full.
// If the App narrows what it reads, by date or by fuel, that must not change a single row or their
// order.
TEST(App, OfflinePeriodPricesEqualTheMergeOfEverySourceInFull) {
  AppFixture f(Bare());
  store::Store& s = f.RecordStore();
  const int64_t contract = ContractBuilder().Number("2026/16").Company("Deneme Petrol").Fuel().Add(s);
  const int64_t file = ActiveFileOf(s, contract);
  ASSERT_GT(file, 0);
  // Sources overlap on days 1 and 2, each spelling fuels its own way, among products no fuel names.
  ASSERT_TRUE(store::SaveEpdkSnapshot(s, file, "01.03.2026", "04.03.2026", "", 0,
                                      {Price(1, "MOTORİN", "40", "snapshot"), Price(2, "Gazyağı", "41", "snapshot"),
                                       Price(4, "Kurşunsuz Benzin 95 Oktan", "42", "snapshot")})
                  .ok());
  // Same day as other rows but priced per kilogram, so the unit takes part in the comparison as
  // well.
  core::FuelPrice kg = Price(2, "motorin", "53", "table");
  kg.Birim = "TL/KG";
  ASSERT_TRUE(store::UpsertMany(s, {Price(1, "Motorin", "50", "table"), Price(1, "MOTORİN", "51", "table"),
                                    Price(2, "Kurşunsuz Benzin 95 Oktanlı", "52", "table"), kg,
                                    Price(2, "Fuel Oil", "54", "table"), Price(3, "Motorin (Diğer)", "55", "table"),
                                    Price(5, "Motorin", "56", "table")})
                  .ok());
  f.Shell().Context().SetPrices(
      {Price(2, "Kurşunsuz Benzin 95 Oktan", "60", "cache"), Price(3, "Otogaz", "61", "cache")});

  auto snapshot = store::LoadBestEpdkSnapshot(s, file, "01.03.2026", "04.03.2026");
  auto table = store::LoadPricesBetween(s, "01.03.2026", "04.03.2026", "");
  ASSERT_TRUE(snapshot.ok() && *snapshot && table.ok());
  // The order matters: snapshot, then table, then cache, as the merge lets later lists win.
  const std::vector<std::vector<core::FuelPrice>> lists = {(*snapshot)->ToFuelPrices(), *table,
                                                           f.Shell().Context().Prices()};
  // Covers no filter, a single fuel and two fuels joined by "&".
  for (const char* filter : {"", "Motorin", "Kurşunsuz Benzin", "Benzin & Motorin"}) {
    SCOPED_TRACE(filter);
    auto want = core::MergePeriodPrices(lists, {2026, 3, 1}, {2026, 3, 4}, filter);
    auto got = f.Shell().Context().LoadPeriodPricesOffline("01.03.2026", "04.03.2026", filter);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].Tarih, want[i].Tarih) << i;
      EXPECT_EQ(got[i].YakitTipi, want[i].YakitTipi) << i;
      EXPECT_EQ(got[i].Birim, want[i].Birim) << i;
      EXPECT_EQ(got[i].Fiyat, want[i].Fiyat) << i;
      EXPECT_EQ(got[i].Kaynak, want[i].Kaynak) << i;
    }
  }
  // The loop would also pass if both sides came out empty; a fixed count rules that out.
  EXPECT_EQ(f.Shell().Context().LoadPeriodPricesOffline("01.03.2026", "04.03.2026", "").size(), 4u);
}

// With no active file there is no snapshot to look up, and the other two sources must still be
// merged.
TEST(App, OfflinePeriodPricesWithoutActiveFileUseTableAndCache) {
  AppFixture f(Bare());
  ASSERT_TRUE(store::UpsertMany(f.RecordStore(), {Price(1, "Motorin", "50", "table"),
                                                  Price(2, "Kurşunsuz Benzin 95 Oktan", "55", "table")})
                  .ok());
  f.Shell().Context().SetPrices({Price(2, "Motorin", "61", "cache")});
  auto all = f.Shell().Context().LoadPeriodPricesOffline("01.03.2026", "02.03.2026", "");
  // Day 2 has a petrol price from the table and a diesel price from the cache. They are different
  // fuels, so neither replaces the other: one row for day 1 and two for day 2.
  ASSERT_EQ(all.size(), 3u);
  auto diesel = f.Shell().Context().LoadPeriodPricesOffline("01.03.2026", "02.03.2026", "Motorin");
  ASSERT_EQ(diesel.size(), 2u);
  // Day 1 comes from the table, so index 1 is day 2, which the cache supplies.
  EXPECT_EQ(diesel[1].Kaynak, "cache");
  // The cache hands out copies.
  auto copy = f.Shell().Context().Prices();
  copy.clear();
  EXPECT_EQ(f.Shell().Context().Prices().size(), 1u);
}

// Having no contract counts as fuel work: the default work type is the fuel one, so the gate lets
// the caller through without a dialog. EnsureActiveFile has no contract to make a file for and
// gives none.
TEST(App, WithoutActiveContractEveryFuelFeatureIsAllowed) {
  AppFixture f(Bare());
  EXPECT_FALSE(f.Shell().Context().ActiveContract().has_value());
  EXPECT_FALSE(f.Shell().Context().ActiveFile().has_value());
  EXPECT_FALSE(f.Shell().Context().EnsureActiveFile().has_value());
  EXPECT_EQ(f.Shell().Context().ActiveWorkType(), "Akaryakıt Mal Alımı");
  EXPECT_TRUE(f.Shell().Context().ActiveWorkUsesFuelPricing());
  EXPECT_TRUE(f.Shell().Context().RequireFuelWork("EPDK fiyat sorgusu"));
  f.Drain();
  EXPECT_TRUE(f.DialogService().records.empty());
}

// RequireFuelWork returns its refusal at once, but the explanation is a queued dialog, hence the
// drain before the records are read. The type typed in lower case is shown in its proper spelling.
TEST(App, FuelFeatureOnAServiceWorkIsExplainedAndRefused) {
  struct Case {
    const char* work;
    const char* type;
    const char* shown_name;
    const char* shown_type;
  } cases[] = {
      {"Okul Temizliği", "hizmet alımı", "Okul Temizliği", "Hizmet Alımı"},
      {"", "Yapım İşi", "Tanımsız İş / Sözleşme", "Yapım İşi"},  // the store names a blank work
  };
  for (const auto& c : cases) {
    AppFixture f(Bare());
    const int64_t id =
        ContractBuilder().Number("2026/15").Company("Deneme Petrol").Work(c.work).Type(c.type).Add(f.RecordStore());
    ASSERT_TRUE(store::SetActiveContract(f.RecordStore(), id).ok());
    EXPECT_FALSE(f.Shell().Context().ActiveWorkUsesFuelPricing());
    EXPECT_EQ(f.Shell().Context().ActiveWorkType(), c.shown_type);
    EXPECT_FALSE(f.Shell().Context().RequireFuelWork("EPDK fiyat sorgusu"));
    f.Drain();
    // Exactly one: neither ActiveWorkUsesFuelPricing nor ActiveWorkType may raise a message of its
    // own.
    ASSERT_EQ(f.DialogService().records.size(), 1u);
    const auto& r = f.DialogService().records[0];
    EXPECT_EQ(r.kind, Kind::Information);
    EXPECT_EQ(r.title, "Zorvet");
    EXPECT_EQ(r.text.toStdString(),
              std::string("EPDK fiyat sorgusu yalnızca akaryakıt işlerinde kullanılır.\n\n") + c.shown_name +
                  " işinin hakediş türü: " + c.shown_type +
                  "\n\nBu tür işlerde EPDK endeksli fiyat farkı uygulanmaz. Akaryakıt hakedişi hazırlayacaksanız "
                  "Firma ve Sözleşmeler ekranından işin hakediş türünü \"Akaryakıt Mal Alımı\" olarak seçin.");
  }
}

TEST(App, EnsureActiveFileCreatesTheContractsFileInTheCurrentYear) {
  AppFixtureOptions o = Bare();
  // The contract number says 2026 while the clock says 2027, so the year of the new file can be
  // seen to come from the clock.
  o.now = core::DateTime{{2027, 1, 2}, 10, 0, 0, 0};
  AppFixture f(std::move(o));
  const int64_t id =
      ContractBuilder().Number("2026/15").Company("Deneme Petrol").Work("Akaryakıt Alımı").Add(f.RecordStore());
  ASSERT_TRUE(store::SetActiveContract(f.RecordStore(), id).ok());
  auto file = f.Shell().Context().EnsureActiveFile();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->FileYear, 2027);
  EXPECT_EQ(file->ContractID, id);
  EXPECT_EQ(store::GetActiveFileID(f.RecordStore()), file->ID);
  // A second call must find the file made by the first instead of creating another.
  auto again = f.Shell().Context().EnsureActiveFile();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->ID, file->ID);
  EXPECT_EQ(f.Shell().Context().ActiveFile()->FileNo, file->FileNo);
  // Success is silent; the log is for the failure covered by the next test.
  EXPECT_TRUE(f.Shell().LogLines().empty());
}

TEST(App, EnsureActiveFileThatCannotActivateGivesNoneAndLogs) {
  AppFixture f(Bare());
  const int64_t id =
      ContractBuilder().Number("2026/15").Company("Deneme Petrol").Work("Akaryakıt Alımı").Add(f.RecordStore());
  ASSERT_TRUE(store::SetActiveContract(f.RecordStore(), id).ok());
  ASSERT_TRUE(f.RecordStore()
                  .Write([](store::Db& db) {
                    // The trigger makes each insert into work_file_events abort, which is enough
                    // to make the activation fail while the contract can still be read.
                    return store::Exec(db,
                                       "CREATE TRIGGER refused BEFORE INSERT ON work_file_events "
                                       "BEGIN SELECT RAISE(ABORT, 'engel'); END");
                  })
                  .ok());
  EXPECT_FALSE(f.Shell().Context().EnsureActiveFile().has_value());
  // The contract chosen earlier stays active; the failed activation leaves no active file, which
  // reads as 0.
  EXPECT_EQ(store::GetActiveContractID(f.RecordStore()), id);
  EXPECT_EQ(store::GetActiveFileID(f.RecordStore()), 0);
  ASSERT_EQ(f.Shell().LogLines().size(), 1u);
  // Just the fixed opening is matched, because the text after the colon comes from the error.
  EXPECT_NE(f.Shell().LogLines()[0].find("Dosya aktif yapılamadı: "), std::string::npos) << f.Shell().LogLines()[0];
}

TEST(App, SetActiveFileWritesTheFileAndItsContract) {
  AppFixture f(Bare());
  const int64_t a = ContractBuilder().Number("2026/15").Company("Deneme Petrol").Work("Birinci").Add(f.RecordStore());
  const int64_t b = ContractBuilder().Number("2026/16").Work("İkinci").Company("Başka").Add(f.RecordStore());
  auto file_b = store::EnsureFileForContract(f.RecordStore(), b, 2026);
  ASSERT_TRUE(file_b.ok());
  // Contract `a` is active while the file belongs to `b`, so activating the file has to switch the
  // contract as well. If the file alone were written, the two would point at different works.
  ASSERT_TRUE(store::SetActiveContract(f.RecordStore(), a).ok());
  ASSERT_TRUE(f.Shell().Context().SetActiveFile(file_b->ID).ok());
  EXPECT_EQ(f.Shell().Context().ActiveContract()->ID, b);
  EXPECT_EQ(f.Shell().Context().ActiveFile()->ID, file_b->ID);
  // No file has this id, so the call must give an error result with a message meant for the user.
  auto missing = f.Shell().Context().SetActiveFile(9999);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Aktif yapılacak dosya bulunamadı.");
}

// The text is split into lines so that the order and the blank separator are checked too. The last
// line is matched only by its opening and its separator, not by the contact details themselves.
TEST(App, AboutNamesProductVersionAndMaker) {
  AppFixture f(Bare());
  f.Shell().Context().ShowAbout();
  f.Drain();
  ASSERT_EQ(f.DialogService().records.size(), 1u);
  EXPECT_EQ(f.DialogService().records[0].title, "Hakkında");
  const QStringList lines = f.DialogService().records[0].text.split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Zorvet 4.8.2");
  EXPECT_EQ(lines[1], "Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Geliştirici: Vexal Yazılım");
  EXPECT_TRUE(lines[4].startsWith("İletişim: ")) << lines[4].toStdString();
  EXPECT_TRUE(lines[4].contains(" / "));
}

TEST(App, SaveDialogCompletesTheExtensionBeforeAskingToOverwrite) {
  AppFixture f(Bare());
  const std::string exports = f.Folders().ExportDir.string();
  std::ofstream(f.Folders().ExportDir / "liste.csv") << "old";
  std::vector<std::string> chosen;
  // Queues the path the scripted dialog will answer with, then asks. The callback runs within the
  // call, so `chosen` can be checked right after without a drain.
  auto ask = [&](QString typed) {
    f.DialogService().files.push_back(typed);
    f.Shell().Context().SaveFileDialog("epdk_fiyatlari_01-03-2026_31-03-2026.csv", ".csv",
                                       [&](std::string path) { chosen.push_back(path); });
  };

  ask(QString::fromStdString(exports + "/yeni"));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.back(), exports + "/yeni.csv");
  // A reference into the records, read before the next `ask` adds another entry to them.
  const auto& rec = f.DialogService().records.back();
  EXPECT_EQ(rec.kind, Kind::SaveFile);
  EXPECT_EQ(rec.folder.toStdString(), exports);
  EXPECT_EQ(rec.proposed, "epdk_fiyatlari_01-03-2026_31-03-2026.csv");

  // A different extension is kept and the wanted one added after it: rapor.txt becomes
  // rapor.txt.csv.
  ask(QString::fromStdString(exports + "/rapor.txt"));
  EXPECT_EQ(chosen.back(), exports + "/rapor.txt.csv");
  // The extension is compared without regard to case, so .CSV counts as complete.
  ask(QString::fromStdString(exports + "/BUYUK.CSV"));
  EXPECT_EQ(chosen.back(), exports + "/BUYUK.CSV");

  // "liste" becomes liste.csv, which exists: the question names the completed file.
  f.DialogService().answers.push_back(false);
  ask(QString::fromStdString(exports + "/liste"));
  EXPECT_EQ(chosen.size(), 3u);
  EXPECT_EQ(f.DialogService().records.back().kind, Kind::Confirm);
  EXPECT_EQ(f.DialogService().records.back().text, "\"liste.csv\" zaten var. Üzerine yazılsın mı?");
  // With yes the same path goes through and becomes the fourth.
  f.DialogService().answers.push_back(true);
  ask(QString::fromStdString(exports + "/liste"));
  EXPECT_EQ(chosen.back(), exports + "/liste.csv");

  // Cancelled: no callback, no message.
  const std::size_t records = f.DialogService().records.size();
  // Nothing is queued in `files` now, so the scripted dialog answers as if it had been cancelled.
  // The one new record is the save dialog itself.
  f.Shell().Context().SaveFileDialog("x.pdf", ".pdf", [&](std::string path) { chosen.push_back(path); });
  EXPECT_EQ(chosen.size(), 4u);
  EXPECT_EQ(f.DialogService().records.size(), records + 1);
}

TEST(App, SaveDialogStartsInTheDialogsDefaultWithoutExportFolder) {
  AppFixture f(Bare());
  // The fixture creates this folder, so it is removed to reach the case where there is nothing to
  // start in. An empty folder leaves the choice of starting place to the dialog.
  fs::remove_all(f.Folders().ExportDir);
  f.Shell().Context().SaveFileDialog("a.xlsx", ".xlsx", [](std::string) {});
  ASSERT_EQ(f.DialogService().records.size(), 1u);
  EXPECT_TRUE(f.DialogService().records[0].folder.isEmpty());
}

// Follows the slot through its states: taken, refused to a second job with an error that names the
// first, released, and taken again.
TEST(App, OneLongJobAtATime) {
  AppFixture f(Bare());
  auto first = f.Shell().Context().TryBeginLongJob("Yedekleme");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(f.Shell().Context().RunningLongJob(), "Yedekleme");
  auto second = f.Shell().Context().TryBeginLongJob("Geri yükleme");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, "Şu anda \"Yedekleme\" işlemi sürüyor. Bitmesini bekleyin.");

  // Released from another thread, the slot is free again.
  std::thread worker([job = std::move(first.value())]() mutable { job.Release(); });
  worker.join();
  EXPECT_EQ(f.Shell().Context().RunningLongJob(), "");
  auto third = f.Shell().Context().TryBeginLongJob("Geri yükleme");
  ASSERT_TRUE(third.ok());
  // A new job starts with no stop requested.
  EXPECT_FALSE(third->StopToken().stop_requested());
}

// The job ends only when a stop is requested, so if closing waited without asking, the test would
// hang in the reset.
TEST(App, ClosingWaitsForTheLongJobAndAsksItToStop) {
  auto f = std::make_unique<AppFixture>(Bare());
  auto job = f->Shell().Context().TryBeginLongJob("İçe aktarma");
  ASSERT_TRUE(job.ok());
  std::atomic<bool> finished{false};
  std::jthread worker([job = std::move(job.value()), &finished]() mutable {
    while (!job.StopToken().stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set before the release: once the job lets go, closing may return, and the flag must be up by
    // then.
    finished = true;
    job.Release();
  });
  f.reset();  // returns only after the job let go
  EXPECT_TRUE(finished);
}

// A read beside the UI thread holds no long-job slot: it runs while a job
// holds it, off the UI thread, and what it hands over runs on the UI thread
// while its context lives.
TEST(App, AReadBesideRunsBesideALongJobAndHandsItsResultToTheUiThread) {
  AppFixture f(Bare());
  auto job = f.Shell().Context().TryBeginLongJob("Yedekleme");
  ASSERT_TRUE(job.ok());
  const std::thread::id ui_thread = std::this_thread::get_id();
  // Two contexts, one that outlives the read and one that is destroyed before the events run; a
  // result is handed over only for the living one.
  QObject kept;
  auto gone = std::make_unique<QObject>();
  std::thread::id read_on;
  int handed = 0, dropped = 0;
  f.Shell().Context().ReadBeside(&kept, [&]() -> std::function<void()> {
    read_on = std::this_thread::get_id();
    // Adds 1 on the UI thread and 100 on any other, so a total of exactly 1 proves both that it
    // ran once and where it ran.
    return [&] { handed += std::this_thread::get_id() == ui_thread ? 1 : 100; };
  });
  f.Shell().Context().ReadBeside(gone.get(), [&]() -> std::function<void()> { return [&] { ++dropped; }; });
  // Destroyed before any event is processed, so the second result cannot have been handed over
  // yet.
  gone.reset();
  // Waits for both reads to end, which is also what makes it valid to look at `read_on` here,
  // since a worker writes it.
  f.Drain();
  EXPECT_NE(read_on, ui_thread);
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(dropped, 0);
  // Still held by the first job: the reads neither took the slot nor freed it.
  EXPECT_EQ(f.Shell().Context().RunningLongJob(), "Yedekleme");
}

TEST(App, ClosingWaitsForAReadBesideAndDropsWhatItHandsOver) {
  auto f = std::make_unique<AppFixture>(Bare());
  std::atomic<bool> release{false}, finished{false};
  bool handed = false;
  // Outlives the App, so a result that is dropped is dropped because the App went, not because its
  // context did.
  QObject context;
  f->Shell().Context().ReadBeside(&context, [&]() -> std::function<void()> {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    finished = true;
    return [&] { handed = true; };
  });
  // The delay gives the reset below time to start while the read is still blocked. Released from a
  // thread of its own, since the test's thread will be waiting inside the reset.
  std::jthread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
  });
  f.reset();  // returns only after the read ended
  EXPECT_TRUE(finished);
  // Gives a result left in the queue its chance to run before the check that it did not.
  QCoreApplication::processEvents();
  EXPECT_FALSE(handed);
}

// The default options show the dashboard at start, which gives the first "dashboard" entry; Files
// and ShowDashboard add the next two. Workflow adds nothing to the list but still becomes the
// active page.
TEST(App, DestinationsWithoutAnOpenerShowAPlaceholderAndSetOnesRun) {
  std::vector<std::string> ran;
  AppFixtureOptions o;
  o.register_actions = [&ran](ui::App& app) {
    app.SetOpener(ui::Destination::Dashboard, [&ran](ui::App&) { ran.push_back("dashboard"); });
    app.SetOpener(ui::Destination::Files, [&ran](ui::App&) { ran.push_back("files"); });
  };
  AppFixture f(std::move(o));
  f.Shell().Context().Open(ui::Destination::Files);
  f.Shell().Context().ShowDashboard();
  f.Shell().Context().Open(ui::Destination::Workflow);  // no opener: a placeholder, nothing runs
  // Opening Workflow leaves no entry, yet the page and the breadcrumb below must follow.
  EXPECT_EQ(ran, (std::vector<std::string>{"dashboard", "files", "dashboard"}));
  EXPECT_EQ(f.Shell().Context().ActivePage(), ui::Destination::Workflow);
  EXPECT_EQ(f.Shell().Frame()->Breadcrumb()->text(), "İş Akışı");
  for (ui::Destination own : {ui::Destination::About, ui::Destination::Theme, ui::Destination::Quit})
    EXPECT_TRUE(f.Shell().HasOpener(own)) << ui::RowOf(own).key;
  // The hook above set openers for two destinations only, so this one has none, whereas About,
  // Theme and Quit have one without being registered.
  EXPECT_FALSE(f.Shell().HasOpener(ui::Destination::Contracts));
}

TEST(AppFrame, LogBoxStatusLineAndClockFollowOnTheUiThread) {
  AppFixture f;  // with the real frame
  ui::MainFrame* frame = f.Shell().Frame();
  ASSERT_NE(frame, nullptr);
  // Shows the time at once, without waiting for a first tick.
  f.Shell().StartClock();
  EXPECT_EQ(frame->ClockLabel()->text(), "01.03.2026 09:05:07");

  for (int i = 1; i <= 501; ++i) f.Shell().Context().Log("satır " + std::to_string(i));
  // The 501 lines were logged without running any events, so the log box gets them here. It must
  // hold the same last 500 as the App's own log, and the status line must show the latest.
  f.Drain();
  const QStringList shown = frame->LogBox()->toPlainText().split('\n');
  ASSERT_EQ(shown.size(), 500);
  EXPECT_EQ(shown.front(), "09:05:07  satır 2");
  EXPECT_EQ(shown.back(), "09:05:07  satır 501");
  EXPECT_EQ(frame->StatusLabel()->text(), "satır 501");

  f.Shell().Context().SetStatus("Hazırlanıyor");
  EXPECT_EQ(frame->StatusLabel()->text(), "satır 501");  // not before the UI thread runs it
  f.Drain();
  EXPECT_EQ(frame->StatusLabel()->text(), "Hazırlanıyor");

  // The clock ticks on a timer of the UI thread.
  f.TimeSource().Set(core::DateTime{{2026, 3, 1}, 9, 5, 9, 0});
  EXPECT_TRUE(AppFixture::WaitUntil([&] { return frame->ClockLabel()->text() == "01.03.2026 09:05:09"; }, 5000))
      << frame->ClockLabel()->text().toStdString();
}

TEST(AppFrame, AWriteRaisesOneStoreChangeThatTheDashboardAndTheNavigationFollow) {
  AppFixtureOptions opts;
  opts.register_actions = ui::RegisterAllPages;
  AppFixture f(std::move(opts));
  int told = 0;
  // The subscription is kept in a variable so that it can be cancelled below.
  ui::Subscription listening = f.Shell().Context().OnStoreChanged([&] { ++told; });
  QPointer<QWidget> dashboard = f.Shell().Frame()->CurrentPage();
  ASSERT_TRUE(dashboard);
  EXPECT_EQ(f.Shell().Frame()->NavStatusLabel()->text(), "Seçilmedi");

  // This write and the next go straight to the store and notify no one; the activation through the
  // App is what raises the single change.
  const int64_t id = ContractBuilder().Number("2026/15").Company("Deneme Petrol").Work("Birinci").Add(f.RecordStore());
  auto file = store::EnsureFileForContract(f.RecordStore(), id, 2026);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(f.Shell().Context().SetActiveFile(file->ID).ok());
  // Checked without a drain: a change raised on the UI thread reaches its listeners within the
  // call.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(f.Shell().Frame()->NavStatusLabel()->text(), QString::fromStdString(file->FileNo));
  EXPECT_EQ(f.Shell().Context().ActivePage(), ui::Destination::Dashboard);
  // QPointer turns null when the old page is deleted, so a new page that happened to take the same
  // address would still count as different.
  EXPECT_NE(f.Shell().Frame()->CurrentPage(), dashboard.data());  // built anew on what was written

  // From a task's thread it reaches the listeners on the UI thread.
  std::thread([&f] { f.Shell().Context().StoreChanged(); }).join();
  // The thread has ended, yet the count stands at 1, because the notice is queued until the drain.
  EXPECT_EQ(told, 1);
  f.Drain();
  EXPECT_EQ(told, 2);

  // Another page on show stays; a listener that went hears nothing.
  f.Shell().Context().Open(ui::Destination::Settings);
  listening.Cancel();
  f.Shell().Context().StoreChanged();
  EXPECT_EQ(told, 2);
  // The change does not take the user away from Settings; the dashboard is rebuilt when it is the
  // page on show.
  EXPECT_EQ(f.Shell().Context().ActivePage(), ui::Destination::Settings);
}

TEST(AppFrame, ClosingTheMainWindowEndsTheLoopAndClosesSecondaryWindows) {
  AppFixture f;
  // No parent, so it would not be deleted along with the main window; with WA_DeleteOnClose, a
  // null `alive` means that the window itself was closed.
  auto* secondary = new QWidget(nullptr, Qt::Window);
  secondary->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> alive(secondary);
  secondary->show();
  ASSERT_TRUE(secondary->isVisible());
  bool timed_out = false;
  // Closes the main window from inside the loop, since Run does not return before the loop ends.
  QTimer::singleShot(50, f.Shell().Context().MainWindow(), [&] { f.Shell().Context().MainWindow()->close(); });
  QTimer guard;
  guard.setSingleShot(true);
  // Ends the loop after five seconds if closing the window did not, so a failure shows in
  // `timed_out` instead of hanging the test program.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timed_out = true;
    QCoreApplication::quit();
  });
  guard.start(5000);
  EXPECT_EQ(f.Shell().Run(), 0);
  EXPECT_FALSE(timed_out);
  // Quitting closes the other windows too (their own closing runs).
  f.Drain();
  EXPECT_FALSE(alive);
}
