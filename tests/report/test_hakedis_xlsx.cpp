// The hakediş workbook as a whole, its page set-up and its first two sheets.
#include <gtest/gtest.h>

#include <fstream>

#include "hakedis_fixture.hpp"

namespace zorvet::report {
namespace {

using fixture::exportAndRead;
using testing::XlsxBook;
using testing::XlsxSheet;

// The sheets of every statement, in file order. A statement with fuel adds a seventh after them,
// so tests append to a copy.
const std::vector<std::string> kSixSheets = {"Dizi Pusulası", "Ör No 4",   "Ör No 4-6",
                                             "Ör No 4-7",     "Ör No 4-8", "Ör No 5-7 b"};

// "0", an empty text and a blank one all count as no value, so the second input is refused like
// the empty list. The refusal must come before the folders "yeni" and "alt" are made, which the
// empty temporary folder at the end proves.
TEST(HakedisWorkbook, NoRowWithLitersOrAmountFailsAndMakesNothing) {
  testing::TempDir dir;
  auto path = dir / "yeni" / "alt" / "hakedis.xlsx";
  std::vector<core::Row> rows = {core::Row{{"liters", "0"}, {"contract_amount", ""}}, core::Row{{"miktar", " "}}};
  for (const auto& input : {std::vector<core::Row>{}, rows}) {
    core::Status st = ExportHakedisWorkbook(input, path, fixture::meta(), fixture::summary(), fixture::clock());
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.error().Is(core::ErrorKind::UserInput));
    EXPECT_EQ(st.error().Text(), "Hakediş oluşturmak için litre veya tutar girilmiş satır bulunmalı.");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Meta and summary are the same in both exports, so the rows alone decide about the seventh sheet:
// the fuel row brings it, the work rows do not.
TEST(HakedisWorkbook, SheetSetForFuelAndForWorkItems) {
  auto fuel = exportAndRead({fixture::fuelRow("Motorin", "1000")}, fixture::meta(), fixture::summary());
  ASSERT_TRUE(fuel);
  auto seven = kSixSheets;
  seven.push_back("Fiyat Farkı Çizelgesi");
  EXPECT_EQ(fuel->sheetNames(), seven);
  EXPECT_EQ(fuel->activeTab, 0);

  // One row with an amount and no liters is enough.
  auto work = exportAndRead({fixture::workRow("Kum", "m3", "0", "12.5"), core::Row{{"contract_amount", "125"}}},
                            fixture::meta(), fixture::summary());
  ASSERT_TRUE(work);
  EXPECT_EQ(work->sheetNames(), kSixSheets);
  EXPECT_EQ(work->activeTab, 0);
}

// The two exports differ in their sheet count on purpose: the fuel row gives seven, the work row
// six. Finding six at the end proves that the second file took the place of the first. The nested
// folders do not exist before the first call, and the path also has a space and a Turkish letter.
TEST(HakedisWorkbook, CreatesTheFolderAndReplacesAFile) {
  testing::TempDir dir;
  auto path = dir / "exports" / "2026" / "hakediş 2.xlsx";
  ASSERT_TRUE(ExportHakedisWorkbook({fixture::fuelRow("Motorin", "1")}, path, fixture::meta(), fixture::summary(),
                                    fixture::clock())
                  .ok());
  ASSERT_TRUE(ExportHakedisWorkbook({fixture::workRow("Kum", "m3", "1", "1")}, path, fixture::meta(),
                                    fixture::summary(), fixture::clock())
                  .ok());
  auto book = testing::ReadXlsx(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheets.size(), 6u);
}

// The parent of the target is a plain file, so no folder can be made there on any platform. The
// error must not be of the UserInput kind, which the export uses for rows without values, so a
// caller can tell a disk problem from missing input.
TEST(HakedisWorkbook, SaveFailureIsTheWritersAndLeavesNoFile) {
  testing::TempDir dir;
  auto blocker = dir / "dosya";
  { std::ofstream(blocker) << "x"; }
  core::Status st = ExportHakedisWorkbook({fixture::fuelRow("Motorin", "1")}, blocker / "h.xlsx", fixture::meta(),
                                          fixture::summary(), fixture::clock());
  ASSERT_FALSE(st.ok());
  EXPECT_FALSE(st.error().Is(core::ErrorKind::UserInput));
  EXPECT_FALSE(st.error().Text().empty());
}

// What one sheet's page set-up must read back as. The scale is text because the reader hands out
// the page attributes as text, and the widths run from column A on without gaps.
struct PageCase {
  const char* sheet;
  const char* orientation;
  const char* scale;
  std::vector<double> widths;
};

TEST(HakedisWorkbook, PageSetUpOfEverySheet) {
  const PageCase cases[] = {
      {"Dizi Pusulası", "portrait", "92", {10, 42, 14, 14, 36}},
      {"Ör No 4", "portrait", "86", {19, 26, 18, 22, 18, 22, 18, 22}},
      {"Ör No 4-6", "landscape", "88", {9, 20, 16, 18, 18, 18, 18, 18, 18}},
      {"Ör No 4-7", "portrait", "90", {8, 34, 22, 24, 22}},
      {"Ör No 4-8", "portrait", "90", {8, 54, 18, 18, 20}},
      {"Ör No 5-7 b", "landscape", "86", {8, 30, 11, 14, 16, 16, 16, 16, 16, 16}},
      {"Fiyat Farkı Çizelgesi", "landscape", "78", {13, 13, 23, 12, 12, 14, 13, 13, 13, 15, 13, 15}},
  };
  // A fuel row is needed here, as the last case looks for the seventh sheet.
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1000")}, fixture::meta(), fixture::summary());
  ASSERT_TRUE(book);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    const XlsxSheet* s = book->sheet(c.sheet);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->zoom, 90);
    EXPECT_FALSE(s->showGridLines);
    EXPECT_TRUE(s->fitToPage);
    EXPECT_EQ(s->pageSetup.at("paperSize"), "9");
    EXPECT_EQ(s->pageSetup.at("orientation"), c.orientation);
    EXPECT_EQ(s->pageSetup.at("scale"), c.scale);
    // Fit to 1 x 1: the file leaves out the default of 1.
    EXPECT_EQ(s->pageSetup.count("fitToWidth") ? s->pageSetup.at("fitToWidth") : "1", "1");
    EXPECT_EQ(s->pageSetup.count("fitToHeight") ? s->pageSetup.at("fitToHeight") : "1", "1");
    const std::pair<const char*, double> margins[] = {{"left", 0.25},   {"right", 0.25}, {"top", 0.35},
                                                      {"bottom", 0.35}, {"header", 0.1}, {"footer", 0.1}};
    for (const auto& [side, inches] : margins) EXPECT_DOUBLE_EQ(s->margins.at(side), inches) << side;
    // The top three rows stay in place on each sheet, so scrolling starts at A4.
    ASSERT_TRUE(s->pane);
    EXPECT_EQ(s->pane->ySplit, 3);
    EXPECT_EQ(s->pane->xSplit, 0);
    EXPECT_EQ(s->pane->topLeftCell, "A4");
    EXPECT_EQ(s->pane->activePane, "bottomLeft");
    EXPECT_EQ(s->pane->state, "frozen");
    // The counts are compared first, so a column with a width too many fails as well. The slack of
    // 0.72 lets a width of 10 read back as up to 10.72.
    ASSERT_EQ(s->colWidths.size(), c.widths.size());
    for (std::size_t i = 0; i < c.widths.size(); ++i)
      EXPECT_NEAR(s->colWidths.at(static_cast<int>(i + 1)), c.widths[i], 0.72) << "column " << i + 1;
  }
}

// Each band must reach the last column of its sheet's table, so a sheet that gains a column needs
// a wider range here and one more width in the page set-up test.
TEST(HakedisWorkbook, TitlesAreWhiteOnBlueMergedBands) {
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1000")}, fixture::meta(), fixture::summary());
  ASSERT_TRUE(book);
  const std::pair<const char*, const char*> titles[] = {{"Dizi Pusulası", "A1:E1"},
                                                        {"Ör No 4", "A1:H1"},
                                                        {"Ör No 4-6", "A1:I1"},
                                                        {"Ör No 4-7", "A1:E1"},
                                                        {"Ör No 4-8", "A1:E1"},
                                                        {"Ör No 5-7 b", "A1:J1"},
                                                        {"Fiyat Farkı Çizelgesi", "A1:L1"}};
  for (const auto& [name, range] : titles) {
    SCOPED_TRACE(name);
    const XlsxSheet& s = *book->sheet(name);
    EXPECT_TRUE(s.merged(range));
    EXPECT_DOUBLE_EQ(s.rowHeights.at(1), 30);
    const auto& st = s.cell("A1")->style;
    EXPECT_EQ(st.fontColor, "FFFFFF");
    EXPECT_EQ(st.fill, "1F4E79");
    EXPECT_EQ(st.fontName, "Segoe UI");
    EXPECT_DOUBLE_EQ(st.fontSize, 14);
    EXPECT_EQ(st.right.style, "medium");
    // Dropping "A1:" from the range leaves its last cell, "A1:E1" giving "E1". The fill is checked
    // there too, since a merge alone does not colour the cells it covers.
    std::string last = std::string(range).substr(3);
    EXPECT_EQ(s.cell(last)->style.fill, "1F4E79");
  }
}

// Rows 3 to 5 hold the particulars, row 7 the headers and rows 8 to 13 the six documents. A work
// row is used, so the workbook has no price-difference sheet while its line must still be listed.
TEST(DiziPusulasi, HeaderAndTheSixDocumentLines) {
  auto book = exportAndRead({fixture::workRow("Kum", "m3", "1", "1")}, fixture::meta(), fixture::summary());
  ASSERT_TRUE(book);
  const XlsxSheet& s = *book->sheet("Dizi Pusulası");
  EXPECT_EQ(s.text("A1"), "HAKEDİŞ DOSYASI DİZİ PUSULASI");
  EXPECT_EQ(s.text("A3"), "İşin Adı");
  EXPECT_EQ(s.text("B3"), "Akaryakıt Alımı");
  EXPECT_TRUE(s.merged("B3:E3"));
  EXPECT_EQ(s.text("A4"), "Yüklenici");
  EXPECT_EQ(s.text("B4"), "Örnek Petrol A.Ş.");
  EXPECT_EQ(s.text("B5"), "2 / 01.03.2026 - 15.03.2026");
  EXPECT_EQ(s.cell("A3")->style.fill, "EEF2F7");
  EXPECT_TRUE(s.cell("A3")->style.bold);
  EXPECT_EQ(s.cell("E3")->style.right.style, "thin");
  EXPECT_DOUBLE_EQ(s.rowHeights.at(3), 22);
  const char* headers[] = {"Sıra", "Belge / Rapor Adı", "Sayfa", "Adet", "Açıklama"};
  for (int i = 0; i < 5; ++i) {
    // Builds the reference from the column index: i = 2 gives "C7".
    std::string ref = std::string(1, char('A' + i)) + "7";
    EXPECT_EQ(s.text(ref), headers[i]);
    EXPECT_EQ(s.cell(ref)->style.fill, "17365D");
    EXPECT_EQ(s.cell(ref)->style.left.color, "A6A6A6");
  }
  EXPECT_DOUBLE_EQ(s.rowHeights.at(7), 28);
  // Also without a seventh sheet the price-difference table is listed.
  EXPECT_EQ(s.text("B13"), "Akaryakıt Fiyat Farkı Hesap Çizelgesi");
  EXPECT_EQ(s.text("E13"), "Fiyat Farkı Çizelgesi");
  EXPECT_EQ(s.text("B8"), "Ör No 4 - Mal Alımı İşleri Hakediş Raporu");
  EXPECT_EQ(s.text("E12"), "Ör No 5-7 b");
  for (int row = 8; row <= 13; ++row) {
    SCOPED_TRACE(row);
    std::string r = std::to_string(row);
    // Line and page number both count from the first document row, so row 8 gives 1 and row 13
    // gives 6.
    EXPECT_EQ(s.number("A" + r), row - 7);
    EXPECT_EQ(s.number("C" + r), row - 7);
    EXPECT_EQ(s.number("D" + r), 1);
    EXPECT_EQ(s.cell("A" + r)->style.horizontal, "center");
    EXPECT_EQ(s.cell("B" + r)->style.horizontal, "left");
    // The stripes go by sheet row and not by line number: even rows, starting with row 8, take the
    // lighter fill.
    EXPECT_EQ(s.cell("B" + r)->style.fill, row % 2 == 0 ? "F8FAFC" : "EEF2F7");
    EXPECT_EQ(s.cell("C" + r)->style.numFmt, "General");
  }
  // The spacer rows hold no cells at all, not even styled ones.
  EXPECT_EQ(s.cell("A2"), nullptr);
  EXPECT_EQ(s.cell("A6"), nullptr);
}

// Ör No 4 takes the number from the current record when the one in meta is blank, so both are
// cleared here to make sure that none is left. The text then starts with the space before the
// slash.
TEST(DiziPusulasi, EmptyNumberLeavesTheSeparator) {
  auto m = fixture::meta();
  m.Set("hakedis_no", "");
  auto s = fixture::summary();
  s.CurrentRecord.HakedisNo = "";
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, m, s);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheet("Dizi Pusulası")->text("B5"), " / 01.03.2026 - 15.03.2026");
}

// The base meta with the contract, invoice and acceptance fields added. Some values are odd on
// purpose: an advance of "abc", a negative invoice amount, a date in year-month-day form and a VAT
// mode that is a single space.
core::Meta fullMeta() {
  core::Meta m = fixture::meta();
  const std::pair<const char*, const char*> values[] = {
      {"idare_name", "Karayolları"},    {"department_name", "Destek"},    {"project_no", "P-1"},
      {"contract_amount", "1234.5"},    {"tender_date", "01.01.2026"},    {"tender_decision_date", "05.01.2026"},
      {"tender_decision_no", "2026-5"}, {"contract_date", "10.01.2026"},  {"contract_no", "S-9"},
      {"delivery_date", "15.01.2026"},  {"duration_text", "365 gün"},     {"finish_date", "31.12.2026"},
      {"advance_given_total", "abc"},   {"contract_increase_no", "A-1"},  {"additional_contract_date", "2026-06-01"},
      {"extension_days", "30"},         {"invoice_no", "F-77"},           {"invoice_date", "16.03.2026"},
      {"invoice_amount", "-100"},       {"acceptance_no", "MK-3"},        {"acceptance_date", "17.03.2026"},
      {"movable_date", "18.03.2026"},   {"contract_amount_vat_mode", " "}};
  for (const auto& [k, v] : values) m.Set(k, v);
  return m;
}

// The particulars are texts already formatted the Turkish way, so 1234.5 reads "1.234,50", while
// the summary holds real numbers with a number format. The advance "abc" becomes "0,00" and the
// blank VAT mode "KDV Hariç". The report date is turned into 16.03.2026, yet the additional
// contract date stays as typed. "-100,00" keeps its plain minus because the formula guard lets
// such amounts through.
TEST(OrNo4, ParticularsAndSummary) {
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1000")}, fullMeta(), fixture::summary());
  ASSERT_TRUE(book);
  const XlsxSheet& s = *book->sheet("Ör No 4");
  EXPECT_EQ(s.text("A1"), "MAL ALIMI İŞLERİ HAKEDİŞ RAPORU");
  EXPECT_EQ(s.text("A3"), "Sözleşme ve İş Bilgileri");
  EXPECT_TRUE(s.merged("A3:H3"));
  EXPECT_EQ(s.cell("H3")->style.fill, "D9EAF7");
  struct Expect {
    const char* ref;
    const char* text;
  } cells[] = {
      {"A4", "İdare Adı"},
      {"B4", "Karayolları"},
      {"E4", "Müdürlük / Birim"},
      {"F4", "Destek"},
      {"A6", "Uygulama Yılı"},
      {"B6", "2026"},
      {"F6", "P-1"},
      {"A7", "Sözleşme Bedeli"},
      {"B7", "1.234,50"},
      {"E7", "Bedel Niteliği"},
      {"F7", "KDV Hariç"},
      {"F8", "05.01.2026 / 2026-5"},
      {"B9", "10.01.2026"},
      {"F10", "365 gün"},
      {"B12", "0,00"},
      {"F12", ""},
      {"B13", "A-1"},
      {"F13", ""},
      {"B14", "2026-06-01"},
      {"B15", ""},
      {"F15", "30 gün"},
      {"A16", "Hakediş No"},
      {"B16", "2"},
      {"E16", "Hakediş Tarihi"},
      {"F16", "16.03.2026"},
      {"A17", "Yapılan İş Dönemi"},
      {"B17", "01.03.2026 - 15.03.2026"},
      {"F17", "F-77"},
      {"B18", "16.03.2026"},
      {"F18", "-100,00"},
      {"B19", "MK-3 / 17.03.2026"},
      {"F19", "18.03.2026"},
      {"A21", "Özet"},
      {"A22", "Bu Hakediş KDV Hariç"},
      {"E22", "KDV"},
      {"A23", "Yükleniciye Ödenecek"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.ref);
    EXPECT_EQ(s.text(c.ref), c.text);
  }
  EXPECT_TRUE(s.merged("B4:D4"));
  EXPECT_TRUE(s.merged("F4:H4"));
  EXPECT_TRUE(s.merged("A22:B22"));
  EXPECT_TRUE(s.merged("C22:D22"));
  EXPECT_TRUE(s.merged("F22:H22"));
  // These come from the summary and not from the rows: net 47240.26, its VAT 9448.05, and the
  // payable 55188.31, which is the gross 56688.31 less 1500 of deductions.
  EXPECT_DOUBLE_EQ(s.number("C22"), 47240.26);
  EXPECT_DOUBLE_EQ(s.number("F22"), 9448.05);
  EXPECT_DOUBLE_EQ(s.number("C23"), 55188.31);
  EXPECT_EQ(s.cell("C22")->style.numFmt, "#,##0.00");
  EXPECT_EQ(s.cell("C22")->style.horizontal, "right");
  EXPECT_EQ(s.cell("D22")->style.horizontal, "left");  // the rest of the block keeps the value look
  EXPECT_EQ(s.cell("A2"), nullptr);
  EXPECT_EQ(s.cell("A20"), nullptr);
}

// A number of one space counts as missing, so the record's "5" is used, and an empty report date
// gives way to the clock's day. An end date that is no numeric date is copied into the period as
// it stands. The year stays empty then, although the start date and the clock both have one, so it
// is taken from neither.
TEST(OrNo4, NumberAndReportDateFallbacks) {
  auto m = fixture::meta();
  m.Set("hakedis_no", " ");
  m.Set("report_date", "");
  m.Set("end_date", "1 Eylül 2026");
  auto s = fixture::summary();
  s.CurrentRecord.HakedisNo = "5";
  auto book = exportAndRead({fixture::fuelRow("Motorin", "1")}, m, s);
  ASSERT_TRUE(book);
  const XlsxSheet& sheet = *book->sheet("Ör No 4");
  EXPECT_EQ(sheet.text("B16"), "5");
  EXPECT_EQ(sheet.text("F16"), "14.12.2026");  // the clock's today
  EXPECT_EQ(sheet.text("B6"), "");
  EXPECT_EQ(sheet.text("B17"), "01.03.2026 - 1 Eylül 2026");
}

}  // namespace
}  // namespace zorvet::report
