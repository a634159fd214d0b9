#include "report/detail/xlsx_workbook.hpp"

#include <fcntl.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "core/file_copy.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/write_errors.hpp"
#include "report/detail/xlsx_check.hpp"
#include "report/detail/xlsx_reasons.hpp"

namespace zorvet::report {

namespace {

lxw_color_t colorOf(const std::string& hex) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (ec != std::errc() || end != hex.data() + hex.size()) return LXW_COLOR_BLACK;
  // The library reads 0 as "no colour"; black has its own code.
  return value == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : value;
}

uint8_t lineOf(const std::string& style) {
  if (style == "thin") return LXW_BORDER_THIN;
  if (style == "medium") return LXW_BORDER_MEDIUM;
  return LXW_BORDER_NONE;
}

uint8_t alignOf(const std::string& align) {
  if (align == "left") return LXW_ALIGN_LEFT;
  if (align == "center") return LXW_ALIGN_CENTER;
  if (align == "right") return LXW_ALIGN_RIGHT;
  if (align == "fill") return LXW_ALIGN_FILL;
  if (align == "justify") return LXW_ALIGN_JUSTIFY;
  return LXW_ALIGN_NONE;
}

uint8_t valignOf(const std::string& align) {
  if (align == "top") return LXW_ALIGN_VERTICAL_TOP;
  if (align == "center") return LXW_ALIGN_VERTICAL_CENTER;
  if (align == "bottom") return LXW_ALIGN_VERTICAL_BOTTOM;
  if (align == "justify") return LXW_ALIGN_VERTICAL_JUSTIFY;
  return LXW_ALIGN_NONE;
}

void applyBorders(lxw_format* f, const StyleSpec& s) {
  struct Side {
    const BorderSide& b;
    void (*line)(lxw_format*, uint8_t);
    void (*color)(lxw_format*, lxw_color_t);
  };
  const Side sides[] = {{s.Left, format_set_left, format_set_left_color},
                        {s.Right, format_set_right, format_set_right_color},
                        {s.Top, format_set_top, format_set_top_color},
                        {s.Bottom, format_set_bottom, format_set_bottom_color}};
  for (const auto& sd : sides) {
    if (lineOf(sd.b.Style) == LXW_BORDER_NONE) continue;
    sd.line(f, lineOf(sd.b.Style));
    sd.color(f, colorOf(sd.b.Color));
  }
}

lxw_format* makeFormat(lxw_workbook* wb, const StyleSpec& s) {
  lxw_format* f = workbook_add_format(wb);
  if (!f) return nullptr;
  format_set_font_name(f, s.Font.c_str());
  format_set_font_size(f, s.Size);
  format_set_font_color(f, colorOf(s.FontColor));
  if (s.Bold) format_set_bold(f);
  if (s.Italic) format_set_italic(f);
  if (s.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (alignOf(s.Align) != LXW_ALIGN_NONE) format_set_align(f, alignOf(s.Align));
  if (valignOf(s.VAlign) != LXW_ALIGN_NONE) format_set_align(f, valignOf(s.VAlign));
  if (s.Wrap) format_set_text_wrap(f);
  if (!s.Fill.empty()) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_fg_color(f, colorOf(s.Fill));
  }
  applyBorders(f, s);
  if (!s.NumFmt.empty()) format_set_num_format(f, s.NumFmt.c_str());
  return f;
}

void writeCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const BufferedCell& cell, lxw_format* f) {
  if (const auto* text = std::get_if<std::string>(&cell.Value)) {
    // A text cut inside a letter would make the whole file unreadable.
    worksheet_write_string(ws, r, c, core::ValidUTF8(*text).c_str(), f);
  } else if (const auto* number = std::get_if<double>(&cell.Value)) {
    worksheet_write_number(ws, r, c, *number, f);
  } else if (const auto* when = std::get_if<core::DateTime>(&cell.Value)) {
    lxw_datetime dt{when->date.year, when->date.month, when->date.day,
                    when->hour,      when->minute,     when->second + when->micro / 1e6};
    worksheet_write_datetime(ws, r, c, &dt, f);
  } else {
    worksheet_write_blank(ws, r, c, f);
  }
}

void applySettings(lxw_worksheet* ws, const SheetModel& s) {
  worksheet_set_zoom(ws, static_cast<uint16_t>(s.Zoom));
  if (!s.ShowGridlines) worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
  if (s.FreezeRows > 0 || s.FreezeCols > 0)
    worksheet_freeze_panes(ws, static_cast<lxw_row_t>(s.FreezeRows), static_cast<lxw_col_t>(s.FreezeCols));
  const PageLayout& l = s.Layout;
  if (l.Paper > 0) worksheet_set_paper(ws, static_cast<uint8_t>(l.Paper));
  if (l.Landscape)
    worksheet_set_landscape(ws);
  else
    worksheet_set_portrait(ws);
  // The scale first: the library switches fit-to-page off when it is set.
  if (l.Scale != 100) worksheet_set_print_scale(ws, static_cast<uint16_t>(l.Scale));
  if (l.FitWidth > 0 || l.FitHeight > 0)
    worksheet_fit_to_pages(ws, static_cast<uint16_t>(l.FitWidth), static_cast<uint16_t>(l.FitHeight));
  const PageMargins& m = s.Margins;
  worksheet_set_margins(ws, m.Left, m.Right, m.Top, m.Bottom);
  lxw_header_footer_options header{};
  header.margin = m.Header;
  worksheet_set_header_opt(ws, "", &header);
  lxw_header_footer_options footer{};
  footer.margin = m.Footer;
  worksheet_set_footer_opt(ws, "", &footer);
}

std::string quotedSheetName(const std::string& name) {
  std::string quoted = "'";
  for (char ch : name) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
  return quoted + "'";
}

// The print area as a sheet-scoped name that always quotes the sheet, as Excel
// itself does; the library's own print area leaves a plain name unquoted.
void applyPrintArea(lxw_workbook* wb, lxw_worksheet* ws, const SheetModel& s) {
  if (!s.PrintArea) return;
  const CellRange& p = *s.PrintArea;
  char range[LXW_MAX_CELL_RANGE_LENGTH];
  lxw_rowcol_to_range_abs(range, p.FirstRow - 1, static_cast<lxw_col_t>(p.FirstCol - 1), p.LastRow - 1,
                          static_cast<lxw_col_t>(p.LastCol - 1));
  const std::string name = s.name() + "!_xlnm.Print_Area";
  const std::string formula = "=" + quotedSheetName(s.name()) + "!" + range;
  if (workbook_define_name(wb, name.c_str(), formula.c_str()) != LXW_NO_ERROR)
    worksheet_print_area(ws, p.FirstRow - 1, p.FirstCol - 1, p.LastRow - 1, p.LastCol - 1);
}

void applyColumnsAndRows(lxw_worksheet* ws, const SheetModel& s) {
  std::map<int, std::pair<double, bool>> cols;
  for (const auto& [col, width] : s.widths()) cols[col].first = width;
  for (const auto& [col, hidden] : s.hidden()) {
    if (!s.widths().count(col)) cols[col].first = LXW_DEF_COL_WIDTH;
    cols[col].second = hidden;
  }
  for (const auto& [col, wh] : cols) {
    lxw_row_col_options opt{};
    opt.hidden = wh.second ? 1 : 0;
    worksheet_set_column_opt(ws, col - 1, col - 1, wh.first, nullptr, &opt);
  }
  for (const auto& [row, height] : s.heights()) worksheet_set_row(ws, row - 1, height, nullptr);
}

void writeSheet(lxw_worksheet* ws, const SheetModel& s, const std::vector<lxw_format*>& formats) {
  applySettings(ws, s);
  applyColumnsAndRows(ws, s);
  // Merges first: the library blanks the merged cells, the buffered cells then fill them.
  for (const CellRange& m : s.merges()) {
    if (m.FirstRow == m.LastRow && m.FirstCol == m.LastCol) continue;
    worksheet_merge_range(ws, m.FirstRow - 1, m.FirstCol - 1, m.LastRow - 1, m.LastCol - 1, "", nullptr);
  }
  for (const auto& [rc, cell] : s.cells()) {
    lxw_format* f =
        cell.Style > 0 && cell.Style <= static_cast<int>(formats.size()) ? formats[cell.Style - 1] : nullptr;
    if (std::holds_alternative<std::monostate>(cell.Value) && !f) continue;
    writeCell(ws, rc.first - 1, static_cast<lxw_col_t>(rc.second - 1), cell, f);
  }
}

}  // namespace

void SheetModel::setValue(int row, int col, CellValue value) { cells_[{row, col}].Value = std::move(value); }

void SheetModel::setStyle(int row, int col, int style) { cells_[{row, col}].Style = style; }

const BufferedCell* SheetModel::cell(int row, int col) const {
  auto it = cells_.find({row, col});
  return it == cells_.end() ? nullptr : &it->second;
}

namespace {

// The library prints its own English "[ERROR]" lines on standard error; the
// user gets our Turkish message instead, so they are silenced during the close.
class QuietStderr {
 public:
  QuietStderr() : lock_(mutex()) {
    std::fflush(stderr);
#ifdef _WIN32
    saved_ = _dup(2);
    int null_fd = _open("NUL", _O_WRONLY);
    if (null_fd >= 0) {
      _dup2(null_fd, 2);
      _close(null_fd);
    }
#else
    saved_ = dup(2);
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd >= 0) {
      dup2(null_fd, 2);
      close(null_fd);
    }
#endif
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
#ifdef _WIN32
    _dup2(saved_, 2);
    _close(saved_);
#else
    dup2(saved_, 2);
    close(saved_);
#endif
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> lock_;
  int saved_ = -1;
};

#ifdef _WIN32
// The text in the ANSI code page, when that code page can spell every character.
std::optional<std::string> ansiText(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  BOOL lossy = FALSE;
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, &lossy);
  return out;
}

std::wstring shortForm(const std::wstring& existing) {
  const DWORD n = ::GetShortPathNameW(existing.c_str(), nullptr, 0);
  if (n == 0) return existing;
  std::wstring out(n, L'\0');
  const DWORD written = ::GetShortPathNameW(existing.c_str(), out.data(), n);
  if (written == 0 || written >= n) return existing;
  out.resize(written);
  return out;
}
#endif

}  // namespace

std::optional<std::string> NarrowFolderName(const std::filesystem::path& folder) {
#ifdef _WIN32
  // Built with MinGW the library calls the narrow fopen(), which reads names in
  // the ANSI code page, not UTF-8. A volume with short names turned off gives
  // the long name back as its short form, so this may spell nothing.
  if (auto narrow = ansiText(folder.wstring())) return narrow;
  return ansiText(shortForm(folder.wstring()));
#else
  return core::PathText(folder);
#endif
}

core::Result<WorkFolder> ChooseWorkFolder(const std::vector<std::filesystem::path>& candidates,
                                          const FolderSpeller& spell) {
  std::string tried;
  for (const std::filesystem::path& folder : candidates) {
    if (folder.empty()) continue;
    tried += (tried.empty() ? "" : ", ") + core::ShownPath(folder);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) continue;
    // The short form exists only once the folder does, so it is spelled after it is made.
    if (std::optional<std::string> narrow = spell(folder)) return WorkFolder{folder, std::move(*narrow)};
  }
  return core::NewError(
      "geçici dosyalar için kullanılabilir bir klasör yok; şu klasörler oluşturulamadı ya da adları sistemin kod "
      "sayfasıyla yazılamıyor: " +
      tried);
}

namespace {

// The program's own folder first, then the system's temporary folder.
core::Result<WorkFolder> workFolderFor(const WorkbookOptions& options) {
  std::vector<std::filesystem::path> candidates = {options.TempDir};
  std::error_code ec;
  std::filesystem::path system = std::filesystem::temp_directory_path(ec);
  if (!ec) candidates.push_back(std::move(system));
  return ChooseWorkFolder(candidates, NarrowFolderName);
}

// The file's name in the folder as the library opens it.
std::string narrowFileIn(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  if (folder.empty() || folder.back() == separator || folder.back() == '/') return folder + name;
  return folder + separator + name;
}

}  // namespace

XlsxWorkbook::XlsxWorkbook(std::filesystem::path path, WorkbookOptions options) : path_(std::move(path)) {
  // The library writes the workbook and its parts with narrow calls only in a
  // folder whose name they can open; the user's folder is reached with the
  // wide calls at the end of save().
  core::Result<WorkFolder> folder = workFolderFor(options);
  if (!folder.ok()) {
    folderFault_ = folder.error().Text();
    return;
  }
  // In the one form of every temporary file of ours, so a crash's leftover
  // is known for one.
  const std::string name = core::TempName();
  temp_ = folder->Path / core::PathFromText(name);
  tempDir_ = std::move(folder->Narrow);
  lxw_workbook_options opt{};
  opt.tmpdir = tempDir_.data();
  wb_ = workbook_new_opt(narrowFileIn(tempDir_, name).c_str(), &opt);
}

core::Error XlsxWorkbook::failure(const std::string& reason) const {
  std::error_code ignored;
  if (!temp_.empty()) std::filesystem::remove(temp_, ignored);
  return core::NewError("Excel dosyası yazılamadı: " + core::ShownPath(path_) + ": " + reason);
}

XlsxWorkbook::~XlsxWorkbook() {
  if (wb_) lxw_workbook_free(wb_);
}

core::Result<SheetModel*> XlsxWorkbook::addSheet(const std::string& name) {
  if (!folderFault_.empty()) return failure(folderFault_);
  if (!wb_) return failure(XlsxBeginFailureReason());
  lxw_error err = workbook_validate_sheet_name(wb_, name.c_str());
  if (err != LXW_NO_ERROR) return core::NewError(XlsxErrorReason(err));
  if (!workbook_add_worksheet(wb_, name.c_str()))
    return core::NewError(XlsxErrorReason(LXW_ERROR_MEMORY_MALLOC_FAILED));
  sheets_.push_back(std::make_unique<SheetModel>(name));
  return sheets_.back().get();
}

SheetModel* XlsxWorkbook::sheet(const std::string& name) {
  for (auto& s : sheets_)
    if (s->name() == name) return s.get();
  return nullptr;
}

int XlsxWorkbook::addStyle(const StyleSpec& spec) {
  styles_.push_back(spec);
  return static_cast<int>(styles_.size());
}

core::Status XlsxWorkbook::save() {
  if (!folderFault_.empty()) return failure(folderFault_);
  if (!wb_) return failure(XlsxBeginFailureReason());
  std::vector<lxw_format*> formats;
  formats.reserve(styles_.size());
  for (const StyleSpec& s : styles_) formats.push_back(makeFormat(wb_, s));
  for (const auto& s : sheets_) {
    lxw_worksheet* ws = workbook_get_worksheet_by_name(wb_, s->name().c_str());
    if (!ws) continue;
    writeSheet(ws, *s, formats);
    applyPrintArea(wb_, ws, *s);
    if (s->name() == active_) worksheet_activate(ws);
  }
  lxw_workbook* wb = wb_;
  wb_ = nullptr;  // closed (and freed) by the library whatever the outcome
  lxw_error err;
  int close_errno;
  {
    QuietStderr quiet;
    errno = 0;
    err = workbook_close(wb);
    close_errno = errno;
  }
  // Written under a temporary name and renamed only when whole: a failed save
  // never truncates or replaces the workbook already at the path.
  if (err != LXW_NO_ERROR) return failure(XlsxErrorReason(err, close_errno));
  // The library does not check the writes of its own temporary files, so a
  // full disk can leave a part cut short in a workbook it calls written: the
  // file is read back in full first.
  if (std::string fault = WorkbookFault(temp_, sheets_.size()); !fault.empty()) {
    const std::error_code sys(close_errno, std::generic_category());
    return failure(core::IsDiskFull(sys) ? std::string(core::kDiskFullText) : fault);
  }
  return moveIntoPlace();
}

core::Status XlsxWorkbook::moveIntoPlace() const {
  const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return failure("dosya oluşturulamadı: " +
                   core::FileErrorReason(std::make_error_code(std::errc::no_such_file_or_directory)));
  // Beside the target under a temporary name first, then renamed over it: a
  // copy to another volume that fails half-way never touches the old file.
  std::filesystem::path staged = folder / core::PathFromText(core::TempName());
  std::filesystem::rename(temp_, staged, ec);
  if (ec) {  // another volume
    core::Result<std::filesystem::path> copied = core::CopyBeside(temp_, path_, false);
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    if (!copied.ok()) return failure(copied.error().Text());
    staged = *copied;
  }
  std::filesystem::rename(staged, path_, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(staged, ignored);
    return failure(core::FileErrorReason(ec));
  }
  return core::Ok();
}

}  // namespace zorvet::report
