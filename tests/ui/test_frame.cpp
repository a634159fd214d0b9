// The main frame on a real App: header, navigation for fuel and other work,
// the menus, the status line and log box, page switching and a rebuild.
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/pages.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/theme_apply.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui {
namespace {

// The tests drive the frame of an app running in a fixture through its context, navigation rows
// and menu actions, then read the result back from the widgets, mostly by object name. Much of the
// frame's work is posted, so Drain or Settle runs before log text, layout or late-made items are
// read, and deferred deletions are sent by hand before a widget is expected to be gone. KindShown
// takes a Look before and after an opening and tells from the difference what appeared. Rows are
// looked up again after a step that may rebuild them.
MainFrame& Frame(testing::AppFixture& f) { return *f.Shell().Frame(); }

// Texts of the navigation rows present, by their object names.
bool HasNav(testing::AppFixture& f, const QString& name) {
  // findChild finds hidden widgets too, so false means that the row does not exist, not that it is
  // out of view.
  return Frame(f).NavColumn()->findChild<TappableRow*>(name) != nullptr;
}

// Makes the work active in the store only; the navigation is not told.
void StoreActiveWork(testing::AppFixture& f, const std::string& type) {
  store::Contract c;
  c.CompanyName = "Vexal Temizlik";
  c.ContractNo = "2026/7";
  c.WorkName = "Bina Temizliği";
  c.HakedisType = type;
  auto id = store::UpsertContract(f.RecordStore(), c);
  // A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_TRUE(id) << id.error().message;
  ASSERT_TRUE(store::SetActiveContract(f.RecordStore(), *id));
  ASSERT_TRUE(f.Shell().Context().EnsureActiveFile().has_value());
}

void MakeActiveWork(testing::AppFixture& f, const std::string& type) {
  const int64_t id = testing::ContractBuilder()
                         .Company("Vexal Temizlik")
                         .Number("2026/7")
                         .Work("Bina Temizliği")
                         .Type(type)
                         .AddActive(f.RecordStore());
  ASSERT_NE(id, 0);
  ASSERT_TRUE(f.Shell().Context().EnsureActiveFile().has_value());
  // Comes last, when the work is active and has its file, because the tests read the file number
  // from the navigation straight after this call.
  f.Shell().Context().StoreChanged();
}

// Separators are written as a dash, so a comparison checks the grouping as well as the items.
QStringList MenuTexts(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("—") : a->text());
  return out;
}

TEST(Frame, WindowHeaderStatusAndFirstPage) {
  // Without after_first_paint the frame is complete as soon as the fixture is, log box included.
  testing::AppFixture f;
  QMainWindow* win = f.Shell().Context().MainWindow();
  EXPECT_EQ(win->windowTitle(), "Zorvet 4.8.2 - Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi");
  EXPECT_EQ(Frame(f).StatusLabel()->text(), "Hazır.");
  EXPECT_EQ(Frame(f).ActivePage(), Destination::Dashboard);
  EXPECT_EQ(Frame(f).Breadcrumb()->text(), "Genel Bakış");
  EXPECT_EQ(win->findChild<QLabel*>("productName")->text(), "ZORVET");
  EXPECT_FALSE(win->findChild<QLabel*>("headerLogo")->pixmap().isNull());
  EXPECT_TRUE(Frame(f).LogBox()->toPlainText().isEmpty());
  EXPECT_FALSE(Frame(f).LogBox()->isEnabled());
  // The log box sits closed in the accordion.
  EXPECT_FALSE(Frame(f).LogBox()->isVisibleTo(win));
  EXPECT_EQ(Frame(f).NavStatusLabel()->text(), "Seçilmedi");
}

TEST(Frame, NavigationWithoutWorkShowsTheOpenFuelGroup) {
  testing::AppFixture f;
  EXPECT_TRUE(HasNav(f, "navgroup_AKARYAKIT İŞLEMLERİ"));
  EXPECT_TRUE(HasNav(f, "nav_epdk"));
  EXPECT_TRUE(HasNav(f, "nav_pricediff"));
  EXPECT_FALSE(HasNav(f, "nav_settings"));  // "SİSTEM" starts closed
  for (const char* key :
       {"dashboard", "workflow", "newwork", "files", "contracts", "history", "drafts", "reports", "calendar"}) {
    EXPECT_TRUE(HasNav(f, QStringLiteral("nav_") + key)) << key;
  }
  auto* dash = Frame(f).NavColumn()->findChild<TappableRow*>("nav_dashboard");
  EXPECT_TRUE(dash->property("active").toBool());
  EXPECT_EQ(dash->accessibleName(), "Genel Bakış");
}

TEST(Frame, NavigationForServiceWorkHasNoFuelGroupButTheMenuKeepsIt) {
  testing::AppFixture f;
  MakeActiveWork(f, "Hizmet Alımı");
  EXPECT_FALSE(HasNav(f, "navgroup_AKARYAKIT İŞLEMLERİ"));
  EXPECT_FALSE(HasNav(f, "nav_epdk"));
  EXPECT_FALSE(HasNav(f, "nav_pricediff"));
  // Rules out the text shown when no work is open; the next check ties the label to the file
  // itself.
  EXPECT_NE(Frame(f).NavStatusLabel()->text(), "Seçilmedi");
  EXPECT_EQ(Frame(f).NavStatusLabel()->text().toStdString(), f.Shell().Context().ActiveFile()->FileNo);
  QMenu* ops = f.Shell().Context().MainWindow()->menuBar()->findChild<QMenu*>("menu_İşlemler");
  ASSERT_NE(ops, nullptr);
  EXPECT_TRUE(MenuTexts(ops).contains("EPDK Fiyatları"));
  EXPECT_TRUE(MenuTexts(ops).contains("Fiyat Farkı"));
}

TEST(Frame, FuelWorkShowsTheGroup) {
  testing::AppFixture f;
  MakeActiveWork(f, "Akaryakıt Mal Alımı");
  EXPECT_TRUE(HasNav(f, "nav_epdk"));
}

// Opening a page brings the rows in line with work made active meanwhile:
// the open file when the rows stay, the fuel group when the kind changed.
TEST(Frame, OpeningAPageFollowsWorkChangedMeanwhile) {
  testing::AppFixture f;
  ASSERT_TRUE(HasNav(f, "nav_epdk"));
  ASSERT_EQ(Frame(f).NavStatusLabel()->text(), "Seçilmedi");
  StoreActiveWork(f, "Akaryakıt Mal Alımı");
  f.Shell().Context().Open(Destination::Dashboard);
  EXPECT_TRUE(HasNav(f, "nav_epdk"));
  EXPECT_EQ(Frame(f).NavStatusLabel()->text().toStdString(), f.Shell().Context().ActiveFile()->FileNo);
  // The same page is opened again below, so it is the changed kind of work, not a change of page,
  // that must remove the fuel rows.
  StoreActiveWork(f, "Hizmet Alımı");
  f.Shell().Context().Open(Destination::Dashboard);
  EXPECT_FALSE(HasNav(f, "nav_epdk"));
  EXPECT_TRUE(Frame(f).NavColumn()->findChild<TappableRow*>("nav_dashboard")->property("active").toBool());
}

TEST(Frame, MenusAndTheirItems) {
  testing::AppFixture f;
  QMenuBar* bar = f.Shell().Context().MainWindow()->menuBar();
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"İşlemler", "Ayarlar", "Yardım"}));
  // Thirteen items and three separators, the 16 entries that the test of late menu items counts.
  EXPECT_EQ(MenuTexts(bar->findChild<QMenu*>("menu_İşlemler")),
            (QStringList{"Genel Bakış", "İş Akışı", "Yeni İş Oluştur", "Dosya No ile İş Aç...", "Dosyalar",
                         "Firma ve Sözleşmeler", "—", "EPDK Fiyatları", "Fiyat Farkı", "Hakediş / Ödeme İcmali", "—",
                         "Hakediş Merkezi", "Açık Taslaklar", "Rapor Arşivi", "—", "Çıkış"}));
  EXPECT_EQ(MenuTexts(bar->findChild<QMenu*>("menu_Ayarlar")),
            (QStringList{"Ayarlar / İmza Bilgileri", "Tema ve Ölçek", "—", "Kurumsal Takvim",
                         "Tam Yedek Al / Geri Yükle", "Dolmira 2026 Hakedişlerini İçe Aktar",
                         "Dolmira 2026 Hakedişlerini Entegre Et (Mart 1 / Nisan 2 / Mayıs 3)"}));
  EXPECT_EQ(MenuTexts(bar->findChild<QMenu*>("menu_Yardım")), QStringList{"Hakkında"});
}

// At the program's start the menus get their items after the window's first
// paint, or at once when one opens before that; the same items either way.
TEST(Frame, MenuItemsComeAfterTheFirstPaintOrWhenAMenuOpensFirst) {
  for (const bool open_first : {false, true}) {
    SCOPED_TRACE(open_first ? "a menu opened first" : "the paint first");
    testing::AppFixtureOptions opts;
    opts.after_first_paint = true;
    testing::AppFixture f(std::move(opts));
    QMainWindow* win = f.Shell().Context().MainWindow();
    QMenuBar* bar = win->menuBar();
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"İşlemler", "Ayarlar", "Yardım"}));
    QMenu* help = bar->findChild<QMenu*>("menu_Yardım");
    ASSERT_NE(help, nullptr);
    // Running the event loop alone must not fill the menus: the titles are there, the items are
    // not.
    f.Drain();
    EXPECT_TRUE(help->actions().isEmpty());
    if (open_first) {
      // Sent from one menu and checked on another: opening any of them has to fill the rest, not
      // just itself.
      emit bar->findChild<QMenu*>("menu_Ayarlar")->aboutToShow();
      EXPECT_EQ(MenuTexts(help), QStringList{"Hakkında"});
    }
    win->show();
    // repaint() paints at once, while update() would leave the paint to the event loop.
    win->repaint();
    f.Drain();
    // In the round where a menu opened first, the paint comes second and must not add the items
    // again; a doubled list would fail here.
    EXPECT_EQ(MenuTexts(help), QStringList{"Hakkında"});
    EXPECT_EQ(MenuTexts(bar->findChild<QMenu*>("menu_İşlemler")).size(), 16);
  }
}

TEST(Frame, TheLogBoxIsMadeAfterTheFirstPaintWithWhatWasLoggedMeanwhile) {
  // A frame built without waiting gives the height that the box made later must match.
  testing::AppFixture at_once;
  const int height = Frame(at_once).LogBox()->height();
  testing::AppFixtureOptions opts;
  opts.after_first_paint = true;
  testing::AppFixture f(std::move(opts));
  QMainWindow* win = f.Shell().Context().MainWindow();
  f.Shell().Context().Log("ilk satır");
  f.Drain();
  // Until the first paint LogBox() is null, so code that logs early cannot count on the box. The
  // status line takes the message regardless.
  EXPECT_EQ(Frame(f).LogBox(), nullptr);
  EXPECT_EQ(Frame(f).StatusLabel()->text(), "ilk satır");
  win->show();
  win->repaint();
  f.Drain();
  QPlainTextEdit* box = Frame(f).LogBox();
  ASSERT_NE(box, nullptr);
  // The frame's accessor and the widget tree must lead to the same box, so a second one cannot
  // slip in.
  EXPECT_EQ(box, win->findChild<QPlainTextEdit*>("logBox"));
  EXPECT_TRUE(box->toPlainText().endsWith("ilk satır")) << box->toPlainText().toStdString();
  EXPECT_EQ(box->height(), height);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_FALSE(box->isVisibleTo(win));
  // Opened, the accordion shows it; later lines reach it as before.
  win->findChild<CollapsibleSection*>("logAccordion")->SetOpen(0, true);
  EXPECT_TRUE(box->isVisibleTo(win));
  f.Shell().Context().Log("ikinci satır");
  f.Drain();
  // The line break stands between messages and not after the last one, which is why the next check
  // can look at the very end of the text.
  EXPECT_TRUE(box->toPlainText().contains("ilk satır\n"));
  EXPECT_TRUE(box->toPlainText().endsWith("ikinci satır"));
}

TEST(Frame, MenuAndNavigationRunTheirActions) {
  // Declared before the fixture because the openers keep a reference to it, so it has to outlive
  // the app.
  std::vector<std::string> ran;
  testing::AppFixtureOptions opts;
  opts.register_actions = [&ran](App& app) {
    for (Destination where : {Destination::Files, Destination::OpenByNumber, Destination::Import,
                              Destination::Integrate, Destination::Hakedis}) {
      // The opener notes its key instead of opening anything, so the list shows which destination
      // an entry led to and in what order.
      app.SetOpener(where, [&ran, where](App&) { ran.push_back(std::string(RowOf(where).key)); });
    }
  };
  testing::AppFixture f(std::move(opts));
  QMenuBar* bar = f.Shell().Context().MainWindow()->menuBar();
  // The actions are collected into a list first, so triggering one does not disturb the walk.
  for (QAction* a : bar->findChildren<QAction*>()) {
    if (a->text() == "Dosya No ile İş Aç..." || a->text() == "Hakediş / Ödeme İcmali" ||
        a->text() == "Dolmira 2026 Hakedişlerini İçe Aktar" ||
        a->text() == "Dolmira 2026 Hakedişlerini Entegre Et (Mart 1 / Nisan 2 / Mayıs 3)") {
      a->trigger();
    }
  }
  // The order is that of the menus. "files" is missing because its menu item is not triggered
  // here; its navigation row is tapped next.
  EXPECT_EQ(ran, (std::vector<std::string>{"openbyno", "hakedis", "import", "integrate"}));
  Frame(f).NavColumn()->findChild<TappableRow*>("nav_files")->Tap();
  EXPECT_EQ(ran.back(), "files");
  // An entry without an opener shows a placeholder under its destination.
  Frame(f).NavColumn()->findChild<TappableRow*>("nav_contracts")->Tap();
  EXPECT_EQ(Frame(f).ActivePage(), Destination::Contracts);
  EXPECT_EQ(Frame(f).Breadcrumb()->text(), "Firma ve Sözleşmeler");
  EXPECT_TRUE(Frame(f).NavColumn()->findChild<TappableRow*>("nav_contracts")->property("active").toBool());
  EXPECT_FALSE(Frame(f).NavColumn()->findChild<TappableRow*>("nav_dashboard")->property("active").toBool());
  // "Hakkında" runs the App's about dialog.
  for (QAction* a : bar->findChildren<QAction*>()) {
    if (a->text() == "Hakkında") a->trigger();
  }
  f.Drain();
  ASSERT_FALSE(f.DialogService().records.empty());
  EXPECT_EQ(f.DialogService().records.back().title, "Hakkında");
}

// What opening a destination did, seen from outside: the page in the content
// area, the visible top-level windows and the dialogs asked for.
struct Seen {
  // Used for comparison by address; nothing is read through it.
  QWidget* page;
  std::set<QWidget*> windows;
  // The number of records so far, which is also the index of the first record an opening adds.
  std::size_t dialogs;
};

Seen Look(testing::AppFixture& f) {
  Seen s{Frame(f).CurrentPage(), {}, f.DialogService().records.size()};
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Hidden windows, the main window and popup menus are left out, so a menu that happens to be
    // up is not taken for a window that was opened.
    if (w->isVisible() && w != f.Shell().Context().MainWindow() && !w->inherits("QMenu")) s.windows.insert(w);
  }
  return s;
}

// The kind the opening showed; windows opened are closed again.
std::string KindShown(testing::AppFixture& f, const std::function<void()>& open) {
  using K = ScriptedDialogs::Kind;
  const Seen before = Look(f);
  open();
  f.Drain();
  const Seen after = Look(f);
  std::vector<QWidget*> opened;
  for (QWidget* w : after.windows) {
    // Windows that were already visible are not counted as opened, and so are not closed below
    // either.
    if (!before.windows.count(w)) opened.push_back(w);
  }
  bool dialog = false;
  for (std::size_t i = before.dialogs; i < f.DialogService().records.size(); ++i) {
    const K kind = f.DialogService().records[i].kind;
    // Other kinds of record do not make a dialog: a destination that asks something in another way
    // and shows nothing else still counts as an action.
    dialog = dialog || kind == K::Custom || kind == K::ConfirmCustom || kind == K::Information;
  }
  // Closed before the answer is given, so the next destination starts without these windows.
  for (QWidget* w : opened) w->close();
  f.Drain();
  // The order decides mixed cases: a window that also raised a message is a window, and a page
  // that raised one is a dialog.
  if (!opened.empty()) return "window";
  if (dialog) return "dialog";
  // A page is told by a different widget in the content area, so opening the page already shown
  // has to build it anew to count as one.
  if (after.page != before.page) return "page";
  return "action";
}

std::string KindName(DestinationKind kind) {
  switch (kind) {
    case DestinationKind::Page:
      return "page";
    case DestinationKind::Window:
      return "window";
    case DestinationKind::Dialog:
      return "dialog";
    case DestinationKind::Action:
      return "action";
  }
  // Reached by a value outside the four kinds; it matches no answer of KindShown, so the
  // comparison fails.
  return "?";
}

TEST(Frame, EveryNavigationRowAndMenuItemOpensTheKindItsDestinationNames) {
  testing::AppFixtureOptions opts;
  opts.register_actions = RegisterAllPages;
  testing::AppFixture f(std::move(opts));
  MakeActiveWork(f, "Akaryakıt Mal Alımı");
  f.Shell().Context().MainWindow()->show();
  // This group starts closed and its rows do not exist until it is opened, so the tap has to come
  // before the rows are collected.
  Frame(f).NavColumn()->findChild<TappableRow*>("navgroup_SİSTEM")->Tap();

  // Names are kept instead of pointers, because a tap can replace the rows while the loop still
  // needs the remaining ones.
  QStringList rows;
  for (auto* row : Frame(f).NavColumn()->findChildren<TappableRow*>()) {
    if (row->objectName().startsWith("nav_")) rows << row->objectName();
  }
  // Nine general rows, two of the fuel group and three of the system group. A new row has to be
  // counted here.
  ASSERT_EQ(rows.size(), 14);
  for (const QString& name : rows) {
    const DestinationRow* row = nullptr;
    for (const DestinationRow& r : Destinations()) {
      // The row's name is "nav_" and the key of its destination, so "nav_files" leads to the entry
      // with the key "files". No match leaves null, which the check below reports.
      if (name == QStringLiteral("nav_") + Q(r.key)) row = &r;
    }
    ASSERT_NE(row, nullptr) << name.toStdString();
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(KindShown(f, [&] { Frame(f).NavColumn()->findChild<TappableRow*>(name)->Tap(); }), KindName(row->kind));
    if (row->kind == DestinationKind::Page) {
      EXPECT_EQ(Frame(f).Breadcrumb()->text(), Q(row->title));
    }
  }

  QAction* quit = nullptr;
  int items = 0;
  for (QAction* a : f.Shell().Context().MainWindow()->menuBar()->findChildren<QAction*>()) {
    // Skips what is no destination: separators, the titles that carry a menu, and actions without
    // a destination in their data.
    if (a->isSeparator() || a->menu() || !a->data().isValid()) continue;
    const DestinationRow& row = RowOf(static_cast<Destination>(a->data().toInt()));
    ++items;
    // Kept for the end, since it closes the main window that the other items still need.
    if (row.destination == Destination::Quit) {
      quit = a;
      continue;
    }
    SCOPED_TRACE(a->text().toStdString());
    EXPECT_EQ(KindShown(f, [a] { a->trigger(); }), KindName(row.kind));
  }
  // 13 items under "İşlemler", 6 under "Ayarlar" and 1 under "Yardım", with "Çıkış" counted before
  // it is put aside.
  EXPECT_EQ(items, 20);
  ASSERT_NE(quit, nullptr);
  quit->trigger();
  EXPECT_FALSE(f.Shell().Context().MainWindow()->isVisible());
}

TEST(Frame, SystemGroupStaysOpenAcrossPagesAndRebuilds) {
  testing::AppFixture f;
  Frame(f).NavColumn()->findChild<TappableRow*>("navgroup_SİSTEM")->Tap();
  for (const char* key : {"nav_settings", "nav_theme", "nav_backup"}) EXPECT_TRUE(HasNav(f, key)) << key;
  // The state is kept under the key "sistem", not under the title used in the row's name.
  EXPECT_TRUE(Frame(f).NavExpanded().at("sistem"));
  f.Shell().Context().Open(Destination::Files);
  EXPECT_TRUE(HasNav(f, "nav_settings"));
  // Closing the fuel group survives a theme change too.
  Frame(f).NavColumn()->findChild<TappableRow*>("navgroup_AKARYAKIT İŞLEMLERİ")->Tap();
  // One group is now open against its starting state and the other closed against it, so a rebuild
  // that fell back to the starting state would fail on both.
  EXPECT_FALSE(HasNav(f, "nav_epdk"));
  ApplyTheme(f.Shell(), "dark", 1.0f);
  EXPECT_TRUE(HasNav(f, "nav_settings"));
  EXPECT_FALSE(HasNav(f, "nav_epdk"));
  EXPECT_TRUE(HasNav(f, "navgroup_AKARYAKIT İŞLEMLERİ"));
}

TEST(Frame, ThemeChangeRebuildsAndReopensThePage) {
  int files_builds = 0;
  testing::AppFixtureOptions opts;
  opts.register_actions = [&files_builds](App& app) {
    app.SetOpener(Destination::Files, [&files_builds](App& a) {
      ++files_builds;
      auto* page = new QLabel("dosyalar");
      page->setObjectName("filesPage");
      a.Frame()->SetContentFixed(Destination::Files, "Dosyalar", page);
    });
  };
  testing::AppFixture f(std::move(opts));
  f.Shell().Context().Open(Destination::Files);
  f.Shell().Context().Log("birinci");
  f.Shell().Context().Log("ikinci");
  f.Drain();
  EXPECT_TRUE(Frame(f).LogBox()->toPlainText().contains("ikinci"));
  // A QPointer turns null when its widget is deleted, so it can be asked after the rebuild without
  // touching freed memory.
  QPointer<QLabel> old_status = Frame(f).StatusLabel();
  ApplyTheme(f.Shell(), "dark", 1.0f);
  // Widgets given to deleteLater() stay alive until this event is delivered; without it the old
  // label could still exist at the next check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old_status.isNull());  // every frame widget is new
  // Once for the Open above and once when the theme change reopened the page.
  EXPECT_EQ(files_builds, 2);
  EXPECT_EQ(Frame(f).ActivePage(), Destination::Files);
  EXPECT_EQ(Frame(f).Breadcrumb()->text(), "Dosyalar");
  EXPECT_EQ(Frame(f).CurrentPage()->objectName(), "filesPage");
  EXPECT_EQ(Frame(f).StatusLabel()->text(), "Hazır.");
  // The new box starts empty although the app still holds both lines. The next Log brings all
  // three into it, so earlier messages are not lost, just not shown until then.
  EXPECT_TRUE(Frame(f).LogBox()->toPlainText().isEmpty());
  EXPECT_EQ(f.Shell().LogLines().size(), 2u);
  f.Shell().Context().Log("üçüncü");
  f.Drain();
  const QString log = Frame(f).LogBox()->toPlainText();
  EXPECT_TRUE(log.contains("birinci") && log.contains("ikinci") && log.contains("üçüncü"));
  EXPECT_EQ(Frame(f).StatusLabel()->text(), "üçüncü");
  EXPECT_EQ(f.Shell().Context().MainWindow()->palette().color(QPalette::Window), ToQColor(DarkPalette().app_bg));
  ApplyTheme(f.Shell(), "light", 1.0f);
}

TEST(Frame, RebuildOfAWindowKeyOpensTheDashboard) {
  testing::AppFixture f;
  // SetContent accepts these as the active page, but they do not name pages, so a rebuild falls
  // back to the dashboard instead of opening a window, a dialog or quitting.
  for (Destination shown : {Destination::PriceDifference, Destination::Theme, Destination::Quit}) {
    Frame(f).SetContent(shown, "x", new QLabel("x"));
    EXPECT_EQ(Frame(f).ActivePage(), shown);
    Frame(f).RebuildInterface();
    EXPECT_EQ(Frame(f).ActivePage(), Destination::Dashboard) << RowOf(shown).key;
  }
  // The counterpart: this destination is a page, so the rebuild comes back to it.
  Frame(f).SetContent(Destination::Backup, "Yedekleme", new QLabel("y"));
  Frame(f).RebuildInterface();
  EXPECT_EQ(Frame(f).ActivePage(), Destination::Backup);
}

// Lets the posted layout requests run (several rounds: each may post the next).
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The window at 1366 x 768 for fuel work, every navigation group open.
QMainWindow* ShowWithEveryGroupOpen(testing::AppFixture& f) {
  MakeActiveWork(f, "Akaryakıt Mal Alımı");
  QMainWindow* win = f.Shell().Context().MainWindow();
  win->resize(1366, 768);
  win->show();
  // The fuel group is open from the start for this kind of work, so a single tap leaves all groups
  // open. A tap on an open group would close it.
  Frame(f).NavColumn()->findChild<TappableRow*>("navgroup_SİSTEM")->Tap();
  Settle();
  return win;
}

// The scrolling area around the navigation rows shown now.
QScrollArea* NavScroll(testing::AppFixture& f) {
  QScrollArea* scroll = nullptr;
  // Climbs from the rows to the nearest scroll area; null when there is none, which the callers
  // check before use.
  for (QWidget* w = Frame(f).NavColumn(); w && !scroll; w = w->parentWidget()) scroll = qobject_cast<QScrollArea*>(w);
  return scroll;
}

// The row lies wholly inside the area's visible part.
bool InSight(QScrollArea* scroll, QWidget* row) {
  // The row is measured in the viewport's own coordinates. In a viewport 500 high, a row 40 high
  // at 480 ends at 519 and is not in sight.
  const QRect seen(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
  return scroll->viewport()->rect().contains(seen);
}

TEST(Frame, OnASmallScreenTheNavigationScrollsAndTheOpenFileStaysInSight) {
  testing::AppFixture f;
  ShowWithEveryGroupOpen(f);
  QLabel* open = Frame(f).NavStatusLabel();
  ASSERT_TRUE(open->isVisible());
  EXPECT_EQ(open->text().toStdString(), f.Shell().Context().ActiveFile()->FileNo);
  // visibleRegion() leaves out what parent widgets cut off, so equal rectangles mean that no edge
  // of the label is clipped.
  EXPECT_EQ(open->visibleRegion().boundingRect(), open->rect());  // wholly in sight
  QScrollArea* scroll = NavScroll(f);
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->objectName(), "navScroll");
  // The rows must really be taller than the area, or the rest of the test would pass without any
  // scrolling.
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  // The last rows are reached by scrolling, and the open file is still there.
  auto* last = Frame(f).NavColumn()->findChild<TappableRow*>("nav_backup");
  scroll->ensureWidgetVisible(last);
  Settle();
  EXPECT_TRUE(InSight(scroll, last)) << last->mapTo(scroll->viewport(), QPoint(0, 0)).y() << " "
                                     << scroll->viewport()->height();
  EXPECT_EQ(open->visibleRegion().boundingRect(), open->rect());
}

// At 1366x768 and shorter, with every group open, each page's row is wholly in
// sight once the page shows, however the rows were scrolled before.
TEST(Frame, TheActiveNavigationRowIsAlwaysInSight) {
  testing::AppFixture f;
  QMainWindow* win = ShowWithEveryGroupOpen(f);
  // Looks the row up at each call, since a tap can replace the rows and leave an older pointer
  // dangling.
  auto row = [&](const char* name) { return Frame(f).NavColumn()->findChild<TappableRow*>(name); };
  struct Case {
    const char* row;
    int height;  // of the window
    bool scrolled_down;  // the rows scrolled to their end before the row is chosen
  } cases[] = {
      {"nav_calendar", 768, false}, {"nav_settings", 768, false}, {"nav_dashboard", 768, true},
      {"nav_calendar", 600, true},  {"nav_reports", 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.height));
    win->resize(1366, c.height);
    // The scroll range follows the window's height, so the layout has to settle before maximum()
    // is read and the position set.
    Settle();
    QScrollArea* scroll = NavScroll(f);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(c.scrolled_down ? bar->maximum() : 0);
    row(c.row)->Tap();
    Settle();
    ASSERT_TRUE(row(c.row)->property("active").toBool());
    // The scroll area is looked up again as well, in case the tap rebuilt the navigation.
    EXPECT_TRUE(InSight(NavScroll(f), row(c.row)));
  }
  // The window made shorter while a row is active keeps that row in sight.
  win->resize(1366, 768);
  row("nav_calendar")->Tap();
  Settle();
  // Nothing is tapped here: the resize alone has to bring the row back into view.
  win->resize(1366, 560);
  Settle();
  EXPECT_TRUE(InSight(NavScroll(f), row("nav_calendar")));
}

TEST(Frame, PageSizingNaturalAndFixed) {
  testing::AppFixture f;
  QMainWindow* win = f.Shell().Context().MainWindow();
  win->resize(1366, 768);
  win->show();
  auto* tall = new QWidget;
  tall->setMinimumHeight(3000);
  Frame(f).SetContent(Destination::Dashboard, "Genel Bakış", tall);
  Settle();
  QScrollArea* shared = Frame(f).SharedScroll();
  shared->verticalScrollBar()->setValue(shared->verticalScrollBar()->maximum());
  // Makes sure the page was scrolled at all; otherwise the later check for 0 would prove nothing.
  EXPECT_GT(shared->verticalScrollBar()->value(), 0);
  auto* tall2 = new QWidget;
  // As tall as the first page, so the position 0 below comes from a reset and not from a page too
  // short to scroll.
  tall2->setMinimumHeight(3000);
  Frame(f).SetContent(Destination::Workflow, "İş Akışı", tall2);
  Settle();
  EXPECT_EQ(shared->verticalScrollBar()->value(), 0);
  // A natural page keeps its own height; a fixed one fills the area.
  auto* small = new QLabel("küçük");
  Frame(f).SetContent(Destination::NewWork, "Yeni İş Oluştur", small);
  Settle();
  // With a window 768 high the two limits lie far apart: a label kept at its own height stays
  // under 100, one stretched over the area goes well past 300.
  EXPECT_LT(small->height(), 100);
  auto* fill = new QLabel("tablo");
  Frame(f).SetContentFixed(Destination::Files, "Dosyalar", fill);
  Settle();
  EXPECT_GT(fill->height(), 300);
  EXPECT_EQ(Frame(f).CurrentPage(), fill);
  // Back to a natural page: the shared area is shown again.
  QPointer<QLabel> fixed_page(fill);
  auto* again = new QLabel("tekrar");
  Frame(f).SetContent(Destination::Dashboard, "Genel Bakış", again);
  Settle();
  EXPECT_TRUE(again->isVisible());
  EXPECT_TRUE(shared->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fixed_page.isNull());  // the page left is gone, not kept hidden
}

// A page built under the frame's holder is shown where it was built; one
// built elsewhere, or for the other kind of page, is moved in; a holder no
// page came from never shows.
TEST(Frame, PagesBuiltInTheirHolderAreNotMoved) {
  testing::AppFixture f;
  QMainWindow* win = f.Shell().Context().MainWindow();
  win->resize(1366, 768);
  win->show();
  struct Case {
    bool fixed;
    bool asked_fixed;  // the kind of holder the page was built in
  };
  // The first two cases build the page in the matching holder, where it must stay; the last two
  // use the other kind, from which it must be moved.
  for (const Case c : {Case{false, false}, Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.fixed << c.asked_fixed);
    QWidget* holder = Frame(f).PageHolder(c.asked_fixed);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->isVisible());
    auto* page = new QLabel(QStringLiteral("sayfa"), holder);
    // Qt hides a widget that gets a new parent, so the inner label shows whether the whole page is
    // visible again after a move.
    auto* inner = new QLabel(QStringLiteral("iç"), page);
    if (c.fixed) {
      Frame(f).SetContentFixed(Destination::Files, "Dosyalar", page);
    } else {
      Frame(f).SetContent(Destination::NewWork, "Yeni İş Oluştur", page);
    }
    Settle();
    EXPECT_EQ(Frame(f).CurrentPage(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(inner->isVisible());
    // Both sides are yes-or-no values: the page still sits in its holder exactly when the holder
    // was of the right kind.
    EXPECT_EQ(page->parentWidget() == holder, c.fixed == c.asked_fixed);
    EXPECT_EQ(page->parentWidget()->objectName(), QStringLiteral("pageWrap"));
    // Shown inside the content area, the shared one for a natural page.
    EXPECT_EQ(Frame(f).SharedScroll()->isAncestorOf(page), !c.fixed);
  }
  // An unused holder is handed out again, and dropped by the next page.
  QPointer<QWidget> unused = Frame(f).PageHolder(false);
  EXPECT_EQ(Frame(f).PageHolder(false), unused.data());
  // This page is built without a parent, so the waiting holder stays unused and is deleted once
  // the posted deletion is delivered.
  Frame(f).SetContent(Destination::Dashboard, "Genel Bakış", new QLabel(QStringLiteral("başka")));
  Settle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(unused.isNull());
}

TEST(Frame, QuitClosesTheMainWindow) {
  testing::AppFixture f;
  QMainWindow* win = f.Shell().Context().MainWindow();
  win->show();
  for (QAction* a : win->menuBar()->findChildren<QAction*>()) {
    // The window closes within trigger(), so the check below needs no turn of the event loop.
    if (a->text() == "Çıkış") a->trigger();
  }
  EXPECT_FALSE(win->isVisible());
}

}  // namespace
}  // namespace zorvet::ui
