#pragma once
// A workbook held in memory and written once at save. The XLSX library binds
// a look when a cell is written and cannot rename or delete sheets, so every
// sheet keeps its own cells (value + style), merges, widths, heights and page
// settings here, and is added under its final name in its final order.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "report/options.hpp"

struct lxw_workbook;

namespace zorvet::report {

// Absent (leave what the cell holds), a text, a number or a date-time.
using cellValue = std::variant<std::monostate, std::string, double, core::DateTime>;

struct borderSide {
  std::string Style;  // "thin", "medium" or empty for none
  std::string Color = "000000";
};

// Everything a workbook style can say; ordinary looks complete into one of
// these, the few with a coloured font are made from it directly.
struct styleSpec {
  std::string Font = "Arial";
  double Size = 9;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  std::string FontColor = "000000";
  std::string Fill;  // RRGGBB solid pattern, empty for none
  borderSide Left, Right, Top, Bottom;
  std::string Align;   // "left", "center", "right" or empty
  std::string VAlign;  // "top", "center", "bottom" or empty
  bool Wrap = false;
  std::string NumFmt;  // empty: the general format
};

struct cellRange {
  int FirstRow = 1, FirstCol = 1, LastRow = 1, LastCol = 1;  // 1-based, inclusive
};

struct bufferedCell {
  cellValue Value;
  int Style = 0;  // 0 is the workbook's default style
};

struct pageMargins {
  double Left = 0.7, Right = 0.7, Top = 0.75, Bottom = 0.75, Header = 0.3, Footer = 0.3;  // inches
};

struct pageLayout {
  int Paper = 0;  // 0: the printer's default; 9 is A4
  bool Landscape = false;
  int Scale = 100;
  int FitWidth = 0, FitHeight = 0;  // both 0: no fit to pages
};

// One sheet's content and settings, rows and columns from 1.
class sheetModel {
 public:
  explicit sheetModel(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void setValue(int row, int col, cellValue value);  // keeps the style
  void setStyle(int row, int col, int style);        // keeps the value
  void merge(const cellRange& range) { merges_.push_back(range); }
  void columnWidth(int col, double width) { widths_[col] = width; }
  void hideColumn(int col) { hidden_[col] = true; }
  void rowHeight(int row, double height) { heights_[row] = height; }

  int Zoom = 100;
  bool ShowGridlines = true;
  int FreezeRows = 0, FreezeCols = 0;
  pageLayout Layout;
  pageMargins Margins;
  std::optional<cellRange> PrintArea;

  const bufferedCell* cell(int row, int col) const;
  const std::map<std::pair<int, int>, bufferedCell>& cells() const { return cells_; }
  const std::vector<cellRange>& merges() const { return merges_; }
  const std::map<int, double>& widths() const { return widths_; }
  const std::map<int, bool>& hidden() const { return hidden_; }
  const std::map<int, double>& heights() const { return heights_; }

 private:
  std::string name_;
  std::map<std::pair<int, int>, bufferedCell> cells_;
  std::vector<cellRange> merges_;
  std::map<int, double> widths_;
  std::map<int, bool> hidden_;
  std::map<int, double> heights_;
};

class xlsxWorkbook {
 public:
  // Nothing is written until save().
  explicit xlsxWorkbook(std::filesystem::path path, workbookOptions options = {});
  ~xlsxWorkbook();  // frees an unsaved workbook without writing the file
  xlsxWorkbook(const xlsxWorkbook&) = delete;
  xlsxWorkbook& operator=(const xlsxWorkbook&) = delete;

  // Adds a sheet after the others; the writer's failure when it refuses the name.
  core::Result<sheetModel*> addSheet(const std::string& name);
  // The sheet of that name, nullptr when there is none.
  sheetModel* sheet(const std::string& name);
  const std::vector<std::unique_ptr<sheetModel>>& sheets() const { return sheets_; }
  // A new workbook style; returns its number (from 1).
  int addStyle(const styleSpec& spec);
  const std::vector<styleSpec>& styles() const { return styles_; }
  void activate(const std::string& name) { active_ = name; }

  // Writes the file once (replacing an existing one); the writer's failure
  // unchanged. The workbook cannot be used afterwards.
  core::Status save();

 private:
  std::filesystem::path path_;
  std::string tempDir_;
  lxw_workbook* wb_ = nullptr;
  std::vector<std::unique_ptr<sheetModel>> sheets_;
  std::vector<styleSpec> styles_;
  std::string active_;
};

}  // namespace zorvet::report
