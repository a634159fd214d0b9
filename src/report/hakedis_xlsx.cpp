/*
 * Builds the statement's workbook from a table of sheet plans. The rows are filtered first, then
 * the shared values are worked out once and each planned sheet is added, set up and filled by its
 * own write function. Everything stays in memory until the save at the end, so a return before
 * that leaves no workbook file.
 */
#include "report/hakedis_xlsx.hpp"

#include <system_error>

#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace {

// The keys of `widths` are 1-based columns. Their count is also passed on as the sheet's column
// count, so they must run from 1 without gaps.
struct SheetPlan {
  const char* name;
  const char* orientation;
  int scale;
  std::map<int, double> widths;
  void (*write)(HakedisWriter&, const HakedisInput&);
};

// Works on its own copy of `fixed` and overwrites columns already in the range. For "Ör No 4-6",
// three fixed columns plus 4 to 9 at 18 make nine.
std::map<int, double> evenWidths(std::map<int, double> fixed, int from, int to, double width) {
  for (int c = from; c <= to; ++c) fixed[c] = width;
  return fixed;
}

std::vector<SheetPlan> plans(bool fuel) {
  // The order here is the order of the sheets in the workbook.
  std::vector<SheetPlan> p = {
      {"Dizi Pusulası", "portrait", 92, {{1, 10}, {2, 42}, {3, 14}, {4, 14}, {5, 36}}, writeIndexSheet},
      {"Ör No 4",
       "portrait",
       86,
       {{1, 19}, {2, 26}, {3, 18}, {4, 22}, {5, 18}, {6, 22}, {7, 18}, {8, 22}},
       writeReportSheet},
      {"Ör No 4-6", "landscape", 88, evenWidths({{1, 9}, {2, 20}, {3, 16}}, 4, 9, 18), writeSummarySheet},
      {"Ör No 4-7", "portrait", 90, {{1, 8}, {2, 34}, {3, 22}, {4, 24}, {5, 22}}, writeAbstractSheet},
      {"Ör No 4-8", "portrait", 90, {{1, 8}, {2, 54}, {3, 18}, {4, 18}, {5, 20}}, writeAccrualSheet},
      {"Ör No 5-7 b", "landscape", 86, evenWidths({{1, 8}, {2, 30}, {3, 11}, {4, 14}}, 5, 10, 16), writeWorksDoneSheet},
  };
  if (fuel) {
    p.push_back({"Fiyat Farkı Çizelgesi",
                 "landscape",
                 78,
                 {{1, 13},
                  {2, 13},
                  {3, 23},
                  {4, 12},
                  {5, 12},
                  {6, 14},
                  {7, 13},
                  {8, 13},
                  {9, 13},
                  {10, 15},
                  {11, 13},
                  {12, 15}},
                 writeFuelPriceSheet});
  }
  return p;
}

}  // namespace

core::Status ExportHakedisWorkbook(const std::vector<core::Row>& rows, const std::filesystem::path& path,
                                   const core::Meta& meta, const core::HakedisSummary& summary,
                                   const core::Clock& clock, const WorkbookOptions& options) {
  std::vector<core::Row> kept = keptRows(rows);
  // Checked before the folder is created, so a statement without usable rows leaves nothing on
  // disk.
  if (kept.empty())
    return core::NewUserInputError("Hakediş oluşturmak için litre veya tutar girilmiş satır bulunmalı.");

  // The workbook is moved into this folder once written, so it is made first.
  if (path.has_parent_path()) {
    std::error_code ignored;  // a folder that cannot be made shows as the save's failure
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  XlsxWorkbook wb(path, options);
  StatementValues values = makeStatementValues(meta, summary, clock);
  HakedisInput in{kept, meta, summary, values};
  bool first = true;
  for (const SheetPlan& plan : plans(rowsCarryFuelPricing(kept))) {
    auto added = wb.addSheet(plan.name);
    // Returning here skips save(), and the workbook's destructor then frees it without writing the
    // file.
    if (!added.ok() && first) return added.error();
    first = false;
    HakedisWriter w(wb, plan.name);
    w.setup(static_cast<int>(plan.widths.size()), plan.orientation, plan.scale);
    w.widths(plan.widths);
    plan.write(w, in);
  }
  // Must match the name in plans() letter for letter, since the sheet is chosen by its name.
  wb.activate("Dizi Pusulası");
  return wb.save();
}

}  // namespace zorvet::report
