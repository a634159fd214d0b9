/*
 * Opens a work by its file number, given directly or entered in a dialog. OpenWorkByFileNo does
 * the lookup itself and ends on the workflow page. The dialog leaves that to a lookup card, which
 * gets a callback for closing the dialog around it.
 */
#include "ui/screens/open_by_number/open_by_number.hpp"

#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/files/file_lookup.hpp"
#include "ui/screens/open_by_number/open_by_number_logic.hpp"
#include "ui/screens/workflow/workflow_screen.hpp"
#include "ui/shell/dialogs.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/window_place.hpp"

namespace zorvet::ui {

void OpenWorkByFileNo(PageContext& app, std::string_view file_no) {
  OpenByNoOutcome out = OpenFileByNo(app.RecordStore(), file_no, app.TimeSource().Today().year);
  if (!out.opened) {
    // A number that does not open only shows its messages; the current page stays.
    Replay(app, out.messages);
    return;
  }
  app.StoreChanged();
  Replay(app, out.messages);
  app.Open(Destination::Workflow);
}

QWidget* NewOpenByFileNoContent(PageContext& app) {
  // A scroll area, so a long summary never pushes the dialog past its size.
  auto* content = new QScrollArea;
  content->setObjectName(QStringLiteral("openByFileNo"));
  content->setWidgetResizable(true);
  content->setFrameShape(QFrame::NoFrame);
  // The callback can outlive the content. The QPointer turns null when the content is destroyed,
  // and the callback then does nothing.
  QPointer<QWidget> guard(content);
  QWidget* card = NewFileLookupCard(app, [guard] {
    if (!guard) return;
    // The dialog is looked up when the callback runs, because the content is not in one yet while
    // being built. Outside a dialog the cast gives null and nothing closes.
    if (auto* dialog = qobject_cast<QDialog*>(guard->window())) dialog->reject();
  });
  QLabel* recent = MutedText(app.Palette(), Q("Kayıtlı dosyalar: " + RecentFileNoText(app.RecordStore())), 11);
  recent->setObjectName(QStringLiteral("recentFileNos"));
  recent->setWordWrap(true);
  auto* inner = new QWidget;
  auto* box = new QVBoxLayout(inner);
  box->setContentsMargins(Pad() * 2, Pad() * 2, Pad() * 2, Pad() * 2);
  box->addWidget(card);
  box->addWidget(recent);
  box->addStretch(1);
  content->setWidget(inner);
  return content;
}

void ShowOpenByFileNoDialog(PageContext& app) {
  // Guarded because the content may already be destroyed when ShowCustom returns; the focus step
  // below runs only if it still exists.
  QPointer<QWidget> guard(NewOpenByFileNoContent(app));
  RequestDialogSize(app.Desktop(), guard, 980, 720);
  app.DialogService().ShowCustom(app.MainWindow(), QStringLiteral("Dosya No ile İş Aç"), guard, QStringLiteral("Kapat"),
                                 {});
  // The year comes filled in: the keyboard starts on the code.
  if (guard) {
    if (auto* code = guard->findChild<QLineEdit*>(QStringLiteral("LookupCode"))) code->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace zorvet::ui
