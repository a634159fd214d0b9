/*
 * Unpacks a workbook with ReadZipEntries and turns its XML parts into an XlsxBook that tests can
 * query by sheet name and cell name. ReadXlsx drives the work: it maps relationship ids to part
 * names, loads the style and shared string tables once, then fills each sheet through
 * readSheetSettings and readCells. The tables come first because a cell stores only indexes into
 * them. A missing style or string table is tolerated, while a missing workbook, relationship or
 * sheet part fails the whole read. OpenpyxlSheetNames stands apart and asks Python for the sheet
 * names as a second opinion.
 */
#include "support/xlsx_reader.hpp"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/paths.hpp"
#include "support/host_command.hpp"
#include "support/zip_reader.hpp"

namespace zorvet::testing {

namespace {

// False both when the entry is absent and when its XML does not parse, so callers cannot tell the
// two apart. load_buffer copies the bytes, so doc does not depend on the entries afterwards.
bool parse(const std::vector<ZipFileEntry>& entries, const std::string& name, pugi::xml_document& doc) {
  const ZipFileEntry* e = FindZipEntry(entries, name);
  return e && doc.load_buffer(e->content.data(), e->content.size());
}

// from_chars ignores the locale, so "1.5" reads the same where the decimal sign is a comma. Text
// that does not start with a number gives 0, and anything after the number is ignored.
double toDouble(const char* s) {
  std::string_view v(s);
  double d = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  return ec == std::errc() ? d : 0;
}

// "FF1F4E78" becomes "1F4E78". A color given by theme or index has no rgb attribute and comes out
// empty.
std::string rgb(const pugi::xml_node& color) {
  std::string v = color.attribute("rgb").value();
  return v.size() == 8 ? v.substr(2) : v;  // drop the alpha of ARGB
}

// On/off elements count as on by their mere presence: <b/> is true, <b val="0"/> is false and a
// missing element is false.
bool flag(const pugi::xml_node& n) {
  if (!n) return false;
  auto val = n.attribute("val");
  return !val || (std::string(val.value()) != "0" && std::string(val.value()) != "false");
}

// Joins the text of all t elements below the node, so a string split into formatted runs "Ab" and
// "cd" reads as "Abcd". Matching on local-name() makes a namespace prefix irrelevant.
std::string allText(const pugi::xml_node& n) {
  std::string out;
  for (const auto& t : n.select_nodes(".//*[local-name()='t']")) out += t.node().text().get();
  return out;
}

// Built-in formats have an id but no code in the file. Ids not listed here come back as a marker,
// such as "builtin:9", so a test that meets one shows the id.
std::string builtinNumFmt(int id) {
  switch (id) {
    case 0:
      return "General";
    case 1:
      return "0";
    case 2:
      return "0.00";
    case 3:
      return "#,##0";
    case 4:
      return "#,##0.00";
    case 14:
      return "mm-dd-yy";
    default:
      return "builtin:" + std::to_string(id);
  }
}

// Resolves each xf of cellXfs into a self-contained XlsxStyle. The result keeps the file's order,
// because a cell's s attribute is a position in this list. Without a styles part the list is empty
// and *count keeps its old value.
std::vector<XlsxStyle> readStyles(const std::vector<ZipFileEntry>& z, int* count) {
  pugi::xml_document doc;
  std::vector<XlsxStyle> styles;
  if (!parse(z, "xl/styles.xml", doc)) return styles;
  auto ss = doc.child("styleSheet");
  std::map<int, std::string> numFmts;
  for (auto n : ss.child("numFmts").children("numFmt"))
    numFmts[n.attribute("numFmtId").as_int()] = n.attribute("formatCode").value();
  // Fonts, fills and borders are referred to by position, so they are gathered into vectors first.
  // The nodes are only handles into doc and must not outlive it; the styles copy the strings out.
  std::vector<pugi::xml_node> fonts, fills, borders;
  for (auto n : ss.child("fonts").children("font")) fonts.push_back(n);
  for (auto n : ss.child("fills").children("fill")) fills.push_back(n);
  for (auto n : ss.child("borders").children("border")) borders.push_back(n);
  auto side = [](pugi::xml_node b, const char* name) {
    auto s = b.child(name);
    return XlsxBorder{s.attribute("style").value(), rgb(s.child("color"))};
  };
  for (auto xf : ss.child("cellXfs").children("xf")) {
    XlsxStyle st;
    // A missing id reads as 0 and so picks the first font, fill or border. An id past the end
    // leaves the defaults of XlsxStyle.
    std::size_t fi = xf.attribute("fontId").as_uint(), fl = xf.attribute("fillId").as_uint(),
                bi = xf.attribute("borderId").as_uint();
    if (fi < fonts.size()) {
      auto f = fonts[fi];
      st.fontName = f.child("name").attribute("val").value();
      st.fontSize = f.child("sz").attribute("val").as_double();
      st.bold = flag(f.child("b"));
      st.italic = flag(f.child("i"));
      // The val of u names a kind of underline rather than true or false, so flag() does not
      // apply.
      st.underline = bool(f.child("u"));
      st.fontColor = rgb(f.child("color"));
    }
    if (fl < fills.size()) {
      auto p = fills[fl].child("patternFill");
      st.pattern = p.attribute("patternType").value();
      st.fill = rgb(p.child("fgColor"));
    }
    if (bi < borders.size()) {
      st.left = side(borders[bi], "left");
      st.right = side(borders[bi], "right");
      st.top = side(borders[bi], "top");
      st.bottom = side(borders[bi], "bottom");
    }
    auto al = xf.child("alignment");
    st.horizontal = al.attribute("horizontal").value();
    st.vertical = al.attribute("vertical").value();
    st.wrap = al.attribute("wrapText").as_bool();
    int nf = xf.attribute("numFmtId").as_int();
    // The workbook's own formats win over the built-in table.
    st.numFmt = numFmts.count(nf) ? numFmts[nf] : builtinNumFmt(nf);
    styles.push_back(st);
  }
  *count = static_cast<int>(styles.size());
  return styles;
}

// One string per si, in file order, since cells refer to them by position. A workbook without this
// part gives an empty list, which is no error.
std::vector<std::string> readSharedStrings(const std::vector<ZipFileEntry>& z) {
  std::vector<std::string> out;
  pugi::xml_document doc;
  if (!parse(z, "xl/sharedStrings.xml", doc)) return out;
  for (auto si : doc.child("sst").children("si")) out.push_back(allText(si));
  return out;
}

// Absent elements are harmless here: pugixml gives null nodes whose attributes read as the
// default, so zoom falls back to 100 and grid lines to shown.
void readSheetSettings(const pugi::xml_node& ws, XlsxSheet& sheet) {
  sheet.fitToPage = ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool();
  auto view = ws.child("sheetViews").child("sheetView");
  sheet.zoom = view.attribute("zoomScale").as_int(100);
  sheet.showGridLines = view.attribute("showGridLines").as_bool(true);
  if (auto pane = view.child("pane")) {
    sheet.pane = XlsxPane{pane.attribute("xSplit").as_double(), pane.attribute("ySplit").as_double(),
                          pane.attribute("topLeftCell").value(), pane.attribute("activePane").value(),
                          pane.attribute("state").value()};
  }
  for (auto col : ws.child("cols").children("col")) {
    // One col element may cover a run of columns: min="2" max="4" sets the width and hidden state
    // of columns 2, 3 and 4.
    for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c) {
      sheet.colWidths[c] = col.attribute("width").as_double();
      sheet.hiddenCols[c] = col.attribute("hidden").as_bool();
    }
  }
  for (auto m : ws.child("mergeCells").children("mergeCell")) sheet.merges.push_back(m.attribute("ref").value());
  for (auto a : ws.child("pageMargins").attributes()) sheet.margins[a.name()] = a.as_double();
  for (auto a : ws.child("pageSetup").attributes()) sheet.pageSetup[a.name()] = a.value();
}

void readCells(const pugi::xml_node& ws, const std::vector<std::string>& strings, const std::vector<XlsxStyle>& styles,
               XlsxSheet& sheet) {
  for (auto row : ws.child("sheetData").children("row")) {
    // Only rows with a height of their own get an entry, so a lookup that finds nothing means the
    // default height.
    if (row.attribute("ht")) sheet.rowHeights[row.attribute("r").as_int()] = row.attribute("ht").as_double();
    for (auto c : row.children("c")) {
      XlsxCell cell;
      // A cell without an s attribute uses style 0. The style is copied into the cell, so tests
      // need no second lookup.
      cell.styleIndex = c.attribute("s").as_int();
      if (cell.styleIndex >= 0 && cell.styleIndex < static_cast<int>(styles.size()))
        cell.style = styles[cell.styleIndex];
      std::string t = c.attribute("t").value();
      auto v = c.child("v");
      // The t attribute decides how v is read: with t="s" a v of 3 means the fourth shared string.
      // An index past the table leaves a Text cell with empty text.
      if (t == "s" && v) {
        cell.kind = XlsxCell::Kind::Text;
        std::size_t i = v.text().as_uint();
        if (i < strings.size()) cell.text = strings[i];
      } else if (t == "inlineStr" || t == "str") {
        cell.kind = XlsxCell::Kind::Text;
        // "str" keeps its text in v, whereas "inlineStr" keeps it in an is element that may hold
        // several runs.
        cell.text = t == "str" ? v.text().get() : allText(c.child("is"));
      } else if (t == "b" && v) {
        cell.kind = XlsxCell::Kind::Bool;
        cell.number = v.text().as_int();
      } else if (v) {
        cell.kind = XlsxCell::Kind::Number;
        cell.number = toDouble(v.text().get());
      }
      sheet.cells[c.attribute("r").value()] = cell;
    }
  }
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

// Null when the file has no such cell. The pointer leads into the map and dies with the sheet.
const XlsxCell* XlsxSheet::cell(const std::string& ref) const {
  auto it = cells.find(ref);
  return it == cells.end() ? nullptr : &it->second;
}

std::string XlsxSheet::text(const std::string& ref) const {
  const XlsxCell* c = cell(ref);
  return c && c->kind == XlsxCell::Kind::Text ? c->text : std::string();
}

// A Bool cell also gives NaN, though its 0 or 1 is in the number field. NaN compares unequal to
// everything, itself included, so an equality check on a wrong cell fails.
double XlsxSheet::number(const std::string& ref) const {
  const XlsxCell* c = cell(ref);
  return c && c->kind == XlsxCell::Kind::Number ? c->number : std::numeric_limits<double>::quiet_NaN();
}

// Matches the whole range as written: with "A1:E1" merged, "A1" or "B1:C1" is false.
bool XlsxSheet::merged(const std::string& range) const {
  for (const auto& m : merges)
    if (m == range) return true;
  return false;
}

std::vector<std::string> XlsxBook::sheetNames() const {
  std::vector<std::string> names;
  for (const auto& s : sheets) names.push_back(s.name);
  return names;
}

// Null when no sheet has exactly this name. The pointer leads into sheets, so it is valid only
// while the book lives and the vector is unchanged.
const XlsxSheet* XlsxBook::sheet(const std::string& name) const {
  for (const auto& s : sheets)
    if (s.name == name) return &s;
  return nullptr;
}

std::optional<XlsxBook> ReadXlsx(const std::filesystem::path& path, std::string* error) {
  std::string zip_error;
  auto entries = ReadZipEntries(path, &zip_error);
  if (!entries) {
    setError(error, zip_error);
    return std::nullopt;
  }
  const std::vector<ZipFileEntry>& z = *entries;
  pugi::xml_document wbDoc, relDoc;
  if (!parse(z, "xl/workbook.xml", wbDoc) || !parse(z, "xl/_rels/workbook.xml.rels", relDoc)) {
    setError(error, "xl/workbook.xml or its relationships missing or malformed");
    return std::nullopt;
  }
  std::map<std::string, std::string> targets;
  for (auto r : relDoc.child("Relationships").children("Relationship"))
    targets[r.attribute("Id").value()] = r.attribute("Target").value();
  XlsxBook book;
  auto styles = readStyles(z, &book.styleCount);
  auto strings = readSharedStrings(z);
  auto wb = wbDoc.child("workbook");
  book.activeTab = wb.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
  // A name without localSheetId belongs to the whole workbook and gets -1.
  for (auto d : wb.child("definedNames").children("definedName"))
    book.definedNames.push_back({d.attribute("name").value(), d.attribute("localSheetId").as_int(-1), d.text().get()});
  for (auto s : wb.child("sheets").children("sheet")) {
    XlsxSheet sheet;
    sheet.name = s.attribute("name").value();
    std::string target = targets[s.attribute("r:id").value()];
    // Targets may be absolute or relative to xl: "/xl/worksheets/sheet1.xml" and
    // "worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml". An unknown relationship id
    // gives an empty target, hence the entry "xl/", which fails to parse and is reported below.
    std::string entry = target.rfind("/xl/", 0) == 0 ? target.substr(1) : "xl/" + target;
    pugi::xml_document sheetDoc;
    if (!parse(z, entry, sheetDoc)) {
      setError(error, "sheet part missing or malformed: " + entry);
      return std::nullopt;
    }
    auto ws = sheetDoc.child("worksheet");
    readSheetSettings(ws, sheet);
    readCells(ws, strings, styles, sheet);
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

std::optional<std::vector<std::string>> OpenpyxlSheetNames(const std::filesystem::path& path, std::string* error) {
  // The script prints one marked line with the names joined by "|". The forced UTF-8 output keeps
  // Turkish letters intact whatever the locale.
  std::string cmd =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c 'import openpyxl,sys; wb=openpyxl.load_workbook(sys.argv[1]); "
      "print(\"SHEETS:\" + \"|\".join(wb.sheetnames))' " +
      HostQuote(path);
  const CommandResult run = RunHostCommand(cmd);
  const std::string& out = run.output;
  // Searching from the end skips anything printed before the marker, such as Python warnings.
  std::size_t at = out.rfind("SHEETS:");
  if (run.status != 0 || at == std::string::npos) {
    setError(error, "openpyxl could not load the workbook: " + out);
    return std::nullopt;
  }
  // 7 is the length of "SHEETS:".
  std::string line = out.substr(at + 7);
  line = line.substr(0, line.find('\n'));
  std::vector<std::string> names;
  // "A|B" gives "A" and "B". The last piece has no bar after it: the count bar - start then runs
  // past the end and substr cuts it to the rest of the line.
  for (std::size_t start = 0;;) {
    std::size_t bar = line.find('|', start);
    names.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return names;
}

}  // namespace zorvet::testing
