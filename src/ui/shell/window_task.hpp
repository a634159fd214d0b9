#pragma once
// Work of a window that can take longer than a frame (a document, a CSV
// file, a check) runs in the program's long-job slot on a thread of its own,
// so the window keeps painting. While it runs the given controls are
// disabled, the window does not close and the status line names the work.
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include <QPointer>

class QWidget;

namespace zorvet::ui {

class PageContext;

struct WindowTask {
  std::string name;    // the long job's name, shown when another job holds the slot
  std::string status;  // the status line while it runs
  // Runs on the task's thread: no widget may be touched; messages go through
  // the shell (they are handed to the UI thread).
  std::function<void(std::stop_token)> work;
  // Runs on the UI thread after the work; it checks itself (a QPointer) that
  // what it touches still exists.
  std::function<void()> done;
};

// Starts the task; false (after the shell's warning naming the running job)
// when the slot is taken, and then nothing runs. `window` may be null: then
// nothing is kept open.
bool RunWindowTask(PageContext& app, QWidget* window, std::vector<QPointer<QWidget>> controls, WindowTask task);

}  // namespace zorvet::ui
