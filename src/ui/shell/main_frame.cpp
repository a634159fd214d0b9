#include "ui/shell/main_frame.hpp"

#include <QAction>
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

struct KeyLabel {
  std::string_view key;
  std::string_view label;
};

constexpr KeyLabel kLabels[] = {
    {"dashboard", "Genel Bakış"},
    {"workflow", "İş Akışı"},
    {"newwork", "Yeni İş Oluştur"},
    {"files", "Dosyalar"},
    {"contracts", "Firma ve Sözleşmeler"},
    {"epdk", "EPDK Fiyatları"},
    {"pricediff", "Fiyat Farkı"},
    {"history", "Hakediş Merkezi"},
    {"drafts", "Açık Taslaklar"},
    {"reports", "Rapor Arşivi"},
    {"calendar", "Takvim"},
    {"settings", "Ayarlar"},
    {"theme", "Tema ve Ölçek"},
    {"backup", "Yedekleme"},
    {"hakedis", "Hakediş / Ödeme İcmali"},
    {"openbyno", "Dosya No ile İş Aç..."},
};

// Replaces the only page of a stack; the old one goes later, as it may be
// the widget whose signal got us here.
void ReplaceIn(QStackedWidget* stack, QWidget* next) {
  for (int i = stack->count() - 1; i >= 0; --i) {
    QWidget* old = stack->widget(i);
    if (old == next) continue;
    stack->removeWidget(old);
    old->deleteLater();
  }
  if (stack->indexOf(next) < 0) stack->addWidget(next);
  stack->setCurrentWidget(next);
}

QWidget* PaddedPage(QWidget* page) {
  auto* wrap = new QWidget;
  wrap->setObjectName(QStringLiteral("pageWrap"));
  auto* box = new QVBoxLayout(wrap);
  const int pad = Pad() * 2;
  box->setContentsMargins(pad + 4, pad, pad + 4, pad);
  box->addWidget(page);
  return wrap;
}

QScrollArea* NewScroll(const QString& name) {
  auto* s = new QScrollArea;
  s->setObjectName(name);
  s->setWidgetResizable(true);
  s->setFrameShape(QFrame::NoFrame);
  s->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  s->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return s;
}

}  // namespace

const std::vector<std::string>& ScreenKeys() {
  static const std::vector<std::string> keys = {"dashboard", "workflow", "newwork", "files",    "contracts", "epdk",
                                                "history",   "drafts",   "reports", "calendar", "settings",  "backup"};
  return keys;
}

bool IsScreenKey(std::string_view key) {
  for (const std::string& k : ScreenKeys()) {
    if (k == key) return true;
  }
  return false;
}

std::string NavLabel(std::string_view key) {
  for (const KeyLabel& kl : kLabels) {
    if (kl.key == key) return std::string(kl.label);
  }
  return {};
}

MainFrame::MainFrame(QMainWindow* win, FrameHost& host) : QObject(nullptr), win_(win), host_(host) {}

MainFrame::~MainFrame() = default;

void MainFrame::build() {
  const Palette p = host_.framePalette();

  auto* central = new QWidget;
  central->setObjectName(QStringLiteral("frame"));
  auto* root = new QVBoxLayout(central);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* content_box_widget = new QWidget;
  content_box_widget->setObjectName(QStringLiteral("contentBox"));
  auto* content_box = new QVBoxLayout(content_box_widget);
  content_box->setContentsMargins(0, 0, 0, 0);
  content_box->setSpacing(0);
  content_box->addStretch(1);
  shared_scroll_ = NewScroll(QStringLiteral("contentScroll"));
  shared_scroll_->setWidget(content_box_widget);
  content_host_ = new QStackedWidget;
  content_host_->setObjectName(QStringLiteral("contentHost"));
  content_host_->addWidget(shared_scroll_);
  page_ = nullptr;

  root->addWidget(buildHeader(p));

  nav_host_ = new QStackedWidget;
  nav_host_->setObjectName(QStringLiteral("navHost"));
  nav_host_->setMinimumWidth(190);
  nav_host_->addWidget(buildLeftNav(p));

  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("frameSplit"));
  split->setChildrenCollapsible(false);
  split->setHandleWidth(1);
  split->addWidget(nav_host_);
  split->addWidget(content_host_);
  split->setStretchFactor(0, 135);
  split->setStretchFactor(1, 865);
  const int width = std::max(win_->width(), 800);
  split->setSizes({static_cast<int>(width * 0.135), width - static_cast<int>(width * 0.135)});
  root->addWidget(split, 1);
  root->addWidget(buildStatusBar(p));

  QWidget* old = win_->takeCentralWidget();
  win_->setCentralWidget(central);
  if (old != nullptr) old->deleteLater();
  win_->setMenuBar(buildMenu());
  applyNavStatus();
}

QWidget* MainFrame::buildHeader(const Palette& p) {
  auto* band = new Surface;
  band->setObjectName(QStringLiteral("header"));
  band->setFill(ToQColor(p.HeroBG));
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
  const QPixmap pm = ProgramPixmap();
  if (!pm.isNull()) {
    const qreal dpr = win_->devicePixelRatioF();
    QPixmap scaled = pm.scaled(QSize(46, 46) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    logo->setPixmap(scaled);
  }
  logo->setAlignment(Qt::AlignCenter);
  row->addWidget(logo, 0, Qt::AlignVCenter);

  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  names->addWidget(transparentSpacer(4));
  QLabel* product = textLabel(QStringLiteral("ZORVET"), p.HeroText, 20, true);
  product->setObjectName(QStringLiteral("productName"));
  names->addWidget(product);
  names->addWidget(textLabel(QStringLiteral("Sözleşme, Hakediş ve Fiyat Farkı Yönetim Sistemi"), p.HeroSub, 12));
  row->addLayout(names, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(transparentSpacer(4));
  clock_label_ = textLabel(QString(), p.HeroSub, 11);
  clock_label_->setObjectName(QStringLiteral("clock"));
  clock_label_->setAccessibleDescription(QStringLiteral("Saat"));
  clock_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  clock_label_->setMinimumWidth(140);
  right->addWidget(clock_label_);
  right->addStretch(1);
  row->addLayout(right);
  col->addLayout(row);

  breadcrumb_ = textLabel(QStringLiteral("Ana Sayfa"), p.HeroSub, 12);
  breadcrumb_->setObjectName(QStringLiteral("breadcrumb"));
  breadcrumb_->setAccessibleDescription(QStringLiteral("Sayfa"));
  col->addWidget(breadcrumb_);
  return band;
}

QWidget* MainFrame::buildLeftNav(const Palette& p) {
  if (nav_expanded_.empty()) nav_expanded_ = {{"akaryakit", true}, {"sistem", false}};
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("navColumn"));
  auto* box = new QVBoxLayout(column);
  const int pad = Pad();
  box->setContentsMargins(pad + 2, pad, pad + 2, pad);
  box->setSpacing(4);

  auto go = [this](std::string key) { return [this, key] { run(key); }; };
  auto row = [&](const char* key, const char* label) {
    box->addWidget(navItem(p, key, active_nav_, QString::fromUtf8(label), go(key)));
  };
  auto sub = [&](const char* key, const char* label) {
    box->addWidget(navSubItem(p, key, active_nav_, QString::fromUtf8(label), go(key)));
  };
  auto group = [&](const char* group_key, const char* title) {
    const bool open = nav_expanded_[group_key];
    box->addWidget(
        navGroupHeader(p, QString::fromUtf8(title), open, [this, g = std::string(group_key)] { toggleGroup(g); }));
    return open;
  };

  box->addWidget(transparentSpacer(4));
  row("dashboard", "Genel Bakış");
  box->addWidget(sectionLabel(p, QStringLiteral("İŞ"), "list"));
  row("workflow", "İş Akışı");
  row("newwork", "Yeni İş Oluştur");
  box->addWidget(sectionLabel(p, QStringLiteral("YÖNETİM"), "folder"));
  row("files", "Dosyalar");
  row("contracts", "Firma ve Sözleşmeler");
  if (host_.frameFuelWork()) {
    if (group("akaryakit", "AKARYAKIT İŞLEMLERİ")) {
      sub("epdk", "EPDK Fiyatları");
      sub("pricediff", "Fiyat Farkı");
    }
  }
  box->addWidget(sectionLabel(p, QStringLiteral("HAKEDİŞ VE RAPOR"), "document"));
  row("history", "Hakediş Merkezi");
  row("drafts", "Açık Taslaklar");
  row("reports", "Rapor Arşivi");
  row("calendar", "Takvim");
  if (group("sistem", "SİSTEM")) {
    sub("settings", "Ayarlar");
    sub("theme", "Tema ve Ölçek");
    sub("backup", "Yedekleme");
  }
  box->addWidget(transparentSpacer(8));
  box->addWidget(dividerLine(p));
  box->addWidget(sectionLabel(p, QStringLiteral("AÇIK DOSYA"), "folder"));
  nav_status_ = textLabel(QStringLiteral("Seçilmedi"), p.Muted, 10);
  nav_status_->setObjectName(QStringLiteral("navStatus"));
  nav_status_->setAccessibleDescription(QStringLiteral("Açık dosya"));
  nav_status_->setContentsMargins(pad, 0, pad, pad);
  box->addWidget(nav_status_);
  box->addStretch(1);

  auto* scroll = NewScroll(QStringLiteral("navScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(column);
  nav_column_ = column;
  return scroll;
}

QWidget* MainFrame::buildStatusBar(const Palette& p) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("statusBar"));
  auto* box = new QVBoxLayout(bar);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(dividerLine(p));

  auto* inner = new QVBoxLayout;
  const int pad = Pad();
  inner->setContentsMargins(pad * 2, pad, pad * 2, pad);
  inner->setSpacing(pad / 2);
  status_label_ = new QLabel(QStringLiteral("Hazır."));
  status_label_->setObjectName(QStringLiteral("statusLabel"));
  status_label_->setAccessibleDescription(QStringLiteral("Durum"));
  status_label_->setTextFormat(Qt::PlainText);
  inner->addWidget(status_label_);

  log_box_ = new QPlainTextEdit;
  log_box_->setObjectName(QStringLiteral("logBox"));
  log_box_->setAccessibleDescription(QStringLiteral("İşlem Günlüğü"));
  log_box_->setWordWrapMode(QTextOption::WordWrap);
  log_box_->setReadOnly(true);
  log_box_->setEnabled(false);
  const int line = log_box_->fontMetrics().lineSpacing();
  log_box_->setFixedHeight(line * 3 + 14);
  auto* accordion = new CollapsibleSection(p);
  accordion->setObjectName(QStringLiteral("logAccordion"));
  accordion->addItem(QStringLiteral("İşlem Günlüğü"), log_box_, false);
  inner->addWidget(accordion);
  box->addLayout(inner);
  return bar;
}

QMenuBar* MainFrame::buildMenu() {
  auto* bar = new QMenuBar;
  bar->setObjectName(QStringLiteral("mainMenu"));
  struct Item {
    const char* text;  // nullptr: separator
    const char* key;   // "quit": closes the main window
  };
  auto menu = [this, bar](const char* title, std::initializer_list<Item> items) {
    QMenu* m = bar->addMenu(QString::fromUtf8(title));
    m->setObjectName(QStringLiteral("menu_") + QString::fromUtf8(title));
    for (const Item& it : items) {
      if (it.text == nullptr) {
        m->addSeparator();
        continue;
      }
      QAction* a = m->addAction(QString::fromUtf8(it.text));
      a->setObjectName(QString::fromUtf8(it.text));
      const std::string key = it.key;
      QObject::connect(a, &QAction::triggered, this, [this, key] {
        if (key == "quit") {
          win_->close();
        } else {
          run(key);
        }
      });
    }
  };
  menu("İşlemler", {{"Genel Bakış", "dashboard"},
                    {"İş Akışı", "workflow"},
                    {"Yeni İş Oluştur", "newwork"},
                    {"Dosya No ile İş Aç...", "openbyno"},
                    {"Dosyalar", "files"},
                    {"Firma ve Sözleşmeler", "contracts"},
                    {nullptr, nullptr},
                    {"EPDK Fiyatları", "epdk"},
                    {"Fiyat Farkı", "pricediff"},
                    {"Hakediş / Ödeme İcmali", "hakedis"},
                    {nullptr, nullptr},
                    {"Hakediş Merkezi", "history"},
                    {"Açık Taslaklar", "drafts"},
                    {"Rapor Arşivi", "reports"},
                    {nullptr, nullptr},
                    {"Çıkış", "quit"}});
  menu("Ayarlar", {{"Ayarlar / İmza Bilgileri", "settings"},
                   {"Tema ve Ölçek", "theme"},
                   {nullptr, nullptr},
                   {"Kurumsal Takvim", "calendar"},
                   {"Tam Yedek Al / Geri Yükle", "backup"},
                   {"Dolmira 2026 Hakedişlerini İçe Aktar", "import"},
                   {"Dolmira 2026 Hakedişlerini Entegre Et (Mart 1 / Nisan 2 / Mayıs 3)", "integrate"}});
  menu("Yardım", {{"Hakkında", "about"}});
  return bar;
}

void MainFrame::run(const std::string& key) { host_.frameRun(key); }

void MainFrame::toggleGroup(const std::string& group) {
  nav_expanded_[group] = !nav_expanded_[group];
  refreshLeftNav();
}

void MainFrame::refreshLeftNav() {
  if (!nav_host_) return;
  ReplaceIn(nav_host_, buildLeftNav(host_.framePalette()));
  applyNavStatus();
}

void MainFrame::applyNavStatus() {
  if (!nav_status_) return;
  const std::string no = host_.frameOpenFileNo();
  nav_status_->setText(no.empty() ? QStringLiteral("Seçilmedi") : Q(no));
}

void MainFrame::installPage(std::string_view key, std::string_view title, QWidget* page, bool fixed) {
  active_nav_ = std::string(key);
  if (breadcrumb_) breadcrumb_->setText(Q(title));
  if (!shared_scroll_ || !content_host_) {
    page->deleteLater();
    return;
  }
  auto* box = static_cast<QVBoxLayout*>(shared_scroll_->widget()->layout());
  // Empty the shared content box (the stretch at its end stays).
  while (box->count() > 1) {
    QLayoutItem* item = box->takeAt(0);
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("page_") + Q(key) : page->objectName());
  page_ = page;
  if (!fixed) {
    box->insertWidget(0, PaddedPage(page));
    shared_scroll_->verticalScrollBar()->setValue(0);
    shared_scroll_->horizontalScrollBar()->setValue(0);
    ReplaceIn(content_host_, shared_scroll_);
  } else {
    QScrollArea* scroll = NewScroll(QStringLiteral("contentFixed"));
    scroll->setWidget(PaddedPage(page));
    // The stack must not delete the shared area: take it out first, keep it.
    content_host_->removeWidget(shared_scroll_);
    ReplaceIn(content_host_, scroll);
    content_host_->insertWidget(0, shared_scroll_);
    content_host_->setCurrentWidget(scroll);
  }
  refreshLeftNav();
}

void MainFrame::setContent(std::string_view key, std::string_view title, QWidget* page) {
  installPage(key, title, page, false);
}

void MainFrame::setContentFixed(std::string_view key, std::string_view title, QWidget* page) {
  installPage(key, title, page, true);
}

void MainFrame::showPlaceholder(const std::string& key) {
  const Palette p = host_.framePalette();
  std::string title = NavLabel(key);
  if (title.empty()) title = key;
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(mutedNote(p, QStringLiteral("Bu bölüm hazırlanıyor.")));
  QWidget* card = panelCard(p, Q(title), QString(), body);
  card->setObjectName(QStringLiteral("placeholder"));
  setContent(key, title, card);
}

void MainFrame::rebuildInterface() {
  const std::string key = active_nav_;
  build();
  host_.frameRun(IsScreenKey(key) ? key : std::string("dashboard"));
}

void MainFrame::setStatusText(const QString& text) {
  if (status_label_) status_label_->setText(text);
}

void MainFrame::setLogText(const QString& text) {
  if (!log_box_) return;
  log_box_->setPlainText(text);
  log_box_->verticalScrollBar()->setValue(log_box_->verticalScrollBar()->maximum());
}

void MainFrame::setClockText(const QString& text) {
  if (clock_label_) clock_label_->setText(text);
}

}  // namespace zorvet::ui
