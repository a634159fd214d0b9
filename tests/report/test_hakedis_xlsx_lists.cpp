// "Ör No 5-7 b" and "Fiyat Farkı Çizelgesi" of the hakediş workbook.
#include <gtest/gtest.h>

#include "hakedis_fixture.hpp"

namespace zorvet::report {
namespace {

using fixture::exportAndRead;
using testing::XlsxSheet;
using zorvet::testing::Dec;

// One earlier statement and three current rows are exported, and the list sheet is read back cell
// by cell. Diesel under its three names (Motorin, MOTORİN, Dizel) has to merge into one line and
// petrol into another, which fixes the layout: goods on rows 5 and 6, the total on row 7,
// signatures from row 9.
TEST(OrNo5_7b, GoodsGroupedWithEarlierStatements) {
  auto s = fixture::summary();
  core::HakedisRecord earlier;
  earlier.Items = {core::ValueMap{{"yakit_tipi", "Motorin"}, {"quantity", "1000"}, {"contract_price", "40"}},
                   core::ValueMap{{"yakit_tipi", "Kurşunsuz Benzin 95"}, {"quantity", "10"}, {"contract_price", "50"}}};
  s.HistoryRows = {earlier};
  auto m = fixture::meta();
  m.Set("purchase_officer", "Ali Veli");
  m.Set("prepared_title", "Tekniker");
  std::vector<core::Row> rows = {fixture::fuelRow("MOTORİN", "500"), fixture::fuelRow("Dizel", "300"),
                                 fixture::fuelRow("Benzin", "0")};  // no liters, no amount: left out
  rows[1]["contract_amount"] = "13500";
  // A row is kept for its liters or its goods amount, so both must be zero for this one to drop
  // out. If it stayed, its name would replace "Kurşunsuz Benzin 95" in B6, because the latest name
  // wins.
  rows[2]["contract_amount"] = "0";
  auto book = exportAndRead(rows, m, s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Ör No 5-7 b");
  EXPECT_EQ(sheet.text("A1"), "YAPILAN İŞLER LİSTESİ");
  EXPECT_EQ(sheet.text("A2"), "Cari dönem: 01.03.2026 - 15.03.2026");
  EXPECT_TRUE(sheet.merged("A2:J2"));
  EXPECT_EQ(sheet.text("J4"), "Bu Hak. Tutar");
  // Motorin first (earlier statements come first), then petrol.
  EXPECT_EQ(sheet.number("A5"), 1);
  // The last row merged into the line gives its name, so "Dizel" replaces the two earlier
  // spellings.
  EXPECT_EQ(sheet.text("B5"), "Dizel");
  EXPECT_EQ(sheet.text("C5"), "Litre");
  EXPECT_DOUBLE_EQ(sheet.number("D5"), 45);
  EXPECT_EQ(sheet.cell("D5")->style.numFmt, "#,##0.00000");
  EXPECT_DOUBLE_EQ(sheet.number("E5"), 1800);
  EXPECT_DOUBLE_EQ(sheet.number("F5"), 1000);
  EXPECT_DOUBLE_EQ(sheet.number("G5"), 800);
  EXPECT_DOUBLE_EQ(sheet.number("H5"), 40000 + 45000 + 13500);
  EXPECT_DOUBLE_EQ(sheet.number("I5"), 40000);
  // 58500 is the 45000 carried by the first row plus the 13500 set on the second. The amounts
  // written in the rows count here, not quantity times price, which would give 800 x 45 = 36000.
  EXPECT_DOUBLE_EQ(sheet.number("J5"), 58500);
  EXPECT_EQ(sheet.cell("A5")->style.fill, "F8FAFC");
  EXPECT_EQ(sheet.text("B6"), "Kurşunsuz Benzin 95");
  // Petrol was delivered only in the earlier statement. It keeps its line with nothing for this
  // period, and 10 x 50 = 500 stands as its previous amount.
  EXPECT_DOUBLE_EQ(sheet.number("G6"), 0);
  EXPECT_DOUBLE_EQ(sheet.number("I6"), 500);
  EXPECT_EQ(sheet.cell("A6")->style.fill, "EEF2F7");
  // p = 2: the total on row 7, the control section on row 9, captions on row 10.
  EXPECT_EQ(sheet.text("A7"), "TOPLAM");
  EXPECT_DOUBLE_EQ(sheet.number("E7"), 1810);
  EXPECT_DOUBLE_EQ(sheet.number("F7"), 1010);
  EXPECT_DOUBLE_EQ(sheet.number("G7"), 800);
  // 98500 for diesel plus 500 for petrol.
  EXPECT_DOUBLE_EQ(sheet.number("H7"), 99000);
  EXPECT_DOUBLE_EQ(sheet.number("J7"), 58500);
  // Unit prices of different goods have no meaningful sum, so D7 holds no value. The cell must
  // still exist, since it carries the fill of the total row.
  EXPECT_EQ(sheet.cell("D7")->kind, testing::XlsxCell::Kind::Blank);
  EXPECT_EQ(sheet.cell("D7")->style.fill, "FFF2CC");
  EXPECT_EQ(sheet.text("A9"), "Kontrol Teşkilatı / İmza");
  EXPECT_TRUE(sheet.merged("A10:C10"));
  EXPECT_TRUE(sheet.merged("D10:F10"));
  EXPECT_TRUE(sheet.merged("G10:J10"));
  EXPECT_EQ(sheet.text("A10"), "Satın Alma Görevlisi");
  EXPECT_EQ(sheet.text("D10"), "Gerçekleştirme Görevlisi");
  EXPECT_EQ(sheet.text("G10"), "Tanzim Eden");
  // Names stand three rows below the captions, and titles one row below the names.
  EXPECT_EQ(sheet.text("A13"), "Ali Veli");
  EXPECT_EQ(sheet.text("G14"), "Tekniker");
}

// "Kum" and "kum" share a line although their units differ: the first row settles the unit, the
// last one the spelling.
TEST(OrNo5_7b, WorkItemsKeepTheirUnitAndAmount) {
  auto s = fixture::summary();
  // Goods of earlier statements are listed first, so any history left in the summary could push
  // this item off row 5.
  s.HistoryRows.clear();
  std::vector<core::Row> rows = {fixture::workRow("Kum", "m3", "10", "12.5"), fixture::workRow("kum", "ton", "2", "0")};
  auto book = exportAndRead(rows, fixture::meta(), s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Ör No 5-7 b");
  EXPECT_EQ(sheet.text("B5"), "kum");
  EXPECT_EQ(sheet.text("C5"), "m3");
  EXPECT_DOUBLE_EQ(sheet.number("G5"), 12);
  // The second row's zero price does not replace 12.5, so its 2 units are charged at that price
  // too: (10 + 2) x 12.5 = 150.
  EXPECT_DOUBLE_EQ(sheet.number("J5"), 150);
  EXPECT_EQ(sheet.text("A6"), "TOPLAM");
  // Rows without fuel pricing produce no price-difference sheet at all, and the lookup then
  // returns null.
  EXPECT_EQ(book->sheet("Fiyat Farkı Çizelgesi"), nullptr);
}

// The three rows take different routes to their figures: one is complete, one has its missing
// values calculated, and one brings its own A2 and ratio. The total line must ignore all three and
// follow the summary.
TEST(FiyatFarkiCizelgesi, LinesFromTheRowsTotalsFromTheSummary) {
  auto s = fixture::summary();
  auto full = fixture::fuelRow("Motorin", "1000");
  full["vat"] = "999";  // a line's VAT does not make the total
  auto derived = core::Row{{"yakit_tipi", "Benzin"}, {"liters", "100"},     {"contract_price", "24"},
                           {"a1_net", "40"},         {"price_diff", "120"}, {"end_date", "2026-03-20"}};
  auto fromA2 = core::Row{{"fuel_name", "Motorin"}, {"liters", "10"}, {"contract_price", "10"},
                          {"a2_net", "41.2"},       {"a1_net", "40"}, {"ratio", "0.03"}};
  auto book = exportAndRead({full, derived, fromA2}, fixture::meta(), s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Fiyat Farkı Çizelgesi");
  EXPECT_EQ(sheet.text("A1"), "AKARYAKIT FİYAT FARKI HESAP ÇİZELGESİ");
  EXPECT_EQ(sheet.text("I3"), "(A2/A1)-1");
  EXPECT_EQ(sheet.text("A4"), "01.03.2026");
  EXPECT_EQ(sheet.text("B4"), "15.03.2026");
  EXPECT_EQ(sheet.text("C4"), "Motorin");
  EXPECT_DOUBLE_EQ(sheet.number("D4"), 1000);
  EXPECT_DOUBLE_EQ(sheet.number("E4"), 45);
  EXPECT_DOUBLE_EQ(sheet.number("F4"), 45000);
  EXPECT_DOUBLE_EQ(sheet.number("G4"), 40.41667);  // 48.5 less 20 % VAT
  EXPECT_DOUBLE_EQ(sheet.number("H4"), 38.5);
  // The ratio belongs to the unrounded A2: 48.5 / 1.2 / 38.5 - 1 = 0.04978355. Starting from the
  // 40.41667 shown in G4 would give 0.04978364.
  EXPECT_DOUBLE_EQ(sheet.number("I4"), 0.04978355);
  EXPECT_DOUBLE_EQ(sheet.number("J4"), 2240.26);
  EXPECT_DOUBLE_EQ(sheet.number("K4"), 999);
  // 2240.26 plus the row's own VAT of 999, which is taken as given and not recalculated.
  EXPECT_DOUBLE_EQ(sheet.number("L4"), 3239.26);
  EXPECT_EQ(sheet.cell("I4")->style.numFmt, "0.#########");
  EXPECT_EQ(sheet.cell("G4")->style.numFmt, "#,##0.00000");
  EXPECT_EQ(sheet.cell("A4")->style.fill, "EEF2F7");
  // No start date in the row: the statement's; M*B, ratio, VAT and A2 worked out.
  EXPECT_EQ(sheet.text("A5"), "01.03.2026");
  EXPECT_EQ(sheet.text("B5"), "20.03.2026");
  EXPECT_DOUBLE_EQ(sheet.number("F5"), 2400);
  // 120 / 2400 = 0.05, where 2400 is 100 liters at 24. From it follows A2 = 40 x 1.05 = 42, and
  // the VAT is 120 x 0.20 = 24.
  EXPECT_DOUBLE_EQ(sheet.number("I5"), 0.05);
  EXPECT_DOUBLE_EQ(sheet.number("K5"), 24);
  EXPECT_DOUBLE_EQ(sheet.number("G5"), 42);
  EXPECT_EQ(sheet.cell("A5")->style.fill, "F8FAFC");
  // This row has no "yakit_tipi", so its name comes from "fuel_name".
  EXPECT_EQ(sheet.text("C6"), "Motorin");
  EXPECT_DOUBLE_EQ(sheet.number("G6"), 41.2);
  EXPECT_DOUBLE_EQ(sheet.number("I6"), 0.03);
  // Total line from the summary; VAT = the price-difference total times the rate.
  EXPECT_EQ(sheet.text("A7"), "TOPLAM");
  // The lines above add up to 1110 liters and 47500 of goods, so 1000 and 45000 can only have come
  // from the summary.
  EXPECT_DOUBLE_EQ(sheet.number("D7"), 1000);
  EXPECT_DOUBLE_EQ(sheet.number("F7"), 45000);
  EXPECT_DOUBLE_EQ(sheet.number("J7"), 2240.26);
  EXPECT_DOUBLE_EQ(sheet.number("K7"), 448.05);
  EXPECT_DOUBLE_EQ(sheet.number("L7"), 2688.31);
  EXPECT_EQ(sheet.cell("B7")->style.fill, "FFF2CC");
  EXPECT_TRUE(sheet.merged("A9:L10"));
  EXPECT_EQ(sheet.text("A9"),
            "F=(M*B)*[(A2/A1)-1] | A1: ihale tarihinde geçerli KDV hariç fiyat | A2: teslim tarihindeki KDV hariç "
            "fiyat. A2 uygulamada EPDK güncel tutarından KDV düşülerek kullanılır.");
  const auto& note = sheet.cell("A9")->style;
  EXPECT_TRUE(note.italic);
  EXPECT_EQ(note.fontColor, "808080");
  EXPECT_DOUBLE_EQ(note.fontSize, 8);
}

// The goods amount is the divisor of the ratio, so at zero the division must be skipped even
// though a price difference of 120 is given. The 5 liters are there to keep the row on the sheet.
TEST(FiyatFarkiCizelgesi, RatioStaysZeroWithoutGoodsAmount) {
  auto row = core::Row{
      {"yakit_tipi", "Motorin"}, {"a1_net", "40"}, {"price_diff", "120"}, {"contract_amount", "0"}, {"liters", "5"}};
  auto book = exportAndRead({row}, fixture::meta(), fixture::summary());
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Fiyat Farkı Çizelgesi");
  EXPECT_DOUBLE_EQ(sheet.number("F4"), 0);
  EXPECT_DOUBLE_EQ(sheet.number("I4"), 0);
  EXPECT_DOUBLE_EQ(sheet.number("G4"), 40);  // A1 x (1 + 0)
}

}  // namespace
}  // namespace zorvet::report
