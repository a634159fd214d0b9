#pragma once
// A long statement has thousands of row widgets, and deleting them at once
// holds the UI thread for longer than a frame. Out of sight they are deleted
// a few at a time instead, one short batch per event-loop turn. They stay
// where they are until then: moving a styled tree to another parent would
// cost as much as deleting it.
#include <functional>
#include <vector>

#include <QPointer>

class QObject;
class QWidget;

namespace zorvet::ui {

// Deletes `widgets` (hidden, or in a hidden window) across event-loop turns,
// then runs `done`. Work of `owner`: when `owner` is deleted first (the
// program's exit), what is left goes with it and `done` does not run. The
// widgets must be `owner` or its descendants.
void DeleteInBatches(QObject* owner, std::vector<QPointer<QWidget>> widgets, std::function<void()> done = {});

}  // namespace zorvet::ui
