// "Ör No 5-7 b": the list of works done, one line per work item (per fuel for
// a fuel purchase), earlier statements and this one added up.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

// Simple, language-independent lower case (İ and I both become i), with every
// run of white space reduced to one space.
std::string foldedName(std::string_view text) {
  std::string in = core::TrimSpace(text);
  std::string out;
  out.reserve(in.size());
  // White space is only remembered and then written once before the next character, so a run
  // becomes one space and none is left at the end.
  bool space = false;
  int32_t i = 0, n = static_cast<int32_t>(in.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(in.data(), i, n, c);
    // U8_NEXT gives a negative value for broken UTF-8; the replacement character stands in for it,
    // so the key stays valid text.
    if (c < 0) c = 0xFFFD;
    if (u_isUWhiteSpace(c)) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    c = u_tolower(c);
    char buf[U8_MAX_LENGTH];
    int32_t len = 0;
    UBool unused = false;  // a lower-cased code point always fits
    U8_APPEND(buf, len, U8_MAX_LENGTH, c, unused);
    (void)unused;
    out.append(buf, static_cast<std::size_t>(len));
  }
  return out;
}

// The map finds an item by its key but sorts by it, so the keys list keeps the order of first
// appearance, which becomes the order of the printed lines.
struct Aggregation {
  std::map<std::string, WorkItem> items;
  std::vector<std::string> keys;
};

enum class Side { previous, current };

// Adds one row to its work item. History rows must be passed before current ones, because the last
// name and price given stay on the item.
void take(Aggregation& agg, const core::ValueMap& row, Side s) {
  std::string name = mapString(row, {keys::row::kYakitTipi, keys::row::kFuelName});
  core::Decimal price = mapDecimal(row, {keys::row::kContractPrice, keys::row::kUnitPrice});
  std::string unit = mapString(row, {keys::row::kUnit});
  std::string key = workItemKey(name);
  auto [it, added] = agg.items.try_emplace(key);
  WorkItem& item = it->second;
  if (added) {
    item.FuelName = name;
    item.Unit = unit.empty() ? "Litre" : unit;
    item.UnitPrice = price;
    agg.keys.push_back(key);
  }
  // A later row replaces the name and price only when it has them; the unit stays as the first row
  // gave it.
  if (!name.empty()) item.FuelName = name;
  if (!price.IsZero()) item.UnitPrice = price;
  // The two sides look up the quantity in a different key order: history items try kQuantity
  // first, current rows kLiters.
  core::Decimal quantity = s == Side::previous
                               ? mapDecimal(row, {keys::row::kQuantity, keys::row::kLiters, keys::row::kMiktar})
                               : mapDecimal(row, {keys::row::kLiters, keys::row::kQuantity, keys::row::kMiktar});
  core::Decimal amount = mapDecimal(row, {keys::row::kContractAmount});
  // Uses the item's price, so a row without its own can borrow the one from an earlier row: 100
  // units at 40 give 4000.
  if (amount.IsZero() && !quantity.IsZero()) amount = quantity * item.UnitPrice;
  if (s == Side::previous) {
    item.PreviousQty += quantity;
    item.PreviousAmount += amount;
  } else {
    item.CurrentQty += quantity;
    item.CurrentAmount += amount;
  }
}

}  // namespace

// Brings different spellings of one fuel onto one line: Euro Dizel and Motorin both become
// motorin. The words are searched inside the folded name, benzin first. Other names keep their
// folded form, and rows without a name all share the empty key.
std::string workItemKey(std::string_view name) {
  std::string key = foldedName(name);
  if (key.find("benzin") != std::string::npos) return "benzin";
  for (const char* diesel : {"motorin", "dizel", "diesel"})
    if (key.find(diesel) != std::string::npos) return "motorin";
  return key;
}

std::vector<WorkItem> aggregateWorkItems(const std::vector<core::Row>& kept, const core::HakedisSummary& summary) {
  Aggregation agg;
  for (const core::HakedisRecord& record : summary.HistoryRows)
    for (const core::ValueMap& item : record.Items) take(agg, item, Side::previous);
  for (const core::Row& row : kept) take(agg, row, Side::current);
  std::vector<WorkItem> out;
  out.reserve(agg.keys.size());
  for (const std::string& key : agg.keys) {
    WorkItem item = agg.items[key];
    item.CumulativeQty = item.PreviousQty + item.CurrentQty;
    // Rounding comes after the summing, and the cumulative amount is built from the rounded parts
    // so that the printed columns agree: 10.004 and 10.004 print as 10.00, 10.00 and 20.00, not
    // 20.01.
    item.PreviousAmount = core::QuantizeHalfUp(item.PreviousAmount, 2);
    item.CurrentAmount = core::QuantizeHalfUp(item.CurrentAmount, 2);
    item.CumulativeAmount = core::QuantizeHalfUp(item.PreviousAmount + item.CurrentAmount, 2);
    out.push_back(std::move(item));
  }
  return out;
}

void writeWorksDoneSheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("YAPILAN İŞLER LİSTESİ", 1, 1, 10);
  w.section("Cari dönem: " + in.values.PeriodText, 2, 1, 10);
  w.tableHeader(4, {"Sıra", "İş Kalemi", "Birim", "Birim Fiyat", "Toplam Miktar", "Önceki Miktar", "Bu Hak. Miktar",
                    "Toplam Tutar", "Önceki Tutar", "Bu Hak. Tutar"});
  std::vector<WorkItem> items = aggregateWorkItems(in.kept, in.summary);
  // Serves only as a set of running totals; its name, unit and price stay unused.
  WorkItem sum;
  int row = 5;
  for (const WorkItem& item : items) {
    std::string fill = alternateFill(row);
    w.dataCell(row, 1, double(row - 4), fill, false, "center", "");
    w.dataCell(row, 2, item.FuelName, fill, false, "left", "");
    w.dataCell(row, 3, item.Unit, fill, false, "center", "");
    w.dataCell(row, 4, excelUnitPrice(item.UnitPrice), fill, false, "right", "#,##0.00000");
    // Pairs each figure with its converter, in header order from column 5, because quantities and
    // amounts go through different functions.
    const std::pair<const core::Decimal*, double (*)(const core::Decimal&)> cols[] = {
        {&item.CumulativeQty, excelQuantity},  {&item.PreviousQty, excelQuantity},  {&item.CurrentQty, excelQuantity},
        {&item.CumulativeAmount, excelAmount}, {&item.PreviousAmount, excelAmount}, {&item.CurrentAmount, excelAmount}};
    int col = 5;
    for (const auto& [value, convert] : cols) w.dataCell(row, col++, convert(*value), fill, false, "right", "#,##0.00");
    sum.CumulativeQty += item.CumulativeQty;
    sum.PreviousQty += item.PreviousQty;
    sum.CurrentQty += item.CurrentQty;
    sum.CumulativeAmount += item.CumulativeAmount;
    sum.PreviousAmount += item.PreviousAmount;
    sum.CurrentAmount += item.CurrentAmount;
    ++row;
  }
  SheetWriter& c = w.cells();
  w.totalRowStyle(row, 10);
  c.set(row, 1, std::string("TOPLAM"), totalLabelLook());
  c.set(row, 5, excelQuantity(sum.CumulativeQty), totalAmountLook());
  c.set(row, 6, excelQuantity(sum.PreviousQty), totalAmountLook());
  c.set(row, 7, excelQuantity(sum.CurrentQty), totalAmountLook());
  c.set(row, 8, excelAmount(sum.CumulativeAmount), totalAmountLook());
  c.set(row, 9, excelAmount(sum.PreviousAmount), totalAmountLook());
  c.set(row, 10, excelAmount(sum.CurrentAmount), totalAmountLook());

  // Two items fill rows 5 and 6 with the total on 7, so the heading lands on row 9 and the
  // signatures start on 10.
  int p = static_cast<int>(items.size());
  w.section("Kontrol Teşkilatı / İmza", p + 7, 1, 10);
  w.signatures(p + 8, in.meta,
               {{1, 3, "Satın Alma Görevlisi", keys::header::kPurchaseOfficer, keys::header::kPurchaseOfficerTitle},
                {4, 6, "Gerçekleştirme Görevlisi", keys::header::kRealizationOfficer, keys::header::kRealizationTitle},
                {7, 10, "Tanzim Eden", keys::header::kPreparedBy, keys::header::kPreparedTitle}});
}

}  // namespace zorvet::report
