// "Takvim Kaydı": a new calendar event bound to the active work file.
#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include "store/workfiles.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/calendar_tab.hpp"
#include "ui/screens/history/tab_parts.hpp"
#include "ui/screens/history/history_tabs_logic.hpp"
#include "ui/shell/calendar.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// The form's fields, found again by name when "Kaydet" is pressed.
std::optional<CalendarEntry> EntryOf(QWidget* content) {
  // The names are the captions CalendarEventForm gives to Labeled, so a caption changed there must
  // change here too. One field not found, or a form already destroyed, yields nullopt rather than
  // a partial entry.
  if (!content) return std::nullopt;
  auto* date = content->findChild<QLineEdit*>(QStringLiteral("Tarih (GG.AA.YYYY)"));
  auto* title = content->findChild<QLineEdit*>(QStringLiteral("Başlık"));
  auto* type = content->findChild<QComboBox*>(QStringLiteral("Tür"));
  auto* hakedis_no = content->findChild<QLineEdit*>(QStringLiteral("Hakediş No"));
  auto* notes = content->findChild<QPlainTextEdit*>(QStringLiteral("Not"));
  if (!date || !title || !type || !hakedis_no || !notes) return std::nullopt;
  // The texts go on as typed, without trimming or a date check at this point, in the order
  // CalendarEntry takes them.
  return CalendarEntry{date->text().toStdString(), title->text().toStdString(), type->currentText().toStdString(),
                       hakedis_no->text().toStdString(), notes->toPlainText().toStdString()};
}

}  // namespace

QWidget* CalendarEventForm(PageContext& app) {
  // Made without a parent, so the caller has to give it an owner; ShowCalendarEventDialog passes
  // it to the dialog service.
  auto* content = new QWidget;
  auto* box = Column(content, 8);
  auto* title = new QLineEdit;
  title->setPlaceholderText(QStringLiteral("Örn: 3 no.lu hakediş ödeme tarihi"));
  auto* type = new QComboBox;
  for (std::string_view t : kEventTypes) type->addItem(Q(t));
  type->setCurrentIndex(0);
  auto* notes = new QPlainTextEdit;
  notes->setMinimumHeight(70);
  notes->setMaximumHeight(96);
  // Today comes from the app's TimeSource, which the calendar tab also uses, so the form and the
  // month grid agree on the day.
  QLineEdit* date = EntryWith(app.TimeSource().Today().TR());
  KeepDateShownTR(date);
  box->addWidget(Labeled(QStringLiteral("Tarih (GG.AA.YYYY)"), date));
  box->addWidget(Labeled(QStringLiteral("Başlık"), title));
  box->addWidget(Labeled(QStringLiteral("Tür"), type));
  box->addWidget(Labeled(QStringLiteral("Hakediş No"), new QLineEdit));
  box->addWidget(Labeled(QStringLiteral("Not"), notes));
  auto* file_line = new QLabel(Q(CalendarFileLine(app.ActiveFile())));
  file_line->setObjectName(QStringLiteral("calendarFileLine"));
  file_line->setWordWrap(true);
  box->addWidget(file_line);
  MakeLabelsPlain(content);
  content->setMinimumWidth(420);
  return content;
}

void ShowCalendarEventDialog(PageContext& app, std::function<void()> saved) {
  // The event is bound to the file active when the dialog opens.
  const int64_t file_id = store::GetActiveFileID(app.RecordStore());
  // Guarded, because the callback may find the form already gone; EntryOf then turns the null into
  // no entry.
  QPointer<QWidget> content = CalendarEventForm(app);
  // The callback carries file_id by value: opened with file 3 active and answered after a switch
  // to file 5, the dialog still binds the event to file 3.
  app.DialogService().ConfirmCustom(app.MainWindow(), QStringLiteral("Takvim Kaydı"), QString(), content,
                                    QStringLiteral("Kaydet"), QStringLiteral("Vazgeç"),
                                    [&app, content, file_id, saved = std::move(saved)](bool confirmed) {
                                      std::optional<CalendarEntry> entry = EntryOf(content);
                                      store::Archive* archive = app.VersionArchive();
                                      // A cancel, a lost form and an absent archive all end here
                                      // with nothing stored.
                                      if (!confirmed || !entry || !archive) return;
                                      bool added = false;
                                      // `added` stays false unless AddCalendarEntry sets it, so a
                                      // refused entry shows its messages and `saved` does not run.
                                      Replay(app, AddCalendarEntry(*archive, *entry, file_id, added));
                                      if (added && saved) saved();
                                    });
}

}  // namespace zorvet::ui
