/*
 * Lays out the dashboard in two stages and fills in its figures later. The constructor copies the
 * active contract and file, then builds the hero card, the file and process cards and the empty
 * figure cards. After the first paint come the two lower cards and Fill, which reads the counts
 * beside the UI thread and hands them to ShowCounts. ShowCounts writes into the labels, bar and
 * column that ProcessStripCard and FigureCards stored in members, so those must have run before
 * it. Buttons do their work through PageContext, by opening a destination or stepping to another
 * file.
 */
#include "ui/screens/dashboard/dashboard_screen.hpp"

#include <functional>

#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/feedback_replay.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Two equal columns added to `column`, each for a card (PairCard).
QGridLayout* PlacedPair(QVBoxLayout* column) {
  auto* w = new QWidget(column->parentWidget());
  auto* grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(12);
  // Equal stretch factors share the width evenly, whatever the two cards hold.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(w);
  return grid;
}

// A card in the pair's column `at`, still empty: its body takes the height a
// taller neighbour gives the card, so the title stays on top. The caller
// ends the body's column with a stretch.
QVBoxLayout* PairCard(QGridLayout* pair, int at, const Palette& p, const QString& title, int spacing) {
  QWidget* card = PanelCard(p, title, QString(), nullptr, pair->parentWidget());
  pair->addWidget(card, 0, at);
  auto* body = new QWidget(card);
  // The vertical Expanding policy is what lets the body, and not the title, take up the extra
  // height.
  body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  card->layout()->addWidget(body);
  return Column(body, spacing);
}

// Made without a parent: the row belongs to nobody until the caller adds it to a layout, which
// then gives it one.
QWidget* Row(const std::vector<QWidget*>& items) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (QWidget* item : items) row->addWidget(item);
  // The stretch at the end takes the spare width, so the items stay together on the left.
  row->addStretch(1);
  return w;
}

// The labels hold Turkish letters as UTF-8 bytes, hence fromUtf8. The destination is captured by
// value, so the button does not depend on the caller's tables or loop variables.
QPushButton* Go(PageContext& app, const char* label, Destination where) {
  return NewButton(QString::fromUtf8(label), "", [&app, where] { app.Open(where); });
}

// Asks for the active file at the time of the click, not for the copy the screen took when it was
// built. When there is no file, no neighbour or an error, the messages are shown and the screen
// stays.
void Step(PageContext& app, int direction) {
  StepFileOutcome out = StepFile(app.RecordStore(), app.ActiveFile(), direction);
  Replay(app, out.messages);
  if (!out.moved) return;
  app.StoreChanged();  // the dashboard on show follows
}

}  // namespace

// Makes a new screen on each call, so the active contract and file are read afresh.
void ShowDashboardScreen(PageContext& app) { app.SetContent(Destination::Dashboard, new DashboardScreen(app, app.PageParent(false))); }

DashboardScreen::DashboardScreen(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("dashboardScreen"));
  // Copies for the life of the screen: the cards and the background read all use these two, so
  // they agree on one contract and file even if the active ones change meanwhile.
  contract_ = app.ActiveContract();
  file_ = app.ActiveFile();

  // Each card in place before it is filled: each level a filled widget is
  // added to walks all of it again.
  const Palette p = app.Palette();
  QVBoxLayout* box = Column(this, 12);
  HeroCard(box);
  QGridLayout* top = PlacedPair(box);
  // The title is left empty because these two cards put their own section label, with an icon, at
  // the top of the body.
  ActiveFileCard(PairCard(top, 0, p, QString(), 4));
  ProcessStripCard(PairCard(top, 1, p, QString(), 6));
  FigureCards(box);
  // The counts read the whole store, and the last two cards sit below the
  // fold of a usual window: the first sight of the program waits for neither.
  app.AfterFirstPaint(this, [this, box, p] {
    // Added to the column only now, so this pair lands below the figure cards. `box` is the
    // screen's own layout and the palette is a copy, so neither depends on the constructor's
    // locals.
    QGridLayout* foot = PlacedPair(box);
    WorkflowCard(PairCard(foot, 0, p, QStringLiteral("Genel Hakediş Akışı"), 6));
    QuickActionsCard(PairCard(foot, 1, p, QStringLiteral("Hızlı İşlemler"), 6));
    // Has to follow the constructor's cards, since the results go into widgets that they made.
    Fill();
  });
}

// The counts read the whole store: a ten-year one, with a backup under way,
// takes them longer than a frame, so they are read beside the UI thread.
void DashboardScreen::Fill() {
  store::Store& store = app_.RecordStore();
  // The outer function does the reading and returns a second one that shows the result. Contract
  // and file are captured as copies and the archive pointer is fetched beforehand, so the reading
  // part does not use the screen's members; `this` is only passed on to the second function, which
  // touches widgets and so belongs on the UI thread.
  app_.ReadBeside(this, [this, &store, archive = app_.VersionArchive(), contract = contract_,
                         file = file_]() -> std::function<void()> {
    DashboardCounts counts = CollectDashboardCounts(store, archive, contract);
    // The conditions mirror CompletedProcessSteps: once there is a statement this month or an
    // operation, the step is 4 at most and the draft makes no difference, so that read is spared.
    // Without a file there is no id to ask for.
    const bool price_work =
        file && counts.this_month == 0 && counts.operations == 0 && HasPriceDifferenceWork(store, file->ID);
    return [this, counts, price_work] { ShowCounts(counts, price_work); };
  });
}

// Puts one set of counts on the screen. It inserts a new row of chips at each call, so it is meant
// to run once per screen.
void DashboardScreen::ShowCounts(const DashboardCounts& counts, bool price_work) {
  counts_ = counts;
  completed_ = CompletedProcessSteps(contract_.has_value(), file_.has_value(), counts_, price_work);

  // Must keep the order of kFigures in FigureCards, since values and labels are matched by index
  // alone. The loop runs over the labels, so a new figure card needs a value here too.
  const int64_t values[] = {counts_.files,        counts_.statements, counts_.open_drafts, counts_.this_month,
                            counts_.closed_files, counts_.reminders,  counts_.operations};
  for (std::size_t i = 0; i < figure_values_.size(); ++i) figure_values_[i]->setText(QString::number(values[i]));

  const Palette p = app_.Palette();
  // The chip callbacks capture the context itself and so do not reach it through the screen.
  PageContext& app = app_;
  next_->setText(Q(NextProcessAction(completed_)));
  // The bar runs from 0 to 5 while the steps done stop at 4, so it is never full: 3 steps show as
  // three fifths.
  bar_->setValue(completed_);
  count_->setText(Q(std::to_string(completed_) + " / 5 adım tamamlandı"));
  struct Chip {
    const char* label;
    Destination where;
  };
  static const Chip kChips[] = {{"1. Firma", Destination::Contracts},
                                {"2. Sözleşme", Destination::Contracts},
                                {"3. Fiyat Farkı", Destination::PriceDifference},
                                {"4. Hakediş", Destination::Hakedis},
                                {"5. Onay / Arşiv", Destination::History}};
  std::vector<QWidget*> chips;
  for (int j = 0; j < 5; ++j) {
    const Destination where = kChips[j].where;
    TappableRow* chip = StepChip(p, QString::fromUtf8(kChips[j].label), ProcessChipState(j, completed_),
                                 [&app, where] { app.Open(where); });
    chip->setFixedSize(126, 36);
    chip->setObjectName(QStringLiteral("processChip%1").arg(j));
    // The state is also kept as a property, so it can be read from the widget without judging its
    // colours.
    chip->setProperty("state", Q(ProcessChipState(j, completed_)));
    chips.push_back(chip);
  }
  // The last item of the column is the stretch from ProcessStripCard. Inserting at count() - 1
  // puts the chips just before it, under the step count, and leaves the stretch at the bottom.
  strip_->insertWidget(strip_->count() - 1, NewWrapBox(chips));
  // Set last, when figures, bar and chips are all in place.
  filled_ = true;
}

void DashboardScreen::HeroCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QWidget* card = PanelCard(p, QString(), QString(), nullptr, this);
  // The card enters the column while still empty; its content follows below.
  column->addWidget(card);
  auto* centre = new QWidget;
  QVBoxLayout* box = Column(centre, 4);
  box->addWidget(StrongText(p, QStringLiteral("ZORVET Çalışma Paneli"), 15));
  QLabel* sub = MutedText(
      p, QStringLiteral("Firma, sözleşme, iş kalemleri, hakediş ve rapor süreçlerini tek merkezden yönetin."), 11);
  sub->setWordWrap(true);
  box->addWidget(sub);
  PageContext& app = app_;
  QPushButton* start =
      PrimaryButton(QStringLiteral("Yeni Hakediş Başlat"), "", [&app] { app.Open(Destination::Hakedis); });
  card->layout()->addWidget(SplitActionBar(centre, start));
}

void DashboardScreen::ActiveFileCard(QVBoxLayout* box) {
  const Palette p = app_.Palette();
  PageContext& app = app_;
  box->addWidget(SectionLabel(p, QStringLiteral("AKTİF DOSYA"), "folder"));
  // Everything after this block reads through file_, so the empty case has to return here. The
  // card then offers two ways to get a file.
  if (!file_) {
    box->addWidget(MutedText(p, QStringLiteral("Aktif çalışma dosyası yok."), 12));
    box->addWidget(TransparentSpacer(8));
    box->addWidget(Go(app, "Yeni İş Oluştur", Destination::NewWork));
    box->addWidget(Go(app, "Dosya No ile İş Aç", Destination::OpenByNumber));
    box->addStretch(1);
    return;
  }
  // An empty text becomes "-", so the line does not look blank.
  auto dash = [](const std::string& s) { return Q(s.empty() ? "-" : s); };
  QLabel* no = AccentText(p, Q(file_->FileNo), true, 15);
  no->setObjectName(QStringLiteral("activeFileNo"));
  box->addWidget(no);
  box->addWidget(TextLabel(dash(file_->CompanyName), p.text, 12));
  box->addWidget(TextLabel(dash(file_->WorkName), p.text, 12));
  box->addWidget(TransparentSpacer(4));
  // The tone comes from the stored status and not from the dash: an empty status shows "-" in tone
  // 1.
  QWidget* status = StatusPill(p, dash(file_->Status), FileStatusTone(file_->Status));
  status->setObjectName(QStringLiteral("activeFileStatus"));
  QWidget* lock = file_->IsLocked ? StatusPill(p, QStringLiteral("Kilitli"), 2)
                                  : StatusPill(p, QStringLiteral("Düzenlemeye açık"), 1);
  lock->setObjectName(QStringLiteral("activeFileLock"));
  box->addWidget(Row({status, lock}));
  // Revision 0 adds no line, so the label exists only for a revised file.
  if (file_->RevisionNo > 0) {
    QLabel* revision = MutedText(p, Q("Revizyon " + std::to_string(file_->RevisionNo)), 11);
    revision->setObjectName(QStringLiteral("activeFileRevision"));
    box->addWidget(revision);
  }
  box->addWidget(TransparentSpacer(8));
  // The two outer buttons call Step with -1 and 1, which StepFile takes as the file before and the
  // file after.
  box->addWidget(Row({
      NewButton(QStringLiteral("Önceki"), "", [&app] { Step(app, -1); }),
      PrimaryButton(QStringLiteral("İş Akışı"), "", [&app] { app.Open(Destination::Workflow); }),
      NewButton(QStringLiteral("Sonraki"), "", [&app] { Step(app, 1); }),
  }));
  box->addWidget(Row({Go(app, "Dosya No ile İş Aç", Destination::OpenByNumber)}));
  box->addStretch(1);
}

// Makes the empty parts of the process card and keeps their pointers in next_, bar_, count_ and
// strip_ for ShowCounts.
void DashboardScreen::ProcessStripCard(QVBoxLayout* box) {
  const Palette p = app_.Palette();
  box->addWidget(SectionLabel(p, QStringLiteral("HAKEDİŞ SÜRECİ"), "list"));
  // Texts, bar and chips wait for the counts (Fill): nothing rather than a wrong step.
  next_ = MutedText(p, QString(), 12);
  next_->setObjectName(QStringLiteral("processNext"));
  box->addWidget(next_);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("processBar"));
  bar_->setRange(0, 5);
  // After reset the bar has no value at all, which differs from a value of 0, the state of a
  // contract not yet chosen.
  bar_->reset();
  bar_->setTextVisible(false);
  box->addWidget(bar_);
  count_ = MutedText(p, QString(), 11);
  count_->setObjectName(QStringLiteral("processCount"));
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->addWidget(count_);
  // ShowCounts later inserts the chips into this column and counts on the stretch below being its
  // last item; a widget added after the stretch would put the chips in the wrong place.
  strip_ = box;
  box->addStretch(1);
}

void DashboardScreen::FigureCards(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  struct Figure {
    const char* title;
    const char* icon;
    const char* caption;
  };
  // In the order of DashboardCounts; the values come with Fill.
  static const Figure kFigures[] = {
      {"Toplam Dosya", "folder", "Kayıtlı çalışma dosyası"},
      {"Kayıtlı Hakediş", "document", "Bu işte kesinleşen"},
      {"Açık Taslak", "documentSave", "Devam eden hakediş"},
      {"Bu Ay Hakediş", "history", "Oluşturulan hakediş"},
      {"Onaylı / Kilitli", "checked", "Tamamlanan dosya"},
      {"Takvim", "history", "Bekleyen hatırlatma"},
      {"Rapor Arşivi", "folder", "Kayıtlı işlem"},
  };
  // Starts without cards and goes into the column at once; the loop then adds each card to the
  // grid already in place.
  QWidget* grid = MetricGrid({}, this);
  column->addWidget(grid);
  for (const Figure& f : kFigures) {
    QLabel* value = KpiValue(p, QString());
    // Named before the label is stored, so the size is the label's own index: the first is
    // "kpiValue0" and the seventh "kpiValue6".
    value->setObjectName(QStringLiteral("kpiValue%1").arg(figure_values_.size()));
    figure_values_.push_back(value);
    grid->layout()->addWidget(
        KpiCard(p, QString::fromUtf8(f.title), f.icon, value, QString::fromUtf8(f.caption), grid));
  }
}

// A fixed explanation of the process: unlike the chips of the strip, these steps do not follow the
// counts or the active file.
void DashboardScreen::WorkflowCard(QVBoxLayout* box) {
  const Palette p = app_.Palette();
  struct Numbered {
    const char* title;
    const char* description;
  };
  static const Numbered kSteps[] = {
      {"Firma ve sözleşme seç", "İş bilgileri, sözleşme tarihleri ve idari bilgiler aktif dosyaya bağlanır."},
      {"İş türünü ve kalemleri tanımla",
       "Mal alımı, hizmet alımı, yapım işi veya akaryakıt işine uygun çalışma yapısı hazırlanır."},
      {"Dönem gerçekleşmelerini gir",
       "İlgili dönemin miktar, metraj, puantaj, teslim veya özel hesaplama verileri kaydedilir."},
      {"Fiyat farkını hesapla", "EPDK endeksleri üzerinden (M × B) × [(A2 / A1) − 1] formülüyle fark bulunur."},
      {"Hakedişi üret ve arşivle", "Ör No 4 / 4-6 / 4-7 / 4-8 sayfaları oluşturulur ve rapor arşivine kaydedilir."},
  };
  // The bound has to match the number of entries in kSteps. Shown numbers are one higher than the
  // index.
  for (int i = 0; i < 5; ++i) {
    // Lines go between steps only, so none stands above the first.
    if (i > 0) box->addWidget(DividerLine(p));
    box->addWidget(NumberedStep(p, QString::number(i + 1), QString::fromUtf8(kSteps[i].title),
                                QString::fromUtf8(kSteps[i].description)));
  }
  box->addStretch(1);
}

void DashboardScreen::QuickActionsCard(QVBoxLayout* box) {
  struct Quick {
    const char* label;
    Destination where;
  };
  // The order here is the order on the card. Two entries open the same Contracts page under
  // different labels.
  static const Quick kQuick[] = {
      {"Yeni İş Oluştur", Destination::NewWork},
      {"Dosya No ile İş Aç", Destination::OpenByNumber},
      {"İş Akışını Aç", Destination::Workflow},
      {"Dosya Aç / Değiştir", Destination::Files},
      {"Firma / Sözleşme Seç", Destination::Contracts},
      {"İş Türü ve Kalemleri", Destination::Contracts},
      {"EPDK Fiyatlarını Çek", Destination::Prices},
      {"Fiyat Farkı Hesapla", Destination::PriceDifference},
      {"Hakediş Oluştur / Devam Et", Destination::Hakedis},
      {"Hakediş Merkezini Aç", Destination::History},
      {"Rapor Arşivini Aç", Destination::Reports},
      {"Takvimi Aç", Destination::Calendar},
      {"Tam Yedek Al", Destination::Backup},
  };
  for (const Quick& q : kQuick) {
    QPushButton* b = Go(app_, q.label, q.where);
    // The name is built from the label, for example "quick: Takvimi Aç". Labels therefore have to
    // differ from one another, and changing one changes the name the button is found by.
    b->setObjectName(QStringLiteral("quick: ") + b->text());
    box->addWidget(b);
  }
  // Keeps the buttons at the top when the neighbouring card is taller.
  box->addStretch(1);
}

}  // namespace zorvet::ui
