// libxlsxwriter, for the workbooks. Without the library no workbook is made
// (workbook_new_opt gives none) and lxw_strerror says why; the other calls
// need a workbook.
#include <xlsxwriter.h>

#include "lazy/late.hpp"
#include "lazy/library.hpp"

namespace {

// Gives the program link-time definitions of the libxlsxwriter functions it calls, under the
// library's own names, and passes the arguments on unchanged. Each function keeps its own static
// `real`, and they share the one Library object that Xlsxwriter() returns. A caller either asks
// XlsxwriterMissing first or tests workbook_new_opt for null and takes the reason from
// lxw_strerror. Those two look their function up with FIND and survive its absence; the others use
// NEED, so reaching one without the library ends the process.
ZORVET_LAZY_LIBRARY(Xlsxwriter, "libxlsxwriter.so.4")

}  // namespace

namespace zorvet::lazy {

// Xlsxwriter() has internal linkage, so this is how other code asks about the library. The
// question itself opens the library if no call has done so yet.
std::string XlsxwriterMissing(std::string* why) { return Xlsxwriter().Missing(why); }

}  // namespace zorvet::lazy

extern "C" {

lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
  // `::workbook_new_opt` supplies the type from the header declaration, while `real` must hold the
  // library's own function: a lookup that returned this definition would recurse without end.
  ZORVET_LAZY_FIND(Xlsxwriter(), workbook_new_opt);
  return real != nullptr ? real(filename, options) : nullptr;
}

char* lxw_strerror(lxw_error error_num) {
  ZORVET_LAZY_FIND(Xlsxwriter(), lxw_strerror);
  // error_num plays no part without the library. The cast just fits the header's `char*` return
  // type: the text belongs to the Library object, so a caller must neither write to it nor free
  // it.
  return real != nullptr ? real(error_num) : const_cast<char*>(Xlsxwriter().Why());
}

// For a workbook that is given up without being written. workbook_close frees the workbook itself,
// so calling both on one workbook would free it twice.
void lxw_workbook_free(lxw_workbook* workbook) {
  ZORVET_LAZY_NEED(Xlsxwriter(), lxw_workbook_free);
  real(workbook);
}

// The check needs the workbook as well as the name, because a name already taken by another of its
// sheets is refused too. It adds nothing, so it belongs before workbook_add_worksheet.
lxw_error workbook_validate_sheet_name(lxw_workbook* workbook, const char* sheetname) {
  ZORVET_LAZY_NEED(Xlsxwriter(), workbook_validate_sheet_name);
  return real(workbook, sheetname);
}

lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
  ZORVET_LAZY_NEED(Xlsxwriter(), workbook_add_worksheet);
  return real(workbook, sheetname);
}

lxw_worksheet* workbook_get_worksheet_by_name(lxw_workbook* workbook, const char* name) {
  ZORVET_LAZY_NEED(Xlsxwriter(), workbook_get_worksheet_by_name);
  return real(workbook, name);
}

// The format belongs to the workbook and is freed with it; callers keep the pointer but never
// release it.
lxw_format* workbook_add_format(lxw_workbook* workbook) {
  ZORVET_LAZY_NEED(Xlsxwriter(), workbook_add_format);
  return real(workbook);
}

lxw_error workbook_define_name(lxw_workbook* workbook, const char* name, const char* formula) {
  ZORVET_LAZY_NEED(Xlsxwriter(), workbook_define_name);
  return real(workbook, name, formula);
}

// The file is written here, so a full disk or an unwritable path shows up in this result and not
// in the earlier cell calls. Afterwards the workbook, its sheets and its formats are gone,
// whatever the result.
lxw_error workbook_close(lxw_workbook* workbook) {
  ZORVET_LAZY_NEED(Xlsxwriter(), workbook_close);
  return real(workbook);
}

// Like the other format setters it returns nothing, so a missing function could not be reported to
// the caller; NEED stops the process rather than dropping the look silently.
void format_set_align(lxw_format* format, uint8_t alignment) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_align);
  real(format, alignment);
}

void format_set_bold(lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_bold);
  real(format);
}

void format_set_italic(lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_italic);
  real(format);
}

void format_set_underline(lxw_format* format, uint8_t style) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_underline);
  real(format, style);
}

void format_set_text_wrap(lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_text_wrap);
  real(format);
}

void format_set_font_name(lxw_format* format, const char* font_name) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_font_name);
  real(format, font_name);
}

void format_set_font_size(lxw_format* format, double size) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_font_size);
  real(format, size);
}

void format_set_font_color(lxw_format* format, lxw_color_t color) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_font_color);
  real(format, color);
}

void format_set_fg_color(lxw_format* format, lxw_color_t color) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_fg_color);
  real(format, color);
}

void format_set_pattern(lxw_format* format, uint8_t index) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_pattern);
  real(format, index);
}

void format_set_num_format(lxw_format* format, const char* num_format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_num_format);
  real(format, num_format);
}

void format_set_left(lxw_format* format, uint8_t style) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_left);
  real(format, style);
}

// A side's line style and its colour are separate calls, and nothing here ties them together: a
// caller that wants a coloured border makes both for each side.
void format_set_left_color(lxw_format* format, lxw_color_t color) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_left_color);
  real(format, color);
}

void format_set_right(lxw_format* format, uint8_t style) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_right);
  real(format, style);
}

void format_set_right_color(lxw_format* format, lxw_color_t color) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_right_color);
  real(format, color);
}

void format_set_top(lxw_format* format, uint8_t style) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_top);
  real(format, style);
}

void format_set_top_color(lxw_format* format, lxw_color_t color) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_top_color);
  real(format, color);
}

void format_set_bottom(lxw_format* format, uint8_t style) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_bottom);
  real(format, style);
}

void format_set_bottom_color(lxw_format* format, lxw_color_t color) {
  ZORVET_LAZY_NEED(Xlsxwriter(), format_set_bottom_color);
  real(format, color);
}

// Row and column pass through unshifted, and libxlsxwriter counts from zero: cell L3 arrives as
// row 2, column 11, where SheetWriter says 3, 12. A null format makes this call write nothing, as
// a blank cell exists just to carry a look.
lxw_error worksheet_write_blank(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_write_blank);
  return real(worksheet, row, col, format);
}

lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_write_number);
  return real(worksheet, row, col, number, format);
}

lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_write_string);
  return real(worksheet, row, col, string, format);
}

// The library stores the moment as a serial number, so without a date format in `format` the cell
// shows a plain number.
lxw_error worksheet_write_datetime(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, lxw_datetime* datetime,
                                   lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_write_datetime);
  return real(worksheet, row, col, datetime, format);
}

// Corners go row before column: A1:C1 is 0, 0, 0, 2. Row and column types convert to each other
// silently, so a swapped pair still compiles. The library writes `string` to the first cell and
// blanks to the rest, so a number meant for a merged range must be written after this call.
lxw_error worksheet_merge_range(lxw_worksheet* worksheet, lxw_row_t first_row, lxw_col_t first_col, lxw_row_t last_row,
                                lxw_col_t last_col, const char* string, lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_merge_range);
  return real(worksheet, first_row, first_col, last_row, last_col, string, format);
}

lxw_error worksheet_set_column_opt(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                                   lxw_format* format, lxw_row_col_options* options) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_column_opt);
  return real(worksheet, first_col, last_col, width, format, options);
}

lxw_error worksheet_set_row(lxw_worksheet* worksheet, lxw_row_t row, double height, lxw_format* format) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_row);
  return real(worksheet, row, height, format);
}

// Row and column name the first cell that scrolls, not the last frozen one: 1, 0 keeps the top row
// in place and 0, 1 the first column.
void worksheet_freeze_panes(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_freeze_panes);
  real(worksheet, row, col);
}

void worksheet_activate(lxw_worksheet* worksheet) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_activate);
  real(worksheet);
}

void worksheet_gridlines(lxw_worksheet* worksheet, uint8_t option) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_gridlines);
  real(worksheet, option);
}

void worksheet_set_zoom(lxw_worksheet* worksheet, uint16_t scale) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_zoom);
  real(worksheet, scale);
}

void worksheet_set_landscape(lxw_worksheet* worksheet) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_landscape);
  real(worksheet);
}

void worksheet_set_portrait(lxw_worksheet* worksheet) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_portrait);
  real(worksheet);
}

void worksheet_set_paper(lxw_worksheet* worksheet, uint8_t paper_type) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_paper);
  real(worksheet, paper_type);
}

void worksheet_set_margins(lxw_worksheet* worksheet, double left, double right, double top, double bottom) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_margins);
  real(worksheet, left, right, top, bottom);
}

// The text is passed as it is, and `&` starts a control code in it, so a literal ampersand must
// arrive doubled. The footer call below follows the same rule.
lxw_error worksheet_set_header_opt(lxw_worksheet* worksheet, const char* string, lxw_header_footer_options* options) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_header_opt);
  return real(worksheet, string, options);
}

lxw_error worksheet_set_footer_opt(lxw_worksheet* worksheet, const char* string, lxw_header_footer_options* options) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_footer_opt);
  return real(worksheet, string, options);
}

// A zero leaves that direction open: 1, 0 prints one page wide and as many pages long as needed.
void worksheet_fit_to_pages(lxw_worksheet* worksheet, uint16_t width, uint16_t height) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_fit_to_pages);
  real(worksheet, width, height);
}

// Setting a scale turns fit-to-pages off in the library, so of the two calls the later one
// decides.
void worksheet_set_print_scale(lxw_worksheet* worksheet, uint16_t scale) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_set_print_scale);
  real(worksheet, scale);
}

lxw_error worksheet_print_area(lxw_worksheet* worksheet, lxw_row_t first_row, lxw_col_t first_col, lxw_row_t last_row,
                               lxw_col_t last_col) {
  ZORVET_LAZY_NEED(Xlsxwriter(), worksheet_print_area);
  return real(worksheet, first_row, first_col, last_row, last_col);
}

// Writes into the caller's buffer without knowing its size, so the caller must provide
// LXW_MAX_CELL_RANGE_LENGTH characters. Corners 0, 0, 4, 2 give `$A$1:$C$5`, the absolute form
// that workbook_define_name formulas need.
void lxw_rowcol_to_range_abs(char* range, lxw_row_t first_row, lxw_col_t first_col, lxw_row_t last_row,
                             lxw_col_t last_col) {
  ZORVET_LAZY_NEED(Xlsxwriter(), lxw_rowcol_to_range_abs);
  real(range, first_row, first_col, last_row, last_col);
}

}  // extern "C"
