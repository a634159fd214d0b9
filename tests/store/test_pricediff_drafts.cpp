/*
 * Checks how price difference drafts are encoded, totalled, saved and read back. The first tests
 * work on plain values: the payload's JSON, the sums over its rows and the period label. The
 * PriceDrafts tests then go through a real store, where Save sends a payload and its key (file,
 * period and fuel filter) to SavePriceDifferenceDraft, and the load, liter and history reads look
 * at what was stored. Many of them depend on time: the fixture sets the clock with At, and a test
 * must move it before the save or the marking that should count as newer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "store/pricediff_drafts.hpp"
#include "store/pricediff_history.hpp"
#include "store/record_builders.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::RecordTest;

namespace {

// Fills the fields these tests look at and leaves the others empty, among them VAT and total. The
// order is start, end, fuel, liters, price difference; since all five are strings, swapped
// arguments would still compile.
zs::PriceDraftRow Row(std::string start, std::string end, std::string fuel, std::string liters,
                      std::string price_diff = "0") {
  zs::PriceDraftRow r;
  r.StartDate = std::move(start);
  r.EndDate = std::move(end);
  r.YakitTipi = std::move(fuel);
  r.Liters = std::move(liters);
  r.PriceDiff = std::move(price_diff);
  return r;
}

TEST(PriceDraftPayload, FixedMemberOrderAndEscapes) {
  zs::PriceDraftPayload p;
  p.FileID = 7;
  p.FileNo = "2026/1";
  p.Firma = "A<B>&C";
  p.KDVRate = "0.2";
  p.Rows.push_back(Row("2026-03-01", "2026-03-05", "Motorin", "22.279,29", "10.5"));
  std::string json = zs::encodePriceDraftPayload(p);
  EXPECT_EQ(json,
            "{\"file_id\":7,\"file_no\":\"2026/1\",\"start_date\":\"\",\"end_date\":\"\",\"fuel_filter\":\"\","
            "\"firma\":\"A\\u003cB\\u003e\\u0026C\",\"contract_price\":\"\",\"a1_net\":\"\",\"kdv_rate\":\"0.2\","
            "\"rows\":[{\"start_date\":\"2026-03-01\",\"end_date\":\"2026-03-05\",\"yakit_tipi\":\"Motorin\","
            "\"epdk_gross\":\"\",\"a2_net\":\"\",\"liters\":\"22.279,29\",\"contract_price\":\"\",\"a1_net\":\"\","
            "\"price_diff\":\"10.5\",\"vat\":\"\",\"total\":\"\"}]}");
  // Decoding turns the escapes back into the characters and leaves the liters as typed,
  // "22.279,29", without turning them into a number.
  zs::PriceDraftPayload back = zs::decodePriceDraftPayload(json);
  EXPECT_EQ(back.FileID, 7);
  EXPECT_EQ(back.Firma, "A<B>&C");
  ASSERT_EQ(back.Rows.size(), 1u);
  EXPECT_EQ(back.Rows[0].Liters, "22.279,29");
}

// Decoding has no error to return, so damaged input gives empty parts. A member of the wrong kind
// is dropped alone: firma 5 becomes "", and of three row elements the object stays while 7 and "x"
// go. When rows is an object, the list is empty but firma "F" survives.
TEST(PriceDraftPayload, UnreadableParts) {
  struct Case {
    const char* json;
    size_t rows;
    const char* firma;
  } cases[] = {{"{}", 0, ""},
               {"bozuk", 0, ""},
               {"[1,2]", 0, ""},
               {R"({"firma":5,"rows":[{"liters":"3"},7,"x"],"extra":true})", 1, ""},
               {R"({"firma":"F","rows":{"liters":"3"}})", 0, "F"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto p = zs::decodePriceDraftPayload(c.json);
    EXPECT_EQ(p.Rows.size(), c.rows);
    EXPECT_EQ(p.Firma, c.firma);
  }
}

TEST(PriceDraftTotals, LitersAsTypedAndAmountsAsPlainDecimals) {
  using F = zs::DraftField;
  EXPECT_EQ(zs::sumDraftField({}, F::Liters), "0");
  // 1234.5 + 765.5 is 2000, written without a trailing ".0"; the blank cell adds nothing.
  EXPECT_EQ(zs::sumDraftField({Row("", "", "", "1.234,5"), Row("", "", "", "765,5"), Row("", "", "", " ")}, F::Liters),
            "2000");
  // The dot before three digits is read as a thousands mark: 22279.29 + 22279.29 + 5000 =
  // 49558.58. Taken as a decimal point, "5.000" would add 5.
  EXPECT_EQ(zs::sumDraftField({Row("", "", "", "22.279,29"), Row("", "", "", "22279,29"), Row("", "", "", "5.000")},
                              F::Liters),
            "49558.58");
  // For amounts a dot or a comma can mark the decimals, 10.5 + 2.25, and the unreadable "abc"
  // counts as zero instead of failing the sum.
  EXPECT_EQ(zs::sumDraftField({Row("", "", "", "", "10.5"), Row("", "", "", "", "2,25"), Row("", "", "", "", "abc")},
                              F::PriceDiff),
            "12.75");
}

TEST(PriceDiffHistoryItem, PeriodLabel) {
  zs::PriceDiffHistoryItem item;
  // Two empty dates give a single dash. Once one of them is set, the separator stays even with
  // nothing after it, and the spaces around a date are trimmed.
  EXPECT_EQ(item.PeriodLabel(), "-");
  item.StartDate = " 01.03.2026 ";
  EXPECT_EQ(item.PeriodLabel(), "01.03.2026 - ");
  item.EndDate = "31.03.2026";
  EXPECT_EQ(item.PeriodLabel(), "01.03.2026 - 31.03.2026");
}

class PriceDrafts : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // The clock starts at 09:00 on 14 March 2026, which the expected timestamps below spell out.
    // Tests move it by calling At again.
    At(14, 9, 0, 0);
    file = AddWorkFile(AddContract("Akaryakıt"), 2026, 1);
  }
  int64_t file = 0;

  // Saves with fixed firm, prices and a VAT rate of 20 / 100, so a test names just what it varies.
  // A member cannot serve as a default argument, so -1 stands for the fixture's own file; 0 is
  // passed on as it is, to try a save without a file.
  zc::Result<std::optional<zs::PriceDifferenceDraft>> Save(const std::string& start, const std::string& end,
                                                           const std::string& filter,
                                                           std::vector<zs::PriceDraftRow> rows = {},
                                                           const std::string& status = "Hesaplandı",
                                                           const std::string& path = "", int64_t file_id = -1) {
    zs::PriceDraftPayload p;
    p.FileID = file;
    p.Rows = std::move(rows);
    return zs::SavePriceDifferenceDraft(store(), file_id < 0 ? file : file_id, start, end, filter, "Firma", "48,00000",
                                        "46,15000", zc::Decimal(20) / zc::Decimal(100), p, status, path);
  }
};

TEST_F(PriceDrafts, OneDraftPerFilePeriodAndFilter) {
  auto first = Save("01.03.2026", "31.03.2026", " Motorin ");
  ASSERT_TRUE(first.ok() && first->has_value()) << (first.ok() ? "" : first.error().Text());
  const auto& d = **first;
  EXPECT_EQ(d.StartDate, "2026-03-01");
  EXPECT_EQ(d.FuelFilter, "Motorin");
  EXPECT_EQ(d.KDVRate, "0.2");
  EXPECT_EQ(d.CreatedAt, "2026-03-14T09:00:00.000000");

  At(15, 8, 30, 0);
  // The same key in another spelling: ISO dates instead of dotted ones and a filter without
  // spaces. Both sides are normalized before the lookup, so the save updates the first row,
  // keeping its id and creation time. The empty status becomes "Taslak".
  auto second = Save("2026-03-01", "2026-03-31", "Motorin", {}, "");
  ASSERT_TRUE(second.ok() && second->has_value());
  EXPECT_EQ((*second)->ID, d.ID);
  EXPECT_EQ((*second)->CreatedAt, d.CreatedAt);
  EXPECT_EQ((*second)->UpdatedAt, "2026-03-15T08:30:00.000000");
  EXPECT_EQ((*second)->Status, "Taslak");

  auto benzin = Save("01.03.2026", "31.03.2026", "Kurşunsuz Benzin");
  ASSERT_TRUE(benzin.ok() && benzin->has_value());
  EXPECT_NE((*benzin)->ID, d.ID);
}

TEST_F(PriceDrafts, SaveRefusesWithoutFileAndReturnsNothingForBlankKeys) {
  // File id 0 is an error, whereas a blank date below is an accepted call that returns an empty
  // optional. Callers have to check both the result and the optional inside it.
  auto refused = Save("01.03.2026", "31.03.2026", "Motorin", {}, "", "", 0);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().Is(zc::ErrorKind::PriceWorkflow));
  EXPECT_EQ(refused.error().Text(), "Fiyat farkı çalışmasını kaydetmek için aktif dosya gerekir.");

  auto blank = Save("", "31.03.2026", "Motorin");
  ASSERT_TRUE(blank.ok());
  EXPECT_FALSE(blank->has_value());
  // One row is stored after the two calls, so an empty optional is not a sign that nothing was
  // written.
  EXPECT_EQ(Count("price_difference_drafts"), 1);
}

TEST_F(PriceDrafts, ReportPathSurvivesASaveWithoutOne) {
  auto saved = Save("01.03.2026", "31.03.2026", "Motorin");
  ASSERT_TRUE(zs::MarkPriceDifferenceReported(store(), (*saved)->ID, "/arsiv/ff.xlsx").ok());
  auto marked = zs::GetPriceDifferenceDraftByID(store(), (*saved)->ID);
  EXPECT_EQ((*marked)->Status, "Rapor Oluşturuldu");
  // Marking stamps the time to the second, while a save writes six more digits. Both forms end up
  // in the same column, so newest-first reads must compare them as times.
  EXPECT_EQ((*marked)->UpdatedAt, "2026-03-14T09:00:00");
  // An empty path means "no new report" and leaves the stored one in place; the status is
  // overwritten by the save all the same.
  auto again = Save("01.03.2026", "31.03.2026", "Motorin", {}, "Hesaplandı", "");
  EXPECT_EQ((*again)->ReportPath, "/arsiv/ff.xlsx");
  EXPECT_EQ((*again)->Status, "Hesaplandı");
  // Marking an id that does not exist succeeds and creates no draft.
  EXPECT_TRUE(zs::MarkPriceDifferenceReported(store(), 999, "x").ok());
  EXPECT_FALSE(zs::GetPriceDifferenceDraftByID(store(), 999)->has_value());
}

TEST_F(PriceDrafts, TotalsAreStoredInPlainText) {
  auto saved = Save("01.03.2026", "31.03.2026", "Motorin",
                    {Row("", "", "Motorin", "1.234,5", "10.5"), Row("", "", "Motorin", "765,5", "2,25")});
  EXPECT_EQ((*saved)->TotalLiters, "2000");
  EXPECT_EQ((*saved)->PriceDiffTotal, "12.75");
  // The rows carry no total, and empty cells sum to "0".
  EXPECT_EQ((*saved)->GrandTotal, "0");
}

TEST_F(PriceDrafts, LoadFallsBackToTheNewestDraftOnlyWhenAsked) {
  ASSERT_TRUE(Save("01.02.2026", "28.02.2026", "Motorin").ok());
  At(14, 10, 0, 0);
  auto newest = Save("01.03.2026", "31.03.2026", "Motorin");
  // With the last argument false, an unmatched period gives nothing, although two drafts exist for
  // the file.
  auto none = zs::LoadPriceDifferenceDraft(store(), file, "01.04.2026", "30.04.2026", "Motorin", false);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  // Blank keys match neither draft, so the fallback picks by time: the March one, saved an hour
  // later. File 0 has no fallback either.
  auto fallback = zs::LoadPriceDifferenceDraft(store(), file, "", "", "", true);
  ASSERT_TRUE(fallback.ok() && fallback->has_value());
  EXPECT_EQ((*fallback)->ID, (*newest)->ID);
  EXPECT_FALSE(zs::LoadPriceDifferenceDraft(store(), 0, "", "", "", true)->has_value());
}

TEST_F(PriceDrafts, TimestampsOfBothFormsOrderByTime) {
  // Saved at 10:00:00.000000, then another draft marked at 10:00:00: the same
  // instant, so the higher id is the newer; text order would say otherwise.
  At(14, 10, 0, 0);
  ASSERT_TRUE(Save("01.02.2026", "28.02.2026", "Motorin").ok());
  At(14, 9, 0, 0);
  auto later = Save("01.03.2026", "31.03.2026", "Motorin");
  At(14, 10, 0, 0);
  // This stamp, "2026-03-14T10:00:00", is a prefix of the other draft's "...10:00:00.000000". As
  // text the shorter one sorts first and would count as older, although both name the same
  // instant.
  ASSERT_TRUE(zs::MarkPriceDifferenceReported(store(), (*later)->ID, "/r.xlsx").ok());
  auto newest = zs::LoadPriceDifferenceDraft(store(), file, "", "", "", true);
  ASSERT_TRUE(newest.ok() && newest->has_value());
  EXPECT_EQ((*newest)->ID, (*later)->ID);
  auto history = zs::ListPriceDifferenceHistory(store(), file, 0);
  ASSERT_TRUE(history.ok());
  ASSERT_EQ(history->size(), 2u);
  EXPECT_EQ((*history)[0].DraftID, (*later)->ID);
}

TEST_F(PriceDrafts, LiterRowsTakeTheNewestDraftPerPeriodAndFuel) {
  ASSERT_TRUE(Save("01.03.2026", "31.03.2026", "Motorin", {Row("2026-03-01", "2026-03-10", "Motorin", "100")}).ok());
  At(14, 11, 0, 0);
  // The later draft has another filter, so both March drafts remain and their rows compete. Its
  // "MOTORIN" row has the same period and fuel as the earlier "Motorin" one despite the case and
  // the date form, so 150 replaces 100. The row without dates takes the draft's own period, and
  // those with a blank fuel or blank liters are left out.
  ASSERT_TRUE(Save("01.03.2026", "31.03.2026", "Benzin & Motorin",
                   {Row("2026-03-01", "2026-03-10", "Kurşunsuz Benzin 95 Oktan", "80"),
                    Row("01.03.2026", "10.03.2026", "MOTORIN", " 150 "), Row("", "", "Motorin", "7"),
                    Row("2026-03-11", "2026-03-20", " ", "9"), Row("2026-03-11", "2026-03-20", "Motorin", "")})
                  .ok());
  ASSERT_TRUE(Save("01.04.2026", "30.04.2026", "Motorin", {Row("2026-04-01", "2026-04-30", "Motorin", "1")}).ok());

  auto rows = zs::LoadPriceDifferenceLiterRows(store(), file, "01.03.2026", "31.03.2026");
  ASSERT_TRUE(rows.ok()) << rows.error().Text();
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].YakitTipi, "MOTORIN");
  EXPECT_EQ((*rows)[0].Liters, "150");
  EXPECT_EQ((*rows)[1].YakitTipi, "Kurşunsuz Benzin 95 Oktan");
  EXPECT_EQ((*rows)[2].StartDate, "2026-03-01");
  EXPECT_EQ((*rows)[2].EndDate, "2026-03-31");
  // Without a period the April draft's row joins the three of March.
  EXPECT_EQ(zs::LoadPriceDifferenceLiterRows(store(), file, "", "")->size(), 4u);
  EXPECT_TRUE(zs::LoadPriceDifferenceLiterRows(store(), 0, "", "")->empty());
}

TEST_F(PriceDrafts, BrokenStoredPayloadReadsWithoutRows) {
  auto saved = Save("01.03.2026", "31.03.2026", "Motorin", {Row("", "", "Motorin", "1")});
  // Cuts the stored JSON short behind the store's back. The draft must still open, with its
  // columns readable and no rows.
  Run("UPDATE price_difference_drafts SET payload = '{bozuk' WHERE id = ?", (*saved)->ID);
  auto read = zs::GetPriceDifferenceDraftByID(store(), (*saved)->ID);
  ASSERT_TRUE(read.ok() && read->has_value());
  EXPECT_TRUE((*read)->Payload.Rows.empty());
}

TEST_F(PriceDrafts, HistoryOfAllFiles) {
  auto kept = dir_ / "rapor.xlsx";
  std::ofstream(kept) << "x";
  auto with_report = Save("01.03.2026", "31.03.2026", "Motorin");
  auto gone = Save("01.02.2026", "28.02.2026", "Motorin");
  ASSERT_TRUE(zs::MarkPriceDifferenceReported(store(), (*gone)->ID, (dir_ / "silindi.xlsx").string()).ok());
  At(14, 9, 30, 0);
  ASSERT_TRUE(zs::MarkPriceDifferenceReported(store(), (*with_report)->ID, kept.string()).ok());
  // These rows are stamped in 2025, so they fall behind the two real drafts. 100 + i gives 205
  // different start texts, from "2025-01-100" on, and thus different keys; they need not be real
  // dates. With 207 drafts stored, limit 0 returns 200.
  for (int i = 0; i < 205; ++i) {
    Run("INSERT INTO price_difference_drafts (file_id, start_date, end_date, fuel_filter, payload, created_at, "
        "updated_at) VALUES (77, ?, '2025-01-31', 'Motorin', '{}', 'x', '2025-01-01T00:00:00')",
        "2025-01-" + std::to_string(100 + i));
  }
  auto history = zs::ListPriceDifferenceHistory(store(), 0, 0);
  ASSERT_TRUE(history.ok());
  ASSERT_EQ(history->size(), 200u);
  const auto& top = (*history)[0];
  EXPECT_EQ(top.DraftID, (*with_report)->ID);
  EXPECT_EQ(top.StartDate, "01.03.2026");
  EXPECT_EQ(top.FileNo, "2026/1");
  EXPECT_TRUE(top.ReportFound);
  // The second entry points to a report that was not written to disk. ReportFound tells that from
  // the first one's existing file.
  EXPECT_FALSE((*history)[1].ReportFound);
  // File id 77 has no work file to take a number from, so the entry is listed with an empty one
  // and not dropped. Its status was left out of the insert and shows as "Taslak".
  EXPECT_EQ((*history)[2].FileNo, "");
  EXPECT_EQ((*history)[2].Status, "Taslak");
  EXPECT_EQ(zs::ListPriceDifferenceHistory(store(), file, 0)->size(), 2u);
}

}  // namespace
