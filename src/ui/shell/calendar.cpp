/*
 * Shows a month as a grid of day buttons and ties it to a line edit that holds the date as text.
 * DateRow puts a button beside the entry; a click reads the entry, opens a DatePicker on that
 * month, and a pick writes the day back. The picker navigates by year_ and month_ alone, and
 * render rebuilds the grid from them after a shift. Callbacks hold the entry through QPointer, as
 * it can be gone before a click arrives.
 */
#include "ui/shell/calendar.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include "core/model.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/icons.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_place.hpp"

namespace zorvet::ui {

const std::array<std::string_view, 13> monthNamesTR = {
    "", "Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};
const std::array<std::string_view, 7> weekdayNamesTR = {"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"};

int DaysInMonth(int year, int month) {
  // Day 1 of the next month minus one day.
  const int ny = month == 12 ? year + 1 : year;
  // December rolls over to month 1 of the next year. For February 2024 the date is 1 March 2024
  // less a day, 29 February, so the result is 29.
  const int nm = month == 12 ? 1 : month + 1;
  return core::Date{ny, nm, 1}.AddDays(-1).day;
}

int LeadingBlanks(int year, int month) {
  // 1970-01-01 was a Thursday (4, Sunday counting 0).
  const int64_t days = core::Date{year, month, 1}.DaysSinceEpoch();
  // The remainder is negative for dates before 1970, so 7 is added before the last modulo. 1 March
  // 2026 is day 20513: 20513 % 7 is 3, and (3 + 7 + 4) % 7 is 0, a Sunday. The next line turns the
  // week to start on Monday, giving 6 blanks.
  const int sunday_based = static_cast<int>(((days % 7) + 7 + 4) % 7);
  return (sunday_based + 6) % 7;
}

void KeepDateShownTR(QLineEdit* entry) {
  QObject::connect(entry, &QLineEdit::editingFinished, entry, [entry] {
    auto day = core::ParseTRDate(entry->text().toStdString());
    // Text that reads as no date stays as typed. setText clears the selection and the undo
    // history, so an entry already in this form is left alone.
    if (day.ok() && entry->text() != Q(day->TR())) entry->setText(Q(day->TR()));
  });
}

core::Date PickerStart(const QString& entry_text, core::Date today) {
  auto parsed = core::ParseTRDate(entry_text.toStdString());
  return parsed ? *parsed : today;
}

DatePicker::DatePicker(const Palette& p, core::Date start, core::Date today, std::function<void(core::Date)> on_pick,
                       QWidget* parent)
    : QWidget(parent), year_(start.year), month_(start.month), today_(today), on_pick_(std::move(on_pick)) {
  setObjectName(QStringLiteral("datePicker"));
  auto* box = Column(this, Pad());

  auto* nav = new QHBoxLayout;
  auto* back = new QPushButton(QStringLiteral("‹"));
  // An arrow glyph says little to a screen reader, so the button gets a spoken name.
  NameControl(back, QStringLiteral("Önceki ay"));
  back->setText(QStringLiteral("‹"));
  auto* next = new QPushButton(QStringLiteral("›"));
  NameControl(next, QStringLiteral("Sonraki ay"));
  for (QPushButton* b : {back, next}) b->setFixedWidth(40);
  QObject::connect(back, &QPushButton::clicked, this, [this] { ShiftMonth(-1); });
  QObject::connect(next, &QPushButton::clicked, this, [this] { ShiftMonth(1); });
  header_ = new QLabel;
  header_->setObjectName(QStringLiteral("monthHeader"));
  header_->setAlignment(Qt::AlignCenter);
  QFont hf = header_->font();
  hf.setBold(true);
  header_->setFont(hf);
  nav->addWidget(back);
  nav->addWidget(header_, 1);
  nav->addWidget(next);
  box->addLayout(nav);
  box->addWidget(DividerLine(p));

  auto* week = new QGridLayout;
  // Same spacing and column stretch as the day grid below, to keep the names over their columns.
  week->setHorizontalSpacing(4);
  for (int i = 0; i < 7; ++i) {
    auto* l = new QLabel(Q(weekdayNamesTR[static_cast<size_t>(i)]));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    week->addWidget(l, 0, i);
    week->setColumnStretch(i, 1);
  }
  box->addLayout(week);

  grid_host_ = new QWidget;
  grid_ = new QGridLayout(grid_host_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(4);
  for (int i = 0; i < 7; ++i) grid_->setColumnStretch(i, 1);
  box->addWidget(grid_host_);
  box->addStretch(1);
  box->addWidget(DividerLine(p));

  auto* footer = new QHBoxLayout;
  // Picks today whichever month is shown; it does not navigate there.
  today_button_ = PrimaryButton(QStringLiteral("Bugün"), "", [this] { Pick(today_); });
  footer->addWidget(today_button_);
  footer->addStretch(1);
  box->addLayout(footer);
  // Comes last because it writes to header_ and grid_.
  render();
}

QString DatePicker::HeaderText() const { return header_->text(); }

void DatePicker::render() {
  header_->setText(Q(monthNamesTR[static_cast<size_t>(month_)]) + QLatin1Char(' ') + QString::number(year_));
  // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
  while (QLayoutItem* item = grid_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);  // out of the grid at once, deleted once its events are done
      w->deleteLater();
    }
    delete item;
  }
  const int blanks = LeadingBlanks(year_, month_);
  int cell = 0;
  for (; cell < blanks; ++cell) grid_->addWidget(new QLabel, cell / 7, cell % 7);
  const int days = DaysInMonth(year_, month_);
  // cell runs on from the blanks. With 6 blanks, day 1 is cell 6 (row 0, column 6) and day 2 is
  // cell 7 (row 1, column 0).
  for (int d = 1; d <= days; ++d, ++cell) {
    const core::Date day{year_, month_, d};
    auto* b = new QPushButton(QString::number(d));
    NameControl(b, QString::number(d));
    b->setCursor(Qt::PointingHandCursor);
    SetImportance(b, core::SameDay(day, today_) ? 1 : 2);
    QObject::connect(b, &QPushButton::clicked, this, [this, day] { Pick(day); });
    grid_->addWidget(b, cell / 7, cell % 7);
  }
}

QList<QWidget*> DatePicker::GridCells() const {
  QList<QWidget*> out;
  for (int i = 0; i < grid_->count(); ++i) {
    if (QWidget* w = grid_->itemAt(i)->widget()) out.push_back(w);
  }
  return out;
}

// Looks up the object name given in render and returns null for a day the month lacks. The
// previous month's buttons have already left grid_host_, so they are not found even while their
// deletion is pending.
QPushButton* DatePicker::DayButton(int day) const {
  return grid_host_->findChild<QPushButton*>(QString::number(day), Qt::FindDirectChildrenOnly);
}

void DatePicker::ShiftMonth(int months) {
  // Counts in months so that a step carries over the year's end: December 2025 plus 1 is 2025 * 12
  // + 11 + 1 = 24312, which gives year 2026 and month 1. The sum must not be negative, as division
  // truncates toward zero.
  int index = year_ * 12 + (month_ - 1) + months;
  year_ = index / 12;
  month_ = index % 12 + 1;
  render();
}

void DatePicker::Pick(core::Date day) {
  if (on_pick_) on_pick_(day);
}

void ShowDatePicker(PageContext& app, const QString& title, QLineEdit* entry, std::function<void()> changed) {
  const core::Date today = app.TimeSource().Today();
  QPointer<QLineEdit> target(entry);
  const core::Date start = PickerStart(entry != nullptr ? entry->text() : QString(), today);
  // Made without a handler, because the handler needs a pointer to the picker.
  auto* picker = new DatePicker(app.Palette(), start, today, nullptr);
  QPointer<DatePicker> self(picker);
  picker->SetOnPick([target, self, changed](core::Date day) {
    if (target) target->setText(Q(day.TR()));
    // The pick runs inside one of the picker's buttons: close the dialog afterwards.
    if (self && self->window() != self.data()) {
      QMetaObject::invokeMethod(self->window(), &QWidget::close, Qt::QueuedConnection);
    }
    // The close is only queued, so `changed` runs before it and finds the new text in the entry.
    if (changed) changed();
  });
  RequestDialogSize(app.Desktop(), picker, 360, 420);
  app.DialogService().ShowCustom(app.MainWindow(), title, picker, QStringLiteral("Kapat"), nullptr);
}

namespace {

// The entry `make` gives (made under the row or moved into it) and the
// calendar button beside it.
QWidget* DateRow(PageContext& app, const QString& label, const std::function<QLineEdit*(QWidget*)>& make,
                 std::function<void()> changed, QWidget* parent) {
  const Palette p = app.Palette();
  auto* row = new QWidget(parent);
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(Pad());
  // `make` must not return null: the entry is used at once.
  QLineEdit* entry = make(row);
  // A name that `make` gave the entry is kept.
  if (entry->objectName().isEmpty()) NameControl(entry, label);
  KeepDateShownTR(entry);
  box->addWidget(entry, 1);
  auto* button = new QPushButton(row);
  button->setIcon(DefaultIcon("history", p));
  button->setObjectName(label + QStringLiteral(" takvimi"));
  button->setAccessibleName(label + QStringLiteral(" takvimi"));
  button->setToolTip(QStringLiteral("Takvimden seç"));
  button->setCursor(Qt::PointingHandCursor);
  if (button->icon().isNull()) button->setText(QStringLiteral("…"));
  QPointer<QLineEdit> target(entry);
  // Kept by address in the click handler, so the page context must outlive the row.
  PageContext* a = &app;
  QObject::connect(button, &QPushButton::clicked, button, [a, label, target, changed] {
    if (target) ShowDatePicker(*a, label, target, changed);
  });
  box->addWidget(button);
  return row;
}

}  // namespace

QWidget* DateField(PageContext& app, const QString& label, QLineEdit* entry, std::function<void()> changed) {
  // The entry exists already, so the given row is ignored; adding the entry to the row's layout
  // moves it there.
  QWidget* row = DateRow(
      app, label, [entry](QWidget*) { return entry; }, std::move(changed), nullptr);
  return FieldWithLabel(app.Palette(), label, row);
}

FormField DateFormField(PageContext& app, const QString& label, std::function<QLineEdit*(QWidget*)> make,
                        std::function<void()> changed) {
  // `app` is captured by reference and must outlive the field. `changed` is copied into the row,
  // so the builder can run more than once.
  return {label, QString(), [&app, label, make = std::move(make), changed = std::move(changed)](QWidget* box) {
            return DateRow(app, label, make, changed, box);
          }};
}

}  // namespace zorvet::ui
