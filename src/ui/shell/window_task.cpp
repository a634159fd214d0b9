#include "ui/shell/window_task.hpp"

#include <memory>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "ui/shell/page_context.hpp"

namespace zorvet::ui {

namespace {

// Keeps the window open while its task runs: the task still uses what the
// window owns.
class CloseGuard final : public QObject {
 public:
  CloseGuard(QWidget* window, PageContext& app, std::string status)
      : QObject(window), app_(app), status_(std::move(status)) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    app_.SetStatus(status_);
    return true;
  }

 private:
  PageContext& app_;
  std::string status_;
};

}  // namespace

bool RunWindowTask(PageContext& app, QWidget* window, std::vector<QPointer<QWidget>> controls, WindowTask task) {
  struct State {
    std::vector<QPointer<QWidget>> disabled;
    QPointer<CloseGuard> guard;
    std::function<void()> done;
    std::string status;
  };
  auto state = std::make_shared<State>();
  state->done = std::move(task.done);
  state->status = task.status;
  // The end is posted from the task's thread, so it runs after this function
  // has disabled the controls, however short the work, and after the slot is
  // free, so it may start the next task. Closing the program waits for the
  // slot: the App outlives the task.
  auto finish = [&app, state] {
    for (const QPointer<QWidget>& c : state->disabled)
      if (c) c->setEnabled(true);
    delete state->guard.data();
    // The status line's own idle text, unless something else was said meanwhile.
    if (app.StatusText() == QString::fromStdString(state->status)) app.SetStatus("Hazır.");
    if (state->done) state->done();
  };
  const bool started = app.StartLongJob(task.name, std::move(task.work), finish);
  if (!started) return false;
  for (const QPointer<QWidget>& c : controls) {
    if (c && c->isEnabled()) {
      c->setEnabled(false);
      state->disabled.push_back(c);
    }
  }
  if (window) state->guard = new CloseGuard(window, app, task.status);
  // Said at once, not posted: the end, posted from the task, must find it.
  app.SetStatusNow(QString::fromStdString(task.status));
  return true;
}

}  // namespace zorvet::ui
