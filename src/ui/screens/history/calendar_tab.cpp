// "Takvim": the events of one month (and status) as a month grid and a
// table; new reminders, done / cancelled marks and deletion.
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/calendar_tab.hpp"
#include "ui/screens/history/tab_parts.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/calendar.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Plain text keeps a label from reading its content as markup. The WrapLabel is returned as a
// QLabel, so callers can still change its alignment, as MonthGrid does for the format message.
QLabel* CentredLabel(const QString& text, bool bold, QWidget* parent) {
  auto* l = new WrapLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignCenter);
  if (bold) {
    // Bold and nothing else its own, whatever the parent sets.
    QFont f;
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

// Used for both the weekday header and the day grid: equal stretch and the same spacing in the two
// separate grids keep each weekday above its days.
QGridLayout* SevenColumns(QWidget* owner) {
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  for (int c = 0; c < 7; ++c) grid->setColumnStretch(c, 1);
  return grid;
}

// Shows one month of events twice, as a grid and as table rows, both drawn from events_. Load is
// the one place that replaces events_, the rows and the grid, and it runs at the start, on a
// filter change, on "Yenile" and after a successful change. selected_ is an index into events_ and
// is valid only until the next successful Load.
class CalendarView : public QWidget {
 public:
  CalendarView(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("calendarTab"));
    const Palette p = app.Palette();
    // Each card in its place before it is filled, one below the other; the
    // records take the spare height.
    QVBoxLayout* column = Column(this, 12);
    BuildFilterCard(column, p);
    BuildMonthCard(column, p);
    BuildRecordsCard(column, p);
    MakeLabelsPlain(this);
    // Needs all three cards: it reads month_ and status_ from the first, fills grid_holder_ from
    // the second and table_ from the third.
    Load();
  }

 private:
  void BuildFilterCard(QVBoxLayout* column, const Palette& p) {
    QWidget* body = PlacedCardBody(column, p, QStringLiteral("Takvim Filtresi"),
                                   QStringLiteral("Hakediş teslim, onay ve ödeme tarihlerini takip edin"), 0);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
    // Each entry made in its place: one made first and moved in is walked
    // again with all it holds.
    grid->addWidget(
        Labeled(
            QStringLiteral("Ay (YYYY-AA)"),
            [this](QWidget* at) { return month_ = EntryWith(Q(MonthText(app_.TimeSource().Today())), at); }, body),
        0, 0, Qt::AlignTop);
    grid->addWidget(Labeled(
                        QStringLiteral("Durum"),
                        [this](QWidget* at) {
                          status_ = new QComboBox(at);
                          for (std::string_view s : kStatusFilter) status_->addItem(Q(s));
                          status_->setCurrentIndex(0);
                          // Reads month_, so the month entry has to be made before this box; the
                          // box is then at least as tall as the entry.
                          status_->setMinimumHeight(month_->sizeHint().height());
                          return status_;
                        },
                        body),
                    0, 1, Qt::AlignTop);
    // Connected only after the box is filled: adding the first item to an empty combo box moves
    // its index from -1 to 0, and a Load at that moment would meet table_ and grid_holder_ while
    // they are still null. The month is read on Enter, not at each keystroke, so a half-typed
    // month does not trigger a load.
    connect(month_, &QLineEdit::returnPressed, this, [this] { Load(); });
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { Load(); });
    auto* actions = new QWidget(body);
    auto* stack = new QVBoxLayout(actions);
    stack->setContentsMargins(0, 0, 0, 0);
    // The single space gives this label the height of a text line, which moves the buttons down by
    // that much.
    stack->addWidget(new QLabel(QStringLiteral(" "), actions));
    stack->addWidget(ButtonRow({NewButton(QStringLiteral("Yenile"), "", [this] { Load(); }),
                                NewButton(QStringLiteral("Yeni Hatırlatma"), "", [this] { AddEvent(); })},
                               actions));
    grid->addWidget(actions, 0, 2, Qt::AlignTop);
    grid->addWidget(new QLabel(body), 0, 3);
  }

  void BuildMonthCard(QVBoxLayout* column, const Palette& p) {
    grid_holder_ = PlacedCardBody(column, p, QStringLiteral("Ay Görünümü"), QString(), 0);
    grid_holder_->setObjectName(QStringLiteral("monthGridHolder"));
    // The layout stays empty until the first Load; ShowGrid fetches it through
    // grid_holder_->layout() and relies on it being there.
    auto* box = new QVBoxLayout(grid_holder_);
    box->setContentsMargins(0, 0, 0, 0);
  }

  void BuildRecordsCard(QVBoxLayout* column, const Palette& p) {
    QVBoxLayout* box = PlacedTableCard(column, p, QStringLiteral("Kayıtlar"), QString(), 1);
    table_ =
        NewListTable({"Tarih", "Başlık", "Tür", "Durum", "Dosya", "Hakediş", "Not"}, {110, 320, 150, 120, 100, 90, 320},
                     QStringLiteral("calendarTable"), kCalendarEmpty, box->parentWidget());
    // The row number is used directly as an index into events_, which holds because the rows are
    // made from events_ in Load.
    table_->on_select = [this](int row) { selected_ = row; };
    box->addWidget(table_->Fill(140), 1);
    box->addWidget(ButtonRow({NewButton(QStringLiteral("Tamamlandı İşaretle"), "", [this] { SetStatus("Tamamlandı"); }),
                              NewButton(QStringLiteral("İptal Et"), "", [this] { SetStatus("İptal"); }),
                              NewButton(QStringLiteral("Sil"), "", [this] { RemoveSelected(); })},
                             box->parentWidget()));
  }

  void Load() {
    store::Archive* archive = app_.VersionArchive();
    if (!archive) return;
    // Read once and used for both the query and the grid, so the two cannot differ in the month
    // they show.
    const std::string month = month_->text().toStdString();
    CalendarRead read = LoadCalendar(*archive, month, status_->currentText().toStdString());
    Replay(app_, read.messages);
    // Without events, the messages have been shown and the previous rows, grid and selection stay
    // as they were, still matching each other.
    if (!read.events) return;
    events_ = std::move(*read.events);
    // Cleared together with the list it points into; otherwise "Sil" could act on whichever event
    // now has the old index.
    selected_ = -1;
    table_->SetRows(RowsOf(events_, CalendarCells));
    ShowGrid(MonthGrid(month, events_, app_.TimeSource().Today(), grid_holder_));
  }

  void ShowGrid(QWidget* grid) {
    QLayout* box = grid_holder_->layout();
    // takeAt hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately. The new grid is already a child of grid_holder_ at this point, yet it
    // survives, because the loop removes only what the layout holds.
    while (QLayoutItem* old = box->takeAt(0)) {
      if (QWidget* w = old->widget()) {
        w->hide();  // gone from the screen now, deleted once the event loop is back
        w->deleteLater();
      }
      delete old;
    }
    box->addWidget(grid);
  }

  void AddEvent() {
    // The view can be rebuilt while the dialog is open, so the callback checks for it before
    // reloading.
    QPointer<CalendarView> self(this);
    ShowCalendarEventDialog(app_, [self] {
      if (self) self->Load();
    });
  }

  // The selected event, or none after the selection warning.
  const store::CalendarEvent* SelectedEvent() {
    if (auto problem = CalendarSelectionProblem(events_, selected_)) {
      app_.ShowWarning(*problem);
      return nullptr;
    }
    // Points into events_, so it must not be used after a Load. The cast is fine because the check
    // above has ruled out a selection that names no event.
    return &events_[static_cast<size_t>(selected_)];
  }

  void SetStatus(std::string_view status) {
    const store::CalendarEvent* event = SelectedEvent();
    store::Archive* archive = app_.VersionArchive();
    if (!event || !archive) return;
    // SetEventStatus finishes before ApplyChange is entered, so `event` is no longer needed when
    // the reload replaces events_.
    ApplyChange(SetEventStatus(*archive, *event, status));
  }

  void RemoveSelected() {
    const store::CalendarEvent* event = SelectedEvent();
    if (!event) return;
    QPointer<CalendarView> self(this);
    // The event is copied, since a reload before the answer would leave the pointer dangling and
    // could move another event to the same row. The view and the archive are checked again when
    // the answer comes.
    app_.Confirm(kProductName, DeleteEventQuestion(*event), [self, chosen = *event](bool yes) {
      if (!yes || !self || !self->app_.VersionArchive()) return;
      self->ApplyChange(DeleteEvent(*self->app_.VersionArchive(), chosen));
    });
  }

  void ApplyChange(const Feedbacks& messages) {
    Replay(app_, messages);
    // After a problem nothing is reloaded, so the selection remains and the action can be tried
    // again; after a success the reload clears it.
    if (!messages.HasProblem()) Load();
  }

  PageContext& app_;
  QLineEdit* month_ = nullptr;
  QComboBox* status_ = nullptr;
  std::vector<store::CalendarEvent> events_;
  int selected_ = -1;
  DataTable* table_ = nullptr;
  QWidget* grid_holder_ = nullptr;
};

}  // namespace

QWidget* MonthGrid(std::string_view month, const std::vector<store::CalendarEvent>& events, core::Date today,
                   QWidget* parent) {
  auto ym = ParseMonth(month);
  if (!ym) {
    QLabel* message = CentredLabel(Q(kMonthFormatMessage), false, parent);
    message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message->setObjectName(QStringLiteral("monthFormatMessage"));
    return message;
  }
  const auto [year, mon] = *ym;
  const std::map<int, int> counts = DayCounts(year, mon, events);
  // The year is compared as well, or today's day number would be bold in the same month of other
  // years.
  const bool current = today.year == year && today.month == mon;

  // Each part made in its place: about forty labels moved up level by level
  // would each be walked again at every level.
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("monthGrid"));
  auto* column = Column(view, 6);
  QLabel* title =
      CentredLabel(Q(monthNamesTR[static_cast<size_t>(mon)]) + ' ' + QString::number(year), true, view);
  title->setObjectName(QStringLiteral("monthTitle"));
  column->addWidget(title);

  auto* header = new QWidget(view);
  QGridLayout* header_grid = SevenColumns(header);
  for (int c = 0; c < 7; ++c)
    header_grid->addWidget(CentredLabel(Q(weekdayNamesTR[static_cast<size_t>(c)]), true, header), 0, c);
  column->addWidget(header);

  auto* days = new QWidget(view);
  days->setObjectName(QStringLiteral("monthDays"));
  QGridLayout* day_grid = SevenColumns(days);
  int cell = 0;
  // `cell` runs on from the blanks into the days, with cell / 7 as the row and cell % 7 as the
  // column. For a month that starts on a Wednesday there are two blanks, so day 1 is cell 2 (row
  // 0, column 2), day 6 is cell 7 (row 1, column 0) and day 31 is cell 32 (row 4, column 4).
  for (const int blanks = LeadingBlanks(year, mon); cell < blanks; ++cell) {
    auto* blank = new QLabel(days);
    blank->setObjectName(QStringLiteral("blankDay"));
    day_grid->addWidget(blank, cell / 7, cell % 7);
  }
  const int last = DaysInMonth(year, mon);
  for (int d = 1; d <= last; ++d, ++cell) {
    // `counts` need not hold every day; one that is absent is shown with a count of 0.
    auto found = counts.find(d);
    QLabel* label =
        CentredLabel(Q(DayCellText(d, found == counts.end() ? 0 : found->second)), current && today.day == d, days);
    label->setObjectName(QStringLiteral("day%1").arg(d));
    day_grid->addWidget(label, cell / 7, cell % 7);
  }
  column->addWidget(days);
  return view;
}

QWidget* CalendarTab(PageContext& app, QWidget* parent) { return new CalendarView(app, parent); }

}  // namespace zorvet::ui
