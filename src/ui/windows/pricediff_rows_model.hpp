#pragma once
// The price-difference window's rows as one model and one view: per period
// group its period, fuel, the two prices, the liters entry and the three
// results. A thousand groups open, calculate and close in about the time of a
// few: no widget per row, and a calculation changes the figures in place.
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include "ui/shell/theme.hpp"
#include "ui/windows/entry_rows.hpp"
#include "ui/windows/pricediff_flow.hpp"

namespace zorvet::ui {

// Why a row's liters text does not read, empty when it does (blank reads: no
// liters). `row` counts from 1, as the refusal names it.
std::string LitersRefusal(std::string_view text, int row);

class PriceDiffRowsModel : public QAbstractTableModel {
 public:
  static constexpr int kLitersColumn = 4;
  static constexpr int kFirstResultColumn = 5;

  PriceDiffRowsModel(Palette palette, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Every row anew, each with the liters typed for it (a rebuild).
  void SetRows(const std::vector<PriceDiffRowView>& rows, const std::vector<std::string>& liters);
  // The same rows' results and liters where they changed, in place; with
  // `read`, only the liters that differ from it (what an action changed).
  void Update(const std::vector<PriceDiffRowView>& rows, const std::vector<std::string>& liters,
              const std::vector<std::string>* read = nullptr);
  void SetReadOnly(bool read_only);
  // The liters texts, one per row, as the user left them.
  std::vector<std::string> Liters() const;
  // The refusal of a row's liters ("" when they read); the first refused row, -1 when none.
  const std::string& Refusal(int row) const;
  int FirstRefused() const;
  bool Refused(int row) const { return !Refusal(row).empty(); }
  // The widest fuel name of the rows.
  QString WidestFuel(const QFontMetrics& metrics) const;

 private:
  struct Row {
    PriceDiffRowView view;
    std::string liters;
    std::string refusal;
  };
  // Reads a row's liters anew; true when its refusal changed.
  bool Read(std::size_t row);

  Palette palette_;
  std::vector<Row> rows_;
  bool read_only_ = false;
};

// The rows in a table that scrolls by itself, so the window keeps its grand
// total in view; a refused row shows its refusal across its result columns.
class PriceDiffRowsView : public EntryRowsView {
 public:
  PriceDiffRowsView(const Palette& palette, QWidget* parent);

  PriceDiffRowsModel* Rows() const { return model_; }
  int EntryColumn() const override { return PriceDiffRowsModel::kLitersColumn; }
  // Sizes the period, fuel and liters columns to their texts.
  void FitColumns();

 private:
  void ShowRefusal(int row);

  PriceDiffRowsModel* model_;
};

}  // namespace zorvet::ui
