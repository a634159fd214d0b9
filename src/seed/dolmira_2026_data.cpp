// The figures of the three signed statements, as printed on them.
#include "seed/record_set.hpp"

namespace zorvet::seed {

// Holds three consecutive statements as text, in an order that matters because each entry's
// running totals include the ones before it: April's cumulative net 2732202.30 is March's
// 1313779.42 plus April's own 1418422.88. The table is built on the first call and handed out by
// reference, so callers share one set and loop over it in period order.
const std::vector<OfficialStatement>& OfficialStatements() {
  // Entries are filled by position, so a value added or moved shifts the ones after it. The last
  // figures of the fuel rows must add up to the statement's price difference: for March 3819.35 +
  // 184639.50 = 188458.85.
  static const std::vector<OfficialStatement> set = {
      {"1", "Mart", "Mart", "01.03.2026", "31.03.2026", "01.04.2026", "DLM2026000000005", "01.04.2026",
       "1125320.57", "DOLMİRA AKARYAKIT 2026 MART HAKEDİŞ(1).xls", "1125320.57", "188458.85", "1313779.42",
       "262755.88", "1576535.30", "1125320.57", "188458.85", "1313779.42",
       {{"Kurşunsuz Benzin 95 Oktan", "Litre", "283", "48.00", "3819.35"},
        {"Motorin (Diğer)", "Litre", "22279.29", "49.90", "184639.50"}}},
      {"2", "Nisan", "Nisan", "01.04.2026", "30.04.2026", "01.05.2026", "DLM2026000000006", "01.05.2026",
       "1096424.27", "DOLMİRA AKARYAKIT 2026 Nisan HAKEDİŞ(1).xls", "1096424.27", "321998.61", "1418422.88",
       "283684.58", "1702107.46", "2221744.84", "510457.46", "2732202.30",
       {{"Kurşunsuz Benzin 95 Oktan", "Litre", "390", "48.00", "0"},
        {"Motorin (Diğer)", "Litre", "21597.28", "49.90", "321998.61"}}},
      {"3", "Mayıs", "Mayis", "01.05.2026", "31.05.2026", "01.06.2026", "DLM2026000000007", "01.06.2026",
       "819892.10", "DOLMİRA AKARYAKIT 2026 Mayıs HAKEDİŞ(3).xls", "819892.10", "154966.11", "974858.21",
       "194971.64", "1169829.85", "3041636.94", "665423.57", "3707060.51",
       {{"Kurşunsuz Benzin 95 Oktan", "Litre", "480", "48.00", "3819.35"},
        {"Motorin (Diğer)", "Litre", "15968.98", "49.90", "151146.76"}}},
  };
  return set;
}

}  // namespace zorvet::seed
