// The price-list CSV: the exact bytes of both views, quoting and the formula
// guard, the proposed name, and a replacing write that never half-writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "flow_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/prices/price_csv.hpp"

namespace zorvet::ui {
namespace {

using testing::Price;

// Compares the price list's CSV with the exact bytes expected, then checks the quoting of single
// fields, the proposed file name and the writing to disk. PriceCsvBytes keeps the rows of the
// asked fuel and takes VAT out of each price by dividing by one plus the rate; Rate() supplies the
// 20 % used throughout. WriteFileReplacing is tried on real files in a temporary folder.
const core::Decimal& Rate() {
  static const core::Decimal rate = *core::Decimal::Parse("0.2");
  return rate;
}

std::string ReadAll(const std::filesystem::path& path) {
  // Opened as binary so that line ends are not translated on Windows and the text compares byte
  // for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PriceCsv, DailyViewBytes) {
  const std::vector<core::FuelPrice> prices = {
      Price({2026, 3, 1}, "Motorin", "48.5"), Price({2026, 3, 1}, "Kurşunsuz Benzin 95 Oktan", "52"),
      Price({2026, 3, 2}, "Motorin", "60"), Price({2026, 3, 3}, "Motorin", "1234.5")};
  // With VAT taken out, 48.5 / 1.2 is rounded to five places, 40,41667; 60 / 1.2 is written as 50
  // without trailing zeros; 1234.5 / 1.2 gets a thousands dot, 1.028,75. The petrol row is
  // filtered out.
  EXPECT_EQ(PriceCsvBytes(prices, "Motorin", Rate(), kViewDaily),
            "\xEF\xBB\xBF"
            "Tarih;Yakıt Tipi;Birim;Fiyat (KDV Hariç)\n"
            "01.03.2026;Motorin;TL/lt;40,41667\n"
            "02.03.2026;Motorin;TL/lt;50\n"
            "03.03.2026;Motorin;TL/lt;1.028,75\n");
}

TEST(PriceCsv, GroupedViewBytes) {
  const std::vector<core::FuelPrice> prices = {
      Price({2026, 3, 1}, "Motorin", "50"), Price({2026, 3, 2}, "Motorin", "50"), Price({2026, 3, 3}, "Motorin", "50"),
      Price({2026, 3, 4}, "Motorin", "48.5"), Price({2026, 3, 4}, "Kurşunsuz Benzin 95 Oktan", "52")};
  // Consecutive days at one price become one row: 1 to 3 March at 50 give three days and 50 / 1.2
  // = 41,66667. The new price on 4 March opens a row whose start and end are the same day. The
  // last column keeps the price with VAT.
  EXPECT_EQ(PriceCsvBytes(prices, "Motorin", Rate(), kViewGrouped),
            "\xEF\xBB\xBF"
            "Başlangıç;Bitiş;Gün;Yakıt Tipi;Birim;A2 (KDV Hariç);Güncel Tutar (KDV Dahil)\n"
            "01.03.2026;03.03.2026;3;Motorin;TL/lt;41,66667;50\n"
            "04.03.2026;04.03.2026;1;Motorin;TL/lt;40,41667;48,5\n");
  // Only another fuel in the cache: the mark and the header alone.
  EXPECT_EQ(PriceCsvBytes({Price({2026, 3, 4}, "Kurşunsuz Benzin 95 Oktan", "52")}, "Motorin", Rate(), kViewDaily),
            "\xEF\xBB\xBFTarih;Yakıt Tipi;Birim;Fiyat (KDV Hariç)\n");
}

TEST(PriceCsv, FieldsAreQuotedAndGuardedAgainstFormulas) {
  struct Case {
    const char *in, *out;
  };
  // Two rules meet here. A field that starts like a formula, or with a tab or carriage return,
  // gets an apostrophe in front; a lone "-" and plain negative numbers such as "-12,75" do not. A
  // semicolon, quote, line break or leading space puts the field in quotes, with inner quotes
  // doubled. The apostrophe ends up inside the quotes.
  const Case cases[] = {
      {"Motorin", "Motorin"},
      {"", ""},
      {"a;b", "\"a;b\""},
      {"5\" boru", "\"5\"\" boru\""},
      {"iki\nsatır", "\"iki\nsatır\""},
      {" başta boşluk", "\" başta boşluk\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1+2", "'+1+2"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1+2", "'\t=1+2"},
      {"\tMotorin", "'\tMotorin"},
      {"\r=1+2", "\"'\r=1+2\""},
      {"\r", "\"'\r\""},
      {"a\t=1", "a\t=1"},
      {"-", "-"},
      {"-12,75", "-12,75"},
      {"-1.234,5", "-1.234,5"},
      {"TL/lt", "TL/lt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CsvField(c.in), c.out);
  }
  // The formula sits in the unit of a price record, which shows that the guard also applies to
  // fields of a whole row.
  const std::string bytes =
      PriceCsvBytes({Price({2026, 3, 1}, "Motorin", "48.5", "=cmd|' /C calc'!A0")}, "Motorin", Rate(), kViewDaily);
  EXPECT_NE(bytes.find("\n01.03.2026;Motorin;'=cmd|' /C calc'!A0;40,41667\n"), std::string::npos) << bytes;
}

TEST(PriceCsv, ProposedName) {
  EXPECT_EQ(ProposedCsvName("01.03.2026", "31.03.2026"), "epdk_fiyatlari_01-03-2026_31-03-2026.csv");
  // Outer spaces are dropped and dots become dashes; a date already written with dashes passes
  // through unchanged.
  EXPECT_EQ(ProposedCsvName(" 01.03.2026 ", "2026-03-31"), "epdk_fiyatlari_01-03-2026_2026-03-31.csv");
}

TEST(PriceCsv, ReplacingWriteKeepsTheOldFileOnFailure) {
  zorvet::testing::TempDir dir;
  const auto target = dir / "liste.csv";
  // The first write creates the file and the second has to replace it.
  ASSERT_TRUE(WriteFileReplacing(target, "eski\n").ok());
  ASSERT_TRUE(WriteFileReplacing(target, "yeni\n").ok());
  EXPECT_EQ(ReadAll(target), "yeni\n");

  // A folder in the way: the rename fails, the folder and its file stay, no temporary is left.
  const auto blocked = dir / "klasor.csv";
  std::filesystem::create_directory(blocked);
  std::ofstream(blocked / "icerik.txt") << "x";
  auto in_the_way = WriteFileReplacing(blocked, "yeni\n");
  ASSERT_FALSE(in_the_way.ok());
  EXPECT_EQ(ReadAll(blocked / "icerik.txt"), "x");
  // The reason is ours; Windows words the refusal in a code of its own.
  const std::string prefix = "Dosya yazılamadı: " + core::ShownPath(blocked) + ": ";
#ifdef _WIN32
  EXPECT_EQ(in_the_way.error().Text().rfind(prefix, 0), 0u) << in_the_way.error().Text();
#else
  EXPECT_EQ(in_the_way.error().Text(), prefix + "bu adda bir klasör var");
#endif

  // The parent folder is missing, so the write fails on creating a file, before any rename, and is
  // worded differently from the case above.
  auto no_folder = WriteFileReplacing(dir / "yok" / "liste.csv", "x");
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error().Text(),
            "Dosya oluşturulamadı: " + core::ShownPath(dir / "yok" / "liste.csv") + ": dosya ya da klasör bulunamadı");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // The list and the blocking folder. The iterator does not go into subfolders, so the file inside
  // is not counted, and a temporary left beside them would make three.
  EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace zorvet::ui
