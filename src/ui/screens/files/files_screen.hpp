#pragma once
// The page "Dosya Yönetimi": the work files, their search, numbering, opening,
// locking and reopening.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/table_row.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;
class ChoiceBox;
class DataTable;

class FilesScreen : public QWidget {
 public:
  FilesScreen(PageContext& app, std::string search, QWidget* parent = nullptr);

  DataTable* Table() const { return table_; }
  QLabel* DetailLabel() const { return detail_; }
  const std::optional<store::WorkFile>& Selected() const { return selected_; }

 private:
  void BuildSearchCard(QVBoxLayout* column);
  void BuildNewFileCard(QVBoxLayout* column);
  void BuildListCard(QVBoxLayout* column);
  std::vector<TableRow> RowsFrom(int first, int count);
  void Select(int row);
  void CreateOrUpdate();
  void OpenSelected();
  void LockSelected();
  void ReopenSelected();

  PageContext& app_;
  std::string search_;
  std::vector<int64_t> ids_;                  // the listed files, in order
  std::map<int64_t, store::WorkFile> files_;  // those read so far
  // Shared with the kept read: two thousand contracts are not copied per visit.
  std::shared_ptr<const std::vector<store::Contract>> contracts_;
  std::optional<store::WorkFile> selected_;
  QLineEdit *search_entry_ = nullptr, *file_no_ = nullptr, *file_name_ = nullptr;
  ChoiceBox* contract_select_ = nullptr;
  DataTable* table_ = nullptr;
  QLabel* detail_ = nullptr;
};

// The last search of the process ("" at start).
std::string LastFilesSearch(PageContext& app);
// Stores the search as the last one and shows the page filtered by it.
FilesScreen* ShowFilesScreenSearch(PageContext& app, std::string_view search);
// The page with the last search.
FilesScreen* ShowFilesScreen(PageContext& app);

}  // namespace zorvet::ui
