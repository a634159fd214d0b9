#pragma once
// The work items card of the companies and contracts page: the active
// contract's unit-price table, one section of five entries per item.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "store/contracts.hpp"
#include "ui/screens/contracts/workitems_logic.hpp"

class QLineEdit;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;

class WorkItemsCard : public QWidget {
 public:
  // on_saved runs after a successful save (the page is built again).
  WorkItemsCard(PageContext& app, const std::optional<store::Contract>& active, std::function<void()> on_saved,
                QWidget* parent = nullptr);

  void AppendRow(const WorkItemRowTexts& texts);
  std::vector<WorkItemRowTexts> Rows() const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void Save();

 private:
  PageContext& app_;
  std::function<void()> on_saved_;
  QVBoxLayout* row_box_ = nullptr;
  std::vector<std::array<QLineEdit*, 5>> rows_;
};

}  // namespace zorvet::ui
