#pragma once
// Reads a written workbook back (libzip + pugixml): cell values, resolved
// styles, merges and sheet settings, so tests check the file, not the writer.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorvet::testing {

struct XlsxBorder {
  std::string style;  // "thin", "medium" or empty
  std::string color;  // RRGGBB, empty when unset
};

struct XlsxStyle {
  std::string fontName;
  double fontSize = 0;
  bool bold = false, italic = false, underline = false;
  std::string fontColor;  // RRGGBB, empty when unset
  std::string pattern;    // "solid" or empty
  std::string fill;       // RRGGBB foreground of the pattern
  XlsxBorder left, right, top, bottom;
  std::string horizontal, vertical;
  bool wrap = false;
  std::string numFmt;  // the format code; "General" for the built-in 0
};

struct XlsxCell {
  enum class Kind { Blank, Text, Number, Bool } kind = Kind::Blank;
  std::string text;   // texts
  double number = 0;  // numbers and dates
  int styleIndex = 0;
  XlsxStyle style;
};

struct XlsxPane {
  double xSplit = 0, ySplit = 0;
  std::string topLeftCell, activePane, state;
};

struct XlsxSheet {
  std::string name;
  std::map<std::string, XlsxCell> cells;  // by name ("B3")
  std::vector<std::string> merges;        // "A1:E1"
  std::map<int, double> colWidths;        // 1-based
  std::map<int, bool> hiddenCols;
  std::map<int, double> rowHeights;  // 1-based
  int zoom = 100;
  bool showGridLines = true;
  std::optional<XlsxPane> pane;
  bool fitToPage = false;
  std::map<std::string, std::string> pageSetup;  // attribute -> value
  std::map<std::string, double> margins;         // left, right, top, bottom, header, footer

  const XlsxCell* cell(const std::string& ref) const;
  // The text of a text cell; "" for blank or missing cells.
  std::string text(const std::string& ref) const;
  // The number of a numeric cell; NaN when the cell is not a number.
  double number(const std::string& ref) const;
  bool merged(const std::string& range) const;
};

struct XlsxDefinedName {
  std::string name;
  int localSheetId = -1;
  std::string value;
};

struct XlsxBook {
  std::vector<XlsxSheet> sheets;
  int activeTab = 0;
  int styleCount = 0;  // entries of cellXfs
  std::vector<XlsxDefinedName> definedNames;

  std::vector<std::string> sheetNames() const;
  const XlsxSheet* sheet(const std::string& name) const;
};

// The workbook at the path, or nothing (with the reason in *error).
std::optional<XlsxBook> ReadXlsx(const std::filesystem::path& path, std::string* error = nullptr);

// The sheet names as an independent reader (openpyxl of /usr/bin/python3)
// sees them, or nothing when it cannot load the file (reason in *error).
std::optional<std::vector<std::string>> OpenpyxlSheetNames(const std::filesystem::path& path,
                                                           std::string* error = nullptr);

}  // namespace zorvet::testing
