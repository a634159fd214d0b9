// "Takvim Kaydı": a new calendar event bound to the active work file.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "store/workfiles.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history_calendar.hpp"
#include "ui/screens/history_tab_parts.hpp"
#include "ui/screens/history_tabs_logic.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Handles to the dialog's inputs, copied into the answer callback. A QPointer turns null when its
// widget is destroyed, so a copy that outlives the form can still be tested.
struct EventForm {
  QPointer<QWidget> content;
  QPointer<QLineEdit> date, title, hakedis_no;
  QPointer<QComboBox> type;
  QPointer<QPlainTextEdit> notes;

  // Dereferences all five inputs unchecked, so Alive() must have returned true first. The braces
  // fill CalendarEntry by position, so the order here has to follow its fields.
  CalendarEntry Entry() const {
    return {date->text().toStdString(), title->text().toStdString(), type->currentText().toStdString(),
            hakedis_no->text().toStdString(), notes->toPlainText().toStdString()};
  }
  // `content` is left out because Entry() does not read it.
  bool Alive() const { return date && title && hakedis_no && type && notes; }
};

EventForm BuildForm(App& app) {
  EventForm form;
  form.content = new QWidget;
  // The layout belongs to `content`, so each widget added below becomes its child and is destroyed
  // with it.
  auto* box = new QVBoxLayout(form.content);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(8);
  form.date = entryWith(app.clock().Today().TR());
  form.title = new QLineEdit;
  form.title->setPlaceholderText(QStringLiteral("Örn: 3 no.lu hakediş ödeme tarihi"));
  form.type = new QComboBox;
  for (std::string_view t : kEventTypes) form.type->addItem(Q(t));
  form.type->setCurrentIndex(0);
  form.hakedis_no = new QLineEdit;
  form.notes = new QPlainTextEdit;
  form.notes->setMinimumHeight(70);
  box->addWidget(labeled(QStringLiteral("Tarih (GG.AA.YYYY)"), form.date));
  box->addWidget(labeled(QStringLiteral("Başlık"), form.title));
  box->addWidget(labeled(QStringLiteral("Tür"), form.type));
  box->addWidget(labeled(QStringLiteral("Hakediş No"), form.hakedis_no));
  box->addWidget(labeled(QStringLiteral("Not"), form.notes));
  auto* file_line = new QLabel(Q(CalendarFileLine(app.ActiveFile())));
  file_line->setObjectName(QStringLiteral("calendarFileLine"));
  file_line->setWordWrap(true);
  box->addWidget(file_line);
  // Comes after the last addWidget, as labels added later would be missed.
  MakeLabelsPlain(form.content);
  form.content->setMinimumWidth(420);
  return form;
}

}  // namespace

// Shows the form and stores the entry once it is confirmed. `app` is captured by reference and
// must outlive the dialog; `form` and `saved` are held by the callback itself.
void ShowCalendarEventDialog(App& app, std::function<void()> saved) {
  // The event is bound to the file active when the dialog opens.
  const int64_t file_id = store::GetActiveFileID(app.store());
  EventForm form = BuildForm(app);
  app.dialogs().ConfirmCustom(
      app.mainWindow(), QStringLiteral("Takvim Kaydı"), QString(), form.content, QStringLiteral("Kaydet"),
      QStringLiteral("Vazgeç"), [&app, form, file_id, saved = std::move(saved)](bool confirmed) {
        // Cancelling, or an input already destroyed, ends here before Entry() touches a null
        // pointer.
        if (!confirmed || !form.Alive()) return;
        store::Archive* archive = app.archive();
        if (!archive) return;
        // Starts false, so `saved` runs just when AddCalendarEntry has set it; the messages are
        // replayed either way.
        bool added = false;
        Replay(app, AddCalendarEntry(*archive, form.Entry(), file_id, added));
        if (added && saved) saved();
      });
}

}  // namespace zorvet::ui
