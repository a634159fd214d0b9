/*
 * Builds the main window's fixed parts (header, navigation, splitter, status bar, menu) and swaps
 * pages in and out of the content area. Build comes first; clicks and menu actions go to the host,
 * which answers by handing a page to SetContent or SetContentFixed. Both end in InstallPage, which
 * records the active destination, disposes of the previous page and updates the navigation.
 * Natural pages share one scroll area that outlives them, while a fixed page gets an area of its
 * own. PageHolder can supply the place beforehand, so that a page is built where it will stay.
 */
#include "ui/shell/main_frame.hpp"

#include <span>
#include <string_view>
#include <utility>

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Replaces the only page of a stack; the old one goes later, as it may be
// the widget whose signal got us here.
void ReplaceIn(QStackedWidget* stack, QWidget* next) {
  // Counted down, since removing a page shifts the indexes of those after it.
  for (int i = stack->count() - 1; i >= 0; --i) {
    QWidget* old = stack->widget(i);
    if (old == next) continue;
    stack->removeWidget(old);
    old->deleteLater();
  }
  // `next` may already be in the stack, as a fixed holder or the shared area is; it is then just
  // brought to the front.
  if (stack->indexOf(next) < 0) stack->addWidget(next);
  stack->setCurrentWidget(next);
}

// The page's margin box, still empty: it goes into the frame before the page
// is built in it (PageHolder) or put in it, since every reparent under the
// program's style sheet walks the whole subtree again.
QWidget* PageWrap() {
  auto* wrap = new QWidget;
  wrap->setObjectName(QStringLiteral("pageWrap"));
  auto* box = new QVBoxLayout(wrap);
  const int pad = Pad() * 2;
  box->setContentsMargins(pad + 4, pad, pad + 4, pad);
  return wrap;
}

// The page's first entry field, else its first control that takes Tab.
QWidget* FirstField(QWidget* page) {
  QWidget* control = nullptr;
  // The focus chain is a ring through the whole window, so the walk ends when it is back at the
  // page, and widgets outside the page are skipped. Visibility is asked relative to the page, so
  // the search works even while the page itself is hidden.
  for (QWidget* w = page->nextInFocusChain(); w != nullptr && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !w->isVisibleTo(page) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
      continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
      return w;
    // The first control that is not an entry field is remembered, but the walk goes on, because an
    // entry field further along is preferred.
    if (control == nullptr) control = w;
  }
  return control;
}

QScrollArea* NewScroll(const QString& name, QWidget* parent = nullptr) {
  auto* s = new QScrollArea(parent);
  s->setObjectName(name);
  // The inner widget follows the viewport's size; a fixed page fills its area this way.
  s->setWidgetResizable(true);
  s->setFrameShape(QFrame::NoFrame);
  s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  s->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return s;
}

}  // namespace

MainFrame::MainFrame(QMainWindow* win, FrameHost& host) : QObject(nullptr), win_(win), host_(host) {}

MainFrame::~MainFrame() = default;

// Puts together a complete new frame off screen and swaps it in at the end. It serves for the
// first build and for rebuilds alike, so the pointers into the old frame are replaced or cleared
// here. The content area starts empty: the caller still has to open a page.
void MainFrame::Build() {
  const Palette p = host_.FramePalette();

  auto* central = new QWidget;
  central->setObjectName(QStringLiteral("frame"));
  auto* root = Column(central, 0);

  auto* content_box_widget = new QWidget;
  content_box_widget->setObjectName(QStringLiteral("contentBox"));
  auto* content_box = Column(content_box_widget, 0);
  // This stretch stays the last item of the box: InstallPage inserts pages before it and relies on
  // it when emptying the box.
  content_box->addStretch(1);
  shared_scroll_ = NewScroll(QStringLiteral("contentScroll"));
  shared_scroll_->setWidget(content_box_widget);
  content_host_ = new QStackedWidget;
  content_host_->setObjectName(QStringLiteral("contentHost"));
  content_host_->addWidget(shared_scroll_);
  page_ = nullptr;
  // A holder of the old frame goes with it.
  held_ = nullptr;
  held_outer_ = nullptr;

  root->addWidget(BuildHeader(p));

  nav_host_ = new QStackedWidget;
  nav_host_->setObjectName(QStringLiteral("navHost"));
  nav_host_->setMinimumWidth(190);
  nav_host_->addWidget(BuildLeftNav(p));

  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("frameSplit"));
  split->setChildrenCollapsible(false);
  split->setHandleWidth(1);
  split->addWidget(nav_host_);
  split->addWidget(content_host_);
  split->setStretchFactor(0, 135);
  split->setStretchFactor(1, 865);
  const int width = std::max(win_->width(), 800);
  // A window 1000 wide gives 135 and 865; one narrower than 800 is reckoned as 800, giving 108 and
  // 692. Subtracting the truncated first part keeps the sum exact.
  split->setSizes({static_cast<int>(width * 0.135), width - static_cast<int>(width * 0.135)});
  root->addWidget(split, 1);
  root->addWidget(BuildStatusBar(p));

  // Taken out first, since setting a new central widget would otherwise dispose of the old one.
  // Its deletion is deferred, as the rebuild may have been started by a widget inside it.
  QWidget* old = win_->takeCentralWidget();
  win_->setCentralWidget(central);
  if (old != nullptr) old->deleteLater();
  win_->setMenuBar(BuildMenu());
  // The new navigation starts with the "nothing selected" text, so the open file's number is
  // filled in again.
  ApplyNavStatus();
}

QWidget* MainFrame::BuildHeader(const Palette& p) {
  auto* band = new Surface;
  band->setObjectName(QStringLiteral("header"));
  band->SetFill(ToQColor(p.hero_bg));
  band->setMinimumHeight(96);
  auto* col = new QVBoxLayout(band);
  const int pad = Pad();
  col->setContentsMargins(pad * 3, pad * 2, pad * 3, pad * 2);
  col->setSpacing(pad);

  auto* row = new QHBoxLayout;
  row->setSpacing(pad * 2);
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("headerLogo"));
  logo->setFixedSize(46, 46);
  // Drawn for the window's current pixel ratio; the label keeps this one pixmap.
  logo->setPixmap(ProgramPixmap(46, win_->devicePixelRatioF()));
  logo->setAlignment(Qt::AlignCenter);
  row->addWidget(logo, 0, Qt::AlignVCenter);

  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  names->addWidget(TransparentSpacer(4));
  QLabel* product = TextLabel(QStringLiteral("ZORVET"), p.hero_text, 20, true);
  product->setObjectName(QStringLiteral("productName"));
  names->addWidget(product);
  names->addWidget(TextLabel(QStringLiteral("Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi"), p.hero_sub, 12));
  row->addLayout(names, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(TransparentSpacer(4));
  clock_label_ = TextLabel(QString(), p.hero_sub, 11);
  clock_label_->setObjectName(QStringLiteral("clock"));
  clock_label_->setAccessibleDescription(QStringLiteral("Saat"));
  clock_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  clock_label_->setMinimumWidth(140);
  right->addWidget(clock_label_);
  right->addStretch(1);
  row->addLayout(right);
  col->addLayout(row);

  // Holds the home title until InstallPage puts the page's title here.
  breadcrumb_ = TextLabel(QStringLiteral("Ana Sayfa"), p.hero_sub, 12);
  breadcrumb_->setObjectName(QStringLiteral("breadcrumb"));
  breadcrumb_->setAccessibleDescription(QStringLiteral("Sayfa"));
  col->addWidget(breadcrumb_);
  return band;
}

QWidget* MainFrame::BuildLeftNav(const Palette& p) {
  // Seeded once, so later rebuilds keep the groups as the user left them.
  if (nav_expanded_.empty()) nav_expanded_ = {{"akaryakit", true}, {"sistem", false}};
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("navColumn"));
  auto* box = new QVBoxLayout(column);
  const int pad = Pad();
  box->setContentsMargins(pad + 2, pad, pad + 2, pad);
  box->setSpacing(4);

  const std::string active(RowOf(active_).key);
  // The old rows are on their way out, so the list is refilled with the new ones. nav_active_ and
  // nav_fuel_ record what this navigation was built for; MarkActiveNav compares against them to
  // choose between restyling and rebuilding.
  nav_rows_.clear();
  nav_active_ = active_;
  nav_fuel_ = host_.FrameFuelWork();
  // A click just asks the host to open the destination; the highlight moves when InstallPage runs.
  auto go = [this](Destination where) { return [this, where] { host_.FrameOpen(where); }; };
  auto row = [&](Destination where) {
    const DestinationRow& r = RowOf(where);
    TappableRow* item = NavItem(p, std::string(r.key), active, Q(r.label), go(where));
    nav_rows_.push_back({where, false, item});
    box->addWidget(item);
  };
  auto sub = [&](Destination where) {
    const DestinationRow& r = RowOf(where);
    TappableRow* item = NavSubItem(p, std::string(r.key), active, Q(r.label), go(where));
    nav_rows_.push_back({where, true, item});
    box->addWidget(item);
  };
  auto group = [&](const char* group_key, const char* title) {
    // The rows of a closed group are not created at all, so nav_rows_ holds none of them and
    // opening the group takes a rebuild.
    const bool open = nav_expanded_[group_key];
    box->addWidget(
        NavGroupHeader(p, QString::fromUtf8(title), open, [this, g = std::string(group_key)] { ToggleGroup(g); }));
    return open;
  };

  using D = Destination;
  box->addWidget(TransparentSpacer(4));
  row(D::Dashboard);
  box->addWidget(SectionLabel(p, QStringLiteral("İŞ"), "list"));
  row(D::Workflow);
  row(D::NewWork);
  box->addWidget(SectionLabel(p, QStringLiteral("YÖNETİM"), "folder"));
  row(D::Files);
  row(D::Contracts);
  if (nav_fuel_) {
    if (group("akaryakit", "AKARYAKIT İŞLEMLERİ")) {
      sub(D::Prices);
      sub(D::PriceDifference);
    }
  }
  box->addWidget(SectionLabel(p, QStringLiteral("HAKEDİŞ VE RAPOR"), "document"));
  row(D::History);
  row(D::Drafts);
  row(D::Reports);
  row(D::Calendar);
  if (group("sistem", "SİSTEM")) {
    sub(D::Settings);
    sub(D::Theme);
    sub(D::Backup);
  }
  box->addStretch(1);

  auto* scroll = NewScroll(QStringLiteral("navScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(column);
  nav_column_ = column;
  // Kept so that KeepActiveNavInView can scroll it; the filters below watch both the column and
  // the viewport, as either may change size.
  nav_scroll_ = scroll;
  // Sizes are known only once laid out: the active row is brought into view then.
  column->installEventFilter(this);
  scroll->viewport()->installEventFilter(this);

  // The open file stays in sight under the rows, however far they scroll.
  auto* pinned = new QWidget;
  pinned->setObjectName(QStringLiteral("navPinned"));
  auto* foot = new QVBoxLayout(pinned);
  foot->setContentsMargins(pad + 2, 0, pad + 2, pad);
  foot->setSpacing(4);
  foot->addWidget(DividerLine(p));
  foot->addWidget(SectionLabel(p, QStringLiteral("AÇIK DOSYA"), "folder"));
  nav_status_ = ScaledLabel(QStringLiteral("Seçilmedi"), p.muted, 10);
  nav_status_->setObjectName(QStringLiteral("navStatus"));
  nav_status_->setAccessibleDescription(QStringLiteral("Açık dosya"));
  nav_status_->setContentsMargins(pad, 0, pad, 0);
  foot->addWidget(nav_status_);

  auto* whole = new QWidget;
  whole->setObjectName(QStringLiteral("navWhole"));
  auto* stack = Column(whole, 0);
  stack->addWidget(scroll, 1);
  stack->addWidget(pinned);
  return whole;
}

QWidget* MainFrame::BuildStatusBar(const Palette& p) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("statusBar"));
  auto* box = Column(bar, 0);
  box->addWidget(DividerLine(p));

  auto* inner = new QVBoxLayout;
  const int pad = Pad();
  inner->setContentsMargins(pad * 2, pad, pad * 2, pad);
  inner->setSpacing(pad / 2);
  status_label_ = new QLabel(QStringLiteral("Hazır."));
  status_label_->setObjectName(QStringLiteral("statusLabel"));
  status_label_->setAccessibleDescription(QStringLiteral("Durum"));
  status_label_->setTextFormat(Qt::PlainText);
  inner->addWidget(status_label_);

  // The log box, a text editor with a font of its own, starts folded away:
  // it is made once the window has painted.
  auto* log_holder = new QWidget;
  log_holder->setObjectName(QStringLiteral("logHolder"));
  Column(log_holder, 0);
  // Until MakeLogBox has run, SetLogText parks its text in log_text_; both start empty for the new
  // frame.
  log_box_ = nullptr;
  log_text_.clear();
  auto* accordion = new CollapsibleSection(p);
  accordion->setObjectName(QStringLiteral("logAccordion"));
  accordion->AddItem(QStringLiteral("İşlem Günlüğü"), log_holder, false);
  host_.FrameAfterFirstPaint(log_holder, [this, log_holder] { MakeLogBox(log_holder); });
  inner->addWidget(accordion);
  box->addLayout(inner);
  return bar;
}

void MainFrame::MakeLogBox(QWidget* holder) {
  auto* box = new QPlainTextEdit;
  box->setObjectName(QStringLiteral("logBox"));
  box->setAccessibleDescription(QStringLiteral("İşlem Günlüğü"));
  box->setWordWrapMode(QTextOption::WordWrap);
  box->setReadOnly(true);
  box->setEnabled(false);
  // Three lines of the program's font, measured before the style sheet gives the box its own.
  const int line = box->fontMetrics().lineSpacing();
  // With a line spacing of 16 this is 16 * 3 + 14 = 62 pixels.
  box->setFixedHeight(line * 3 + 14);
  holder->layout()->addWidget(box);
  // Set before the parked text is replayed; with it still null, SetLogText would park the text
  // again.
  log_box_ = box;
  if (!log_text_.isEmpty()) SetLogText(std::exchange(log_text_, QString()));
}

QMenuBar* MainFrame::BuildMenu() {
  auto* bar = new QMenuBar;
  bar->setObjectName(QStringLiteral("mainMenu"));
  using D = Destination;
  struct Item {
    D where;
    const char* text;  // null: the destination's label; "-": a separator
  };
  // Makes one action per item. The null test comes before the comparison with "-", because a null
  // text is a valid entry meaning the destination's own label.
  auto fill = [this](QMenu* m, std::span<const Item> items) {
    for (const Item& it : items) {
      if (it.text != nullptr && std::string_view(it.text) == "-") {
        m->addSeparator();
        continue;
      }
      // Copied into a local so that the action's handler holds the value and not a reference to
      // the loop's item.
      const Destination where = it.where;
      const QString text = it.text ? QString::fromUtf8(it.text) : Q(RowOf(where).label);
      QAction* a = m->addAction(text);
      a->setObjectName(text);
      a->setData(static_cast<int>(where));
      QObject::connect(a, &QAction::triggered, this, [this, where] { host_.FrameOpen(where); });
    }
  };
  // The destination is a mere filler: fill moves on to the next item before reading it.
  constexpr Item kSeparator{D::Dashboard, "-"};
  // The item arrays are static because the spans to them are kept in fill_all, which runs after
  // this function has returned.
  static constexpr Item kOperations[] = {
      {D::Dashboard, nullptr},       {D::Workflow, nullptr}, {D::NewWork, nullptr}, {D::OpenByNumber, nullptr},
      {D::Files, nullptr},           {D::Contracts, nullptr}, kSeparator,           {D::Prices, nullptr},
      {D::PriceDifference, nullptr}, {D::Hakedis, nullptr},  kSeparator,            {D::History, nullptr},
      {D::Drafts, nullptr},          {D::Reports, nullptr},  kSeparator,            {D::Quit, nullptr},
  };
  static constexpr Item kSettings[] = {
      {D::Settings, "Ayarlar / İmza Bilgileri"}, {D::Theme, nullptr}, kSeparator,
      {D::Calendar, "Kurumsal Takvim"},          {D::Backup, "Tam Yedek Al / Geri Yükle"},
      {D::Import, nullptr},                      {D::Integrate, nullptr},
  };
  static constexpr Item kHelp[] = {{D::About, nullptr}};
  struct Menu {
    const char* title;
    std::span<const Item> items;
  };
  const Menu menus[] = {{"İşlemler", kOperations}, {"Ayarlar", kSettings}, {"Yardım", kHelp}};
  // The titles now; the items, which nobody sees before a menu opens, once
  // the window has painted, or when a menu opens first.
  std::vector<QMenu*> shells;
  for (const Menu& m : menus) {
    QMenu* shell = bar->addMenu(QString::fromUtf8(m.title));
    shell->setObjectName(QStringLiteral("menu_") + QString::fromUtf8(m.title));
    shells.push_back(shell);
  }
  // Runs from the first paint or from the first menu opened, whichever comes earlier. It holds
  // copies of the shell pointers and of the menu table, since the locals are gone by then.
  auto fill_all = [bar, shells, fill, menus = std::vector<Menu>(std::begin(menus), std::end(menus))] {
    if (bar->property("filled").toBool()) return;
    // The flag lives on the bar itself, so a rebuilt menu starts unfilled. It stops the later
    // calls, from the other menus and the paint callback, from adding the items twice.
    bar->setProperty("filled", true);
    for (std::size_t i = 0; i < shells.size(); ++i) fill(shells[i], menus[i].items);
  };
  // With the bar as context, the connections end when the bar is destroyed.
  for (QMenu* shell : shells) QObject::connect(shell, &QMenu::aboutToShow, bar, fill_all);
  host_.FrameAfterFirstPaint(bar, fill_all);
  return bar;
}

void MainFrame::ToggleGroup(const std::string& group) {
  // Needs a rebuild, not a restyle, because closed rows do not exist. The old navigation is
  // deleted later, so the header whose click led here survives the call.
  nav_expanded_[group] = !nav_expanded_[group];
  RefreshLeftNav();
}

void MainFrame::RefreshLeftNav() {
  if (!nav_host_) return;
  ReplaceIn(nav_host_, BuildLeftNav(host_.FramePalette()));
  ApplyNavStatus();
}

// Moves the highlight without rebuilding, which also keeps the scroll position. A full rebuild is
// made when there is no navigation column or when the fuel group should appear or vanish.
void MainFrame::MarkActiveNav() {
  if (!nav_column_ || host_.FrameFuelWork() != nav_fuel_) return RefreshLeftNav();
  const Palette p = host_.FramePalette();
  for (const NavRow& r : nav_rows_) {
    // Rows that neither lose nor gain the highlight are left alone.
    if (!r.row || (r.where != nav_active_ && r.where != active_)) continue;
    const bool active = RowOf(r.where).key == RowOf(active_).key;
    if (r.sub) {
      MarkNavSubItem(r.row, p, active);
    } else {
      MarkNavItem(r.row, p, active);
    }
  }
  // Updated after the loop, which still needs the previous destination to clear its row.
  nav_active_ = active_;
  ApplyNavStatus();
  KeepActiveNavInView();
}

void MainFrame::KeepActiveNavInView() {
  if (!nav_scroll_) return;
  const std::string_view key = RowOf(active_).key;
  for (const NavRow& r : nav_rows_) {
    if (r.row && RowOf(r.where).key == key) {
      // Leaves a gap of Pad() above or below the row. When the active destination has no row, as
      // inside a closed group, nothing scrolls.
      nav_scroll_->ensureWidgetVisible(r.row, 0, Pad());
      return;
    }
  }
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Filters run before the layout places the rows: they are looked at once it has.
  if (event->type() == QEvent::Resize && nav_scroll_ && !nav_keep_queued_ &&
      (watched == nav_column_.data() || watched == nav_scroll_->viewport())) {
    // Several resizes in one pass lead to a single queued call; the flag is cleared when that call
    // runs.
    nav_keep_queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          nav_keep_queued_ = false;
          KeepActiveNavInView();
        },
        Qt::QueuedConnection);
  }
  // The event is only observed, so the result is the base class's and the widget still gets its
  // resize.
  return QObject::eventFilter(watched, event);
}

void MainFrame::ApplyNavStatus() {
  if (!nav_status_) return;
  const std::string no = host_.FrameOpenFileNo();
  nav_status_->setText(no.empty() ? QStringLiteral("Seçilmedi") : Q(no));
}

// Gives the caller an empty margin box to build a page in, which is then passed to SetContent or
// SetContentFixed with the same kind. A call without a built frame returns null. One holder exists
// at a time: asking for another kind, or while the present one has a child, drops the earlier one.
QWidget* MainFrame::PageHolder(bool fixed) {
  if (!shared_scroll_ || !content_host_) return nullptr;
  // One left empty (its page never built) serves again.
  if (held_ && held_fixed_ == fixed && held_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
    return held_;
  DropHolder();
  QWidget* wrap = PageWrap();
  if (fixed) {
    // Made in the stack: its scroll bars and viewport are not walked again.
    QScrollArea* scroll = NewScroll(QStringLiteral("contentFixed"), content_host_);
    scroll->setWidget(wrap);
    // Behind the page shown until it is installed.
    content_host_->addWidget(scroll);
    held_outer_ = scroll;
  } else {
    wrap->setParent(shared_scroll_->widget());
    // It is a child of the content widget but not yet in its layout, so it must stay out of sight
    // until InstallPage inserts it.
    wrap->hide();
    held_outer_ = wrap;
  }
  held_ = wrap;
  held_fixed_ = fixed;
  return wrap;
}

// held_outer_ is the widget to delete: the scroll area of a fixed holder, with the box inside it,
// or the box itself for a natural one.
void MainFrame::DropHolder() {
  if (held_outer_) {
    held_outer_->hide();
    held_outer_->deleteLater();
  }
  held_ = nullptr;
  held_outer_ = nullptr;
}

// Takes over `page` in every case. The order matters: settle where the new page lives, clear out
// the old one, put the new one in place, then update the navigation and the focus.
void MainFrame::InstallPage(Destination where, std::string_view title, QWidget* page, bool fixed) {
  active_ = where;
  if (breadcrumb_) breadcrumb_->setText(Q(title));
  if (!shared_scroll_ || !content_host_) {
    // Without a frame there is nowhere to put the page, and the caller has given it away.
    page->deleteLater();
    return;
  }
  // A page built in the holder stays where it is; any other comes in last.
  const bool built_in_place = held_ && held_fixed_ == fixed && page->parentWidget() == held_;
  QWidget* wrap = nullptr;
  QWidget* outer = nullptr;
  if (built_in_place) {
    // A natural page is shown once laid out in its place, as a page moved in
    // would be: shown now, its layouts would be worked out at a passing width
    // first. (A fixed one is shown with its own area, at its final width.)
    if (!fixed) page->hide();
    wrap = held_;
    outer = held_outer_;
    // Cleared without DropHolder: the holder is now the page's home and must not be deleted with
    // the next one.
    held_ = nullptr;
    held_outer_ = nullptr;
  } else {
    // A page built in a holder of the other kind is detached first, or it would be deleted along
    // with that holder.
    if (held_ && held_->isAncestorOf(page)) page->setParent(nullptr);
    DropHolder();
  }
  auto* box = static_cast<QVBoxLayout*>(shared_scroll_->widget()->layout());
  // Empty the shared content box (the stretch at its end stays).
  while (box->count() > 1) {
    // takeAt hands over the layout item but does not touch its widget, so each is disposed of
    // separately. Hiding removes the old page from view at once, although its deletion waits. A
    // natural holder is not in this layout yet and so is not swept away.
    QLayoutItem* item = box->takeAt(0);
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("page_") + Q(RowOf(where).key) : page->objectName());
  page_ = page;
  if (!wrap) wrap = PageWrap();
  if (!fixed) {
    box->insertWidget(0, wrap);
    if (built_in_place) wrap->show();
    // The shared area would otherwise keep the previous page's scroll position.
    shared_scroll_->verticalScrollBar()->setValue(0);
    shared_scroll_->horizontalScrollBar()->setValue(0);
    // Also disposes of a fixed page's area that was shown before.
    ReplaceIn(content_host_, shared_scroll_);
  } else {
    QScrollArea* scroll =
        outer ? static_cast<QScrollArea*>(outer) : NewScroll(QStringLiteral("contentFixed"), content_host_);
    // The stack must not delete the shared area: take it out first, keep it.
    content_host_->removeWidget(shared_scroll_);
    ReplaceIn(content_host_, scroll);
    // Back in at the front for the next natural page; the fixed area is then named as current
    // explicitly, whatever the insertion did to the order.
    content_host_->insertWidget(0, shared_scroll_);
    content_host_->setCurrentWidget(scroll);
    if (!outer) scroll->setWidget(wrap);
  }
  // For a page built in place this only adds it to the layout, as it already has this parent.
  wrap->layout()->addWidget(page);
  // Queued with the page as context, so the call is dropped if the page is destroyed first.
  if (built_in_place && !fixed) QMetaObject::invokeMethod(page, [page] { page->show(); }, Qt::QueuedConnection);
  MarkActiveNav();
  // Once shown, the keyboard starts on the page, not on the scroll area.
  QPointer<QWidget> shown(page);
  // Waits for the next turn of the event loop; the guarded pointer covers a page that has been
  // replaced and deleted by then.
  QTimer::singleShot(0, page, [shown] {
    if (!shown) return;
    if (QWidget* field = FirstField(shown)) field->setFocus(Qt::OtherFocusReason);
  });
}

// For pages that take their natural height and scroll in the shared area.
void MainFrame::SetContent(Destination where, std::string_view title, QWidget* page) {
  InstallPage(where, title, page, false);
}

// For pages that fill the visible area and get a scroll area of their own.
void MainFrame::SetContentFixed(Destination where, std::string_view title, QWidget* page) {
  InstallPage(where, title, page, true);
}

void MainFrame::ShowPlaceholder(Destination where) {
  const Palette p = host_.FramePalette();
  const std::string_view title = RowOf(where).label;
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(MutedNote(p, QStringLiteral("Bu bölüm hazırlanıyor.")));
  QWidget* card = PanelCard(p, Q(title), QString(), body);
  card->setObjectName(QStringLiteral("placeholder"));
  SetContent(where, title, card);
}

// The old page goes with the old frame, so the host has to open its destination again. A
// destination that is not a page falls back to the dashboard.
void MainFrame::RebuildInterface() {
  const Destination shown = active_;
  Build();
  host_.FrameOpen(RowOf(shown).kind == DestinationKind::Page ? shown : Destination::Dashboard);
}

void MainFrame::SetStatusText(const QString& text) {
  // Text set before Build has made the label is dropped, not parked as the log's is.
  if (status_label_) status_label_->setText(text);
}

void MainFrame::SetLogText(const QString& text) {
  if (!log_box_) {
    log_text_ = text;
    return;
  }
  log_box_->setPlainText(text);
  // Scrolls to the end, so the last lines are the ones in view.
  log_box_->verticalScrollBar()->setValue(log_box_->verticalScrollBar()->maximum());
}

void MainFrame::SetClockText(const QString& text) {
  if (clock_label_) clock_label_->setText(text);
}

}  // namespace zorvet::ui
