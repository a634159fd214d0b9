#pragma once
// The page "İş Akışı": the working desk of the active work file.
#include <QWidget>

#include "store/workflow.hpp"

class QVBoxLayout;

namespace zorvet::ui {

class PageContext;

// Builds the page and shows it as its destination.
void ShowWorkflowScreen(PageContext& app);

// The page of one work file; its actions act on that file, whichever file
// another window has made active meanwhile.
class WorkflowScreen : public QWidget {
 public:
  WorkflowScreen(PageContext& app, store::WorkflowState state, QWidget* parent = nullptr);
  const store::WorkflowState& State() const { return state_; }

 private:
  // Each card placed in `column` before it is filled.
  void HeaderCard(QVBoxLayout* column);
  void StepsCard(QVBoxLayout* column);
  QWidget* StepRow(const store::WorkflowStep& step);
  QWidget* StepButton(const store::WorkflowStep& step);
  void BackupCard(QVBoxLayout* column);

  PageContext& app_;
  store::WorkflowState state_;
};

}  // namespace zorvet::ui
