// The Qt dialogs answer through their callbacks exactly once, however they
// close, and delete themselves; the save dialog never asks about overwriting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "ui/shell/dialogs.hpp"
#include "ui/support/app_fixture.hpp"

using zorvet::testing::AppFixture;
using zorvet::testing::TestApplication;
using zorvet::ui::QtDialogs;

namespace {

// Returns the first visible top-level widget that is a T, or null. Hidden windows are skipped
// because a closed one can stay in Qt's list until it is deleted. The cast also accepts
// subclasses, so asking for QDialog would find a message box or file dialog too; keep only one
// candidate open at a time.
template <class T>
T* OpenTopLevel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// The condition is never true, so this waits out its whole limit. The checks after it depend on
// that time: a deferred deletion or an extra callback needs the event loop to come round before a
// guard is null or a count is final.
void Flush() {
  AppFixture::WaitUntil([] { return false; }, 50);
}

}  // namespace

TEST(QtDialogs, ConfirmAnswersYesOrNoOnce) {
  TestApplication();
  QtDialogs dialogs;
  for (bool yes : {true, false}) {
    // Collecting the answers in a vector instead of a bool makes a second callback visible: the
    // result would have two elements and no longer equal {yes}.
    std::vector<bool> answers;
    dialogs.Confirm(nullptr, "Zorvet", "Silinsin mi?", [&](bool a) { answers.push_back(a); });
    QMessageBox* box = OpenTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Silinsin mi?");
    // Taken before the click, since the box may be gone afterwards. A QPointer turns null when its
    // object is destroyed, which a raw pointer could not show.
    QPointer<QMessageBox> guard(box);
    box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    Flush();
    EXPECT_EQ(answers, std::vector<bool>{yes});
    EXPECT_TRUE(guard.isNull());
  }
}

TEST(QtDialogs, CustomDialogsAnswerOnceWhenTheirWindowIsClosed) {
  TestApplication();
  QtDialogs dialogs;
  int closed = 0;
  auto* content = new QLabel("takvim");
  dialogs.ShowCustom(nullptr, "Tarih Seç", content, "Kapat", [&] { ++closed; });
  // The test holds only the content widget, so it reaches the dialog through the window the
  // content was placed in.
  QPointer<QWidget> window(content->window());
  ASSERT_NE(qobject_cast<QDialog*>(window.data()), nullptr);
  // findChild searches by object name, so the button must carry its caption as its object name as
  // well.
  ASSERT_NE(window->findChild<QPushButton*>("Kapat"), nullptr);
  window->close();  // what the date picker does after a day is chosen
  Flush();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(window.isNull());

  std::vector<bool> answers;
  auto* form = new QLabel("tema");
  dialogs.ConfirmCustom(nullptr, "Tema", "", form, "Uygula", "Vazgeç", [&](bool a) { answers.push_back(a); });
  QPointer<QWidget> second(form->window());
  second->findChild<QPushButton*>("Uygula")->click();
  Flush();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(second.isNull());

  auto* other = new QLabel("tema");
  dialogs.ConfirmCustom(nullptr, "Tema", "", other, "Uygula", "Vazgeç", [&](bool a) { answers.push_back(a); });
  // Closing without pressing a button counts as a no. The answers were not cleared, so {true,
  // false} also shows that the first dialog did not answer again.
  other->window()->close();
  Flush();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(QtDialogs, SaveDialogIsQtsOwnWithoutOverwriteQuestion) {
  TestApplication();
  QtDialogs dialogs;
  std::vector<std::optional<QString>> chosen;
  dialogs.SaveFile(nullptr, "Kaydet", QDir::tempPath(), "liste.csv", {"CSV (*.csv)"},
                   [&](std::optional<QString> p) { chosen.push_back(p); });
  QFileDialog* d = OpenTopLevel<QFileDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
  // Cancelling still calls back, once, with an empty optional, so a caller can tell it from a
  // chosen path.
  d->reject();
  Flush();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(chosen[0].has_value());
}

TEST(QtDialogs, ALongWrappedQuestionIsShownWhole) {
  AppFixture f;  // the program's theme, and the main window as the parent
  f.Shell().Context().MainWindow()->show();
  QtDialogs dialogs;
  const QString text = QStringLiteral(
      "Geri yükleme tamamlandı.\n\nGüvenlik yedeği:\n/tmp/zorvet-ui-6127-4-4173212927/backups/ZORVET_TAM_YEDEK_20260301_090507.zip"
      "\n\nVeritabanı yeniden yüklendiği için bu oturum kapatılmalıdır.");
  dialogs.ConfirmCustom(f.Shell().Context().MainWindow(), "Geri Yükleme Tamamlandı", text, nullptr, "Yeniden Başlat",
                        "Kapat", [](bool) {});
  QDialog* dialog = OpenTopLevel<QDialog>();
  ASSERT_NE(dialog, nullptr);
  // Gives the layout time to settle, because the label's width and height are compared below.
  Flush();
  QLabel* label = nullptr;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->text() == text) label = l;
  ASSERT_NE(label, nullptr);
  // Every wrapped line fits: the label is at least as high as its text needs at its width.
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  // Closes the dialog while the fixture that owns its parent window still exists.
  dialog->reject();
  Flush();
}
