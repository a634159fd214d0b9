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
using CellValue = std::variant<std::monostate, std::string, double, core::DateTime>;

struct BorderSide {
  std::string Style;  // "thin", "medium" or empty for none
  std::string Color = "000000";
};

// Everything a workbook style can say; ordinary looks complete into one of
// these, the few with a coloured font are made from it directly.
struct StyleSpec {
  std::string Font = "Arial";
  double Size = 9;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  std::string FontColor = "000000";
  std::string Fill;  // RRGGBB solid pattern, empty for none
  BorderSide Left, Right, Top, Bottom;
  std::string Align;   // "left", "center", "right" or empty
  std::string VAlign;  // "top", "center", "bottom" or empty
  bool Wrap = false;
  std::string NumFmt;  // empty: the general format
};

struct CellRange {
  int FirstRow = 1, FirstCol = 1, LastRow = 1, LastCol = 1;  // 1-based, inclusive
};

struct BufferedCell {
  CellValue Value;
  int Style = 0;  // 0 is the workbook's default style
};

struct PageMargins {
  double Left = 0.7, Right = 0.7, Top = 0.75, Bottom = 0.75, Header = 0.3, Footer = 0.3;  // inches
};

struct PageLayout {
  int Paper = 0;  // 0: the printer's default; 9 is A4
  bool Landscape = false;
  int Scale = 100;
  int FitWidth = 0, FitHeight = 0;  // both 0: no fit to pages
};

// One sheet's content and settings, rows and columns from 1.
class SheetModel {
 public:
  explicit SheetModel(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void setValue(int row, int col, CellValue value);  // keeps the style
  void setStyle(int row, int col, int style);        // keeps the value
  void merge(const CellRange& range) { merges_.push_back(range); }
  void columnWidth(int col, double width) { widths_[col] = width; }
  void hideColumn(int col) { hidden_[col] = true; }
  void rowHeight(int row, double height) { heights_[row] = height; }

  int Zoom = 100;
  bool ShowGridlines = true;
  int FreezeRows = 0, FreezeCols = 0;
  PageLayout Layout;
  PageMargins Margins;
  std::optional<CellRange> PrintArea;

  const BufferedCell* cell(int row, int col) const;
  const std::map<std::pair<int, int>, BufferedCell>& cells() const { return cells_; }
  const std::vector<CellRange>& merges() const { return merges_; }
  const std::map<int, double>& widths() const { return widths_; }
  const std::map<int, bool>& hidden() const { return hidden_; }
  const std::map<int, double>& heights() const { return heights_; }

 private:
  std::string name_;
  std::map<std::pair<int, int>, BufferedCell> cells_;
  std::vector<CellRange> merges_;
  std::map<int, double> widths_;
  std::map<int, bool> hidden_;
  std::map<int, double> heights_;
};

// A folder the library's narrow file calls can open, and its name as they take it.
struct WorkFolder {
  std::filesystem::path Path;
  std::string Narrow;
};
// The folder's name as the narrow calls take it: UTF-8 off Windows; on Windows
// its ANSI form, else its short form when the ANSI code page spells that;
// none when neither does.
using FolderSpeller = std::optional<std::string> (*)(const std::filesystem::path& folder);
std::optional<std::string> NarrowFolderName(const std::filesystem::path& folder);
// The first candidate (empty ones skipped) that exists or can be made and
// that `spell` can name; a failure naming every candidate tried otherwise.
core::Result<WorkFolder> ChooseWorkFolder(const std::vector<std::filesystem::path>& candidates,
                                          const FolderSpeller& spell);

class XlsxWorkbook {
 public:
  // Nothing is written until save().
  explicit XlsxWorkbook(std::filesystem::path path, WorkbookOptions options = {});
  ~XlsxWorkbook();  // frees an unsaved workbook without writing the file
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // Adds a sheet after the others; the writer's failure when it refuses the name.
  core::Result<SheetModel*> addSheet(const std::string& name);
  // The sheet of that name, nullptr when there is none.
  SheetModel* sheet(const std::string& name);
  const std::vector<std::unique_ptr<SheetModel>>& sheets() const { return sheets_; }
  // A new workbook style; returns its number (from 1).
  int addStyle(const StyleSpec& spec);
  const std::vector<StyleSpec>& styles() const { return styles_; }
  void activate(const std::string& name) { active_ = name; }

  // Writes the file once under a temporary name in a folder the library can
  // open (the options' TempDir, else the system's temporary folder), checks
  // that it is a whole workbook, then moves it beside the path and renames it
  // over the path. Fails with "Excel dosyası
  // yazılamadı: <path>: <reason>", leaving an existing file as it was. The
  // workbook cannot be used afterwards.
  core::Status save();

 private:
  core::Error failure(const std::string& reason) const;
  core::Status moveIntoPlace() const;
  std::filesystem::path path_;
  std::filesystem::path temp_;  // the library's output in the work folder
  std::string tempDir_;         // the work folder as the library opens it
  std::string folderFault_;     // why no work folder could be had
  lxw_workbook* wb_ = nullptr;
  std::vector<std::unique_ptr<SheetModel>> sheets_;
  std::vector<StyleSpec> styles_;
  std::string active_;
};

}  // namespace zorvet::report
