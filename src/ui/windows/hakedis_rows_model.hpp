#pragma once
// The hakediş window's rows card as a model and a view: the plain rows of the
// statement as cells, the last column the row's entry (liters or quantity).
// One view for every row, so a statement of a thousand rows builds, shows
// and closes in about the time of a few.
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "ui/shell/theme.hpp"
#include "ui/windows/entry_rows.hpp"
#include "ui/windows/hakedis_flow.hpp"

namespace zorvet::ui {

class HakedisRowsModel : public QAbstractTableModel {
 public:
  explicit HakedisRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Replaces every row (the view taken over, not copied).
  void SetRows(hakedis::RowsView view);
  // The entries' texts, one per row, as the user left them.
  std::vector<std::string> Entries() const;
  int EntryColumn() const { return static_cast<int>(view_.headers.size()) - 1; }
  bool IsEntry(const QModelIndex& index) const;
  bool Locked(int row) const;
  QString EmptyText() const;

 private:
  hakedis::RowsView view_;
};

// The rows as one table as high as its rows (the window scrolls, the table
// never does); Tab and Enter pass over the locked rows.
class HakedisRowsView : public EntryRowsView {
 public:
  HakedisRowsView(const Palette& palette, QWidget* parent = nullptr);

  HakedisRowsModel* Rows() const { return model_; }
  // Shows the rows and takes the height they need.
  void SetRows(hakedis::RowsView view);
  int EntryColumn() const override { return model_->EntryColumn(); }

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void FitHeight();
  // Brings the edited entry into sight in the window's scrolling page.
  void Reveal(const QModelIndex& index);

  HakedisRowsModel* model_;
};

}  // namespace zorvet::ui
