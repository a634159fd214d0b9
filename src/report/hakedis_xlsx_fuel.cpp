// "Fiyat Farkı Çizelgesi": one line per kept fuel row with the inputs and
// results of the price-difference formula, the total line and the formula note.
#include "core/keys.hpp"
#include "core/text.hpp"
#include "report/detail/hakedis_xlsx_parts.hpp"

namespace zorvet::report {

namespace keys = core::keys;

namespace {

// The formula is printed for the reader; lineOf takes F from the row and does not recompute it.
const char* const kNote =
    "F=(M*B)*[(A2/A1)-1] | A1: ihale tarihinde geçerli KDV hariç fiyat | A2: teslim tarihindeki KDV hariç fiyat. "
    "A2 uygulamada EPDK güncel tutarından KDV düşülerek kullanılır.";

// Figures of one printed line after all fallbacks. MB, F and VAT are rounded to two decimals; the
// other numbers are not rounded here.
struct FuelLine {
  std::string Start, End, Fuel;
  core::Decimal M, B, MB, A2, A1, Ratio, F, VAT;
};

// Stored values win, and a figure is computed only where the stored one is missing or zero, since
// mapDecimal gives zero for both. The steps build on each other: MB and F must be ready before
// Ratio, and Ratio and A1 before A2.
FuelLine lineOf(const core::Row& row, const StatementValues& v) {
  using core::QuantizeHalfUp;
  FuelLine l;
  l.M = mapDecimal(row, {keys::row::kLiters});
  l.B = mapDecimal(row, {keys::row::kContractPrice});
  l.MB = QuantizeHalfUp(mapDecimal(row, {keys::row::kContractAmount}), 2);
  if (l.MB.IsZero()) l.MB = QuantizeHalfUp(l.M * l.B, 2);
  l.F = QuantizeHalfUp(mapDecimal(row, {keys::row::kPriceDiff}), 2);
  l.VAT = QuantizeHalfUp(mapDecimal(row, {keys::row::kVAT}), 2);
  // VATRate is a fraction, so F of 100.00 at 0.20 gives 20.00.
  if (l.VAT.IsZero()) l.VAT = QuantizeHalfUp(l.F * v.VATRate, 2);
  l.A1 = mapDecimal(row, {keys::row::kA1Net});
  l.Ratio = mapDecimal(row, {keys::row::kRatio});
  // Turns F = MB * Ratio around: F 500.00 over MB 10000.00 gives 0.05. The check on MB keeps out a
  // division by zero.
  if (l.Ratio.IsZero() && !l.MB.IsZero()) l.Ratio = l.F / l.MB;
  core::Decimal gross = mapDecimal(row, {keys::row::kEpdkGross});
  // A gross EPDK price takes precedence over the stored net A2 and has VAT removed first.
  l.A2 = gross.IsZero() ? mapDecimal(row, {keys::row::kA2Net}) : core::NetPriceFromGross(gross, v.VATRate);
  // Last resort, from Ratio = A2/A1 - 1: A1 of 40 and a ratio of 0.05 give 42.
  if (l.A2.IsZero() && !l.A1.IsZero()) l.A2 = l.A1 * (core::One() + l.Ratio);
  l.Start = mapString(row, {keys::row::kStartDate});
  // A row without its own dates takes those of the statement.
  if (l.Start.empty()) l.Start = v.StartDate;
  l.End = mapString(row, {keys::row::kEndDate});
  if (l.End.empty()) l.End = v.EndDate;
  l.Fuel = mapString(row, {keys::row::kYakitTipi, keys::row::kFuelName});
  return l;
}

StyleSpec noteStyle() {
  StyleSpec s;
  s.Font = "Segoe UI";
  s.Size = 8;
  s.Italic = true;
  s.FontColor = "808080";
  s.Align = "center";
  s.VAlign = "center";
  s.Wrap = true;
  return s;
}

}  // namespace

void writeFuelPriceSheet(HakedisWriter& w, const HakedisInput& in) {
  w.title("AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ", 1, 1, 12);
  w.tableHeader(3, {"Başlangıç", "Bitiş", "Yakıt", "M (LT)", "B", "M*B", "A2", "A1", "(A2/A1)-1", "Fiyat Farkı", "KDV",
                    "Toplam"});
  const char* const money = "#,##0.00";
  const char* const price = "#,##0.00000";
  int row = 4;
  for (const core::Row& r : in.kept) {
    FuelLine l = lineOf(r, in.values);
    std::string fill = alternateFill(row);
    w.dataCell(row, 1, fmtDate(l.Start), fill, false, "center", "");
    w.dataCell(row, 2, fmtDate(l.End), fill, false, "center", "");
    w.dataCell(row, 3, l.Fuel, fill, false, "center", "");
    w.dataCell(row, 4, excelQuantity(l.M), fill, false, "right", money);
    w.dataCell(row, 5, excelUnitPrice(l.B), fill, false, "right", price);
    w.dataCell(row, 6, excelAmount(l.MB), fill, false, "right", money);
    w.dataCell(row, 7, excelUnitPrice(l.A2), fill, false, "right", price);
    w.dataCell(row, 8, excelUnitPrice(l.A1), fill, false, "right", price);
    w.dataCell(row, 9, excelRatio(l.Ratio), fill, false, "right", "0.#########");
    w.dataCell(row, 10, excelAmount(l.F), fill, false, "right", money);
    w.dataCell(row, 11, excelAmount(l.VAT), fill, false, "right", money);
    w.dataCell(row, 12, excelAmount(l.F + l.VAT), fill, false, "right", money);
    ++row;
  }
  const core::HakedisSummary& s = in.summary;
  // Taken from the summary's total rather than by adding the rounded VAT of the lines.
  core::Decimal totalVAT = s.CurrentPriceDiffTotal * in.values.VATRate;
  SheetWriter& c = w.cells();
  // After the loop row is the line below the last one, so the total follows directly, on row 4
  // when nothing was kept.
  w.totalRowStyle(row, 12);
  c.set(row, 1, std::string("TOPLAM"), totalLabelLook());
  c.set(row, 4, excelQuantity(s.TotalLiters), totalAmountLook());
  c.set(row, 6, excelAmount(s.CurrentContractTotal), totalAmountLook());
  c.set(row, 10, excelAmount(s.CurrentPriceDiffTotal), totalAmountLook());
  c.set(row, 11, excelAmount(totalVAT), totalAmountLook());
  c.set(row, 12, excelAmount(s.CurrentPriceDiffTotal + totalVAT), totalAmountLook());

  // Leaves one empty line under the total: with the total on row 10, the note fills rows 12 and
  // 13.
  int note = row + 2;
  c.merge(note, 1, note + 1, 12);
  c.put(note, 1, std::string(kNote), w.directStyle("note", noteStyle()));
}

}  // namespace zorvet::report
