#pragma once
// The page "Ana Sayfa" the main window opens on.
#include <optional>

#include <QWidget>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/dashboard/dashboard_logic.hpp"

namespace zorvet::ui {

class PageContext;

// Builds the page and shows it as its destination.
void ShowDashboardScreen(PageContext& app);

class DashboardScreen : public QWidget {
 public:
  explicit DashboardScreen(PageContext& app, QWidget* parent = nullptr);
  const DashboardCounts& Counts() const { return counts_; }
  // Steps of the process strip done.
  int Completed() const { return completed_; }

 private:
  QWidget* HeroCard();
  QWidget* ActiveFileCard();
  QWidget* ProcessStripCard();
  QWidget* FigureCards();
  QWidget* WorkflowCard();
  QWidget* QuickActionsCard();

  PageContext& app_;
  std::optional<store::Contract> contract_;
  std::optional<store::WorkFile> file_;
  DashboardCounts counts_;
  int completed_ = 0;
};

}  // namespace zorvet::ui
