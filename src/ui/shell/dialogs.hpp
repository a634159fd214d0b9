#pragma once
// The dialogs of the program behind one interface: the Qt version opens
// window-modal dialogs with open() and answers through callbacks (never a
// nested event loop); ScriptedDialogs records every dialog and answers from a
// queue, for tests.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>

class QDialog;
class QRect;
class QWidget;

namespace zorvet::ui {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Information dialog ("Tamam").
  virtual void Information(QWidget* parent, const QString& title, const QString& text) = 0;
  // Error dialog titled "Hata" showing the text.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // Yes/no question; `answer(true)` for yes. Closing the dialog answers no.
  virtual void Confirm(QWidget* parent, const QString& title, const QString& text,
                       std::function<void(bool)> answer) = 0;
  // Question with own button texts. `content` (may be null: then `text`
  // alone) is shown above the buttons and owned by the dialog.
  virtual void ConfirmCustom(QWidget* parent, const QString& title, const QString& text, QWidget* content,
                             const QString& confirm_text, const QString& dismiss_text,
                             std::function<void(bool)> answer) = 0;
  // A dialog showing `content` (owned by the dialog) with one closing button.
  virtual void ShowCustom(QWidget* parent, const QString& title, QWidget* content, const QString& dismiss_text,
                          std::function<void()> closed) = 0;
  // File-save dialog starting in `folder` (empty: the dialog's default) with
  // the proposed name; `filters` as Qt name filters ("CSV (*.csv)"). `chosen`
  // gets the chosen path, or nothing when cancelled. Never asks about
  // overwriting: the caller does, after completing the name.
  virtual void SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposed_name,
                        const QStringList& filters, std::function<void(std::optional<QString>)> chosen) = 0;
  // File-open dialog of an existing file.
  virtual void OpenFile(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters,
                        std::function<void(std::optional<QString>)> chosen) = 0;
};

// The Qt dialogs (QMessageBox / QDialog / QFileDialog without native dialogs).
// A content dialog opens at the size asked with RequestDialogSize, centred
// over its parent; the file dialogs open large enough for their columns and
// keep the size the user gave them for the rest of the session.
class QtDialogs final : public Dialogs {
 public:
  // The size of the next file dialog on a screen with this available area.
  QSize FileDialogSize(const QRect& available) const;

  void Information(QWidget* parent, const QString& title, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void Confirm(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answer) override;
  void ConfirmCustom(QWidget* parent, const QString& title, const QString& text, QWidget* content,
                     const QString& confirm_text, const QString& dismiss_text,
                     std::function<void(bool)> answer) override;
  void ShowCustom(QWidget* parent, const QString& title, QWidget* content, const QString& dismiss_text,
                  std::function<void()> closed) override;
  void SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposed_name,
                const QStringList& filters, std::function<void(std::optional<QString>)> chosen) override;
  void OpenFile(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters,
                std::function<void(std::optional<QString>)> chosen) override;

 private:
  static constexpr float kFileDialogWidth = 960;
  static constexpr float kFileDialogHeight = 600;
  void OpenFileDialog(QDialog* dialog, QWidget* parent);
  // Shared with the open dialogs, which may close after this object is gone.
  std::shared_ptr<QSize> file_dialog_size_ = std::make_shared<QSize>();
};

// Records every dialog and answers at once from queues. With an empty queue a
// question is answered no, a file dialog is cancelled. A custom dialog's
// content is handed to the `fill` answer (if any) before it is deleted, so a
// test can type into it.
class ScriptedDialogs final : public Dialogs {
 public:
  enum class Kind { Information, Error, Confirm, ConfirmCustom, Custom, SaveFile, OpenFile };
  struct Record {
    Kind kind;
    QString title;
    QString text;
    QStringList buttons;  // confirm/dismiss texts, or the filters of a file dialog
    QString folder;       // file dialogs: starting folder
    QString proposed;     // save dialog: proposed name
    QSize size;           // custom dialogs: the size asked before showing (invalid: none)
  };

  std::vector<Record> records;
  std::deque<bool> answers;                         // Confirm / ConfirmCustom
  std::deque<std::optional<QString>> files;         // SaveFile / OpenFile
  std::deque<std::function<void(QWidget*)>> fills;  // ConfirmCustom / ShowCustom content

  // Texts of the records of one kind, in order.
  QStringList Texts(Kind kind) const;
  void Clear() { records.clear(); }

  void Information(QWidget* parent, const QString& title, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void Confirm(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answer) override;
  void ConfirmCustom(QWidget* parent, const QString& title, const QString& text, QWidget* content,
                     const QString& confirm_text, const QString& dismiss_text,
                     std::function<void(bool)> answer) override;
  void ShowCustom(QWidget* parent, const QString& title, QWidget* content, const QString& dismiss_text,
                  std::function<void()> closed) override;
  void SaveFile(QWidget* parent, const QString& title, const QString& folder, const QString& proposed_name,
                const QStringList& filters, std::function<void(std::optional<QString>)> chosen) override;
  void OpenFile(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters,
                std::function<void(std::optional<QString>)> chosen) override;
};

}  // namespace zorvet::ui
