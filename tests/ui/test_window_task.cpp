// A window's long work off the UI thread: its controls wait, the window
// stays, the status line tells, and a busy slot refuses the work.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include "support/app_fixture.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/window_task.hpp"

namespace zorvet::ui {
namespace {

using Kind = ScriptedDialogs::Kind;

// Runs window tasks against a real app and a plain window with three buttons, and watches them
// from the UI thread. A task carries a job name, a status text, the work for another thread and an
// end callback; while it runs it holds the app's single long-job slot. The tests hold the work
// back with an atomic flag, look at the window in between, then let it go and wait for the end.
// The app is declared before the window, so the window is destroyed first.
class WindowTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    first_ = new QPushButton("Excel", window_.get());
    second_ = new QPushButton("PDF", window_.get());
    off_ = new QPushButton("Kilitli", window_.get());
    // Disabled before a task starts, to show that the end restores the earlier state and does not
    // simply enable the listed controls.
    off_->setEnabled(false);
    window_->show();
  }
  // The slot counts as free when the running job has an empty name.
  bool Idle() { return f_.Shell().Context().RunningLongJob().empty(); }
  std::string Status() { return f_.Shell().Frame()->StatusLabel()->text().toStdString(); }

  zorvet::testing::AppFixture f_;
  std::unique_ptr<QWidget> window_;
  // Children of window_, which deletes them; they dangle once the window is reset.
  QPushButton *first_ = nullptr, *second_ = nullptr, *off_ = nullptr;
};

TEST_F(WindowTaskTest, ControlsWaitAndTheWindowStaysUntilTheWorkEnds) {
  // Atomic because the worker and the UI thread both touch them. The plain flag below is set by
  // the end callback, which runs from the UI thread's event loop.
  std::atomic<bool> release{false}, ran_off_ui{false};
  bool done = false;
  const Qt::HANDLE ui_thread = QThread::currentThreadId();
  ASSERT_TRUE(RunWindowTask(f_.Shell(), window_.get(), {first_, second_, off_},
                            {"Excel hakediş dosyası", "Excel hakediş dosyası yazılıyor...",
                             [&](std::stop_token) {
                               ran_off_ui = QThread::currentThreadId() != ui_thread;
                               while (!release) QThread::msleep(1);
                             },
                             [&] { done = true; }}));
  // The work is still spinning on the flag, so the checks up to the release see the task half way.
  f_.Drain();
  EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "Excel hakediş dosyası");
  EXPECT_FALSE(first_->isEnabled());
  EXPECT_FALSE(second_->isEnabled());
  EXPECT_EQ(Status(), "Excel hakediş dosyası yazılıyor...");
  // QWidget::close() returns false when the close event is ignored, so the refusal shows in the
  // result as well as in the window staying visible.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(done);

  release = true;
  ASSERT_TRUE(zorvet::testing::AppFixture::WaitUntil([&] { return done; }));
  EXPECT_TRUE(ran_off_ui);
  EXPECT_TRUE(first_->isEnabled());
  EXPECT_TRUE(second_->isEnabled());
  EXPECT_FALSE(off_->isEnabled()) << "a control disabled before stays disabled";
  f_.Drain();
  EXPECT_EQ(Status(), "Hazır.");
  ASSERT_TRUE(zorvet::testing::AppFixture::WaitUntil([&] { return Idle(); }));
  EXPECT_TRUE(window_->close());
}

TEST_F(WindowTaskTest, ABusySlotRefusesTheWorkAndLeavesTheWindowAsItWas) {
  // Takes the slot under another name, as a full backup would. RunWindowTask then returns false
  // and calls neither the work nor the end.
  auto held = f_.Shell().Context().TryBeginLongJob("Tam yedek");
  ASSERT_TRUE(held.ok());
  bool ran = false, done = false;
  EXPECT_FALSE(RunWindowTask(f_.Shell(), window_.get(), {first_},
                             {"PDF hakediş raporu", "PDF hakediş raporu yazılıyor...",
                              [&](std::stop_token) { ran = true; }, [&] { done = true; }}));
  f_.Drain();
  // The message names the job that holds the slot, not the one refused.
  EXPECT_EQ(f_.DialogService().Texts(Kind::Information),
            QStringList{QStringLiteral("Şu anda \"Tam yedek\" işlemi sürüyor. Bitmesini bekleyin.")});
  EXPECT_TRUE(first_->isEnabled());
  EXPECT_NE(Status(), "PDF hakediş raporu yazılıyor...");
  EXPECT_FALSE(ran);
  EXPECT_FALSE(done);
  held->Release();
  EXPECT_TRUE(window_->close());
}

// A document is prepared by one task and written by the next, started from
// the first one's end: the slot is free by then, however fast the work.
TEST_F(WindowTaskTest, TheEndMayStartTheNextTask) {
  int second_done = 0;
  // Repeated 200 times with empty work, since a slot freed a moment too late would show up in some
  // rounds and not in others.
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(RunWindowTask(f_.Shell(), window_.get(), {first_},
                              {"Excel hakediş dosyası", "Hakediş hesaplanıyor...", [](std::stop_token) {},
                               [&] {
                                 // Already free inside the callback; otherwise the nested start
                                 // would be refused.
                                 EXPECT_EQ(f_.Shell().Context().RunningLongJob(), "");
                                 EXPECT_TRUE(
                                     RunWindowTask(f_.Shell(), window_.get(), {first_},
                                                   {"Excel hakediş dosyası", "Excel hakediş dosyası yazılıyor...",
                                                    [](std::stop_token) {}, [&] { ++second_done; }}));
                               }}));
    // No pause between the events: the end comes as soon as it is posted.
    QElapsedTimer waited;
    // At most five seconds a round, so a lost end fails the test instead of hanging it. The
    // counter stands at 1 after round 0, which also catches an end that runs twice.
    waited.start();
    while (second_done != round + 1 && waited.elapsed() < 5000) QCoreApplication::processEvents();
    ASSERT_EQ(second_done, round + 1);
  }
  EXPECT_TRUE(f_.DialogService().Texts(Kind::Information).isEmpty());
  // The nested task takes the same button. Had the first task still held it disabled, the second
  // would have recorded it as disabled and left it so.
  EXPECT_TRUE(first_->isEnabled());
}

TEST_F(WindowTaskTest, TheEndIsSkippedByItsOwnerOnceTheWindowIsGone) {
  // The window cannot close during the work, but may be deleted by its owner.
  std::atomic<bool> release{false};
  // Captured by value in the end callback, so the guard is the callback's own copy; it turns null
  // when the window is deleted.
  QPointer<QWidget> window = window_.get();
  bool touched = false;
  ASSERT_TRUE(RunWindowTask(f_.Shell(), window_.get(), {first_},
                            {"Fiyat farkı PDF raporu", "Fiyat farkı PDF raporu yazılıyor...",
                             [&](std::stop_token) {
                               while (!release) QThread::msleep(1);
                             },
                             [&, window] { touched = window != nullptr; }}));
  // Deletes the window and its buttons while the work is still held back, so the end is certain to
  // come after.
  window_.reset();
  release = true;
  // Waits for the slot, because the flag stays false on success and cannot signal the end.
  ASSERT_TRUE(zorvet::testing::AppFixture::WaitUntil([&] { return Idle(); }));
  f_.Drain();
  EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace zorvet::ui
