#pragma once
// The card that looks a work file up while its number is typed.
#include <functional>
#include <optional>

#include <QWidget>

#include "store/file_lookup.hpp"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;

class FileLookupCard : public QWidget {
 public:
  FileLookupCard(PageContext& app, std::function<void()> on_open, QWidget* parent = nullptr);

  // Looks the typed number up and fills the label and the summary.
  void Refresh();
  // Opens the found file, or the typed number.
  void Open();

  QLineEdit* YearEntry() const { return year_; }
  QLineEdit* CodeEntry() const { return code_; }
  QLabel* StatusLabel() const { return status_; }
  QWidget* InfoBox() const { return info_; }
  const std::optional<store::FileSummary>& Found() const { return found_; }

 private:
  void ClearInfo();

  PageContext& app_;
  std::function<void()> on_open_;
  QLineEdit* year_ = nullptr;
  QLineEdit* code_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* info_ = nullptr;
  QVBoxLayout* info_box_ = nullptr;
  std::optional<store::FileSummary> found_;
};

// A new lookup card; `on_open` runs first when the card opens a file (a
// dialog holding the card closes itself there). Made under `parent` when
// given (to be added to its layout).
QWidget* NewFileLookupCard(PageContext& app, std::function<void()> on_open = {}, QWidget* parent = nullptr);

}  // namespace zorvet::ui
