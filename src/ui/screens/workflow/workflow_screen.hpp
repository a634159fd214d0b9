#pragma once
// The page "İş Akışı": the working desk of the active work file.
#include <QWidget>

#include "store/workflow.hpp"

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
  QWidget* HeaderCard();
  QWidget* StepsCard();
  QWidget* StepRow(const store::WorkflowStep& step);
  QWidget* StepButton(const store::WorkflowStep& step);
  QWidget* BackupCard();

  PageContext& app_;
  store::WorkflowState state_;
};

}  // namespace zorvet::ui
