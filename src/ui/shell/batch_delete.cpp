/*
 * Deletes a list of widgets from a zero-interval timer, about 4 ms of work per event-loop turn,
 * then runs a callback and schedules the deletion of the helper object itself.
 */
#include "ui/shell/batch_delete.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace zorvet::ui {
namespace {

// Well under a frame: painting and input go on between batches.
constexpr qint64 kBatchNs = 4'000'000;

class BatchDeleter final : public QObject {
 public:
  BatchDeleter(QObject* owner, std::vector<QPointer<QWidget>> widgets, std::function<void()> done)
      : QObject(owner), widgets_(std::move(widgets)), done_(std::move(done)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    timer_.start();
  }

 private:
  void Step() {
    QElapsedTimer spent;
    spent.start();
    while (!widgets_.empty()) {
      // A widget destroyed in the meantime leaves a null pointer here, and deleting null does
      // nothing.
      delete widgets_.back().data();
      widgets_.pop_back();
      // Checked after the pop, so even a slow widget leaves the list one shorter.
      if (spent.nsecsElapsed() > kBatchNs) return;
    }
    timer_.stop();
    // Called from a local, so the callback may outlast the members.
    std::function<void()> done = std::move(done_);
    deleteLater();
    if (done) done();
  }

  std::vector<QPointer<QWidget>> widgets_;
  std::function<void()> done_;
  QTimer timer_;
};

}  // namespace

void DeleteInBatches(QObject* owner, std::vector<QPointer<QWidget>> widgets, std::function<void()> done) {
  new BatchDeleter(owner, std::move(widgets), std::move(done));
}

}  // namespace zorvet::ui
