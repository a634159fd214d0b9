/*
 * Runs dialogs without blocking the caller. The Qt half builds a dialog that deletes itself on
 * closing, connects the caller's callback to its finished signal, sizes and places it where needed
 * and then opens it, so the call returns before the user has answered. File dialogs also share one
 * remembered size, written as each of them closes. The scripted half shows nothing: it stores a
 * record, takes the next queued reply and runs the callback before returning. Callers must
 * therefore work with an answer that arrives during the call as well as with one that arrives
 * later.
 */
#include "ui/shell/dialogs.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/shell/window_place.hpp"
#include "ui/shell/window_size.hpp"

namespace zorvet::ui {

namespace {

QMessageBox* NewBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons) {
  auto* box = new QMessageBox(icon, title, text, buttons, parent);
  // open() returns at once and nobody keeps the pointer, so the box has to free itself when it
  // closes.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Without this Qt guesses the format, and a text that looks like HTML would be rendered as
  // markup.
  box->setTextFormat(Qt::PlainText);
  return box;
}

// A dialog of a text and/or content widget above a row of buttons. `finished`
// runs once, however the dialog closes (a button, Esc, the window's close).
QDialog* NewContentDialog(QWidget* parent, const QString& title, const QString& text, QWidget* content) {
  auto* dialog = new QDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog);
  if (!text.isEmpty()) {
    auto* label = new QLabel(text, dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A wrapped label gets the height of its text only at a width it knows.
    label->setMinimumWidth(420);
    // Makes the layout's minimum the dialog's minimum too, so the user cannot shrink the dialog
    // until the wrapped text is cut off.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(label);
  }
  // The dialog becomes the content's parent and deletes it with itself. The stretch gives the
  // content the extra height when the dialog grows.
  if (content) layout->addWidget(content, 1);
  return dialog;
}

// Sized and placed before it is shown: resizing a shown dialog keeps its old
// corner, and the bottom with its buttons runs off the screen.
void OpenSized(QDialog* dialog, QWidget* parent, QWidget* content) {
  if (const QSize asked = RequestedDialogSize(content); asked.isValid()) {
    // The asked size is a wish, raised where the dialog needs more: 300 x 200 with a minimum hint
    // of 420 x 180 becomes 420 x 200. The buttons must already be in the layout, or the hint would
    // leave them out.
    dialog->resize(asked.expandedTo(dialog->minimumSizeHint()));
    PlaceSubWindow(dialog, parent);
  }
  dialog->open();
}

// The screen of the parent's window counts, so a dialog is measured against the monitor the user
// is working on. With no screen at all the result is an empty rectangle of width and height 0.
QRect AvailableFor(QWidget* parent) {
  QScreen* screen = parent != nullptr ? parent->window()->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QFileDialog* NewFileDialog(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters) {
  auto* dialog = new QFileDialog(parent, title, folder);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Qt's own dialog is a normal widget, so the resizing and placing in OpenFileDialog work on it;
  // a platform dialog would not follow them.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  if (!filters.isEmpty()) dialog->setNameFilters(filters);
  return dialog;
}

// Turns each way of closing into one call of `chosen`. The dialog is the receiver as well as the
// sender, so the connection ends with it.
void AnswerOnce(QFileDialog* dialog, std::function<void(std::optional<QString>)> chosen) {
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
    const QStringList files = dialog->selectedFiles();
    // The result is checked first because a cancelled dialog can still have a selection. An
    // accepted dialog without a usable path also counts as cancelled.
    if (result == QDialog::Accepted && !files.isEmpty() && !files.front().isEmpty())
      chosen(files.front());
    else
      chosen(std::nullopt);
  });
}

}  // namespace

void QtDialogs::Information(QWidget* parent, const QString& title, const QString& text) {
  NewBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok)->open();
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  NewBox(QMessageBox::Critical, parent, QStringLiteral("Hata"), text, QMessageBox::Ok)->open();
}

void QtDialogs::Confirm(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answer) {
  QMessageBox* box = NewBox(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  // Enter answers no as well, so a yes takes a deliberate choice.
  box->setDefaultButton(QMessageBox::No);
  QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(answer)](int) {
    // Compares the button and not the result code: anything other than Yes, including Esc or
    // closing the window, gives false. `answer` is called without a check and must not be empty.
    answer(box->clickedButton() == box->button(QMessageBox::Yes));
  });
  box->open();
}

void QtDialogs::ConfirmCustom(QWidget* parent, const QString& title, const QString& text, QWidget* content,
                              const QString& confirm_text, const QString& dismiss_text,
                              std::function<void(bool)> answer) {
  QDialog* dialog = NewContentDialog(parent, title, text, content);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* dismiss = buttons->addButton(dismiss_text, QDialogButtonBox::RejectRole);
  QPushButton* confirm = buttons->addButton(confirm_text, QDialogButtonBox::AcceptRole);
  confirm->setObjectName(confirm_text);
  confirm->setAccessibleName(confirm_text);
  // Enter confirms here, the reverse of Confirm, where No is the default.
  confirm->setDefault(true);
  dismiss->setObjectName(dismiss_text);
  dismiss->setAccessibleName(dismiss_text);
  // The button box only reports which role was pressed; these connections are what close the
  // dialog with the matching result.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  dialog->layout()->addWidget(buttons);
  // The dialog and its content still exist when this runs, so `answer` can read what was entered.
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [answer = std::move(answer)](int result) { answer(result == QDialog::Accepted); });
  OpenSized(dialog, parent, content);
}

void QtDialogs::ShowCustom(QWidget* parent, const QString& title, QWidget* content, const QString& dismiss_text,
                           std::function<void()> closed) {
  QDialog* dialog = NewContentDialog(parent, title, QString(), content);
  auto* buttons = new QDialogButtonBox(dialog);
  // With the reject role the button, Esc and the window's close all end the same way, and `closed`
  // does not learn which it was.
  QPushButton* dismiss = buttons->addButton(dismiss_text, QDialogButtonBox::RejectRole);
  dismiss->setObjectName(dismiss_text);
  dismiss->setAccessibleName(dismiss_text);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  dialog->layout()->addWidget(buttons);
  QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)](int) {
    // The callback is optional here, unlike the answer of the two questions.
    if (closed) closed();
  });
  OpenSized(dialog, parent, content);
}

void QtDialogs::SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposed_name,
                         const QStringList& filters, std::function<void(std::optional<QString>)> chosen) {
  QFileDialog* dialog = NewFileDialog(parent, title, folder, filters);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // Allows a name that does not exist yet, which OpenFile rules out with ExistingFile.
  dialog->setFileMode(QFileDialog::AnyFile);
  // The caller completes the extension first and asks about overwriting then.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->selectFile(proposed_name);
  // Connected before OpenFileDialog adds its own handler, and Qt runs handlers in that order:
  // `chosen` is called before the new size is stored.
  AnswerOnce(dialog, std::move(chosen));
  OpenFileDialog(dialog, parent);
}

void QtDialogs::OpenFile(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters,
                         std::function<void(std::optional<QString>)> chosen) {
  QFileDialog* dialog = NewFileDialog(parent, title, folder, filters);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  AnswerOnce(dialog, std::move(chosen));
  OpenFileDialog(dialog, parent);
}

QSize QtDialogs::FileDialogSize(const QRect& available) const {
  // A default QSize is invalid, which marks that no file dialog has closed yet. Once there is a
  // size it is returned as it stands, and `available` plays no part.
  if (file_dialog_size_->isValid()) return *file_dialog_size_;
  const WindowSize fitted = FitSubWindowSize(kFileDialogWidth, kFileDialogHeight, static_cast<float>(available.width()),
                                             static_cast<float>(available.height()), 1);
  // The casts drop the fraction, so 812.7 becomes 812 and rounding never adds to the fitted size.
  return QSize(static_cast<int>(fitted.width), static_cast<int>(fitted.height));
}

void QtDialogs::OpenFileDialog(QDialog* dialog, QWidget* parent) {
  dialog->resize(FileDialogSize(AvailableFor(parent)));
  // Placed after resizing, because centring depends on the final size.
  PlaceSubWindow(dialog, parent);
  // Runs on cancel as well as on accept. The lambda holds its own share of the stored size, so the
  // write stays valid without this object.
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog, remembered = file_dialog_size_] { *remembered = dialog->size(); });
  dialog->open();
}

// ---- ScriptedDialogs ----

QStringList ScriptedDialogs::Texts(Kind kind) const {
  QStringList out;
  for (const Record& r : records)
    if (r.kind == kind) out << r.text;
  return out;
}

void ScriptedDialogs::Information(QWidget*, const QString& title, const QString& text) {
  records.push_back({Kind::Information, title, text, {QStringLiteral("Tamam")}, {}, {}, {}});
}

void ScriptedDialogs::Error(QWidget*, const QString& text) {
  records.push_back({Kind::Error, QStringLiteral("Hata"), text, {QStringLiteral("Tamam")}, {}, {}, {}});
}

void ScriptedDialogs::Confirm(QWidget*, const QString& title, const QString& text, std::function<void(bool)> answer) {
  records.push_back({Kind::Confirm, title, text, {QStringLiteral("Evet"), QStringLiteral("Hayır")}, {}, {}, {}});
  bool yes = false;
  if (!answers.empty()) {
    // The reply leaves the queue before `answer` runs, so a question asked inside the callback
    // gets the next one. With true and false queued, three questions are answered yes, no and,
    // from the empty queue, no.
    yes = answers.front();
    answers.pop_front();
  }
  answer(yes);
}

void ScriptedDialogs::ConfirmCustom(QWidget*, const QString& title, const QString& text, QWidget* content,
                                    const QString& confirm_text, const QString& dismiss_text,
                                    std::function<void(bool)> answer) {
  records.push_back({Kind::ConfirmCustom, title, text, {confirm_text, dismiss_text}, {}, {}, {}});
  // Must happen before any callback: one that opens another dialog adds a record, and back() would
  // then be that one.
  records.back().size = RequestedDialogSize(content);
  // A dialog without content leaves the queue alone, so its fill waits for the next one with
  // content. An empty function in the queue is used up without effect, which is how a test skips a
  // dialog.
  if (content && !fills.empty()) {
    auto fill = std::move(fills.front());
    fills.pop_front();
    if (fill) fill(content);
  }
  bool yes = false;
  if (!answers.empty()) {
    yes = answers.front();
    answers.pop_front();
  }
  answer(yes);  // the content is still alive: answers read its entries
  // Does the dialog's part as owner. Deletion waits for the event loop, so pointers into the
  // content last through the rest of the current handler.
  if (content) content->deleteLater();
}

void ScriptedDialogs::ShowCustom(QWidget*, const QString& title, QWidget* content, const QString& dismiss_text,
                                 std::function<void()> closed) {
  records.push_back({Kind::Custom, title, {}, {dismiss_text}, {}, {}, {}});
  records.back().size = RequestedDialogSize(content);
  // Draws on the same queue as ConfirmCustom, in the order the dialogs appear, but takes nothing
  // from `answers`.
  if (content && !fills.empty()) {
    auto fill = std::move(fills.front());
    fills.pop_front();
    if (fill) fill(content);
  }
  if (closed) closed();
  if (content) content->deleteLater();
}

void ScriptedDialogs::SaveFile(QWidget*, const QString& title, const QString& folder, const QString& proposed_name,
                               const QStringList& filters, std::function<void(std::optional<QString>)> chosen) {
  records.push_back({Kind::SaveFile, title, {}, filters, folder, proposed_name, {}});
  std::optional<QString> file;
  // A queued nullopt cancels this one dialog while later entries stay in line; an empty queue
  // cancels too. SaveFile and OpenFile share the queue, so its entries must follow the order of
  // the calls.
  if (!files.empty()) {
    file = files.front();
    files.pop_front();
  }
  chosen(file);
}

void ScriptedDialogs::OpenFile(QWidget*, const QString& title, const QString& folder, const QStringList& filters,
                               std::function<void(std::optional<QString>)> chosen) {
  // The filters go into the record's `buttons` field, and the proposed name stays empty because
  // only a save dialog has one.
  records.push_back({Kind::OpenFile, title, {}, filters, folder, {}, {}});
  std::optional<QString> file;
  if (!files.empty()) {
    file = files.front();
    files.pop_front();
  }
  chosen(file);
}

}  // namespace zorvet::ui
