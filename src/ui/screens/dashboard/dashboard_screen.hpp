#pragma once
// The page "Ana Sayfa" the main window opens on.
#include <optional>

#include <QWidget>

#include <vector>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/dashboard/dashboard_logic.hpp"

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;

// Builds the page and shows it as its destination.
void ShowDashboardScreen(PageContext& app);

class DashboardScreen : public QWidget {
 public:
  // The figures and the process strip are read beside the UI thread and
  // filled once read; during the program's start that waits for the first
  // paint (empty until then, and the two cards at the foot not yet there).
  explicit DashboardScreen(PageContext& app, QWidget* parent = nullptr);
  const DashboardCounts& Counts() const { return counts_; }
  // Steps of the process strip done.
  int Completed() const { return completed_; }
  bool Filled() const { return filled_; }

 private:
  // Each card (or row of cards) placed in `column` before it is filled; a
  // pair's cards fill the column they are given.
  void HeroCard(QVBoxLayout* column);
  void ActiveFileCard(QVBoxLayout* box);
  void ProcessStripCard(QVBoxLayout* box);
  void FigureCards(QVBoxLayout* column);
  void WorkflowCard(QVBoxLayout* box);
  void QuickActionsCard(QVBoxLayout* box);
  // Reads the counts beside the UI thread, then ShowCounts.
  void Fill();
  // Puts the counts into the figure cards and the strip.
  void ShowCounts(const DashboardCounts& counts, bool price_work);

  PageContext& app_;
  std::optional<store::Contract> contract_;
  std::optional<store::WorkFile> file_;
  DashboardCounts counts_;
  int completed_ = 0;
  bool filled_ = false;
  std::vector<QLabel*> figure_values_;
  QLabel* next_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* count_ = nullptr;
  QVBoxLayout* strip_ = nullptr;
};

}  // namespace zorvet::ui
