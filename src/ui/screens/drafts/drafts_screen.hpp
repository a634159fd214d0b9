#pragma once
// The page "Açık Taslaklar": the stored drafts.
#include <vector>

#include <QWidget>

#include "store/drafts.hpp"

namespace zorvet::ui {

class PageContext;
class DataTable;

// Builds the page and shows it as the drafts destination.
void ShowDraftsScreen(PageContext& app);

class DraftsScreen : public QWidget {
 public:
  explicit DraftsScreen(PageContext& app, QWidget* parent = nullptr);
  DataTable* Table() const { return table_; }
  const std::vector<store::HakedisDraft>& Drafts() const { return drafts_; }

 private:
  // The selected draft; none after the warning.
  const store::HakedisDraft* Selected();
  void ContinueSelected();
  void DeleteSelected();

  PageContext& app_;
  std::vector<store::HakedisDraft> drafts_;  // the list the table shows
  int selected_ = -1;
  DataTable* table_ = nullptr;
};

}  // namespace zorvet::ui
